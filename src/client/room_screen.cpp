/*
 * Draws the waiting room and the connection's note over the game and turns clicks on the room into
 * actions. Compose returns the session's board as it is, or composed_ with the room, the note or
 * both. Take hands clicks to Click, which records the seat selected, copied, waiting for
 * confirmation or to be relinked; the next Compose draws from these, and TakeRelink hands out the
 * last. Drawing and hit testing both take their rows from PlaceInvitations, so that buttons answer
 * where they are drawn.
 */
#include "client/room_screen.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "client/session.h"
#include "client/text_colours.h"

namespace client {

namespace {

// The graphics colours: the board's black, the buttons' face and outline, the QR code's light.
constexpr int kBlack = 0;
constexpr int kButtonFace = 1;
constexpr int kButtonOutline = 15;
constexpr int kQrLight = 15;

// The waiting room's rows and columns.
constexpr int kFirstInvitationRow = 5;
constexpr int kLinkColumn = 2;
constexpr int kLinkColumns = 54;  // left of the QR code
// The buttons start seven columns apart and are six wide, so one blank column parts them: Copy
// covers columns 9 to 14, QR 16 to 21, New 23 to 28.
constexpr int kCopyColumn = 9;
constexpr int kQrButtonColumn = 16;
constexpr int kNewColumn = 23;
constexpr int kNoteColumn = 30;  // "copied", "<- its QR code", "no link kept"
constexpr int kButtonCells = 6;
// The QR code's square on the board, quiet zone included, at the right of the invitations.
constexpr int kQrLeft = 452;
constexpr int kQrTop = 5 * display::kCellHeight;
constexpr int kQrRoom = 180;
constexpr int kQrQuietModules = 4;
// The host's own link, below the invitations.
constexpr int kOwnLinkRow = 21;
constexpr int kOwnLinkColumns = 78;
// The connection's note: a box across the middle of the board.
constexpr int kNoteRow = 11;

bool AnyAwaited(const net::Seats& seats) {
  return std::any_of(seats.seats.begin(), seats.seats.end(), [](const net::SeatStatus& status) {
    return status.kind == net::SeatKind::kPerson && status.state == net::SeatState::kAwaited;
  });
}

// Rounds up, so a last partial piece gets its row: 54 characters take 1 row, 55 take 2 and an
// empty link none.
int RowsOf(std::size_t length) {
  return static_cast<int>((length + kLinkColumns - 1) / kLinkColumns);
}

// Writes ASCII `text` from (col, row), as far as the row goes.
void Put(display::BoardSurface& board, int col, int row, std::string_view text, int colour) {
  board.PutRun(col, row, text, colour);
}

void DrawButton(display::BoardSurface& board, int col, int row, std::string_view label) {
  const int x = col * display::kCellWidth;
  const int y = row * display::kCellHeight;
  board.FillRect(x, y + 1, x + kButtonCells * display::kCellWidth - 3, y + display::kCellHeight - 2,
                 kButtonFace);
  board.OutlineRect(x, y + 1, x + kButtonCells * display::kCellWidth - 3,
                    y + display::kCellHeight - 2, kButtonOutline);
  Put(board, col + (kButtonCells - static_cast<int>(label.size())) / 2, row, label, kYellow);
}

bool OnButton(int col, int row, int button_col, int button_row) {
  return row == button_row && col >= button_col && col < button_col + kButtonCells;
}

// What the player's own seat is called: by the seats once they list it, else as the host.
std::string OwnSeatText(const Session& session) {
  const std::optional<net::Welcome>& welcome = session.Welcome();
  if (!welcome) return "";
  const bool listed =
      std::any_of(session.CurrentSeats().seats.begin(), session.CurrentSeats().seats.end(),
                  [&](const net::SeatStatus& status) {
                    return status.seat == welcome->seat && status.kind == net::SeatKind::kPerson;
                  });
  // Comes before the test of `listed`, or a watcher missing from the list would get the text for a
  // seat not yet given.
  if (welcome->seat == net::kWatchSeat) return "You are watching: you hold no seat.";
  if (!listed) return welcome->host ? "You are the host: the setup gives you your seat." : "";
  return "You are seat " + std::to_string(welcome->seat) + (welcome->host ? ", the host." : ".");
}

std::string KeptText(int seconds) {
  const std::string span =
      seconds % 60 == 0 ? std::to_string(seconds / 60) + " min" : std::to_string(seconds) + " s";
  return "A room nobody is in is kept for " + span + ", then closed.";
}

}  // namespace

// First counts the rows that everything would need, then shortens the list and hands out rows from
// the top. Three links of 270 characters need 3 * (1 + 5) = 18 rows; 5 + 18 passes row 21, so the
// last link loses its 5 rows and the places start at rows 5, 11 and 17.
std::vector<InvitationPlace> PlaceInvitations(const net::Links& links,
                                              const std::vector<int>& linkless) {
  std::vector<InvitationPlace> places;
  int rows = 0;
  for (const net::Invitation& invitation : links.links) {
    places.push_back({invitation.seat, 0, RowsOf(invitation.link.size())});
    rows += 1 + places.back().link_rows;
  }
  for (const int seat : linkless) {
    places.push_back({seat, 0, 0, false});
    ++rows;
  }
  // When the list is too long, the last invitations give up their links' rows first: their
  // buttons still copy the link and show its QR code.
  for (auto place = places.rbegin();
       place != places.rend() && kFirstInvitationRow + rows > kOwnLinkRow; ++place) {
    rows -= place->link_rows;
    place->link_rows = 0;
  }
  int row = kFirstInvitationRow;
  for (InvitationPlace& place : places) {
    place.row = row;
    row += 1 + place.link_rows;
  }
  return places;
}

std::vector<int> LinklessSeats(const Session& session) {
  const net::Links& links = session.CurrentLinks();
  const int own = session.Welcome() ? session.Welcome()->seat : 0;
  std::vector<int> seats;
  for (const net::SeatStatus& status : session.CurrentSeats().seats) {
    const bool listed = std::any_of(
        links.links.begin(), links.links.end(),
        [&](const net::Invitation& invitation) { return invitation.seat == status.seat; });
    // An awaited seat without a link has never been given one: there is none to renew.
    if (status.kind == net::SeatKind::kPerson && status.state != net::SeatState::kAwaited &&
        status.seat != own && !listed)
      seats.push_back(status.seat);
  }
  return seats;
}

// Without a welcome there is no room to show, even if F3 was pressed. After it, the player's
// choice outranks what the seats say.
bool RoomScreen::WaitingRoomShown(const Session& session) const {
  if (!session.Welcome()) return false;
  return chosen_.value_or(AnyAwaited(session.CurrentSeats()));
}

bool RoomScreen::Take(const display::InputEvent& event, const Session& session,
                      display::Backend& backend) {
  if (event.type == display::InputEvent::Type::kFunctionKey && event.function_key == kRoomKey) {
    // Stores the opposite of what is shown now rather than flipping chosen_, which may be empty.
    chosen_ = !WaitingRoomShown(session);
    return true;
  }
  if (event.type != display::InputEvent::Type::kClick || !WaitingRoomShown(session)) return false;
  // Click's result does not matter here: a click beside the buttons is taken too, so it cannot
  // reach the board hidden under the room.
  Click(event.x, event.y, session, backend);
  return true;
}

bool RoomScreen::Click(int x, int y, const Session& session, display::Backend& backend) {
  const int col = x / display::kCellWidth;
  const int row = y / display::kCellHeight;
  // Each click takes away the pending confirmation, and only a press of New puts it back for
  // PressNew to compare. New on seat 2, then Copy, then New on seat 2 therefore asks again.
  const std::optional<int> confirming = std::exchange(confirm_seat_, std::nullopt);
  const net::Links& links = session.CurrentLinks();
  for (const InvitationPlace& place : PlaceInvitations(links, LinklessSeats(session))) {
    if (OnButton(col, row, kNewColumn, place.row)) {
      confirm_seat_ = confirming;
      PressNew(place.seat, session);
      return true;
    }
    // A place without a link has no Copy or QR button, and the search below would give
    // links.end(), which must not be dereferenced.
    if (!place.linked) continue;
    const auto invitation =
        std::find_if(links.links.begin(), links.links.end(),
                     [&](const net::Invitation& link) { return link.seat == place.seat; });
    if (OnButton(col, row, kCopyColumn, place.row)) {
      if (backend.CopyText(invitation->link)) copied_seat_ = place.seat;
      return true;
    }
    if (OnButton(col, row, kQrButtonColumn, place.row)) {
      selected_seat_ = place.seat;
      return true;
    }
  }
  return false;
}

// The first press on an occupied seat only stores it in confirm_seat_; the second finds it there,
// clears it and sets relink_. With seat 2 waiting, New on an occupied seat 3 makes 3 the one that
// waits. Any other seat is relinked at the first press.
void RoomScreen::PressNew(int seat, const Session& session) {
  const std::vector<net::SeatStatus>& seats = session.CurrentSeats().seats;
  const bool here = std::any_of(seats.begin(), seats.end(), [&](const net::SeatStatus& status) {
    return status.seat == seat && status.state == net::SeatState::kHere;
  });
  if (here && confirm_seat_ != seat) {
    confirm_seat_ = seat;
    return;
  }
  confirm_seat_.reset();
  relink_ = seat;
}

std::optional<int> RoomScreen::TakeRelink() {
  return std::exchange(relink_, std::nullopt);
}

// The pointer goes into `links` and is good only as long as that list is unchanged. When no seat
// was selected, or the selected one has no link on the list, the first invitation is used; null
// means the list is empty.
const net::Invitation* RoomScreen::Selected(const net::Links& links) const {
  for (const net::Invitation& invitation : links.links) {
    if (invitation.seat == selected_seat_) return &invitation;
  }
  return links.links.empty() ? nullptr : &links.links.front();
}

// Returns a reference to the session's board or to composed_, which the next call may overwrite,
// so the caller must be done with it by then.
const display::BoardSurface& RoomScreen::Compose(const Session& session, const std::string& note) {
  const bool awaited = AnyAwaited(session.CurrentSeats());
  // The battle starting (or a seat newly awaited) puts the room back as the seats say.
  if (awaited != awaited_before_) chosen_.reset();
  awaited_before_ = awaited;
  // Asked only after the reset above, or a choice from before the change would still count for
  // this board.
  const bool room = WaitingRoomShown(session);
  if (!room && note.empty()) return session.Board();
  if (room) {
    composed_ = display::BoardSurface();
    DrawWaitingRoom(session);
  } else {
    composed_ = session.Board();
  }
  if (!note.empty()) {
    composed_.FillRect(0, (kNoteRow - 1) * display::kCellHeight + 8, display::kBoardWidth - 1,
                       (kNoteRow + 2) * display::kCellHeight - 8, kBlack);
    composed_.OutlineRect(4, (kNoteRow - 1) * display::kCellHeight + 8, display::kBoardWidth - 5,
                          (kNoteRow + 2) * display::kCellHeight - 8, kButtonOutline);
    composed_.BlankCells(0, kNoteRow, display::kTextColumns);
    const int width = std::min<int>(static_cast<int>(note.size()), display::kTextColumns - 2);
    Put(composed_, (display::kTextColumns - width) / 2, kNoteRow, note, kYellow);
  }
  return composed_;
}

// Needs a session with a welcome, which Compose ensures by asking WaitingRoomShown first, and a
// composed_ that is already cleared.
void RoomScreen::DrawWaitingRoom(const Session& session) {
  const bool host = session.Welcome() && session.Welcome()->host;
  Put(composed_, 1, 0, "Waiting room", kYellow);
  Put(composed_, 60, 0, "F3 shows or hides it", kWhite);
  Put(composed_, 1, 1, OwnSeatText(session), kWhite);
  int col = 1;
  for (const display::SideRun& run : SeatsLine(session.CurrentSeats(), session.Welcome()->seat))
    col += composed_.PutRun(col, 2, run.text, run.colour).cells;
  if (!host) {
    if (AnyAwaited(session.CurrentSeats()))
      Put(composed_, 1, 4, "The game starts when every awaited seat is taken.", kGreen);
    return;
  }
  Put(composed_, 1, 3, KeptText(session.Welcome()->room_idle), kWhite);
  DrawOwnLink(session.Welcome()->link);
  const std::vector<int> linkless = LinklessSeats(session);
  if (session.CurrentLinks().links.empty() && linkless.empty()) return;
  if (confirm_seat_) {
    Put(composed_, 1, 4,
        "Seat " + std::to_string(*confirm_seat_) + " is here: New again cuts it off for a new link",
        kYellow);
  } else {
    Put(composed_, 1, 4, "Send each seat its link, or scan its QR code:", kGreen);
  }
  DrawInvitations(session.CurrentLinks(), linkless);
  if (const net::Invitation* selected = Selected(session.CurrentLinks())) DrawQr(*selected);
}

void RoomScreen::DrawOwnLink(const std::string& link) {
  Put(composed_, 1, kOwnLinkRow, "Your own link, which brings you back to the room:", kGreen);
  for (int row = kOwnLinkRow + 1; row < display::kTextRows; ++row) {
    // Row 22 begins at character 0 of the link, row 23 at 78 and so on. Leaving once `first`
    // reaches the end also keeps substr from throwing on a start past it.
    const std::size_t first = static_cast<std::size_t>(row - kOwnLinkRow - 1) * kOwnLinkColumns;
    if (first >= link.size()) break;
    Put(composed_, 1, row, std::string_view(link).substr(first, kOwnLinkColumns), kWhite);
  }
}

void RoomScreen::DrawInvitations(const net::Links& links, const std::vector<int>& linkless) {
  const net::Invitation* selected = Selected(links);
  for (const InvitationPlace& place : PlaceInvitations(links, linkless)) {
    Put(composed_, 1, place.row, InvitationName(place.seat), kYellow);
    DrawButton(composed_, kNewColumn, place.row, "New");
    if (!place.linked) {
      Put(composed_, kNoteColumn, place.row, "no link kept", kWhite);
      continue;
    }
    const auto invitation =
        std::find_if(links.links.begin(), links.links.end(),
                     [&](const net::Invitation& link) { return link.seat == place.seat; });
    DrawButton(composed_, kCopyColumn, place.row, "Copy");
    DrawButton(composed_, kQrButtonColumn, place.row, "QR");
    if (copied_seat_ == place.seat) Put(composed_, kNoteColumn, place.row, "copied", kGreen);
    // Compares addresses, which works because Selected and the search both point into `links`. The
    // mark stands seven columns on, clear of the six letters of "copied".
    if (&*invitation == selected)
      Put(composed_, kNoteColumn + 7, place.row, "<- its QR code", kWhite);
    const std::string& link = invitation->link;
    for (int part = 0; part < place.link_rows; ++part) {
      const std::string_view piece = std::string_view(link).substr(
          static_cast<std::size_t>(part) * kLinkColumns, kLinkColumns);
      Put(composed_, kLinkColumn, place.row + 1 + part, piece, kWhite);
    }
  }
}

// The code is a string of side * side characters, row after row, with '1' for a dark module.
// Modules are whole pixels, so they come out equal in size: 37 modules and the margins make 45,
// and 180 / 45 gives 4 pixels each; 41 make 49, which gives 3 pixels and a square of 147.
void RoomScreen::DrawQr(const net::Invitation& invitation) {
  const int side = net::QrSide(invitation.qr);
  if (side == 0) return;
  const int whole = side + 2 * kQrQuietModules;
  const int module = std::max(1, kQrRoom / whole);
  composed_.FillRect(kQrLeft, kQrTop, kQrLeft + whole * module - 1, kQrTop + whole * module - 1,
                     kQrLight);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (invitation.qr[static_cast<std::size_t>(y * side + x)] != '1') continue;
      const int left = kQrLeft + (kQrQuietModules + x) * module;
      const int top = kQrTop + (kQrQuietModules + y) * module;
      composed_.FillRect(left, top, left + module - 1, top + module - 1, kBlack);
    }
  }
  Put(composed_, kQrLeft / display::kCellWidth, kQrTop / display::kCellHeight - 1,
      InvitationName(invitation.seat), kYellow);
}

}  // namespace client
