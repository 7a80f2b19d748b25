#include "board/panels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "board/seat_views.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"

namespace {

constexpr int kHandSlots = 6;
constexpr int kFleetBlanks = kSquadronColumn;  // the squadron marker stays
constexpr int kHandBlanks = 53;                // columns 2-54; the mine marker from 55 stays

int BandBase(const GameState& state, int p) {
  return p * state.BandRows + state.BandOffset;
}

bool IsCarrierType(int type) {
  return type == kCarrierType || type == kJapaneseCarrierType;
}

// The two type-7 carriers get a red "J" when names are not shown (seven or eight players).
bool ShowsJapaneseMark(const GameState& state, int ship) {
  return state.PlayerCount > 6 && (ship >= kFirstJapaneseCarrier && ship <= kLastCarrier);
}

void PrintAt(display::Runtime& screen, int col, int row, std::string_view text) {
  screen.MoveTextCursor(col, row);
  screen.PrintText(text);
}

void PrintFieldAt(display::Runtime& screen, int col, int row, std::string_view picture, int value) {
  screen.MoveTextCursor(col, row);
  screen.PrintFormatted(picture, {value});
}

// The labels of the codes of three digits, " 14 - 2 ", made once: hands show them more often
// than anything else.
constexpr int kFirstThreeDigitCode = 100, kLastThreeDigitCode = 999;
constexpr auto kThreeDigitLabels = [] {
  std::array<std::array<char, 8>, kLastThreeDigitCode - kFirstThreeDigitCode + 1> labels{};
  for (int code = kFirstThreeDigitCode; code <= kLastThreeDigitCode; ++code) {
    labels[static_cast<std::size_t>(code - kFirstThreeDigitCode)] = {
        ' ',
        static_cast<char>('0' + code / 100),
        static_cast<char>('0' + code / 10 % 10),
        ' ',
        '-',
        ' ',
        static_cast<char>('0' + code % 10),
        ' '};
  }
  return labels;
}();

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

// The ASCII fields of one row, put in the order the slots would print them one by one and
// then printed at once: one cell a character, and even the longest field ends well before
// the row does.
class AsciiLine {
 public:
  AsciiLine() { text_.fill(' '); }
  void Put(int col, std::string_view ascii) {
    const auto at = static_cast<std::size_t>(col);
    ascii.copy(text_.data() + at, std::min(ascii.size(), text_.size() - at));
    first_ = std::min(first_, col);
    end_ = std::min(std::max(end_, col + static_cast<int>(ascii.size())), kEnd);
  }
  // Prints what was put, from the first cell written to the last, at `row`.
  void Print(display::Runtime& screen, int row) const {
    if (end_ <= first_) return;
    screen.MoveTextCursor(first_, row);
    screen.PrintText(
        std::string_view(text_.data() + first_, static_cast<std::size_t>(end_ - first_)));
  }

