#include "turn/squadron_strike.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/text.h"
#include "turn/person_turn_fixture.h"

namespace {

constexpr int kVictim = 1;
constexpr int kGrafSpee = 1, kGneisenau = 4, kNevada = 11, kHiei = 13, kKongo = 14;
constexpr int kYamato = 49, kMusashi = 50;

class SquadronStrikeTest : public PersonTurnTest {
 protected:
  // The person (seat 2) launched a squadron in its last turn; its marker stands on the band.
  void Launch() {
    S().PlayerTable[kPerson].Squadron = 4;
    S().SquadronCount = 1;
    PrintAt(G(), 63, NameRow(S(), kPerson), 5, "DD");
    PrintAt(G(), 63, ValueRow(S(), kPerson), 5, " 4");
  }
  // The next draw gives SquadronSinkings n.
  void Sinkings(int n) { T().random.Push((n - 0.5) / 6); }
  void ClickPlayer(int q) { Click(550 + 50 * ((q - 1) / 4), 280 + 42 * ((q - 1) % 4)); }
  void ExpectWithdrawn() {
    EXPECT_EQ(Text(63, NameRow(S(), kPerson), 2), "  ");
    EXPECT_EQ(Text(63, ValueRow(S(), kPerson), 2), "  ");
    EXPECT_EQ(S().PlayerTable[kPerson].Squadron, 0);
    EXPECT_EQ(S().SquadronCount, 0);
    for (int row = 11; row <= 14; ++row)
      EXPECT_EQ(Text(65, row, 15), std::string(15, ' ')) << "row " << row;
  }
  void ExpectInvariants() {
    const std::vector<std::string> broken = CheckInvariants(S());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }
};

TEST_F(SquadronStrikeTest, APersonSinksTheShipsClickedAnywhereInTheirColumns) {
  Seats(4, {73, 74, 75, 76, 77}).Ships(kVictim, {kGneisenau, kNevada, kYamato});
  S().PickedPlayer = 3;  // the opening pass's answer, which the pick must replace
  Launch();
  Sinkings(6);
  ClickPlayer(kVictim);
  Click(144, 200);  // the gap left of slot 3: ignored
  Click(145, 0);    // slot 3, at the very top of the board: 大和
  Click(200, 431);  // slot 3 no longer exists: ignored
  Click(1, 431);    // slot 1, at the very bottom: GNEISNAU
  Click(100, 300);  // slot 2 no longer exists: ignored
  Click(30, 300);   // slot 1, below every band: NEVADA, the last ship, ends the strike
  ASSERT_EQ(T().Run(SquadronStrike), -1);
  for (int s : {kGneisenau, kNevada, kYamato})
    EXPECT_EQ(S().ShipTable[s].Holder, 9) << s;
  EXPECT_EQ(S().PlayerTable[kVictim].FleetSize, 0);
  EXPECT_EQ(S().PickedPlayer, kVictim);
  EXPECT_EQ(S().PlayerTable[kPerson].Points, 19);
  EXPECT_EQ(S().GrudgeTable[kVictim][kPerson], 9);
  EXPECT_EQ(Row(ValueRow(S(), kVictim)), "");
  EXPECT_EQ(FramePixels(), 0);
  ExpectWithdrawn();
  ExpectInvariants();
}

TEST_F(SquadronStrikeTest, APersonsPromptsOfferOnlyOpponentsInOpenWater) {
  // Seat 3 is under smoke, seat 4 has no ships.
  auto seats = [this] {
    Seats(5, {73, 74, 75, 76, 77})
        .Ships(kVictim, {kYamato, kNevada})
        .Ships(3, {kHiei})
        .Ships(5, {kGrafSpee});
    S().PlayerTable[3].Smoke = 1;
  };
  seats();
  Launch();
  Sinkings(3);
  ClickPlayer(3);  // under smoke: ignored
  ClickPlayer(4);  // no ships: ignored
  ASSERT_EQ(T().Run(SquadronStrike), 3);
  EXPECT_EQ(Text(66, 11, 14), "水雷戦隊の攻撃");
  EXPECT_EQ(Colour(66, 11), '3');
  EXPECT_EQ(Text(65, 13, 15), " 誰を攻撃  ?   ");
  EXPECT_EQ(Colour(66, 13), '6');
  // A button for seats 1 and 5 only; the others keep their places empty.
  EXPECT_EQ(Pixel(530, 260), 15);
  EXPECT_EQ(Pixel(580, 260), 15);
  EXPECT_EQ(Pixel(530, 344), 0);
  EXPECT_EQ(Pixel(530, 386), 0);
  EXPECT_EQ(Pixel(530, 302), 0);

  Fresh();
  seats();
  Launch();
  Sinkings(3);
  ClickPlayer(kVictim);
  ASSERT_EQ(T().Run(SquadronStrike), 3);
  EXPECT_EQ(Text(65, 13, 15), std::string(15, ' '));
  EXPECT_EQ(Pixel(530, 260), 0);  // the buttons are gone
  EXPECT_EQ(Text(66, 12, 14), "  3 隻　沈没  ");
  EXPECT_EQ(Colour(68, 12), '3');
  EXPECT_EQ(Text(66, 14, 14), "どの艦沈める ?");
  EXPECT_EQ(Colour(66, 14), '6');
  EXPECT_TRUE(Framed(kVictim, 1));
  EXPECT_TRUE(Framed(kVictim, 2));
  EXPECT_FALSE(Framed(kVictim, 3));
  EXPECT_FALSE(Framed(5, 1));
}

TEST_F(SquadronStrikeTest, NoOpponentInOpenWaterWithdrawsTheSquadronSilently) {
  Seats(4, {73, 74, 75, 76, 77}).Ships(kVictim, {kYamato}).Ships(4, {kNevada});
  S().PlayerTable[kVictim].Smoke = 1;
  S().PlayerTable[4].Smoke = 1;  // seat 3 has no ships
  Launch();
  T().random.Push(0.5);
  ASSERT_EQ(T().Run(SquadronStrike), -1);
  EXPECT_EQ(T().random.Remaining(), 1u);  // no sinkings drawn
  EXPECT_EQ(S().GrudgeTable[kVictim][kPerson], 0);
  EXPECT_EQ(S().GrudgeTable[4][kPerson], 0);
  EXPECT_EQ(S().ShipTable[kYamato].Holder, kVictim);
  ExpectWithdrawn();
}

// A rule of the game: the victim's grudge rises by 10 against everyone under smoke, the
// striker included while its own smoke is still up.
TEST_F(SquadronStrikeTest, TheVictimBlamesEverySmokedPlayerIncludingTheStriker) {
  Seats(5, {73, 74, 75, 76, 77})
      .Ships(kVictim, {kYamato, kNevada})
      .Ships(3, {kHiei})
      .Ships(4, {kGrafSpee});
  for (int r : {kPerson, 3, 5})
    S().PlayerTable[r].Smoke = 1;  // seat 5 is under smoke without ships
  Launch();
  Sinkings(1);
  ClickPlayer(kVictim);
  Click(30, 100);
  ASSERT_EQ(T().Run(SquadronStrike), -1);
  EXPECT_EQ(S().ShipTable[kNevada].Holder, 9);
  EXPECT_EQ(S().ShipTable[kYamato].Holder, kVictim);  // one sinking only
  EXPECT_EQ(S().GrudgeTable[kVictim][kPerson], 3 + 10);
  EXPECT_EQ(S().GrudgeTable[kVictim][3], 10);
  EXPECT_EQ(S().GrudgeTable[kVictim][4], 0);
  EXPECT_EQ(S().GrudgeTable[kVictim][5], 10);
  EXPECT_EQ(S().GrudgeTable[3][kPerson], 0);
  ExpectWithdrawn();
}

struct StrongestFirstCase {
  std::vector<int> fleet;
  std::vector<int> order;  // the order in which the fleet goes down
};

// Each case runs with every number of sinkings up to the fleet's size and with 6: exactly the
// first ones of the order go down, and the strike stops when the fleet is gone.
TEST_F(SquadronStrikeTest, TheComputerSinksTheStrongestShipsFirst) {
  const StrongestFirstCase cases[] = {
      // By Strength, not Value (武蔵 is down to 1); equal strengths in row order.
      {{kGrafSpee, kGneisenau, kNevada, kMusashi}, {kMusashi, kGneisenau, kNevada, kGrafSpee}},
      {{kGrafSpee, kYamato}, {kYamato, kGrafSpee}},
      {{kKongo, kHiei}, {kHiei, kKongo}},
  };
  for (const StrongestFirstCase& c : cases) {
    const int fleet = static_cast<int>(c.fleet.size());
    std::vector<int> sinkings_tried;
    for (int n = 1; n <= fleet; ++n)
      sinkings_tried.push_back(n);
    sinkings_tried.push_back(6);
    for (int n : sinkings_tried) {
      SCOPED_TRACE(testing::Message() << "first ship " << c.fleet[0] << ", sinkings " << n);
      Fresh();
      StateBuilder builder = Seats(4, {73, 74, 75, 76, 77});
      for (int s : c.fleet)
        builder.Ships(kVictim, {s});
      S().ShipTable[kMusashi].Value = 1;
      ASSERT_EQ(T().Run([n](Game& g) { SinkStrongestFirst(g, kVictim, n); }), -1);
      const int sunk = std::min(n, fleet);
      int points = 0;
      for (int i = 0; i < fleet; ++i) {
        const int s = c.order[i];
        EXPECT_EQ(S().ShipTable[s].Holder, i < sunk ? 9 : kVictim) << "ship " << s;
        if (i < sunk) points += S().ShipTable[s].Strength;
      }
      EXPECT_EQ(S().NoticeShip, c.order[sunk - 1]);
      EXPECT_EQ(S().PlayerTable[kPerson].Points, points);
      EXPECT_EQ(S().GrudgeTable[kVictim][kPerson], 3 * sunk);
      ExpectInvariants();
    }
  }
}

}  // namespace
