/*
 * Turns a room's record into JSON text and back, and finds the rooms of a folder by their file
 * names. Writing produces the newest version only; reading takes versions 1 to 4 and refuses text
 * whose members are not exactly those of its version. The parser settles the version first, then
 * hands each part to a reader of its own, which returns false with `error` set at the first thing
 * wrong. The result is gathered in a local record, so a refused text leaves the caller's record
 * untouched.
 */
#include "server/room_file.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "net/link.h"
#include "net/message.h"
#include "net/token.h"
#include "net/token_hash.h"

namespace server {

namespace {

// Version 4 keeps the watch link's token hash, version 3 the invitations, version 2 where the
// room's links point; a file of an older version is read without what it does not know.
constexpr int kRecordVersion = 4;
// Each is the last version lacking what it names; the parser compares against them to know which
// members a file must have.
constexpr int kRecordVersionWithoutWatch = 3;
constexpr int kRecordVersionWithoutInvitations = 2;
constexpr int kRecordVersionWithoutBase = 1;
// Both files of a room carry its id before the suffix. The listing goes by the first suffix alone,
// so a saved game with no record beside it yields no id.
constexpr const char* kRoomSuffix = ".room.json";
constexpr const char* kGameSuffix = ".game.json";

// Upper-case hex digits are refused, not folded to lower case.
bool IsHashForm(const std::string& text) {
  return text.size() == net::kTokenHashDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Keys of an object are unique, so an equal count and no unknown key mean that every member is
// there. The type checks rely on it: nlohmann's const operator[] needs the key to exist.
bool ReadSeatMembers(const nlohmann::json& item, const std::set<std::string>& members,
                     std::string& error) {
  if (!item.is_object() || item.size() != members.size()) {
    error = "a seat is not an object of its " + std::to_string(members.size()) + " members";
    return false;
  }
  for (const auto& [key, value] : item.items()) {
    if (members.count(key) == 0) {
      error = "a seat has an unknown member";
      return false;
    }
  }
  if (!item["seat"].is_number_integer() || !item["host"].is_boolean() ||
      !item["token_sha256"].is_string() || !item["taken"].is_boolean() ||
      !item["stand_in"].is_boolean() ||
      (members.count("invitation") != 0 && !item["invitation"].is_string())) {
    error = "a seat's member has the wrong type";
    return false;
  }
  return true;
}

// An invitation is a token of its seat's hash, out only while the seat is a guest's not yet
// taken.
bool InvitationFits(const SeatRecord& seat) {
  // An empty invitation fits any seat, which also lets through the seats of version 1 and 2 files,
  // whose invitation is never read.
  if (seat.invitation.empty()) return true;
  return !seat.host && !seat.taken && net::IsTokenForm(seat.invitation) &&
         net::TokenMatchesHash(seat.invitation, seat.token_hash);
}

bool ReadSeat(const nlohmann::json& item, bool with_invitation, SeatRecord& seat,
              std::string& error) {
  std::set<std::string> members{"seat", "host", "token_sha256", "taken", "stand_in"};
  if (with_invitation) members.insert("invitation");
  if (!ReadSeatMembers(item, members, error)) return false;
  seat.seat = item["seat"].get<int>();
  seat.host = item["host"].get<bool>();
  seat.token_hash = item["token_sha256"].get<std::string>();
  seat.taken = item["taken"].get<bool>();
  seat.stand_in = item["stand_in"].get<bool>();
  if (with_invitation) seat.invitation = item["invitation"].get<std::string>();
  // Number 0 is left to the host; any other seat needs 1 to kSeatLimit.
  if (seat.seat < 0 || seat.seat > net::kSeatLimit || (seat.seat == 0 && !seat.host) ||
      !IsHashForm(seat.token_hash)) {
    error = "a seat's number or token hash is out of its range";
    return false;
  }
  if (!InvitationFits(seat)) {
    error = "a seat's invitation is not the token of its hash";
    return false;
  }
  return true;
}

// The origin of a version 2 file's links: a host a link can name, and its port.
bool ReadBase(const nlohmann::json& item, LinkBase& base, std::string& error) {
  // Set ahead for the one return that covers the whole shape check, and cleared once the base is
  // accepted.
  error = "the room's link_base is not an object of tls, host and port";
  if (!item.is_object() || item.size() != 3 || !item.contains("tls") || !item.contains("host") ||
      !item.contains("port") || !item["tls"].is_boolean() || !item["host"].is_string() ||
      !item["port"].is_number_integer())
    return false;
  LinkBase read{item["tls"].get<bool>(), item["host"].get<std::string>(), item["port"].get<int>()};
  // Its links must read back as links.
  const net::SeatLink probe{read.tls,  read.host,
                            read.port, std::string(net::kRoomIdDigits, '0'),
                            1,         std::string(net::kTokenDigits, '0')};
  // The link is written out and parsed again, so that ParseLink itself decides which hosts and
  // ports pass and no second set of rules can drift from it.
  if (!net::ParseLink(net::LinkText(probe))) {
    error = "the room's link_base names no host and port a link can hold";
    return false;
  }
  base = std::move(read);
  error.clear();
  return true;
}

// The watch link's token hash of a version 4 file: "" when the room has none yet.
bool ReadWatchHash(const nlohmann::json& item, std::string& hash, std::string& error) {
  if (!item.is_string() ||
      (!item.get<std::string>().empty() && !IsHashForm(item.get<std::string>()))) {
    error = "the room's watch_sha256 is neither empty nor a token hash";
    return false;
  }
  hash = item.get<std::string>();
  return true;
}

// Who plays the room's computer seats, when its file says.
bool ReadComputers(const nlohmann::json& item, net::Computers& computers, std::string& error) {
  // A value that is no string and a name that is unknown both end as nullopt and share one
  // message.
  const std::optional<net::Computers> named =
      item.is_string() ? net::ComputersNamed(item.get<std::string>()) : std::nullopt;
  if (!named) {
    error = std::string("the room's computers are not ") + net::kComputersNames;
    return false;
  }
  computers = *named;
  return true;
}

}  // namespace

std::string RoomRecordJson(const RoomRecord& record) {
  nlohmann::json seats = nlohmann::json::array();
  for (const SeatRecord& seat : record.seats) {
    seats.push_back({{"seat", seat.seat},
                     {"host", seat.host},
                     {"token_sha256", seat.token_hash},
                     {"taken", seat.taken},
                     {"stand_in", seat.stand_in},
                     {"invitation", seat.invitation}});
  }
  const nlohmann::json base{
      {"tls", record.base.tls}, {"host", record.base.host}, {"port", record.base.port}};
  // The version is the newest whatever file the record came from, so `watch_sha256` and the
  // invitations are written even when empty: the parser demands them of that version.
  nlohmann::json file{{"version", kRecordVersion},
                      {"room", record.id},
                      {"link_base", base},
                      {"watch_sha256", record.watch_token_hash},
                      {"seats", seats}};
  // The rules' computer goes unsaid, so that such a room's file is as it was before the choice.
  if (record.computers != net::Computers::kRules)
    file["computers"] = net::ComputersName(record.computers);
  return file.dump();
}

bool ParseRoomRecord(const std::string& text, RoomRecord& record, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("version") ||
      !json.contains("room") || !json.contains("seats")) {
    error = "not a room's file";
    return false;
  }
  // Each flag takes in the one before: version 4 sets all three, 3 the last two, 2 only
  // `with_base`, and 1 none.
  const bool with_watch = json["version"] == kRecordVersion;
  const bool with_invitations = with_watch || json["version"] == kRecordVersionWithoutWatch;
  const bool with_base = with_invitations || json["version"] == kRecordVersionWithoutInvitations;
  if (!with_base && json["version"] != kRecordVersionWithoutBase) {
    error = "a room's file of another version";
    return false;
  }
  const bool chooses = with_watch && json.contains("computers");
  // Three members are common to all versions, so a version 2 file has 4 and a version 4 file 5, or
  // 6 with `computers`. In an older file `computers` is not allowed for, so the count refuses it.
  if (json.size() != 3u + (with_base ? 1u : 0u) + (with_watch ? 1u : 0u) + (chooses ? 1u : 0u) ||
      (with_base && !json.contains("link_base")) ||
      (with_watch && !json.contains("watch_sha256"))) {
    error = "not a room's file";
    return false;
  }
  if (!json["room"].is_string() || !net::IsRoomIdForm(json["room"].get<std::string>())) {
    error = "the room's id is not a room id";
    return false;
  }
  const nlohmann::json& seats = json["seats"];
  if (!seats.is_array() || seats.empty() || seats.size() > net::kSeatLimit) {
    error = "the room's seats are not a list of one to eight";
    return false;
  }
  RoomRecord read;
  read.id = json["room"].get<std::string>();
  if (with_base && !ReadBase(json["link_base"], read.base, error)) return false;
  if (with_watch && !ReadWatchHash(json["watch_sha256"], read.watch_token_hash, error))
    return false;
  if (chooses && !ReadComputers(json["computers"], read.computers, error)) return false;
  std::set<int> numbers;
  for (const nlohmann::json& item : seats) {
    SeatRecord seat;
    if (!ReadSeat(item, with_invitations, seat, error)) return false;
    // `read.seats` is empty only at the first item, so the first seat must be the host's and no
    // later one may be. Number 0 skips the duplicate check, as ReadSeat grants it to a host alone.
    // Numbers 0, 2, 2 fail at the third seat.
    if (seat.host != read.seats.empty() || (seat.seat != 0 && !numbers.insert(seat.seat).second)) {
      error = "the room's seats are not the host's and then one for each other seat";
      return false;
    }
    read.seats.push_back(seat);
  }
  record = std::move(read);
  return true;
}

std::string RoomFilePath(const std::string& dir, const std::string& id) {
  return (std::filesystem::path(dir) / (id + kRoomSuffix)).string();
}

std::string RoomGamePath(const std::string& dir, const std::string& id) {
  return (std::filesystem::path(dir) / (id + kGameSuffix)).string();
}

std::vector<std::string> RoomIdsIn(const std::string& dir, std::string& error) {
  std::vector<std::string> ids;
  std::error_code code;
  // Stepped with the error code, so that a folder failing while it is read is told, not thrown.
  for (std::filesystem::directory_iterator entry(dir, code), end; !code && entry != end;
       entry.increment(code)) {
    const std::string name = entry->path().filename().string();
    const std::string suffix = kRoomSuffix;
    // A name that is nothing but the suffix has no id to cut out.
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    const std::string id = name.substr(0, name.size() - suffix.size());
    if (net::IsRoomIdForm(id)) ids.push_back(id);
  }
  // Ids found before a failure stay in the list, so only `error` tells a full list from one cut
  // short.
  error = code ? code.message() : "";
  // A directory is read in no specified order; sorting gives callers a stable one.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace server
