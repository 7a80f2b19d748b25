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
  if (IsCarrierType(ship.Type)) {
    PrintAt(screen, col, value_row, "CV");
    if (ShowsJapaneseMark(g.state, ship_row)) {
      screen.SetTextColour(2);
      PrintAt(screen, col + 2, value_row, "J");
      screen.SetTextColour(fleet_colour);
    }
    PrintFieldAt(screen, col + 4, value_row, "#", ShownValue(ship));
  } else {
    screen.MoveTextCursor(col, value_row);
    screen.PrintFormatted("##  #", {ship.Type + 10, ShownValue(ship)});
  }
  PrintAt(screen, col + 5, value_row, "/");
  PrintFieldAt(screen, col + 6, value_row, "#", ship.Strength);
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
  screen.SetTextColour(3);
  PrintAt(screen, col, MarkRow(state, p), ship.Hits > 0 ? "F" : " ");
}

void DrawHandSlot(Game& g, int p, int card_row, int slot) {
  display::Runtime& screen = g.screen;
  const GameState& state = g.state;
  const Card& card = state.CardTable[card_row];
  const int col = 9 * slot - 7;
  if (state.OpenMode == 0) {
    screen.MoveTextCursor(col, HandRow(state, p));
    screen.PrintNumber(slot);
  } else if (card_row <= 72) {
    PrintGunfireLabel(g, col - 1, CodeRow(state, p), card.Code);
    if (state.PlayerCount == 4) PrintAt(screen, col, HandRow(state, p), card.CardNames);
  } else {
    PrintAt(screen, col, HandRow(state, p), card.CardNames);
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
  for (int slot = 1; slot <= std::min(count, kFleetSlots); ++slot) {
    DrawShipSlot(g, p, ships[static_cast<std::size_t>(slot - 1)], slot);
  }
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
  const int count = CardRowsHeldBy(state, p, cards);
  for (int slot = 1; slot <= std::min(count, kHandSlots); ++slot) {
    DrawHandSlot(g, p, cards[static_cast<std::size_t>(slot - 1)], slot);
  }
}

void PrintGunfireLabel(Game& g, int col, int row, int code) {
  g.screen.MoveTextCursor(col, row);
  // Every gunfire card's code has three digits: a two-digit class and a one-digit damage.
  if (code >= 100 && code <= 999) {
    const std::array<char, 8> label = {' ',
                                       static_cast<char>('0' + code / 100),
                                       static_cast<char>('0' + code / 10 % 10),
                                       ' ',
                                       '-',
                                       ' ',
                                       static_cast<char>('0' + code % 10),
                                       ' '};
    g.screen.PrintText(std::string_view(label.data(), label.size()));
    return;
  }
  // PrintNumber, "-" and PrintNumber as one string: the same cells, one call instead of three.
  std::array<char, 32> label{};
  char* const limit = label.data() + label.size() - 1;
  char* end = AppendNumber(label.data(), limit, GunClass(code));
  *end++ = '-';
  end = AppendNumber(end, limit, GunfireDamage(code));
  g.screen.PrintText(std::string_view(label.data(), static_cast<std::size_t>(end - label.data())));
}

void DrawPlayerLabel(Game& g, int p) {
  g.screen.SetTextColour(g.state.PlayerTable[p].Control == 1 ? 1 : 2);
  PrintFieldAt(g.screen, 0, HandRow(g.state, p), "#", p);
}

void DrawPoints(Game& g, int p) {
  g.screen.SetTextColour(7);
  PrintFieldAt(g.screen, 61, HandRow(g.state, p), "###", g.state.PlayerTable[p].Points);
}
