#include "board/panels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "display/display_runtime.h"
#include "game/game.h"

namespace {

constexpr int kFleetSlots = 7;
constexpr int kHandSlots = 6;
constexpr int kFleetBlanks = 63;  // columns 0-62; the squadron marker at 63 stays
constexpr int kHandBlanks = 53;   // columns 2-54; the mine marker from 55 stays

int BandBase(const GameState& state, int p) {
  return p * state.BandRows + state.BandOffset;
}

bool IsCarrierType(int type) {
  return type == 3 || type == 7;
}

// The two type-7 carriers get a red "J" when names are not shown (seven or eight players).
bool ShowsJapaneseMark(const GameState& state, int ship) {
  return state.PlayerCount > 6 && (ship == 53 || ship == 54);
}

void PrintAt(display::Runtime& screen, int col, int row, std::string_view text) {
  screen.MoveTextCursor(col, row);
  screen.PrintText(text);
}

void PrintFieldAt(display::Runtime& screen, int col, int row, std::string_view picture, int value) {
  screen.MoveTextCursor(col, row);
  screen.PrintFormatted(picture, {value});
}

// Appends what PrintNumber(value) prints (sign cell, digits, a blank) at `out`.
char* AppendNumber(char* out, char* limit, int value) {
  if (value >= 0) *out++ = ' ';
  out = std::to_chars(out, limit, value).ptr;
  *out++ = ' ';
  return out;
}

// A ship dealt into mines may stand on the board with a Value below 0 for the length of one
// notice; its one-cell field shows 0 then, instead of an overflow that would spill into "/".
int ShownValue(const Ship& ship) {
  return ship.Value < 0 ? 0 : ship.Value;
}

void DrawShipValues(Game& g, const Ship& ship, int ship_row, int col, int value_row,
                    int fleet_colour) {
  display::Runtime& screen = g.screen;
  const int value = ShownValue(ship);
  screen.MoveTextCursor(col, value_row);
  // A value of one digit leaves "/" and the strength where one picture puts them; a wider
  // one is overwritten by them, as the fields are printed one after the other below.
  if (value <= 9) {
    if (IsCarrierType(ship.Type)) {
      screen.PrintFormatted("CV  #/#", {value, ship.Strength});
    } else {
      screen.PrintFormatted("##  #/#", {ship.Type + 10, value, ship.Strength});
    }
  } else {
    if (IsCarrierType(ship.Type)) {
      screen.PrintText("CV");
      PrintFieldAt(screen, col + 4, value_row, "#", value);
    } else {
      screen.PrintFormatted("##  #", {ship.Type + 10, value});
    }
    PrintAt(screen, col + 5, value_row, "/");
    PrintFieldAt(screen, col + 6, value_row, "#", ship.Strength);
  }
  if (IsCarrierType(ship.Type) && ShowsJapaneseMark(g.state, ship_row)) {
    screen.SetTextColour(2);
    PrintAt(screen, col + 2, value_row, "J");
    screen.SetTextColour(fleet_colour);
  }
}

// The mark row was blanked with the band, so only ships with hits need their "F".
void DrawHitMarks(Game& g, int p, const int* ships, int count) {
  display::Runtime& screen = g.screen;
  const int row = MarkRow(g.state, p);
  screen.SetTextColour(3);
  for (int slot = 1; slot <= count; ++slot) {
    if (g.state.ShipTable[ships[slot - 1]].Hits > 0) PrintAt(screen, 9 * slot - 9, row, "F");
  }
  // Where the last slot's mark, blank or "F", leaves the cursor.
  screen.MoveTextCursor(9 * count - 8, row);
}

void DrawShipSlot(Game& g, int p, int ship_row, int slot) {
  display::Runtime& screen = g.screen;
  const GameState& state = g.state;
  const Ship& ship = state.ShipTable[ship_row];
  const int col = 9 * slot - 9;
  const int fleet_colour = state.PlayerTable[p].Smoke > 0 ? 4 : 5;
  screen.SetTextColour(fleet_colour);
  if (state.PlayerCount <= 6) PrintAt(screen, col, NameRow(state, p), ship.ShipNames);
  DrawShipValues(g, ship, ship_row, col, ValueRow(state, p), fleet_colour);
}

// A hand line from column 1, filled in the order the slots would print their fields one by
// one and then printed at once; all of them are ASCII, one cell a character, and even the
// longest label ends well before the row does.
class HandLine {
 public:
  HandLine() { text_.fill(' '); }
  void Put(int col, std::string_view ascii) {
    const std::size_t at = static_cast<std::size_t>(col - kFirst);
    ascii.copy(text_.data() + at, std::min(ascii.size(), text_.size() - at));
    first_ = std::min(first_, col);
    end_ = std::min(std::max(end_, col + static_cast<int>(ascii.size())), kEnd);
  }
  // Prints what was put, from the first cell written to the last, at `row`.
  void Print(display::Runtime& screen, int row) const {
    if (end_ <= first_) return;
    screen.MoveTextCursor(first_, row);
    screen.PrintText(std::string_view(text_.data() + (first_ - kFirst),
                                      static_cast<std::size_t>(end_ - first_)));
  }

