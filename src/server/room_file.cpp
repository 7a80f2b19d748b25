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

// Version 2 keeps where the room's links point; a file of version 1 is read without it.
constexpr int kRecordVersion = 2;
constexpr int kRecordVersionWithoutBase = 1;
constexpr const char* kRoomSuffix = ".room.json";
constexpr const char* kGameSuffix = ".game.json";

bool IsHashForm(const std::string& text) {
  return text.size() == net::kTokenHashDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool ReadSeat(const nlohmann::json& item, SeatRecord& seat, std::string& error) {
  static const std::set<std::string> kMembers{"seat", "host", "token_sha256", "taken", "stand_in"};
  if (!item.is_object() || item.size() != kMembers.size()) {
    error = "a seat is not an object of its five members";
    return false;
  }
  for (const auto& [key, value] : item.items()) {
    if (kMembers.count(key) == 0) {
      error = "a seat has an unknown member";
      return false;
    }
  }
  if (!item["seat"].is_number_integer() || !item["host"].is_boolean() ||
      !item["token_sha256"].is_string() || !item["taken"].is_boolean() ||
      !item["stand_in"].is_boolean()) {
    error = "a seat's member has the wrong type";
    return false;
  }
  seat.seat = item["seat"].get<int>();
  seat.host = item["host"].get<bool>();
  seat.token_hash = item["token_sha256"].get<std::string>();
  seat.taken = item["taken"].get<bool>();
  seat.stand_in = item["stand_in"].get<bool>();
  if (seat.seat < 0 || seat.seat > net::kSeatLimit || (seat.seat == 0 && !seat.host) ||
      !IsHashForm(seat.token_hash)) {
    error = "a seat's number or token hash is out of its range";
    return false;
  }
  return true;
}

// The origin of a version 2 file's links: a host a link can name, and its port.
bool ReadBase(const nlohmann::json& item, LinkBase& base, std::string& error) {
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
  if (!net::ParseLink(net::LinkText(probe))) {
    error = "the room's link_base names no host and port a link can hold";
    return false;
  }
  base = std::move(read);
  error.clear();
  return true;
}

// Who plays the room's computer seats, when its file says.
bool ReadComputers(const nlohmann::json& item, net::Computers& computers, std::string& error) {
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
                     {"stand_in", seat.stand_in}});
  }
  const nlohmann::json base{
      {"tls", record.base.tls}, {"host", record.base.host}, {"port", record.base.port}};
  nlohmann::json file{
      {"version", kRecordVersion}, {"room", record.id}, {"link_base", base}, {"seats", seats}};
  // The rules' computer goes unsaid, so that such a room's file is as it was before the choice.
  if (record.computers != net::Computers::kRules)
    file["computers"] = net::ComputersName(record.computers);
  return file.dump();
}

bool ParseRoomRecord(const std::string& text, RoomRecord& record, std::string& error) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("version") ||
      !json.contains("room") || !json.contains("seats")) {
    error = "not a room's file";
    return false;
  }
  const bool with_base = json["version"] == kRecordVersion;
  if (!with_base && json["version"] != kRecordVersionWithoutBase) {
    error = "a room's file of another version";
    return false;
  }
  const bool chooses = with_base && json.contains("computers");
  if (json.size() != (with_base ? 4u : 3u) + (chooses ? 1u : 0u) ||
      (with_base && !json.contains("link_base"))) {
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
  if (chooses && !ReadComputers(json["computers"], read.computers, error)) return false;
  std::set<int> numbers;
  for (const nlohmann::json& item : seats) {
    SeatRecord seat;
    if (!ReadSeat(item, seat, error)) return false;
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

std::vector<std::string> RoomIdsIn(const std::string& dir) {
  std::vector<std::string> ids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = kRoomSuffix;
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    const std::string id = name.substr(0, name.size() - suffix.size());
    if (net::IsRoomIdForm(id)) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace server