 private:
  static constexpr int kEnd = display::kTextColumns;
  std::array<char, kEnd> text_;
  int first_ = kEnd, end_ = 0;
};

// Whether every field of a ship's values has its one or two digits.
bool HasPlainValues(const Ship& ship) {
  return ShownValue(ship) <= 9 && ship.Strength >= 0 && ship.Strength <= 9 && ship.Type >= 0 &&
         ship.Type <= 89;
}

// "tt  v/s" or "CV  v/s" for a ship with plain values.
void PutPlainValues(const Ship& ship, int col, AsciiLine& line) {
  const bool carrier = IsCarrierType(ship.Type);
  const int type = ship.Type + 10;
  const std::array<char, 7> text = {carrier ? 'C' : static_cast<char>('0' + type / 10),
                                    carrier ? 'V' : static_cast<char>('0' + type % 10),
                                    ' ',
                                    ' ',
                                    static_cast<char>('0' + ShownValue(ship)),
                                    '/',
                                    static_cast<char>('0' + ship.Strength)};
  line.Put(col, std::string_view(text.data(), text.size()));
}

// The rows of a fleet band as lines, composed in one pass over its ships. What a line cannot
// show is drawn after them: names outside ASCII, the red marks, and values too wide for
// their cells.
struct FleetLines {
  AsciiLine names, values, marks;
  bool plain_values = true;
  bool more = false;  // names outside ASCII or red marks
};

void ComposeFleetLines(const Game& g, const int* ships, int count, FleetLines& lines) {
  const GameState& state = g.state;
  const TextCatalogue& texts = TextsOf(g.language);
  const bool names_shown = state.PlayerCount <= 6;
  for (int slot = 1; slot <= count; ++slot) {
    const int row = ships[slot - 1];
    const Ship& ship = state.ShipTable[row];
    const int col = 9 * slot - 9;
    if (names_shown && texts.ship_name_is_ascii[static_cast<std::size_t>(row)]) {
      lines.names.Put(col, texts.ship_names[static_cast<std::size_t>(row)]);
    } else {
      lines.more = lines.more || names_shown;
    }
    if (HasPlainValues(ship)) {
      PutPlainValues(ship, col, lines.values);
    } else {
      lines.plain_values = false;
    }
    lines.more = lines.more || (IsCarrierType(ship.Type) && ShowsJapaneseMark(state, row));
    if (ship.Hits > 0) lines.marks.Put(col, "F");
  }
}

void DrawJapaneseMark(Game& g, int col, int row, int fleet_colour) {
  g.screen.SetTextColour(2);
  PrintAt(g.screen, col + 2, row, "J");
  g.screen.SetTextColour(fleet_colour);
}

// One ship's "tt  v/s" or "CV  v/s" field by field, so that a value too wide for its cell
// is overwritten by the "/" and the strength as they are printed after it.
void DrawShipValues(Game& g, const Ship& ship, int col, int row) {
  display::Runtime& screen = g.screen;
  screen.MoveTextCursor(col, row);
  if (IsCarrierType(ship.Type)) {
    screen.PrintText("CV");
    PrintFieldAt(screen, col + 4, row, "#", ShownValue(ship));
  } else {
    screen.PrintFormatted("##  #", {ship.Type + 10, ShownValue(ship)});
  }
  PrintAt(screen, col + 5, row, "/");
  PrintFieldAt(screen, col + 6, row, "#", ship.Strength);
}

// The names outside ASCII and the red marks, over the lines.
void DrawWhatLinesCannotShow(Game& g, int p, const int* ships, int count, int fleet_colour) {
  const GameState& state = g.state;
  const TextCatalogue& texts = TextsOf(g.language);
  const bool names_shown = state.PlayerCount <= 6;
  for (int slot = 1; slot <= count; ++slot) {
    const int row = ships[slot - 1];
    const Ship& ship = state.ShipTable[row];
    if (names_shown && !texts.ship_name_is_ascii[static_cast<std::size_t>(row)]) {
      PrintAt(g.screen, 9 * slot - 9, NameRow(state, p),
              texts.ship_names[static_cast<std::size_t>(row)]);
    }
    if (IsCarrierType(ship.Type) && ShowsJapaneseMark(state, row)) {
      DrawJapaneseMark(g, 9 * slot - 9, ValueRow(state, p), fleet_colour);
    }
  }
}

void DrawFleetLines(Game& g, int p, const int* ships, int count) {
  const GameState& state = g.state;
  FleetLines lines;
  ComposeFleetLines(g, ships, count, lines);
  const int fleet_colour = state.PlayerTable[p].Smoke > 0 ? 4 : 5;
  g.screen.SetTextColour(fleet_colour);
  lines.names.Print(g.screen, NameRow(state, p));
  if (lines.plain_values) {
    lines.values.Print(g.screen, ValueRow(state, p));
  } else {
    for (int slot = 1; slot <= count; ++slot)
      DrawShipValues(g, state.ShipTable[ships[slot - 1]], 9 * slot - 9, ValueRow(state, p));
  }
  if (lines.more) DrawWhatLinesCannotShow(g, p, ships, count, fleet_colour);
  const int mark_row = MarkRow(state, p);
  g.screen.SetTextColour(3);
  lines.marks.Print(g.screen, mark_row);
  // Where the last slot's mark, blank or "F", leaves the cursor.
  g.screen.MoveTextCursor(9 * count - 8, mark_row);
}

bool HasThreeDigits(int code) {
  return code >= kFirstThreeDigitCode && code <= kLastThreeDigitCode;
}

std::string_view ThreeDigitLabel(int code) {
  const auto& label = kThreeDigitLabels[static_cast<std::size_t>(code - kFirstThreeDigitCode)];
  return {label.data(), label.size()};
}

void PutGunfireLabel(int code, int col, AsciiLine& line) {
  line.Put(col, HasThreeDigits(code) ? ThreeDigitLabel(code) : GunfireLabel(code).Text());
}

int GunfireLabelCells(int code) {
  return static_cast<int>(HasThreeDigits(code) ? ThreeDigitLabel(code).size()
                                               : GunfireLabel(code).Text().size());
}

// What the hand line of a face-up hand or a face-down one shows in ASCII: the gunfire
// labels, or the slot numbers. Cards with names are printed after it.
[[gnu::always_inline]] inline void ComposeHandLine(const GameState& state, const int* cards,
                                                   int count, bool face_up, AsciiLine& line) {
  for (int slot = 1; slot <= count; ++slot) {
    const int col = 9 * slot - 7;
    if (!face_up) {
      const std::array<char, 3> number = {' ', static_cast<char>('0' + slot), ' '};
      line.Put(col, std::string_view(number.data(), number.size()));
    } else if (cards[slot - 1] <= 72) {
      PutGunfireLabel(state.CardTable[cards[slot - 1]].Code, col - 1, line);
    }
  }
}

// Player p's hand line, face up (names and labels) or face down (slot numbers). Inline where
// a game at one desk draws it, as it was before boards for each seat.
[[gnu::always_inline]] inline void DrawHandLine(Game& g, int p, bool face_up) {
  const GameState& state = g.state;
  g.screen.MoveTextCursor(2, HandRow(state, p));
  g.screen.Blanks(kHandBlanks);
  if (state.PlayerCount == 4) {
    g.screen.MoveTextCursor(2, CodeRow(state, p));
    g.screen.Blanks(kHandBlanks);
  }
  g.screen.SetTextColour(6);
  // What follows is drawn on the rows just passed to the runtime, within the six slots.
  if (!g.screen.Drawn()) return;
  // Six cards at most; the cap keeps a broken state off the mine marker and the points.
  std::array<int, kCardCount + 1> cards;
  const int count = std::min(CardRowsHeldBy(state, p, cards), kHandSlots);
  if (count == 0) return;
  AsciiLine line;
  ComposeHandLine(state, cards.data(), count, face_up, line);
  const int ascii_row = face_up ? CodeRow(state, p) : HandRow(state, p);
  line.Print(g.screen, ascii_row);
  if (!face_up) return;
  // The names, each in its slot of eight cells, as the slots print them after the labels.
  const bool names_only_for_others = state.PlayerCount != 4;
  for (int slot = 1; slot <= count; ++slot) {
    const int card = cards[static_cast<std::size_t>(slot - 1)];
    if (names_only_for_others && card <= 72) continue;
    PrintAt(g.screen, 9 * slot - 7, HandRow(state, p), CardName(g, card));
  }
  // Where the last slot's label leaves the cursor when no name follows it.
  const int last = cards[static_cast<std::size_t>(count - 1)];
  if (names_only_for_others && last <= 72) {
    g.screen.MoveTextCursor(9 * count - 8 + GunfireLabelCells(state.CardTable[last].Code),
                            ascii_row);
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
  // Every later position lies on the rows just passed to the runtime, in columns that the
  // seven slots keep on the board, and every colour is fixed: a runtime that draws nothing
  // has checked all there is to check.
  if (!g.screen.Drawn()) return;
  // A fleet never holds more than seven ships; the cap keeps a broken state from drawing
  // over the squadron marker and the status column.
  std::array<int, kShipCount + 1> ships;
  const int count = ShipRowsHeldBy(state, p, ships);
  const int shown = std::min(count, kMaxFleet);
  if (shown > 0) DrawFleetLines(g, p, ships.data(), shown);
}

void DrawCardPanel(Game& g) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  if (g.seat_boards) [[unlikely]] {
    DrawSeatViews(g, state.OpenMode != 0, SeatsSeeingHand(state, p),
                  [&](bool face_up) { DrawHandLine(g, p, face_up); });
    return;
  }
  DrawHandLine(g, p, state.OpenMode != 0);
}

GunfireLabel::GunfireLabel(int code) {
  // Every gunfire card's code has three digits: a two-digit class and a one-digit damage.
  if (HasThreeDigits(code)) {
    const std::string_view label = ThreeDigitLabel(code);
    std::copy(label.begin(), label.end(), text_.begin());
    size_ = label.size();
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
