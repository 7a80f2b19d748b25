// The players' bands: one fleet band and one hand line per player, stacked from the top of
// the board in player order, plus each player's label and points on the hand row. The board
// keeps no state of its own; every drawing here reads the game state and changes none of it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

struct Game;
struct GameState;

// The column of a fleet band where the torpedo squadron's marker "DD" and its strength stand.
inline constexpr int kSquadronColumn = 63;

// Text rows of player p's band; they follow from BandRows, BandOffset and HandRowOffset.
int NoticeRow(const GameState& state, int p);
int MarkRow(const GameState& state, int p);
int NameRow(const GameState& state, int p);
int ValueRow(const GameState& state, int p);
int HandRow(const GameState& state, int p);
// The row of a face-up hand's gunfire labels: under the names with four players, otherwise
// the hand row itself.
int CodeRow(const GameState& state, int p);

// Redraws the fleet band of PanelPlayer.
void DrawFleetPanel(Game& g);
// Redraws the hand line of CurrentPlayer.
void DrawCardPanel(Game& g);
// The label of a gunfire card on a hand line, " 14 - 2 " (eight cells), in the colour set.
void PrintGunfireLabel(Game& g, int col, int row, int code);
// The text of that label.
class GunfireLabel {
 public:
  explicit GunfireLabel(int code);
  std::string_view Text() const { return {text_.data(), size_}; }

 private:
  std::array<char, 32> text_{};
  std::size_t size_ = 0;
};
// Player p's number at column 0 of the hand row: blue for a person, red for the computer.
void DrawPlayerLabel(Game& g, int p);
// Player p's Points, right-aligned in the three cells from column 61 of the hand row.
void DrawPoints(Game& g, int p);
