/*
 * Holds what the whole server shares: the rooms by id, the counts of connections and seats, the
 * folder of room files and the bases that links may carry. CreateRoom reserves an id, writes the
 * room's file, makes the room and then publishes it; BringBackRooms rebuilds rooms from their
 * files, and the reaper thread takes out those that are finished or idle. Rooms and their origins
 * are under mutex_, while connections, seats and sessions are under limits_mutex_. Files are
 * written and rooms and sessions stopped outside both. The folder must be claimed and the port set
 * before BringBackRooms, and CloseSessions belongs before Stop.
 */
#include "server/server_state.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/message_text.h"
#include "net/link.h"
#include "net/token.h"
#include "net/token_hash.h"
#include "saves/file_steps.h"
#include "saves/save_file.h"
#include "server/clock.h"

namespace server {

namespace {

// How often the rooms are looked over for an idle or finished one.
constexpr auto kReapInterval = std::chrono::milliseconds(100);
// A room's file larger than this is no room's.
constexpr std::uintmax_t kRoomFileLimit = 64 * 1024;
// How often a room's game is written at most: a killed server brings each room back at a turn
// start no older than this (and the commit that was under way) before the kill.
constexpr auto kSaveSpacing = std::chrono::milliseconds(750);

// When the room of `id` was last kept: its game's time or its file's, whichever is newer.
std::filesystem::file_time_type LastKept(const std::string& dir, const std::string& id) {
  // The error is not looked at: last_write_time gives the smallest time when it fails, so a room
  // without a game file simply goes by its room file.
  std::error_code error;
  const auto room = std::filesystem::last_write_time(RoomFilePath(dir, id), error);
  const auto game = std::filesystem::last_write_time(RoomGamePath(dir, id), error);
  return std::max(room, game);
}

// False when the file is missing, not a regular file, larger than the limit or cannot be opened.
// The size is checked first, so a huge file is never loaded.
bool ReadSmallFile(const std::string& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  if (std::filesystem::file_size(path, error) > kRoomFileLimit || error) return false;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return static_cast<bool>(in);
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsLoopbackOrWildcard(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address == "0.0.0.0" || address == "::";
}

// Every address of the machine's interfaces, as text.
std::vector<std::string> InterfaceAddresses() {
  std::vector<std::string> addresses;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return addresses;
  for (const ifaddrs* item = interfaces; item != nullptr; item = item->ifa_next) {
    // An interface can be listed without an address.
    if (item->ifa_addr == nullptr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const int family = item->ifa_addr->sa_family;
    // Stays null for families other than IPv4 and IPv6, and such entries are skipped below.
    const void* bytes = nullptr;
    if (family == AF_INET) {
      bytes = &reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr;
    } else if (family == AF_INET6) {
      bytes = &reinterpret_cast<const sockaddr_in6*>(item->ifa_addr)->sin6_addr;
    }
    if (bytes != nullptr && inet_ntop(family, bytes, text, sizeof text) != nullptr)
      addresses.push_back(Lower(text));
  }
  freeifaddrs(interfaces);
  return addresses;
}

// The machine's own name and every address of its interfaces.
void AddMachineNames(std::vector<std::string>& hosts) {
  // One byte is held back from gethostname, so a name cut short still ends in a zero.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') hosts.push_back(Lower(name));
  for (std::string& address : InterfaceAddresses())
    hosts.push_back(std::move(address));
}

bool IsWildcard(const std::string& address) {
  return address == "0.0.0.0" || address == "::";
}

// A name only this machine reaches itself by.
bool IsLocalName(const std::string& host) {
  return host == "localhost" || host.starts_with("127.") || host == "::1" || IsWildcard(host);
}

// The hosts a browser may name to reach this server. A specific address gives only itself, a
// loopback address adds the loopback names, and a wildcard adds the machine's name and interface
// addresses as well.
std::vector<std::string> OwnHosts(const std::string& address) {
  std::vector<std::string> hosts{Lower(address)};
  if (!IsLoopbackOrWildcard(address)) return hosts;
  hosts.push_back("localhost");
  hosts.push_back("127.0.0.1");
  hosts.push_back("::1");
  if (IsWildcard(address)) AddMachineNames(hosts);
  return hosts;
}

// How long the rooms each address made are counted.
constexpr std::int64_t kRoomMinuteMs = 60'000;

// An origin as --allow-origin takes it (its port may be left out) as the base of links.
// Scheme and host are compared in any case, as origins are.
std::optional<LinkBase> OriginBase(const std::string& given) {
  const std::string origin = Lower(given);
  net::Parsed<net::SeatLink> root = net::ParseServerRoot(origin);
  // Tried again with the scheme's default port: 443 for an origin that starts with "https:",
  // otherwise 80. If that fails too, the origin has no base.
  if (!root) root = net::ParseServerRoot(origin + (origin.starts_with("https:") ? ":443" : ":80"));
  if (!root) return std::nullopt;
  return LinkBase{root->tls, Lower(root->host), root->port};
}

}  // namespace

// The key under which an address is counted for seats and rooms. An IPv4 address mapped into IPv6
// counts as the plain IPv4 one, and other IPv6 addresses count by their first 64 bits, so a client
// cannot get a fresh count by changing the lower half.
std::string LimitKey(const std::string& address) {
  boost::system::error_code error;
  const boost::asio::ip::address parsed = boost::asio::ip::make_address(address, error);
  // Text that is no address is its own key.
  if (error || !parsed.is_v6()) return address;
  const boost::asio::ip::address_v6 v6 = parsed.to_v6();
  if (v6.is_v4_mapped())
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
  boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
  // Bytes 8 to 15 are cleared: "::1" becomes "::/64".
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

// The order matters, since OwnBase and PageAddress take the first entry: IPv4 addresses come
// before IPv6 ones. IPv6 addresses are given only when listening on "::", and an address that is
// no wildcard gives an empty list.
std::vector<std::string> ReachableOf(const std::vector<std::string>& interfaces,
                                     const std::string& listen) {
  std::vector<std::string> v4, v6;
  for (const std::string& address : interfaces) {
    boost::system::error_code error;
    const boost::asio::ip::address parsed = boost::asio::ip::make_address(address, error);
    if (error || parsed.is_loopback() || parsed.is_unspecified()) continue;
    // The 169.254 range is link-local in IPv4, as the addresses left out below are in IPv6.
    if (parsed.is_v4() && !address.starts_with("169.254.")) v4.push_back(address);
    if (parsed.is_v6() && !parsed.to_v6().is_link_local() && !parsed.to_v6().is_v4_mapped())
      v6.push_back(address);
  }
  if (listen == "::") v4.insert(v4.end(), v6.begin(), v6.end());
  if (!IsWildcard(listen)) v4.clear();
  return v4;
}

std::vector<std::string> ReachableAddresses(const std::string& listen) {
  return IsWildcard(listen) ? ReachableOf(InterfaceAddresses(), listen)
                            : std::vector<std::string>{};
}

// The seat goes back before Release, because Release is what lets CloseSessions stop waiting.
ConnectionSlot::~ConnectionSlot() {
  if (seat_) state_.GiveBackSeat(address_);
  state_.Release(this);
}

// A connection counts as one seat at most: asking again while it holds one succeeds without
// counting.
bool ConnectionSlot::TakeSeat() {
  if (seat_) return true;
  seat_ = state_.TakeSeat(address_);
  return seat_;
}

void ConnectionSlot::GiveBackSeat() {
  if (seat_) state_.GiveBackSeat(address_);
  // Cleared so that the destructor does not give the same seat back twice.
  seat_ = false;
}

void ConnectionSlot::Watch(std::weak_ptr<StoppableSession> session) {
  state_.Watch(this, std::move(session));
}

// The later initialisers read settings_, because the parameter has been moved from; settings_ must
// therefore be declared before them.
ServerState::ServerState(Settings settings, GameRunner runner, std::ostream& log)
    : settings_(std::move(settings)),
      runner_(std::move(runner)),
      log_(log),
      faults_(log),
      own_hosts_(OwnHosts(settings_.address)),
      reachable_(ReachableAddresses(settings_.address)),
      connection_limit_(settings_.limits.connections) {
  // An origin that cannot be parsed adds no base.
  for (const std::string& origin : settings_.allowed_origins) {
    if (std::optional<LinkBase> base = OriginBase(origin)) allowed_bases_.push_back(*base);
  }
  // Without a state folder writer_ stays null; the rooms are then given a null writer and
  // FlushFiles does nothing.
  if (settings_.state_dir.empty()) return;
  writer_ = std::make_unique<SaveWriter>(
      [this](const std::string& path, const std::string& reason) {
        log_ << "zarubatosu: cannot keep " + path + ": " + reason + "\n";
      },
      kSaveSpacing);
}

ServerState::~ServerState() {
  // The rooms stop while the folder is still locked; closing the descriptor lets the lock go.
  Stop();
  if (state_dir_fd_ >= 0) close(state_dir_fd_);
}

bool ServerState::ClaimStateDir(std::string& error) {
  const std::string& dir = settings_.state_dir;
  if (dir.empty()) return true;
  std::error_code code;
  // The code is not looked at, since a folder that could not be made shows up when it is opened
  // below.
  std::filesystem::create_directories(dir, code);
  // The folder itself is locked rather than a file in it, so that the folder holds nothing but
  // the rooms' files and no lock file is left behind.
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot keep rooms in " + MessageText(dir) + ": " + ErrnoText();
    return false;
  }
  int status = 0;
  do {
    // With LOCK_NB a lock held by another server fails at once with EWOULDBLOCK instead of
    // waiting; only an interrupted call is repeated.
    status = flock(fd, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status != 0 && errno == EWOULDBLOCK) {
    close(fd);
    error = "another server keeps its rooms in " + MessageText(dir) + ": this one does not start";
    return false;
  }
  if (status != 0) {
    // A folder that knows no locks is used as before, unguarded.
    log_ << "zarubatosu: cannot lock " << MessageText(dir) << ": " << ErrnoText()
         << ": a second server on it would not be stopped\n";
  }
  // The lock lasts as long as this descriptor is open, so it is kept until the destructor. A
  // killed process loses it too, and no stale lock is left.
  state_dir_fd_ = fd;
  return true;
}

// A wildcard address cannot be opened in a browser, so the first reachable address stands in for
// it when there is one.
LinkBase ServerState::OwnBase() const {
  const std::string& host = reachable_.empty() ? settings_.address : reachable_.front();
  return LinkBase{!settings_.tls_cert.empty(), host, Port()};
}

// An allowed base must match whole. One of the server's own hosts counts only with the server's
// port and scheme. The hosts are kept in lower case, so the caller must pass base.host in lower
// case.
bool ServerState::KnownBase(const LinkBase& base) const {
  for (const LinkBase& allowed : allowed_bases_) {
    if (base == allowed) return true;
  }
  const bool own_host =
      std::find(own_hosts_.begin(), own_hosts_.end(), base.host) != own_hosts_.end();
  return own_host && base.port == Port() && base.tls == !settings_.tls_cert.empty();
}

// Chooses the base for a room's links from the one the client named. A base that is not known is
// replaced by the server's own, so a client cannot make the links lead to some other host.
LinkBase ServerState::LinkBaseFor(const std::optional<LinkBase>& named) const {
  if (!named) return OwnBase();
  LinkBase base = *named;
  base.host = Lower(base.host);
  if (!KnownBase(base)) return OwnBase();
  // On a wildcard address a host who came by "localhost" would hand out links that lead each guest
  // to the guest's own machine, so a reachable address is used instead.
  if (IsWildcard(settings_.address) && IsLocalName(base.host) && !reachable_.empty())
    return OwnBase();
  return base;
}

bool ServerState::OriginAllowed(const std::string& origin) const {
  const std::optional<LinkBase> base = OriginBase(origin);
  return base && KnownBase(*base);
}

// Only ever lowers the limit. With 1024 files and a limit of 1000 connections, 512 are taken; with
// a limit of 400 nothing changes. At least one connection stays allowed.
void ServerState::FitConnectionsTo(std::uint64_t file_limit) {
  // The other half is the rooms' files', the listener's and the program's own.
  const std::uint64_t half = std::max<std::uint64_t>(file_limit / 2, 1);
  if (half >= static_cast<std::uint64_t>(connection_limit_)) return;
  connection_limit_ = static_cast<int>(half);
  log_ << "zarubatosu: the process may open " << file_limit << " files: at most "
       << connection_limit_ << " connections are taken at once\n";
}

// Null when the server is full. The count taken here is given back by the slot's destructor
// through Release, so it lasts as long as someone holds the slot.
std::shared_ptr<ConnectionSlot> ServerState::TakeSlot(const std::string& address) {
  {
    const MutexLock lock(limits_mutex_);
    if (connections_ < connection_limit_) {
      ++connections_;
      return std::make_shared<ConnectionSlot>(*this, address);
    }
  }
  faults_.Fault("a connection was closed at once", address,
                "the server holds its " + std::to_string(connection_limit_) + " connections");
  return nullptr;
}

// The slot is being destroyed, so its pointer serves only as a key. A connection that never
// registered a session has no entry and wakes nobody.
void ServerState::Release(const ConnectionSlot* slot) {
  const MutexLock lock(limits_mutex_);
  --connections_;
  if (sessions_.erase(slot) != 0) sessions_gone_.NotifyAll();
}

bool ServerState::TakeSeat(const std::string& address) {
  const std::string key = LimitKey(address);
  {
    const MutexLock lock(limits_mutex_);
    // A new address starts at zero here.
    int& count = seats_[key];
    if (count < settings_.limits.seats_per_address) {
      ++count;
      return true;
    }
  }
  faults_.Fault(
      "a seat was refused", address,
      "its address holds " + std::to_string(settings_.limits.seats_per_address) + " seats");
  return false;
}

void ServerState::GiveBackSeat(const std::string& address) {
  const std::string key = LimitKey(address);
  const MutexLock lock(limits_mutex_);
  // The entry goes with the last seat, so the map does not grow with each address ever seen.
  if (--seats_[key] <= 0) seats_.erase(key);
}

void ServerState::Watch(const ConnectionSlot* slot, std::weak_ptr<StoppableSession> session) {
  const MutexLock lock(limits_mutex_);
  // Held weakly, so that this map does not keep a session alive.
  sessions_[slot] = std::move(session);
}

// Asks the open sessions to close and waits until their slots are released or `patience` runs out.
// The sessions are closed outside the mutex, since Release takes it as well.
void ServerState::CloseSessions(std::chrono::milliseconds patience) {
  std::vector<std::shared_ptr<StoppableSession>> open;
  {
    const MutexLock lock(limits_mutex_);
    for (const auto& [slot, session] : sessions_) {
      if (std::shared_ptr<StoppableSession> held = session.lock()) open.push_back(held);
    }
  }
  for (const std::shared_ptr<StoppableSession>& session : open)
    session->CloseForStop();
  // A session may end here, giving its slot back: not under the mutex.
  open.clear();
  // A fixed point in time, so that repeated wake-ups do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  const MutexLock lock(limits_mutex_);
  while (!sessions_.empty()) {
    if (!sessions_gone_.WaitUntil(limits_mutex_, deadline)) break;
  }
}

std::shared_ptr<Room> ServerState::Find(const std::string& id) const {
  const MutexLock lock(mutex_);
  const auto it = rooms_.find(id);
  // A finished room is hidden at once, even before the reaper takes it out; RoomIds still lists it
  // until then.
  return it == rooms_.end() || it->second->Finished() ? nullptr : it->second;
}

std::vector<std::string> ServerState::RoomIds() const {
  const MutexLock lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, room] : rooms_)
    ids.push_back(id);
  return ids;
}

// Returns an empty string when `maker` may make another room, or else the reason why not. Needs
// mutex_ held.
std::string ServerState::RoomLimitOf(const std::string& maker, std::int64_t now) const {
  // Reserved ids count too, so rooms being made at the same time cannot pass the limit together.
  if (static_cast<int>(rooms_.size() + reserved_.size()) >= settings_.limits.rooms)
    return "the server has no place for another room";
  // Entries are made when the id is reserved, so rooms still being made count here as well. Rooms
  // brought back from disk have an empty maker and count against no address.
  const auto open = std::count_if(origins_.begin(), origins_.end(), [&maker](const auto& entry) {
    return entry.second.maker == maker;
  });
  if (open >= settings_.limits.rooms_per_address)
    return "too many rooms are open from this address";
  const auto made = made_.find(maker);
  const std::size_t recent =
      made == made_.end() ? 0
                          : static_cast<std::size_t>(std::count_if(
                                made->second.begin(), made->second.end(),
                                [now](std::int64_t at) { return now - at < kRoomMinuteMs; }));
  if (recent >= static_cast<std::size_t>(settings_.limits.rooms_per_address_a_minute))
    return "too many rooms were made from this address in the last minute";
  return "";
}

// Needs mutex_ held. It clears old times for every maker, not just this one, so makers who do not
// return are forgotten.
void ServerState::CountMadeRoom(const std::string& maker, std::int64_t now) {
  for (auto it = made_.begin(); it != made_.end();) {
    std::deque<std::int64_t>& times = it->second;
    // Times are added in order, so the old ones are at the front. At 100000 a room made at 40000
    // is dropped and one made at 40001 still counts.
    while (!times.empty() && now - times.front() >= kRoomMinuteMs)
      times.pop_front();
    it = times.empty() ? made_.erase(it) : std::next(it);
  }
  made_[maker].push_back(now);
}

bool ServerState::KeepNewRoom(const RoomRecord& record) {
  if (settings_.state_dir.empty()) return true;
  // Written without a flush, so that making a room never waits for the disk: a full disk
  // refuses the write itself. The writer makes the file durable with the room's first record.
  const std::string path = RoomFilePath(settings_.state_dir, record.id);
  std::string temporary, error;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) {
    error = ErrnoText();
  } else {
    const bool written = WriteAll(fd, RoomRecordJson(record));
    if (!written) error = ErrnoText();
    // close can report a failed write as well; its error is taken only when the write succeeded,
    // so the first reason is the one logged.
    if (close(fd) != 0 && written) error = ErrnoText();
    // The rename puts the finished file in place in one step, so a half-written room file is never
    // seen under the room's name.
    if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) error = ErrnoText();
    if (!error.empty()) unlink(temporary.c_str());
  }
  if (error.empty()) return true;
  log_ << "zarubatosu: cannot keep a new room in " << MessageText(settings_.state_dir) << ": "
       << error << ": it is not made\n";
  return false;
}

