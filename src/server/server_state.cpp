#include "server/server_state.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
  std::error_code error;
  const auto room = std::filesystem::last_write_time(RoomFilePath(dir, id), error);
  const auto game = std::filesystem::last_write_time(RoomGamePath(dir, id), error);
  return std::max(room, game);
}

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

// The machine's own name and every address of its interfaces.
void AddMachineNames(std::vector<std::string>& hosts) {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') hosts.push_back(Lower(name));
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return;
  for (const ifaddrs* item = interfaces; item != nullptr; item = item->ifa_next) {
    if (item->ifa_addr == nullptr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const int family = item->ifa_addr->sa_family;
    const void* bytes = nullptr;
    if (family == AF_INET) {
      bytes = &reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr;
    } else if (family == AF_INET6) {
      bytes = &reinterpret_cast<const sockaddr_in6*>(item->ifa_addr)->sin6_addr;
    }
    if (bytes != nullptr && inet_ntop(family, bytes, text, sizeof text) != nullptr)
      hosts.push_back(Lower(text));
  }
  freeifaddrs(interfaces);
}

std::vector<std::string> OwnHosts(const std::string& address) {
  std::vector<std::string> hosts{Lower(address)};
  if (!IsLoopbackOrWildcard(address)) return hosts;
  hosts.push_back("localhost");
  hosts.push_back("127.0.0.1");
  hosts.push_back("::1");
  if (address == "0.0.0.0" || address == "::") AddMachineNames(hosts);
  return hosts;
}

// An origin as --allow-origin takes it (its port may be left out) as the base of links.
std::optional<LinkBase> OriginBase(const std::string& origin) {
  net::Parsed<net::SeatLink> root = net::ParseServerRoot(origin);
  if (!root) root = net::ParseServerRoot(origin + (origin.starts_with("https:") ? ":443" : ":80"));
  if (!root) return std::nullopt;
  return LinkBase{root->tls, Lower(root->host), root->port};
}

}  // namespace

ConnectionSlot::~ConnectionSlot() {
  state_.Release(address_);
}

ServerState::ServerState(Settings settings, GameRunner runner, std::ostream& log)
    : settings_(std::move(settings)),
      runner_(std::move(runner)),
      log_(log),
      faults_(log),
      own_hosts_(OwnHosts(settings_.address)) {
  for (const std::string& origin : settings_.allowed_origins) {
    if (std::optional<LinkBase> base = OriginBase(origin)) allowed_bases_.push_back(*base);
  }
  if (settings_.state_dir.empty()) return;
  writer_ = std::make_unique<SaveWriter>(
      [this](const std::string& path, const std::string& reason) {
        log_ << "zarubatosu: cannot keep " + path + ": " + reason + "\n";
      },
      kSaveSpacing);
}

ServerState::~ServerState() {
  Stop();
  if (state_dir_fd_ >= 0) close(state_dir_fd_);
}

bool ServerState::ClaimStateDir(std::string& error) {
  const std::string& dir = settings_.state_dir;
  if (dir.empty()) return true;
  std::error_code code;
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
  state_dir_fd_ = fd;
  return true;
}

LinkBase ServerState::OwnBase() const {
  return LinkBase{!settings_.tls_cert.empty(), settings_.address, Port()};
}

LinkBase ServerState::LinkBaseFor(const std::optional<LinkBase>& named) const {
  if (!named) return OwnBase();
  LinkBase base = *named;
  base.host = Lower(base.host);
  for (const LinkBase& allowed : allowed_bases_) {
    if (base == allowed) return base;
  }
  const bool own_host =
      std::find(own_hosts_.begin(), own_hosts_.end(), base.host) != own_hosts_.end();
  if (own_host && base.port == Port() && base.tls == !settings_.tls_cert.empty()) return base;
  return OwnBase();
}

std::shared_ptr<ConnectionSlot> ServerState::TakeSlot(const std::string& address) {
  const MutexLock lock(limits_mutex_);
  int& count = connections_[address];
  if (count >= settings_.limits.connections_per_address) return nullptr;
  ++count;
  return std::make_shared<ConnectionSlot>(*this, address);
}

void ServerState::Release(const std::string& address) {
  const MutexLock lock(limits_mutex_);
  if (--connections_[address] <= 0) connections_.erase(address);
}

