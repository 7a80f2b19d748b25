#include "computer/ranking.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

// Draws that give INT(r x 15) and INT(r x 9) of 0 and of their largest value.
constexpr double kLow = 0.0, kHigh = 0.9999;

using Order = std::array<int, kMaxPlayers + 1>;

class RankingTest : public testing::Test {
 protected:
  RankingTest() { Reset(); }
  void Reset() { game_.emplace(); }
  TestGame& T() { return *game_; }
  GameState& S() { return game_->state(); }

  // One seat for each of `points`, the ranking seat 1 without ships and every other seat with
  // two; seven cards left, so only points and noise count, and every noise draw queued as 0.
  void Seats(const std::vector<int>& points) {
    const int players = static_cast<int>(points.size());
    StateBuilder b(S(), players);
    int p = 1;
    for (int pts : points) {
      S().PlayerTable[p].Points = pts;
      if (p > 1) b.Ships(p, {2 * p, 2 * p + 1});
      ++p;
    }
    S().CurrentPlayer = 1;
    S().DeckCount = 7;
    for (int i = 0; i < players; ++i)
      T().random.Push(kLow);
  }
  std::string Text(int col, int row, int cells) const {
    return game_->board().TextAt(col, row, cells);
  }
  char Colour(int col, int row) const { return game_->board().ColourAt(col, row); }

 private:
  std::optional<TestGame> game_;
};

struct ScoreCase {
  int deck;
  int points, grudge, ships;
  double r;
  int score;
};

TEST_F(RankingTest, RankTargetsScoresPointsGrudgeAndFleetByDeckPlusNoise) {
  const ScoreCase cases[] = {
      {68, 20, 0, 5, kLow, 240},   // weight 8
      {68, 20, 0, 5, kHigh, 254},  // noise up to 14
      {7, 20, 0, 5, 0.5, 207},     // weight 0: points and noise only
      {16, 1, 3, 2, kLow, 20},     // weight 2 on grudge 3 and two ships
      {108, -4, 0, 0, kLow, -40},  // no ships, negative points
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "deck " << c.deck << ", points " << c.points);
    Reset();
    StateBuilder b(S(), 4);
    for (int i = 0; i < c.ships; ++i)
      b.Ships(2, {10 + i});
    S().CurrentPlayer = 1;
    S().DeckCount = c.deck;
    S().PlayerTable[2].Points = c.points;
    S().GrudgeTable[1][2] = c.grudge;
    S().GrudgeTable[2][1] = 50;  // the other seat's grudge against the ranking seat
    // One draw per seat, in seat order: seat 2 gets the case's, the others tell their place.
    for (double r : {1.5 / 15, c.r, 3.5 / 15, 4.5 / 15})
      T().random.Push(r);
    RankTargets(T().game, false);
    EXPECT_EQ(S().RankScore[2], c.score);
    EXPECT_EQ(S().RankScore[1], 1);
    EXPECT_EQ(S().RankScore[3], 3);
    EXPECT_EQ(S().RankScore[4], 4);
    EXPECT_EQ(T().random.Remaining(), 0u);
  }
}

TEST_F(RankingTest, RankByPointsCountsPointsAndASmallerNoiseOnly) {
  StateBuilder(S(), 4).Ships(2, {10, 11, 12, 13, 14});
  S().CurrentPlayer = 1;
  S().DeckCount = 68;
  S().GrudgeTable[1][2] = 9;
  S().PlayerTable[2].Points = 20;
  S().PlayerTable[3].Points = -2;
  for (double r : {kLow, kHigh, 0.5, kLow})
    T().random.Push(r);
  EXPECT_EQ(RankByPoints(T().game), 2);
  EXPECT_EQ(S().RankScore[1], 0);
  EXPECT_EQ(S().RankScore[2], 208);
  EXPECT_EQ(S().RankScore[3], -16);
  EXPECT_EQ(S().RankScore[4], 0);
  EXPECT_EQ(T().random.Remaining(), 0u);
}

TEST_F(RankingTest, OrdersByScoreWithTiesToTheHigherSeatAndNeverChoosesItsOwn) {
  Seats({50, 10, 30, 30, 20});
  EXPECT_EQ(RankTargets(T().game, false), 4);
  EXPECT_EQ(S().TargetPlayer, 4);
  EXPECT_EQ(S().RankOrder, (Order{0, 1, 4, 3, 5, 2}));
  for (int p = 1; p <= 5; ++p)
    EXPECT_EQ(S().RankTaken[p], 1) << p;
}

TEST_F(RankingTest, ARankNoSeatCanFillKeepsTheLastRankingsSeat) {
  // Scores 0, -50, 50, -50: seats 2 and 4 are never placed.
  Seats({0, -5, 5, -5});
  S().RankOrder = {0, 2, 3, 4, 2};
  S().PlayerTable[3].Smoke = 1;
  // Rank 3 keeps seat 4, which is chosen once seat 3 is passed over for its smoke.
  EXPECT_EQ(RankTargets(T().game, false), 4);
  EXPECT_EQ(S().RankOrder, (Order{0, 3, 1, 4, 2}));

  // In a new game the kept entries are nobody.
  Reset();
  Seats({0, -5, 5, -5});
  S().PlayerTable[3].Smoke = 1;
  EXPECT_EQ(RankTargets(T().game, false), 0);
  EXPECT_EQ(S().RankOrder, (Order{0, 3, 1, 0, 0}));
  EXPECT_EQ(S().TargetPlayer, 0);
}