// Returns an empty string and sets `made` on success, or else returns the reason and leaves `made`
// alone.
std::string ServerState::CreateRoom(const std::shared_ptr<Peer>& peer, const std::string& address,
                                    const LinkBase& base, net::Computers computers,
                                    std::shared_ptr<Room>& made) {
  const std::optional<std::string> id = net::NewRoomId();
  const std::optional<std::string> token = net::NewToken();
  if (!id || !token) return "the server has no random bits";
  const std::string maker = LimitKey(address);
  std::string refusal;
  {
    // The id is reserved under the mutex; the room is made (its files claimed on the disk)
    // outside it, so that no other connection waits meanwhile.
    const MutexLock lock(mutex_);
    const std::int64_t now = SteadyMs();
    if (stopping_) return "the server is stopping";
    refusal = RoomLimitOf(maker, now);
    // The insert reserves the id as part of the test. An id already in use or reserved refuses the
    // room; no second id is tried.
    if (refusal.empty() && (rooms_.count(*id) != 0 || !reserved_.insert(*id).second))
      return "the server has no random bits";
    if (refusal.empty()) {
      // Entered along with the reservation, so that RoomLimitOf counts this room for its maker
      // from now on.
      origins_[*id] = RoomOrigin{maker, false};
      CountMadeRoom(maker, now);
    }
  }
  // Logged here, after the mutex is released.
  if (!refusal.empty()) {
    faults_.Fault("a room was refused", address, refusal);
    return refusal;
  }
  RoomRecord record{
      *id, base, {SeatRecord{0, true, net::TokenHash(*token), true, false}}, "", computers};
  // On failure the reservation and origin are taken back, but the time noted by CountMadeRoom
  // stays, so failed attempts still count towards the limit per minute.
  if (!KeepNewRoom(record)) {
    const MutexLock lock(mutex_);
    reserved_.erase(*id);
    origins_.erase(*id);
    return "the server cannot keep another room";
  }
  auto room = std::make_shared<Room>(settings_, runner_, base, std::move(record), std::nullopt,
                                     FileIdentity{}, log_, writer_.get());
  // The host is in the room before anyone can find it, so it is never seen empty.
  room->AttachHost(peer, *token);
  room->Start();
  bool published = false;
  {
    const MutexLock lock(mutex_);
    reserved_.erase(*id);
    // Stop sets stopping_ and takes the rooms under this same mutex, so a room is either published
    // in time for Stop to find it or stopped below.
    if (!stopping_) {
      rooms_[*id] = room;
      published = true;
    } else {
      origins_.erase(*id);
    }
  }
  if (!published) {
    // The server stopped while the room was made: it goes as every other room went.
    room->Stop(true);
    return "the server is stopping";
  }
  made = room;
  return "";
}

