#include "turn/turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/text.h"
#include "turn/person_turn_fixture.h"

namespace {

constexpr int kOther = 1;
constexpr int kIdle = 3;  // a computer seat without ships, which sits its turn out
constexpr int kTexas = 10;
constexpr int kExplosion = 103;

const std::string kBlank15(15, ' ');

class TurnTest : public PersonTurnTest {
 protected:
  // Four seats in a closed game: the person (seat 2) and seat 1 have ships, seats 3 and 4
  // have none.
  StateBuilder Table() {
    StateBuilder builder = Seats(4, {73, 74, 75, 76, 77});
    builder.Ships(kOther, {kTexas});
    S().OpenMode = 0;
    return builder;
  }
  // The person's draw: an induced explosion with no hit ship to strike, which the card choice
  // puts away at once, so the turn closes by the score entry without a click.
  void DrawsDud() { Draws(kExplosion); }
  // The next DealShip takes this ship row.
  void Deals(int ship) { T().random.Push((ship - 0.5) / kShipCount); }
  void FillStatusColumn() {
    for (int row = 8; row <= 22; ++row)
      PrintAt(G(), 65, row, 7, "XXXXXXXXXXXXXXX");
  }
  void ExpectStatusRowsBlank() {
    for (int row = 8; row <= 22; ++row)
      EXPECT_EQ(Text(65, row, 15), kBlank15) << "row " << row;
  }
  // Plays the turn of seat p; -1 when PlayTurn returned (its result in battle_goes_on_).
  int Play(int p) {
    S().CurrentPlayer = p;
    return T().Run([this](Game& g) { battle_goes_on_ = PlayTurn(g); });
  }
  void ExpectInvariantsBetweenTurns() {
    const std::vector<std::string> broken = CheckInvariants(S(), InvariantMoment::kBetweenTurns);
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }

