#include "computer/computer_turn.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "board/messages.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

constexpr int kMe = 2;  // the computer seat whose turn it is
constexpr int kSeats = 4;
// The one ship of each other seat: HOOD, VALIANT and WARSPITE.
constexpr std::array<int, kSeats + 1> kEnemyShip = {0, 29, 0, 30, 31};
constexpr int kValiant = 30;
constexpr int kWarspite = 31;
constexpr int kNevada = 11;
constexpr int kUnusable = 39;    // 15-1: the computer never has a type-5 ship
constexpr int kDrawnPlain = 16;  // 12-2, also unusable, but late in the preference order

// The random values a turn draws, in order, written by what they decide.
class Script {
 public:
  Script& Chance(double r) {
    values_.push_back(r);
    return *this;
  }
  Script& Chances(double r, int n) {
    for (int i = 0; i < n; ++i)
      Chance(r);
    return *this;
  }
  // The value that makes a card draw (or a random card pick) land on `row`.
  Script& Card(int row) { return Chance((row - 0.5) / kCardCount); }
  Script& Ship(int row) { return Chance((row - 0.5) / kShipCount); }
  // A ranking draws one noise value per seat; 0 leaves the order to the points.
  Script& Ranking() { return Chances(0, kSeats); }
  // The gunfire plan finds nobody to aim at, then the 8-in-10 chance throws the first unusable
  // gunfire card away.
  Script& ThrowsAwayByOrder() { return Ranking().Chance(0); }
  Script& Then(const Script& more) {
    values_.insert(values_.end(), more.values_.begin(), more.values_.end());
    return *this;
  }
  const std::vector<double>& values() const { return values_; }

 private:
  std::vector<double> values_;
};

// The turn's opening draws the 1-in-15 chance of the air raid decision; the computer's
// resting carriers end the decision there.
Script Turn() {
  Script script;
  script.Chance(0.5);
  return script;
}

class ComputerTurnTest : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void Fresh() {
    t_ = std::make_unique<TestGame>();
    InstallClickHandler(t_->game);
  }

  // Seat 2 is an aggressive computer holding `hand` and `ships`, its carriers resting from an
  // earlier raid. Seats 1, 3 and 4 each hold one ship and five gunfire cards of rows 1 to 15
  // and sit behind smoke, so that no ranking finds a seat to shoot at.
  void Seats(const std::vector<int>& hand, const std::vector<int>& ships = {kNevada, 37}) {
    StateBuilder builder(S(), kSeats);
    for (int s : ships)
      builder.Ships(kMe, {s});
    for (int card : hand)
      builder.Cards(kMe, {card});
    int row = 1;
    for (int q : {1, 3, 4}) {
      builder.Ships(q, {kEnemyShip[q]});
      for (int i = 0; i < 5; ++i)
        builder.Cards(q, {row++});
      S().PlayerTable[q].Smoke = 1;
    }
    S().CurrentPlayer = kMe;
    S().PlayerTable[kMe].Temperament = 2;
    S().CarrierRest[kMe] = 1;
    S().PlayersInBattle = kSeats;
    S().MessageTime = 0;
  }
  // Seat q's ship goes back to the pool, leaving the seat without ships.
  void Fleetless(int q) {
    SetShipHolder(S(), kEnemyShip[q], 0);
    const Ship& ship = S().ShipTable[kEnemyShip[q]];
    --S().PlayerTable[q].FleetSize;
    --S().PlayerTable[q].TypeCount[ship.Type];
  }
  // Gunfire card `card` was fired at `ship` earlier in the battle.
  void Hit(int ship, int card) {
    SetCardHolder(S(), card, 9);
    S().CardTable[card].PlayedOn = ship;
    --S().DeckCount;
    S().ShipTable[ship].Value -= GunfireDamage(S().CardTable[card].Code);
    ++S().ShipTable[ship].Hits;
  }
  // Mines of strength m laid on seat q by another seat, every ship of q the weaker for them.
  void Mine(int q, int m) {
    S().PlayerTable[q].Mines = m;
    S().PlayerTable[q].MineLayer = q == 1 ? 3 : 1;
    for (int s = 1; s <= kShipCount; ++s) {
      if (S().ShipTable[s].Holder == q) S().ShipTable[s].Value -= m;
    }
  }
  void Squadron(int q) {
    S().PlayerTable[q].Squadron = 4;
    ++S().SquadronCount;
  }

  // Plays the turn with the script's random values; every one of them must be drawn.
  void Play(const Script& script) {
    for (double r : script.values())
      t_->random.Push(r);
    ASSERT_EQ(t_->Run([this](Game& g) { entry_ = ComputerTurn(g); }), -1);
    EXPECT_EQ(t_->random.Remaining(), 0u) << "random values left undrawn";
  }
  // The close puts the card away; then every hand holds five cards and no forced card.
  void ExpectCleanClose() {
    if (entry_ == CloseEntry::kCard) SetCardHolder(S(), S().PlayCard, 9);
    const std::vector<std::string> broken = CheckInvariants(S(), InvariantMoment::kBetweenTurns);
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }
  void ExpectClosedWith(int card) {
    EXPECT_EQ(entry_, CloseEntry::kCard);
    EXPECT_EQ(S().PlayCard, card);
  }

  GameState& S() { return t_->state(); }
  Player& Me() { return S().PlayerTable[kMe]; }
  std::string Text(int col, int row, int cells) const {
    return t_->board().TextAt(col, row, cells);
  }
  char Colour(int col, int row) const { return t_->board().ColourAt(col, row); }

  std::unique_ptr<TestGame> t_;
  CloseEntry entry_ = CloseEntry::kQuiet;
};