// From now on the room has the full idle limit; an unknown id is ignored.
void ServerState::NoteJoined(const std::string& id) {
  const MutexLock lock(mutex_);
  const auto it = origins_.find(id);
  if (it != origins_.end()) it->second.joined = true;
}

// Needs mutex_ held. A room nobody joined gets the smaller of the two limits, so the setting for
// such rooms can shorten the wait but not lengthen it.
std::int64_t ServerState::IdleLimitOf(const std::string& id) const {
  const auto it = origins_.find(id);
  const bool joined = it == origins_.end() || it->second.joined;
  return joined ? settings_.room_idle_ms
                : std::min(settings_.room_idle_ms, settings_.unjoined_room_idle_ms);
}

// Null when either file is there but cannot be used. A missing game file is no error: the room
// comes back without a game and `played` is false.
std::shared_ptr<Room> ServerState::RoomFromFiles(const std::string& id, bool& played) {
  std::string text, error;
  RoomRecord record;
  // The id inside the record must match the file's, so a file copied or renamed to another id is
  // not taken for that room.
  if (!ReadSmallFile(RoomFilePath(settings_.state_dir, id), text) ||
      !ParseRoomRecord(text, record, error) || record.id != id) {
    log_ << "zarubatosu: the room file of " << id << " cannot be read"
         << (error.empty() ? "" : ": " + error) << ": it is left as it is\n";
    return nullptr;
  }
  SavedGame saved;
  FileIdentity identity;
  bool missing = false;
  std::optional<SavedGame> game;
  if (ReadSavedGame(RoomGamePath(settings_.state_dir, id), saved, missing, error, false,
                    &identity)) {
    game = std::move(saved);
  } else if (!missing) {
    log_ << "zarubatosu: the game of room " << id << " cannot be read: " << error
         << ": it is left as it is\n";
    return nullptr;
  }
  played = game.has_value();
  // The links keep the origin the host came by, while it is still one of the server's.
  const LinkBase base =
      LinkBaseFor(record.base.port != 0 ? std::optional(record.base) : std::nullopt);
  // The file's identity goes to the room along with the game read from it.
  return std::make_shared<Room>(settings_, runner_, base, std::move(record), std::move(game),
                                identity, log_, writer_.get());
}