std::shared_ptr<Room> ServerState::Find(const std::string& id) const {
  const MutexLock lock(mutex_);
  const auto it = rooms_.find(id);
  return it == rooms_.end() || it->second->Finished() ? nullptr : it->second;
}

std::vector<std::string> ServerState::RoomIds() const {
  const MutexLock lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, room] : rooms_)
    ids.push_back(id);
  return ids;
}

std::string ServerState::CreateRoom(const std::shared_ptr<Peer>& peer, const LinkBase& base,
                                    net::Computers computers, std::shared_ptr<Room>& made) {
  const std::optional<std::string> id = net::NewRoomId();
  const std::optional<std::string> token = net::NewToken();
  if (!id || !token) return "the server has no random bits";
  {
    // The id is reserved under the mutex; the room is made (its game's file claimed on the
    // disk) outside it, so that no other connection waits meanwhile.
    const MutexLock lock(mutex_);
    if (stopping_) return "the server is stopping";
    if (static_cast<int>(rooms_.size() + reserved_.size()) >= settings_.limits.rooms)
      return "the server has no place for another room";
    if (rooms_.count(*id) != 0 || !reserved_.insert(*id).second)
      return "the server has no random bits";
  }
  RoomRecord record{
      *id, base, {SeatRecord{0, true, net::TokenHash(*token), true, false}}, computers};
  auto room = std::make_shared<Room>(settings_, runner_, base, std::move(record), std::nullopt,
                                     FileIdentity{}, log_, writer_.get());
  // The host is in the room before anyone can find it, so it is never seen empty.
  room->AttachHost(peer, *token);
  room->Start();
  bool published = false;
  {
    const MutexLock lock(mutex_);
    reserved_.erase(*id);
    if (!stopping_) {
      rooms_[*id] = room;
      published = true;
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

std::shared_ptr<Room> ServerState::RoomFromFiles(const std::string& id) {
  std::string text, error;
  RoomRecord record;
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
  // The links keep the origin the host came by, while it is still one of the server's.
  const LinkBase base =
      LinkBaseFor(record.base.port != 0 ? std::optional(record.base) : std::nullopt);
  return std::make_shared<Room>(settings_, runner_, base, std::move(record), std::move(game),
                                identity, log_, writer_.get());
}

void ServerState::BringBackRooms() {
  const std::string& dir = settings_.state_dir;
  if (dir.empty()) return;
  std::vector<std::pair<std::filesystem::file_time_type, std::string>> by_age;
  for (const std::string& id : RoomIdsIn(dir))
    by_age.emplace_back(LastKept(dir, id), id);
  std::sort(by_age.begin(), by_age.end(), std::greater<>());
  int brought = 0;
  int left = 0;
  for (const auto& [time, id] : by_age) {
    if (brought >= settings_.limits.rooms) {
      ++left;
      continue;
    }
    // Read and made outside the mutex, published under it.
    std::shared_ptr<Room> room = RoomFromFiles(id);
    if (!room) continue;
    {
      const MutexLock lock(mutex_);
      rooms_[id] = room;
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
  reaper_ = std::thread([this] { Reap(); });
}

void ServerState::Reap() {
  MutexLock lock(mutex_);
  while (!stopping_) {
    reaper_wake_.WaitFor(mutex_, kReapInterval);
    if (stopping_) break;
    const std::int64_t now = SteadyMs();
    std::vector<std::shared_ptr<Room>> ended;
    for (auto it = rooms_.begin(); it != rooms_.end();) {
      // Each room's mutex, taken under the server's.
      const std::optional<std::int64_t> empty = it->second->EmptySince();
      if (it->second->Finished() || (empty && now - *empty >= settings_.room_idle_ms)) {
        ended.push_back(it->second);
        it = rooms_.erase(it);
      } else {
        ++it;
      }
    }
    lock.Unlock();
    for (const std::shared_ptr<Room>& room : ended)
      room->Stop(false);
    ended.clear();  // a room that ends here ends without the server's mutex
    lock.Lock();
  }
}

void ServerState::Stop() {
  std::vector<std::shared_ptr<Room>> rooms;
  {
    const MutexLock lock(mutex_);
    stopping_ = true;
    for (const auto& [id, room] : rooms_)
      rooms.push_back(room);
    rooms_.clear();
  }
  reaper_wake_.NotifyAll();
  if (reaper_.joinable()) reaper_.join();
  for (const std::shared_ptr<Room>& room : rooms)
    room->Stop(true);
}

}  // namespace server
