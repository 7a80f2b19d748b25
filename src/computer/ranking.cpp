#include "computer/ranking.h"

#include <array>
#include <string_view>

#include "display/display_runtime.h"
#include "game/game.h"

namespace {

constexpr int kAfloatColour = 6;
constexpr int kFleetlessColour = 1;

// Points first; the grudge against a seat and its fleet weigh by the cards still in the deck,
// so they fade out as the battle goes on.
void ScoreTargets(Game& g) {
  GameState& state = g.state;
  const int weight = state.DeckCount / 8;
  const auto& grudges = state.GrudgeTable[state.CurrentPlayer];
  const int n = state.PlayerCount;
  for (int p = 1; p <= n; ++p) {
    const Player& seat = state.PlayerTable[p];
    const int grudge = grudges[p];
    const int noise = static_cast<int>(g.random.Random() * 15);
    state.RankScore[p] = seat.Points * 10 + (grudge + seat.FleetSize) * weight + noise;
  }
}

void ScoreByPoints(Game& g) {
  GameState& state = g.state;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    const int noise = static_cast<int>(g.random.Random() * 9);
    state.RankScore[p] = state.PlayerTable[p].Points * 10 + noise;
  }
}

// Places the seats by falling score, ties to the higher-numbered seat. A seat scoring below 0
// is never placed; a rank that no seat fills keeps the seat it held after the previous
// ranking, which counts as placed from then on, so a seat may stand at two ranks.
void OrderRanks(GameState& state) {
  const int n = state.PlayerCount;
  // Seat i + 1's score, a seat out of play below 0 like one that is never placed.
  std::array<int, kMaxPlayers> scores;
  for (int i = 0; i < kMaxPlayers; ++i)
    scores[i] = i < n ? state.RankScore[i + 1] : -1;
  // How many seats stand before each: a higher score, or the same one and a higher number.
  // Every pair is compared without a branch, which the unpredictable scores would miss.
  std::array<int, kMaxPlayers> ahead{};
  for (int i = 0; i < kMaxPlayers; ++i) {
    for (int j = 0; j < kMaxPlayers; ++j)
      ahead[i] += static_cast<int>(scores[j] > scores[i]) |
                  (static_cast<int>(scores[j] == scores[i]) & static_cast<int>(j > i));
  }
  for (int i = 0; i < n; ++i) {
    state.RankTaken[i + 1] = 0;
    if (scores[i] >= 0) state.RankOrder[ahead[i] + 1] = i + 1;
  }
  for (int k = 1; k <= n; ++k) {
    // Seat 0 (nobody, left by an empty rank) has no mark to set.
    if (state.RankOrder[k] >= 1) state.RankTaken[state.RankOrder[k]] = 1;
  }
}

// The best-ranked seat that may be attacked: not the ranking seat, afloat, and not under
// smoke unless smoke is allowed.
int ChooseTarget(GameState& state, bool allow_smoke) {
  state.TargetPlayer = 0;
  for (int k = 1; k <= state.PlayerCount; ++k) {
    const int s = state.RankOrder[k];
    const Player& seat = state.PlayerTable[s];
    if (s == state.CurrentPlayer) continue;
    if (seat.Smoke == 1 && !allow_smoke) continue;
    if (seat.FleetSize <= 0) continue;
    state.TargetPlayer = s;
    break;
  }
  return state.TargetPlayer;
}

void PrintFieldAt(Game& g, int col, int row, int colour, std::string_view picture, int value) {
  g.screen.MoveTextCursor(col, row);
  g.screen.SetTextColour(colour);
  g.screen.PrintFormatted(picture, {value});
}

// The ranking in the status column, for watching an open game: the order on row 12 (a seat
// without ships dimmed), then every seat's score and temperament. Nothing is erased here.
void ShowRanking(Game& g) {
  const GameState& state = g.state;
  if (state.OpenMode != 1 || state.RankingDisplay != 1) return;
  for (int k = 1; k <= state.PlayerCount; ++k) {
    const int seat = state.RankOrder[k];
    const int colour = state.PlayerTable[seat].FleetSize < 1 ? kFleetlessColour : kAfloatColour;
    PrintFieldAt(g, 66 + k, 12, colour, "#", seat);
  }
  for (int p = 1; p <= state.PlayerCount; ++p) {
    PrintFieldAt(g, 67, 14 + p, kAfloatColour, "####", state.RankScore[p]);
    PrintFieldAt(g, 74, 14 + p, kAfloatColour, "#", state.PlayerTable[p].Temperament);
  }
}

int OrderAndChoose(Game& g, bool allow_smoke) {
  OrderRanks(g.state);
  const int target = ChooseTarget(g.state, allow_smoke);
  ShowRanking(g);
  return target;
}

}  // namespace

int RankTargets(Game& g, bool allow_smoke) {
  ScoreTargets(g);
  return OrderAndChoose(g, allow_smoke);
}

int RankByPoints(Game& g) {
  ScoreByPoints(g);
  return OrderAndChoose(g, false);
}