// Runs after the port is set, because the links are built from Port().
void ServerState::BringBackRooms() {
  const std::string& dir = settings_.state_dir;
  if (dir.empty()) return;
  std::vector<std::pair<std::filesystem::file_time_type, std::string>> by_age;
  std::string error;
  for (const std::string& id : RoomIdsIn(dir, error))
    by_age.emplace_back(LastKept(dir, id), id);
  // The server serves on, with the rooms it could list, and keeps the files of the rest.
  if (!error.empty()) {
    log_ << "zarubatosu: cannot list the rooms kept in " << MessageText(dir) << ": " << error
         << ": the rooms not listed are not brought back\n";
  }
  // Newest first, so that when there are more rooms than the limit the oldest are the ones left on
  // disk.
  std::sort(by_age.begin(), by_age.end(), std::greater<>());
  int brought = 0;
  int left = 0;
  for (const auto& [time, id] : by_age) {
    // Only rooms actually brought back are counted, so an unreadable one takes no place from the
    // next.
    if (brought >= settings_.limits.rooms) {
      ++left;
      continue;
    }
    // Read and made outside the mutex, published under it.
    bool played = false;
    std::shared_ptr<Room> room = RoomFromFiles(id, played);
    if (!room) continue;
    {
      // A room that never reached a turn start was most likely made and left.
      const MutexLock lock(mutex_);
      rooms_[id] = room;
      // A room without a saved game counts as not joined, and so gets the shorter idle limit.
      origins_[id] = RoomOrigin{"", played};
    }
    room->Start();
    ++brought;
  }
  if (left > 0) {
    log_ << "zarubatosu: " << left << (left == 1 ? " room is" : " rooms are")
         << " kept on disk beyond the limit of " << settings_.limits.rooms << " rooms\n";
  }
}