  bool battle_goes_on_ = false;
};

TEST_F(TurnTest, APersonsTurnRunsFromTheOpeningToTheClose) {
  Table();
  S().PlayerTable[kPerson].Points = 7;
  S().CarrierRest[kPerson] = 3;
  FillStatusColumn();
  DrawsDud();
  ASSERT_EQ(Play(kPerson), -1);
  EXPECT_TRUE(battle_goes_on_);
  EXPECT_EQ(S().PlayersInBattle, 2);
  EXPECT_EQ(S().CarrierRest[kPerson], 2);  // the Japanese carriers still rest this turn
  EXPECT_EQ(S().CardTable[kExplosion].Holder, 9);
  const int hand_row = HandRow(S(), kPerson);
  EXPECT_EQ(Text(0, hand_row, 1), "2");
  EXPECT_EQ(Colour(0, hand_row), '1');
  EXPECT_EQ(Text(61, hand_row, 3), "  7");
  EXPECT_EQ(Text(70, 3, 6), "PLAYER");
  EXPECT_EQ(Colour(70, 3), '6');
  EXPECT_EQ(Text(72, 5, 3), " 2 ");
  EXPECT_EQ(Colour(73, 5), '4');
  EXPECT_EQ(Text(68, 1, 10), "ザルバトス");
  EXPECT_EQ(Text(70, 7, 9), "CARD 残り");
  ExpectStatusRowsBlank();
  // The hand was face up for the turn and is face down again.
  EXPECT_EQ(S().OpenMode, 0);
  EXPECT_EQ(Text(2, hand_row, 3), " 1 ");
  EXPECT_EQ(S().AirAttackDone, 0);
  ExpectInvariantsBetweenTurns();

  // Stopped at the card choice, the person's hand is face up.
  Fresh();
  Table();
  Draws(40);  // a gunfire card: the card choice waits for a click
  ASSERT_EQ(Play(kPerson), 3);
  EXPECT_EQ(S().OpenMode, 2);
  EXPECT_EQ(Text(2, HandRow(S(), kPerson), 4), "砲撃");  // the drawn card, face up
  EXPECT_EQ(Text(71, 9, 3), " 87");                      // the deck count after the draw
}

TEST_F(TurnTest, APlayerWithoutShipsSitsTheTurnOut) {
  // Banked ships that are all lost to the mines on arrival leave the player without ships too.
  for (int reinforcements : {0, 2}) {
    SCOPED_TRACE(testing::Message() << reinforcements << " banked");
    Fresh();
    Table();
    Player& idle = S().PlayerTable[kIdle];
    idle.Squadron = 2;
    S().SquadronCount = 1;
    idle.Reinforcements = reinforcements;
    idle.Mines = 3;
    idle.MineLayer = kOther;
    idle.Points = 5;
    PrintAt(G(), 63, NameRow(S(), kIdle), 5, "DD");
    PrintAt(G(), 63, ValueRow(S(), kIdle), 5, " 2");
    S().CurrentPlayer = kIdle;
    DrawCardPanel(G());
    const int hand_row = HandRow(S(), kIdle);
    const std::string hand = Text(1, hand_row, 60);
    FillStatusColumn();
    for (int i = 0; i < reinforcements; ++i)
      Deals(1 + i);  // GRAFSPEE and SCHEER, strength 3
    ASSERT_EQ(Play(kIdle), -1);
    EXPECT_TRUE(battle_goes_on_);
    EXPECT_EQ(idle.Reinforcements, 0);
    EXPECT_EQ(idle.FleetSize, 0);
    EXPECT_EQ(S().PlayerTable[kOther].Points, 3 * reinforcements);
    EXPECT_EQ(idle.Squadron, 0);
    EXPECT_EQ(S().SquadronCount, 0);
    EXPECT_EQ(Text(63, NameRow(S(), kIdle), 2), "  ");
    EXPECT_EQ(Text(63, ValueRow(S(), kIdle), 2), "  ");
    ExpectStatusRowsBlank();
    // The opening printed the points; the quiet close leaves the hand line as it was.
    EXPECT_EQ(Text(1, hand_row, 60), hand);
    EXPECT_EQ(Text(61, hand_row, 3), "  5");
    EXPECT_EQ(T().random.Remaining(), 0u);
    ExpectInvariantsBetweenTurns();
  }
}

struct OpenModeCase {
  const char* what;
  int open_mode;
  int person;  // the seat a person plays, 0 for none
  int person_reinforcements;
  int open_mode_after;
};

// Seat 3 sits its turn out in every case, so only the opening touches OpenMode.
TEST_F(TurnTest, AClosedGameOpensOnceNoPersonIsLeftInTheBattle) {
  const OpenModeCase cases[] = {
      {"a person with ships", 0, kPerson, 0, 0},
      {"no person", 0, 0, 0, 3},
      {"a person without ships", 0, 4, 0, 3},
      {"a person with ships owed", 0, 4, 1, 0},
      {"an open game", 1, 0, 0, 1},
  };
  for (const OpenModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Table();
    S().OpenMode = c.open_mode;
    S().PlayerTable[kPerson].Control = 0;
    if (c.person != 0) S().PlayerTable[c.person].Control = 1;
    S().PlayerTable[4].Reinforcements = c.person_reinforcements;
    ASSERT_EQ(Play(kIdle), -1);
    EXPECT_EQ(S().OpenMode, c.open_mode_after);
  }
}

TEST_F(TurnTest, BankedReinforcementsFillTheFleetUpToSeven) {
  for (int banked : {3, 6}) {
    SCOPED_TRACE(testing::Message() << banked << " banked");
    Fresh();
    Table();
    S().PlayerTable[kPerson].Reinforcements = banked;
    const int dealt = std::min(banked, 5);
    for (int i = 0; i < dealt; ++i)
      Deals(20 + i);  // gun ships of strength 5 and 6
    DrawsDud();
    ASSERT_EQ(Play(kPerson), -1);
    EXPECT_EQ(S().PlayerTable[kPerson].FleetSize, 2 + dealt);
    EXPECT_EQ(S().PlayerTable[kPerson].Reinforcements, banked - dealt);
    EXPECT_EQ(S().ShipTable[20 + dealt - 1].Holder, kPerson);
    EXPECT_EQ(Text(9 * (2 + dealt) - 9, NameRow(S(), kPerson), 8),
              S().ShipTable[37].ShipNames);  // MARYLAND, the highest row, in the last slot
    ExpectInvariantsBetweenTurns();
  }
}

TEST_F(TurnTest, TheSmokeLiftsAfterTheSquadronStrike) {
  Table();
  Player& person = S().PlayerTable[kPerson];
  person.Smoke = 1;
  person.Squadron = 3;
  S().SquadronCount = 1;
  T().random.Push(0.5 / 6);  // one sinking
  Click(550, 280);           // seat 1
  Click(30, 50);             // its TEXAS
  DrawsDud();
  ASSERT_EQ(Play(kPerson), -1);
  EXPECT_EQ(S().ShipTable[kTexas].Holder, 9);
  // The striker was still under smoke during the strike.
  EXPECT_EQ(S().GrudgeTable[kOther][kPerson], 3 + 10);
  EXPECT_EQ(person.Smoke, 0);
  EXPECT_EQ(Colour(0, NameRow(S(), kPerson)), '5');  // the band is redrawn without smoke
  EXPECT_EQ(person.Squadron, 0);
  EXPECT_EQ(S().SquadronCount, 0);
  ExpectInvariantsBetweenTurns();
}

TEST_F(TurnTest, TheBattleEndsWhenOnlyOnePlayerIsLeft) {
  for (int p : {kPerson, kIdle}) {
    SCOPED_TRACE(p);
    Fresh();
    Seats(4, {73, 74, 75, 76, 77});
    S().OpenMode = 0;
    S().PlayerTable[p].Points = 9;
    ASSERT_EQ(Play(p), -1);
    EXPECT_FALSE(battle_goes_on_);
    EXPECT_EQ(S().PlayersInBattle, 1);
    EXPECT_EQ(Text(0, HandRow(S(), p), 1), std::to_string(p));  // the label comes first
    EXPECT_EQ(Row(3), "");                                      // nothing after the check
    EXPECT_EQ(Text(61, HandRow(S(), p), 3), "   ");
    EXPECT_EQ(S().OpenMode, 0);
  }
}

struct CloseCase {
  CloseEntry entry;
  int open_mode;
  bool card_put_away;
  bool score_shown;
  int open_mode_after;
};

TEST_F(TurnTest, EachCloseEntryDoesItsShare) {
  const CloseCase cases[] = {
      {CloseEntry::kCard, 2, true, true, 0},
      {CloseEntry::kScore, 2, false, true, 0},
      {CloseEntry::kQuiet, 2, false, false, 0},
      {CloseEntry::kCard, 1, true, true, 1},
  };
  constexpr int kPlayed = 78;
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "entry " << static_cast<int>(c.entry) << ", OpenMode " << c.open_mode);
    Fresh();
    Table().Cards(kPerson, {kPlayed});
    S().OpenMode = c.open_mode;
    S().PlayCard = kPlayed;
    S().AirAttackDone = 1;
    S().PlayerTable[kPerson].Points = 12;
    DrawCardPanel(G());
    FillStatusColumn();
    ASSERT_EQ(T().Run([&c](Game& g) { CloseTurn(g, c.entry); }), -1);
    const int hand_row = HandRow(S(), kPerson);
    EXPECT_EQ(S().CardTable[kPlayed].Holder, c.card_put_away ? 9 : kPerson);
    EXPECT_EQ(Text(61, hand_row, 3), c.score_shown ? " 12" : "   ");
    EXPECT_EQ(S().AirAttackDone, c.score_shown ? 0 : 1);
    ExpectStatusRowsBlank();
    EXPECT_EQ(S().OpenMode, c.open_mode_after);
    // Face down again, or redrawn face up without the card put away.
    if (c.open_mode_after == 0) {
      EXPECT_EQ(Text(2, hand_row, 3), " 1 ");
    } else {
      EXPECT_EQ(Text(2, hand_row, 6), "掃海艇");
    }
    if (c.card_put_away) {
      EXPECT_EQ(Text(47, hand_row, 4), "    ");
    }
  }
}

}  // namespace