 private:
  static constexpr int kFirst = 1, kEnd = display::kTextColumns;
  std::array<char, kEnd - kFirst> text_;
  int first_ = kEnd, end_ = kFirst;
};

// What the hand line of a face-up hand or a face-down one shows in ASCII: the gunfire
// labels, or the slot numbers. Cards with names are printed after it.
void ComposeHandLine(const GameState& state, const int* cards, int count, HandLine& line) {
  for (int slot = 1; slot <= count; ++slot) {
    const int col = 9 * slot - 7;
    if (state.OpenMode == 0) {
      const std::array<char, 3> number = {' ', static_cast<char>('0' + slot), ' '};
      line.Put(col, std::string_view(number.data(), number.size()));
    } else if (cards[slot - 1] <= 72) {
      const GunfireLabel label(state.CardTable[cards[slot - 1]].Code);
      line.Put(col - 1, label.Text());
    }
  }
}

}  // namespace

int NoticeRow(const GameState& state, int p) {
  return p * state.BandRows - state.BandRows;
}
int MarkRow(const GameState& state, int p) {
  return BandBase(state, p) - 5 + state.HandRowOffset;
}
int NameRow(const GameState& state, int p) {
  return BandBase(state, p) - 4;
}
int ValueRow(const GameState& state, int p) {
  return BandBase(state, p) - 3;
}
int HandRow(const GameState& state, int p) {
  return BandBase(state, p) - 2;
}
int CodeRow(const GameState& state, int p) {
  return state.PlayerCount == 4 ? BandBase(state, p) - 1 : HandRow(state, p);
}

void DrawFleetPanel(Game& g) {
  const GameState& state = g.state;
  const int p = state.PanelPlayer;
  for (int row = MarkRow(state, p); row <= ValueRow(state, p); ++row) {
    g.screen.MoveTextCursor(0, row);
    g.screen.Blanks(kFleetBlanks);
  }
  // A fleet never holds more than seven ships; the cap keeps a broken state from drawing
  // over the squadron marker and the status column.
  std::array<int, kShipCount + 1> ships;
  const int count = ShipRowsHeldBy(state, p, ships);
  const int shown = std::min(count, kFleetSlots);
  for (int slot = 1; slot <= shown; ++slot) {
    DrawShipSlot(g, p, ships[static_cast<std::size_t>(slot - 1)], slot);
  }
  if (shown > 0) DrawHitMarks(g, p, ships.data(), shown);
}

void DrawCardPanel(Game& g) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  g.screen.MoveTextCursor(2, HandRow(state, p));
  g.screen.Blanks(kHandBlanks);
  if (state.PlayerCount == 4) {
    g.screen.MoveTextCursor(2, CodeRow(state, p));
    g.screen.Blanks(kHandBlanks);
  }
  g.screen.SetTextColour(6);
  // Six cards at most; the cap keeps a broken state off the mine marker and the points.
  std::array<int, kCardCount + 1> cards;
  const int count = std::min(CardRowsHeldBy(state, p, cards), kHandSlots);
  if (count == 0) return;
  HandLine line;
  ComposeHandLine(state, cards.data(), count, line);
  const int ascii_row = state.OpenMode == 0 ? HandRow(state, p) : CodeRow(state, p);
  line.Print(g.screen, ascii_row);
  if (state.OpenMode == 0) return;
  // The names, each in its slot of eight cells, as the slots print them after the labels.
  const bool names_only_for_others = state.PlayerCount != 4;
  for (int slot = 1; slot <= count; ++slot) {
    const int card = cards[static_cast<std::size_t>(slot - 1)];
    if (names_only_for_others && card <= 72) continue;
    PrintAt(g.screen, 9 * slot - 7, HandRow(state, p), state.CardTable[card].CardNames);
  }
  // Where the last slot's label leaves the cursor when no name follows it.
  const int last = cards[static_cast<std::size_t>(count - 1)];
  if (names_only_for_others && last <= 72) {
    const int label_cells =
        static_cast<int>(GunfireLabel(state.CardTable[last].Code).Text().size());
    g.screen.MoveTextCursor(9 * count - 8 + label_cells, ascii_row);
  }
}

GunfireLabel::GunfireLabel(int code) {
  // Every gunfire card's code has three digits: a two-digit class and a one-digit damage.
  if (code >= 100 && code <= 999) {
    text_ = {' ',
             static_cast<char>('0' + code / 100),
             static_cast<char>('0' + code / 10 % 10),
             ' ',
             '-',
             ' ',
             static_cast<char>('0' + code % 10),
             ' '};
    size_ = 8;
    return;
  }
  // PrintNumber, "-" and PrintNumber as one string: the same cells as the three prints.
  char* const limit = text_.data() + text_.size() - 1;
  char* end = AppendNumber(text_.data(), limit, GunClass(code));
  *end++ = '-';
  end = AppendNumber(end, limit, GunfireDamage(code));
  size_ = static_cast<std::size_t>(end - text_.data());
}

void PrintGunfireLabel(Game& g, int col, int row, int code) {
  g.screen.MoveTextCursor(col, row);
  g.screen.PrintText(GunfireLabel(code).Text());
}

void DrawPlayerLabel(Game& g, int p) {
  g.screen.SetTextColour(g.state.PlayerTable[p].Control == 1 ? 1 : 2);
  PrintFieldAt(g.screen, 0, HandRow(g.state, p), "#", p);
}

void DrawPoints(Game& g, int p) {
  g.screen.SetTextColour(7);
  PrintFieldAt(g.screen, 61, HandRow(g.state, p), "###", g.state.PlayerTable[p].Points);
}
