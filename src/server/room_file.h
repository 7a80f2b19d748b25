// A room's own file in the state folder, beside its saved game: the room's id, where its links
// point, its seats with the SHA-256 of each token and that of its watch link, the host's seat,
// which seats the computer stands in for and who plays its computer seats. A seat's token itself
// is kept only while its invitation is out (until the seat is first taken), so that a restarted
// server hands the host the same links again. A restarted server brings the room back from the
// two files.
#pragma once

#include <string>
#include <vector>

#include "net/message.h"

namespace server {

// Where a room's links point: the origin the host's client reached the server at.
struct LinkBase {
  bool tls = false;
  std::string host;
  int port = 0;  // 0: none known (a room's file from before links kept their origin)
  friend bool operator==(const LinkBase&, const LinkBase&) = default;
};

struct SeatRecord {
  int seat = 0;  // 0: the host before the setup
  bool host = false;
  std::string token_hash;
  bool taken = false;
  bool stand_in = false;
  std::string invitation =
      "";  // the token of a seat not yet taken; empty once it is (and the host's)
  friend bool operator==(const SeatRecord&, const SeatRecord&) = default;
};

struct RoomRecord {
  std::string id;
  LinkBase base;
  std::vector<SeatRecord> seats;  // the host's first
  std::string watch_token_hash;   // "" until the room has a watch link
  net::Computers computers = net::Computers::kRules;
  friend bool operator==(const RoomRecord&, const RoomRecord&) = default;
};

std::string RoomRecordJson(const RoomRecord& record);
// False with a one-line `error` when `text` is no room record: every member is checked.
bool ParseRoomRecord(const std::string& text, RoomRecord& record, std::string& error);

// The files of room `id` in `dir`.
std::string RoomFilePath(const std::string& dir, const std::string& id);
std::string RoomGamePath(const std::string& dir, const std::string& id);
// The ids of the rooms whose files stand in `dir`; `error` says why the folder could not be
// listed (whole), else "".
std::vector<std::string> RoomIdsIn(const std::string& dir, std::string& error);

}  // namespace server