TEST_F(ComputerTurnTest, StandingCountsSeatsWithoutShipsTenLess) {
  struct Case {
    const char* what;
    std::array<int, kSeats + 1> points;
    std::array<bool, kSeats + 1> afloat;
    int top_score;
    int near_top;
  };
  const Case cases[] = {
      {"the leader is seat 3", {0, 10, 20, 30, 5}, {false, true, true, true, true}, 30, 0},
      {"within four points", {0, 10, 26, 30, 5}, {false, true, true, true, true}, 30, 1},
      {"five points behind", {0, 10, 25, 30, 5}, {false, true, true, true, true}, 30, 0},
      {"seat 1 without ships", {0, 40, 20, 25, 5}, {false, false, true, true, true}, 30, 0},
      {"a later seat without ships", {0, 30, 20, 41, 5}, {false, true, true, false, true}, 31, 0},
      {"both without ships", {0, 40, 20, 45, 5}, {false, false, true, false, true}, 35, 0},
      {"a shipless leader", {0, 10, 20, 34, 5}, {false, true, true, false, true}, 24, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Seats({kUnusable, 40, 19, 20, 21});
    for (int q = 1; q <= kSeats; ++q) {
      S().PlayerTable[q].Points = c.points[q];
      if (!c.afloat[q]) Fleetless(q);
    }
    Play(Turn().Card(95).Ship(1));  // a reinforcement closes the turn at once
    EXPECT_EQ(S().TopScore, c.top_score);
    EXPECT_EQ(S().NearTop, c.near_top);
  }
}

TEST_F(ComputerTurnTest, AirRaidDecisionDrawsEachChanceWhereItIsTested) {
  struct Case {
    const char* what;
    std::vector<int> ships;
    int temperament;
    bool near_top;
    int squadrons;
    int carrier_rest;
    bool squadron_card;
    Script decision;  // the draws of the air raid decision
    int raiders;      // the carriers that fly, 0 for no raid
  };
  const Case cases[] = {
      {"two carriers, step 4", {51, 52}, 2, true, 0, 0, false, Script().Chance(0.5).Chance(0.5), 2},
      {"two carriers, step 5",
       {51, 52},
       2,
       true,
       0,
       0,
       false,
       Script().Chance(0.5).Chance(0.1).Chance(0.25),
       2},
      {"two carriers, neither",
       {51, 52},
       2,
       true,
       0,
       0,
       false,
       Script().Chance(0.5).Chance(0.1).Chance(0.26),
       0},
      {"a squadron card goes on to step 5",
       {51, 52},
       2,
       true,
       0,
       0,
       true,
       Script().Chance(0.5).Chance(0.9).Chance(0.9),
       0},
      {"a gun ship skips the chance of step 4",
       {51, 52, kNevada},
       2,
       true,
       0,
       0,
       false,
       Script().Chance(0.5).Chance(0.25),
       2},
      {"a Japanese carrier counts twice",
       {53},
       2,
       true,
       0,
       0,
       false,
       Script().Chance(0.5).Chance(0.1).Chance(0.25),
       1},
      {"a type-3 carrier counts once",
       {51},
       2,
       true,
       0,
       0,
       false,
       Script().Chance(0.5).Chance(0.1).Chance(0.25),
       0},
      {"passive near the top", {51, 52}, 0, true, 0, 0, false, Script().Chance(0.5), 0},
      {"middle near the top", {51, 52}, 1, true, 0, 0, false, Script().Chance(0.5), 0},
      {"passive near the top, the 1-in-15",
       {51, 52},
       0,
       true,
       0,
       0,
       false,
       Script().Chance(0.05).Chance(0.5),
       2},
      {"passive behind", {51, 52}, 0, false, 0, 0, false, Script().Chance(0.5).Chance(0.5), 2},
      {"exactly one squadron", {51, 52}, 2, true, 1, 0, false, Script().Chance(0.5), 0},
      {"one squadron, the 1-in-15",
       {51, 52},
       2,
       true,
       1,
       0,
       false,
       Script().Chance(0.05).Chance(0.5),
       2},
      {"two squadrons", {51, 52}, 2, true, 2, 0, false, Script().Chance(0.5).Chance(0.5), 2},
      {"resting carriers, even with the 1-in-15",
       {51, 52},
       2,
       true,
       0,
       1,
       false,
       Script().Chance(0.05),
       0},
      {"no carriers", {kNevada}, 2, true, 0, 0, false, Script().Chance(0.5).Chance(0.5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Seats(c.squadron_card ? std::vector<int>{75, kUnusable, 40, 19, 20}
                          : std::vector<int>{kUnusable, 40, 19, 20, 21},
          c.ships);
    Me().Temperament = c.temperament;
    S().CarrierRest[kMe] = c.carrier_rest;
    if (!c.near_top) S().PlayerTable[1].Points = 30;
    if (c.squadrons >= 1) Squadron(4);
    if (c.squadrons >= 2) Squadron(1);
    S().PlayerTable[3].Smoke = 0;  // VALIANT stands in the open for the raid
    Script script = c.decision;
    // Every carrier ranks the seats, finds VALIANT and misses it.
    for (int k = 0; k < c.raiders; ++k)
      script.Ranking().Chance(0.9);
    if (c.raiders == 0) script.Card(95).Ship(1);
    const int deck = S().DeckCount;
    Play(script);
    if (c.raiders > 0) {
      EXPECT_EQ(entry_, CloseEntry::kScore);
      EXPECT_EQ(S().DeckCount, deck);
      EXPECT_EQ(S().AirAttackDone, 1);
    } else {
      ExpectClosedWith(95);
    }
  }
}

TEST_F(ComputerTurnTest, RaidThatFindsNobodyGoesOnToTheDraw) {
  Seats({kUnusable, 40, 19, 20, 21}, {51, 52});
  S().CarrierRest[kMe] = 0;
  // The first carrier's ranking finds every seat behind smoke.
  Play(Script().Chance(0.5).Chance(0.5).Ranking().Card(95).Ship(1));
  ExpectClosedWith(95);
  ExpectCleanClose();
}

TEST_F(ComputerTurnTest, DrawnForcedCardIsPlayedAtOnce) {
  struct Case {
    int card;
    bool seat_3_smoked;
    Script effect;  // the draws after the card's
    int valiant_holder;
    int valiant_value;
    int warspite_value;
    int seat_3_mines;
    int my_fleet;
  };
  const Case cases[] = {
      {87, false, Script().Ranking(), 3, 1, 3, 2, 2},            // mined again
      {91, false, Script().Ranking().Chance(0), 9, 2, 3, 1, 2},  // a hit sinks
      {91, true, Script().Ranking(), 3, 2, 3, 1, 2},             // nobody in the open
      {93, true, Script().Ranking().Chance(0), 9, 2, 3, 1, 2},   // a submarine goes under smoke
      {95, false, Script().Ship(1), 3, 2, 3, 1, 3},
      {103, false, Script(), 3, 2, 2, 1, 2},  // nothing to finish: last damaged in ShipOrder
      {107, false, Script(), 9, 0, 3, 1, 2},  // VALIANT is finished
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    Fresh();
    Seats({kUnusable, 40, 19, 20, 21});
    S().PlayerTable[3].Points = 30;  // seat 3 ranks first
    S().PlayerTable[3].Smoke = c.seat_3_smoked ? 1 : 0;
    Mine(3, 1);
    Hit(kValiant, 41);   // VALIANT is left at 2 with one hit
    Hit(kWarspite, 42);  // WARSPITE at 3, behind smoke, after VALIANT in ShipOrder
    const int deck = S().DeckCount;
    Play(Turn().Card(c.card).Then(c.effect));
    ExpectClosedWith(c.card);
    EXPECT_EQ(S().ShipTable[kValiant].Holder, c.valiant_holder);
    EXPECT_EQ(S().ShipTable[kValiant].Value, c.valiant_value);
    EXPECT_EQ(S().ShipTable[kWarspite].Value, c.warspite_value);
    EXPECT_EQ(S().PlayerTable[3].Mines, c.seat_3_mines);
    EXPECT_EQ(Me().FleetSize, c.my_fleet);
    EXPECT_EQ(S().DeckCount, deck - 1);
    const std::string deck_left = std::to_string(deck - 1);
    EXPECT_EQ(Text(71, 9, 4), " " + deck_left + " ");
    EXPECT_EQ(Colour(72, 9), '4');
    ExpectCleanClose();
  }
}

TEST_F(ComputerTurnTest, SmokeScreenAgainstSquadronsAndByChance) {
  struct Case {
    const char* what;
    bool seat_3_squadron;
    int seat_3_points;
    bool two_left;
    bool two_smoke_cards;
    Script seats;  // the draws of the smoke screen and after
    int played;
  };
  const Case cases[] = {
      {"a squadron, two seats left", true, 90, true, false, Script().Chance(0.9), 77},
      {"a squadron of a seat at 80", true, 80, false, false, Script().Chance(0.9), 77},
      {"a squadron of a seat above 80", true, 81, false, false,
       Script().Chance(0.9).Chance(0.9).ThrowsAwayByOrder(), kUnusable},
      {"no squadron, the 1-in-20", false, 0, false, false, Script().Chance(0.04), 77},
      {"the second card's 1-in-20", false, 0, false, true,
       Script().Chances(0.06, 3).Chance(0.9).Chance(0.04), 78},
      {"every chance passes", false, 0, false, true,
       Script().Chances(0.06, 3).Chances(0.9, 3).ThrowsAwayByOrder(), kUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Seats(c.two_smoke_cards ? std::vector<int>{77, 78, kUnusable, 19, 20}
                            : std::vector<int>{77, kUnusable, 40, 19, 20});
    if (c.seat_3_squadron) Squadron(3);
    S().PlayerTable[3].Points = c.seat_3_points;
    if (c.two_left) {
      Fleetless(1);
      Fleetless(4);
      S().PlayersInBattle = 2;
    }
    Play(Turn().Card(kDrawnPlain).Then(c.seats));
    ExpectClosedWith(c.played);
    EXPECT_EQ(Me().Smoke, c.played == kUnusable ? 0 : 1);
    ExpectCleanClose();
  }
}

TEST_F(ComputerTurnTest, MinesweeperForTwoMinesOrAnEvenChanceOnOne) {
  struct Case {
    int mines;
    Script after_draw;
    int played;
  };
  const Case cases[] = {
      {2, Script(), 73},
      {1, Script().Chance(0.6), 73},
      {1, Script().Chance(0.5).ThrowsAwayByOrder(), kUnusable},
      {0, Script().ThrowsAwayByOrder(), kUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mines << " mines, card " << c.played);
    Fresh();
    Seats({73, kUnusable, 40, 19, 20});
    if (c.mines > 0) Mine(kMe, c.mines);
    Play(Turn().Card(kDrawnPlain).Then(c.after_draw));
    ExpectClosedWith(c.played);
    EXPECT_EQ(Me().Mines, c.played == 73 ? 0 : c.mines);
    ExpectCleanClose();
  }
}

TEST_F(ComputerTurnTest, SquadronLaunchByTemperament) {
  struct Case {
    const char* what;
    int temperament;
    int my_points;
    int leader_points;  // seat 1's
    Script after_draw;
    bool launched;
  };
  const Case cases[] = {
      {"aggressive", 2, 0, 0, Script().Chance(0.85), true},
      {"aggressive, the 1-in-10", 2, 0, 0, Script().Chance(0.95), false},
      {"middle, 21 behind", 1, 0, 21, Script().Chance(0.5), true},
      {"middle, 20 behind", 1, 0, 20, Script().Chance(0.5), false},
      {"middle above 70", 1, 71, 0, Script().Chance(0.5), true},
      {"middle, the 1-in-10", 1, 0, 30, Script().Chance(0.95), false},
      {"passive above 80", 0, 81, 0, Script().Chance(0.75), true},
      {"passive above 80, the 2-in-10", 0, 81, 0, Script().Chance(0.85), false},
      {"passive, 26 behind", 0, 0, 26, Script().Chance(0.5), true},
      {"passive, 25 behind, no chance drawn", 0, 0, 25, Script(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Seats({75, kUnusable, 40, 19, 20});
    Me().Temperament = c.temperament;
    Me().Points = c.my_points;
    S().PlayerTable[1].Points = c.leader_points;
    Script script = Turn().Card(kDrawnPlain);
    script.Then(c.after_draw);
    if (!c.launched) script.ThrowsAwayByOrder();
    Play(script);
    ExpectClosedWith(c.launched ? 75 : kUnusable);
    EXPECT_EQ(Me().Squadron, c.launched ? 4 : 0);
    EXPECT_EQ(S().SquadronCount, c.launched ? 1 : 0);
    ExpectCleanClose();
  }
}

TEST_F(ComputerTurnTest, RepairOfABadlyDamagedShip) {
  struct Case {
    const char* what;
    std::vector<int> hand;
    std::vector<int> ships;
    int hit_ship;
    int hit_card;
    Script after_draw;
    int played;
  };
  const Case cases[] = {
      {"NEVADA at 2",
       {83, kUnusable, 40, 19, 20},
       {kNevada, 37},
       kNevada,
       47,
       Script().Chance(0.3),
       83},
      {"the 6-in-10",
       {83, kUnusable, 40, 19, 20},
       {kNevada, 37},
       kNevada,
       47,
       Script().Chance(0.4).ThrowsAwayByOrder(),
       kUnusable},
      {"the second card",
       {83, 84, kUnusable, 40, 19},
       {kNevada, 37},
       kNevada,
       47,
       Script().Chance(0.5).Chance(0.3),
       84},
      {"NEVADA at 3: only 2 lost",
       {83, kUnusable, 40, 19, 20},
       {kNevada, 37},
       kNevada,
       41,
       Script().Chance(0.3).ThrowsAwayByOrder(),
       kUnusable},
      {"大和 at 5",
       {83, kUnusable, 40, 19, 20},
       {49, 37},
       49,
       71,
       Script().Chance(0.3).ThrowsAwayByOrder(),
       kUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Seats(c.hand, c.ships);
    Hit(c.hit_ship, c.hit_card);
    const int value = S().ShipTable[c.hit_ship].Value;
    Play(Turn().Card(kDrawnPlain).Then(c.after_draw));
    ExpectClosedWith(c.played);
    const bool repaired = c.played != kUnusable;
    EXPECT_EQ(S().ShipTable[c.hit_ship].Value,
              repaired ? S().ShipTable[c.hit_ship].Strength : value);
    EXPECT_EQ(S().ShipTable[c.hit_ship].Hits, repaired ? 0 : 1);
    ExpectCleanClose();
  }
}

TEST_F(ComputerTurnTest, StandingSquadronSkipsMinesweeperSquadronAndRepair) {
  Seats({73, 75, 83, kUnusable, 40});
  Mine(kMe, 2);
  Hit(kNevada, 41);  // NEVADA at 1, and it would be repaired
  Squadron(4);
  // No chance is drawn for the squadron card or the repair card.
  Play(Turn().Card(kDrawnPlain).ThrowsAwayByOrder());
  ExpectClosedWith(kUnusable);
  EXPECT_EQ(Me().Mines, 2);
  ExpectCleanClose();
}

TEST_F(ComputerTurnTest, GunfireThatFiresClosesWithTheCardFired) {
  Seats({19, kUnusable, 40, 20, 21});
  S().PlayerTable[3].Smoke = 0;
  Mine(3, 4);  // VALIANT at 1: a finishing shot for the 14-1
  // The plan ranks seat 3 first, focuses on it and finishes VALIANT with the first 14-1.
  Play(Turn().Card(kDrawnPlain).Ranking().Chance(0));
  ExpectClosedWith(19);
  EXPECT_EQ(S().ShipTable[kValiant].Holder, 9);
  ExpectCleanClose();
}

TEST_F(ComputerTurnTest, ThrowingAwayNeedsAFullHand) {
  Seats({kUnusable, 40, 19, 20});  // four cards before the draw
  Play(Turn().Card(kDrawnPlain).Ranking());
  EXPECT_EQ(entry_, CloseEntry::kScore);
  ExpectCleanClose();
}

TEST_F(ComputerTurnTest, ThrowingAwayTakesTheUnusableCardFirstInPreferenceOrder) {
  // Rows 16 (drawn) and 67 come before 39 by row, after it in the preference order.
  Seats({67, kUnusable, 19, 20, 21});
  Play(Turn().Card(kDrawnPlain).Ranking().Chance(0.75));
  ExpectClosedWith(kUnusable);
  ExpectCleanClose();
}

TEST_F(ComputerTurnTest, RandomCardToThrowAway) {
  struct Case {
    const char* what;
    std::vector<int> hand;
    Script before_gunfire;  // the draws of the smoke screen and the repair
    Script picks;           // the draws after the 2-in-10 skip of the preference order
    int played;
  };
  const Case cases[] = {
      // Row 100 is in the deck, and the minesweeper and squadron cards are never thrown
      // away: the picks go on.
      {"past rows it may not take",
       {73, 75, 67, kUnusable, 19},
       Script().Chance(0.95),  // the squadron card is not launched
       Script().Card(100).Card(75).Card(73).Card(67),
       67},
      {"a smoke screen is laid",
       {77, kUnusable, 40, 19, 20},
       Script().Chance(0.9).Chance(0.9).Chance(0.9),
       Script().Card(77),
       77},
      {"a repair is made",
       {83, kUnusable, 40, 19, 20},
       Script().Chance(0.3),
       Script().Card(83),
       83},
      {"a usable card with nobody to shoot at",
       {29, kUnusable, 40, 19, 20},
       Script(),
       Script().Card(29).Ranking(),
       29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Seats(c.hand);
    Hit(kNevada, 41);  // NEVADA at 3: not damaged enough to want a repair
    Script script = Turn().Card(kDrawnPlain);
    script.Then(c.before_gunfire);
    script.Ranking().Chance(0.85).Then(c.picks);
    Play(script);
    ExpectClosedWith(c.played);
    EXPECT_EQ(Me().Smoke, c.played == 77 ? 1 : 0);
    EXPECT_EQ(S().ShipTable[kNevada].Value, c.played == 83 ? 5 : 3);
    ExpectCleanClose();
  }
}

TEST_F(ComputerTurnTest, RandomUsableGunfireCardIsFiredByFreeFire) {
  Seats({29, 19, kUnusable, 40, 20});
  Me().Temperament = 0;  // near the top, the gunfire plan goes straight to its give-up chance
  S().PlayerTable[3].Smoke = 0;
  S().FocusTarget = 1;  // left by an earlier turn
  Play(Turn()
           .Card(kDrawnPlain)
           .Ranking()
           .Chance(0.05)  // gunfire: the 1-in-10 give-up
           .Chance(0.85)  // throwing away: not by the preference order
           .Card(29)      // the 14-2 comes up
           .Ranking()
           .Chance(0)  // free fire keeps to the preferred seat
           .Ship(kValiant));
  // Free fire takes the 14-1, first in the preference order, not the 14-2 that came up.
  ExpectClosedWith(19);
  EXPECT_EQ(S().PreferredTarget, 3);
  EXPECT_EQ(S().FocusTarget, 0);
  EXPECT_EQ(S().ShipTable[kValiant].Value, 4);
  EXPECT_EQ(S().CardTable[19].PlayedOn, kValiant);
  EXPECT_EQ(S().CardTable[29].Holder, kMe);
  ExpectCleanClose();
}

}  // namespace