void ServerState::FlushFiles() {
  if (writer_) writer_->Flush();
}

void ServerState::StartReaper() {
  // To be called once: assigning over a thread that is still running ends the program.
  reaper_ = std::thread([this] { Reap(); });
}

// Looks over the rooms at each interval until Stop. The mutex is held except while waiting and
// while the rooms taken out are being stopped.
void ServerState::Reap() {
  MutexLock lock(mutex_);
  while (!stopping_) {
    reaper_wake_.WaitFor(mutex_, kReapInterval);
    // Stop may have come during the wait and has then taken the rooms itself.
    if (stopping_) break;
    const std::int64_t now = SteadyMs();
    std::vector<std::shared_ptr<Room>> ended;
    std::vector<std::string> left;  // the makers of the rooms nobody came to
    for (auto it = rooms_.begin(); it != rooms_.end();) {
      // Each room's mutex, taken under the server's.
      const std::optional<std::int64_t> empty = it->second->EmptySince();
      const bool finished = it->second->Finished();
      if (finished || (empty && now - *empty >= IdleLimitOf(it->first))) {
        // A copy, because the entry is erased below while the maker is still needed for the log.
        const RoomOrigin origin = origins_[it->first];
        if (!finished && !origin.joined) left.push_back(origin.maker);
        ended.push_back(it->second);
        origins_.erase(it->first);
        it = rooms_.erase(it);
      } else {
        ++it;
      }
    }
    // Stopping a room can take time, so other connections may use the map meanwhile. These rooms
    // are already out of it, so no one can find them there.
    lock.Unlock();
    for (const std::string& maker : left)
      faults_.Fault("a room nobody came to was closed", maker, "its maker left it");
    for (const std::shared_ptr<Room>& room : ended)
      room->Stop(false);
    ended.clear();  // a room that ends here ends without the server's mutex
    lock.Lock();
  }
}

// May be called again, as the destructor does after Server::Stop: the room list is then empty and
// the reaper already joined.
void ServerState::Stop() {
  std::vector<std::shared_ptr<Room>> rooms;
  {
    const MutexLock lock(mutex_);
    stopping_ = true;
    for (const auto& [id, room] : rooms_)
      rooms.push_back(room);
    rooms_.clear();
    origins_.clear();
  }
  reaper_wake_.NotifyAll();
  // Joined outside the mutex, since the reaper must take it again to see stopping_ and end.
  if (reaper_.joinable()) reaper_.join();
  for (const std::shared_ptr<Room>& room : rooms)
    room->Stop(true);
}

}  // namespace server