// The ranking as the rules tell it: rank by rank, the unplaced seat of the highest score from
// 0 up, the later seat on a tie; a rank nobody fills keeps its seat and marks it placed.
void ModelRanks(const GameState& state, Order& order, Order& taken) {
  const int n = state.PlayerCount;
  for (int p = 1; p <= n; ++p)
    taken[p] = 0;
  for (int k = 1; k <= n; ++k) {
    int best = 0;
    for (int p = 1; p <= n; ++p) {
      if (taken[p] == 0 && state.RankScore[p] >= best) {
        order[k] = p;
        best = state.RankScore[p];
      }
    }
    if (order[k] >= 1) taken[order[k]] = 1;
  }
}

TEST_F(RankingTest, TheOrderAndThePlacedMarksFollowTheRankByRankChoiceForAnyScores) {
  // Few distinct points give many ties, negative ones unplaced seats, and the earlier
  // ranking's order is any seat or nobody.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int players = 4 + static_cast<int>(random() % 5);
    std::vector<int> points;
    for (int p = 0; p < players; ++p)
      points.push_back(static_cast<int>(random() % 5) - 2);
    Reset();
    Seats(points);
    for (int k = 1; k <= players; ++k)
      S().RankOrder[k] = static_cast<int>(random() % static_cast<unsigned>(players + 1));
    Order order = S().RankOrder, taken{};
    for (int p = 1; p <= players; ++p)
      S().RankScore[p] = points[static_cast<std::size_t>(p - 1)] * 10;
    ModelRanks(S(), order, taken);
    RankTargets(T().game, false);
    SCOPED_TRACE(testing::Message() << "round " << round);
    EXPECT_EQ(S().RankOrder, order);
    EXPECT_EQ(S().RankTaken, taken);
  }
}

struct ChoiceCase {
  const char* name;
  int smoke_on_2;
  int ships_of_2;  // 0 or 2; seat 2 leads the ranking either way
  bool allow_smoke;
  bool by_points;
  int chosen;
};

TEST_F(RankingTest, TheChoicePassesOverSmokeUnlessAllowedAndSeatsWithoutShips) {
  const ChoiceCase cases[] = {
      {"smoke", 1, 2, false, false, 3},
      {"smoke allowed", 1, 2, true, false, 2},
      {"smoke by points", 1, 2, false, true, 3},
      {"no ships but reinforcements owed", 0, 0, true, false, 3},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    StateBuilder b(S(), 4);
    if (c.ships_of_2 > 0) b.Ships(2, {4, 5});
    b.Ships(3, {6, 7}).Ships(4, {8, 9});
    S().CurrentPlayer = 1;
    S().DeckCount = 7;
    S().PlayerTable[1].Points = 90;
    S().PlayerTable[2].Points = 60;
    S().PlayerTable[3].Points = 40;
    S().PlayerTable[2].Smoke = c.smoke_on_2;
    S().PlayerTable[2].Reinforcements = 2;
    for (int i = 0; i < 4; ++i)
      T().random.Push(kLow);
    const int chosen = c.by_points ? RankByPoints(T().game) : RankTargets(T().game, c.allow_smoke);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(S().TargetPlayer, c.chosen);
  }
}

struct DisplayCase {
  int open_mode, ranking_display;
  bool shown;
};

TEST_F(RankingTest, TheDiagnosticDisplayShowsOrderScoresAndTemperaments) {
  const DisplayCase cases[] = {{1, 1, true}, {0, 1, false}, {2, 1, false}, {1, 0, false}};
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "OpenMode " << c.open_mode << ", RankingDisplay " << c.ranking_display);
    Reset();
    // Scores 0, -50, 50, -50 in a new game: the order is 3, 1, nobody, nobody.
    Seats({0, -5, 5, -5});
    S().OpenMode = c.open_mode;
    S().RankingDisplay = c.ranking_display;
    for (int p = 1; p <= 4; ++p)
      S().PlayerTable[p].Temperament = p % 3;
    RankTargets(T().game, false);
    if (!c.shown) {
      for (int row = 0; row < 24; ++row)
        EXPECT_EQ(T().board().RowText(row), "") << row;
      continue;
    }
    EXPECT_EQ(Text(66, 12, 6), " 3100 ");
    // Seat 1 and nobody (seat 0) have no ships afloat.
    EXPECT_EQ(Colour(67, 12), '6');
    for (int col = 68; col <= 70; ++col)
      EXPECT_EQ(Colour(col, 12), '1') << col;
    const char* const rows[] = {"   0   1", " -50   2", "  50   0", " -50   1"};
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(Text(66, 14 + p, 10), std::string(" ") + rows[p - 1] + " ") << p;
      for (int col : {70, 74})
        EXPECT_EQ(Colour(col, 14 + p), '6') << p << "," << col;
    }
  }
}

}  // namespace
