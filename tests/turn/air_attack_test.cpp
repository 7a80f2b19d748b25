#include "turn/air_attack.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "turn/person_turn_fixture.h"

namespace {

constexpr int kEnemy = 1;
constexpr int kTexas = 10, kNevada = 11, kHiei = 13, kKongo = 14, kHaruna = 15, kYamato = 49;
constexpr int kArkRoyal = 51, kHornet = 52, kAkagi = 53, kShokaku = 54;

// Random values: a type-3 raid hits below 1/6, a kamikaze below 2/6; the rest draw after a
// kamikaze hit gives 3 below 1/2.
constexpr double kRaidHit = 0.16, kRaidMiss = 0.17;
constexpr double kKamikazeHit = 0.33, kKamikazeMiss = 0.34;
constexpr double kRestThree = 0.49, kRestKept = 0.5;

const std::string kBlank15(15, ' ');

class AirAttackTest : public PersonTurnTest {
 protected:
  // The person (seat 2) holds `carriers` beside its two gun ships; seat 1 holds four ships.
  StateBuilder Attack(int players, std::initializer_list<int> carriers, int rest) {
    StateBuilder builder = Seats(players, {73, 74, 75, 76, 77});
    builder.Ships(kPerson, carriers).Ships(kEnemy, {kTexas, kNevada, kHiei, kYamato});
    S().CarrierRest[kPerson] = rest;
    return builder;
  }
  void ClickYes() { Click(585, 307); }
  void ClickNo() { Click(585, 357); }
  void ClickSlot(int q, int k) { Click(72 * k - 40, FrameTop(G(), q) + 18); }
  void Randoms(const std::vector<double>& values) {
    for (double r : values)
      T().random.Push(r);
  }
  // Runs the attack; -1 when it returned (its result in result_), 3 when it blocked.
  int Run() {
    return T().Run([this](Game& g) { result_ = AirAttack(g); });
  }
  void ExpectInvariants() {
    const std::vector<std::string> broken = CheckInvariants(S());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }

  AirAttackResult result_ = AirAttackResult::kNotFlown;
};

struct OfferCase {
  std::initializer_list<int> carriers;
  int rest;
  bool offered;
};

TEST_F(AirAttackTest, OfferedForACarrierThatMayFly) {
  const OfferCase cases[] = {
      {{}, 0, false},      {{kAkagi}, 1, false},   {{kAkagi, kShokaku}, 2, false},
      {{kAkagi}, 0, true}, {{kArkRoyal}, 3, true},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "carriers " << c.carriers.size() << ", rest " << c.rest);
    Fresh();
    Attack(4, c.carriers, c.rest);
    Click(0, 0);  // ignored by the offer, left alone without one
    ASSERT_EQ(Run(), c.offered ? 3 : -1);
    if (c.offered) {
      EXPECT_EQ(Text(68, 14, 10), "航空攻撃 ?");
      EXPECT_EQ(Colour(68, 14), '6');
      EXPECT_EQ(Text(65, 22, 14), c.rest > 0 ? "日本空母不参加" : std::string(14, ' '));
      EXPECT_EQ(Text(2, HandRow(S(), kPerson), 6), "掃海艇");  // face up while deciding
    } else {
      EXPECT_EQ(result_, AirAttackResult::kNotFlown);
      EXPECT_EQ(Row(14), "");
      EXPECT_EQ(Row(HandRow(S(), kPerson)), "");
      EXPECT_EQ(Pixel(550, 290), 0);  // no YES button
      EXPECT_EQ(T().backend.Remaining(), 1u);
    }
  }
}

TEST_F(AirAttackTest, OnlyEnemyFleetsInOpenWaterAreFramed) {
  Attack(4, {kArkRoyal}, 0).Ships(3, {kKongo}).Ships(4, {kHaruna});
  S().PlayerTable[3].Smoke = 1;
  ClickYes();
  ClickSlot(kPerson, 1);                   // the own fleet: ignored
  ClickSlot(3, 1);                         // under smoke: ignored
  Click(64, FrameTop(G(), kEnemy) + 18);   // between slots 1 and 2: ignored
  Click(300, FrameTop(G(), kEnemy) + 18);  // slot 5 of a fleet of four: ignored
  Click(30, FrameTop(G(), kEnemy) - 1);    // above the wide rows: ignored
  ASSERT_EQ(Run(), 3);
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(Framed(kEnemy, k)) << k;
  EXPECT_FALSE(Framed(kEnemy, 5));
  EXPECT_TRUE(Framed(4, 1));
  EXPECT_FALSE(Framed(3, 1));
  EXPECT_FALSE(Framed(kPerson, 1));
  EXPECT_EQ(Text(67, 12, 8), "ARKROYAL");
  EXPECT_EQ(Colour(67, 12), '5');
  EXPECT_EQ(Text(66, 14, 14), "どの艦を攻撃 ?");
  EXPECT_EQ(Text(68, 16, 10), "カーソルを");
  EXPECT_EQ(Text(68, 17, 8), "合わせて");
  EXPECT_EQ(Text(68, 18, 8), "左 Click");
  EXPECT_EQ(Pixel(526, 370), 15);  // the back button
  EXPECT_EQ(Pixel(585, 307), 0);   // YES and NO are gone
  EXPECT_EQ(S().AirAttackDone, 0);
  EXPECT_EQ(S().GrudgeTable[3][kPerson], 0);
}

TEST_F(AirAttackTest, BackThenNoGoesOnAsIfNothingHadBeenOffered) {
  Attack(4, {kArkRoyal}, 0);
  ClickYes();
  Click(520, 370);  // accepted six pixels left of the drawn button
  ClickNo();
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(result_, AirAttackResult::kNotFlown);
  EXPECT_EQ(S().AirAttackDone, 0);
  EXPECT_EQ(FramePixels(), 0);
  for (int row : {12, 14, 16, 17, 18, 22})
    EXPECT_EQ(Text(65, row, 15), kBlank15) << "row " << row;
  EXPECT_EQ(Pixel(585, 307), 0);
  EXPECT_EQ(Pixel(585, 357), 0);
  EXPECT_EQ(Pixel(585, 390), 0);
  EXPECT_EQ(S().PlayerTable[kEnemy].FleetSize, 4);
}

TEST_F(AirAttackTest, WithoutAnEnemyShipOnlyTheBackButtonLeadsOut) {
  Seats(4, {73, 74, 75, 76, 77}).Ships(kPerson, {kArkRoyal}).Ships(kEnemy, {kTexas});
  S().PlayerTable[kEnemy].Smoke = 1;  // seats 3 and 4 have no ships
  ClickYes();
  ClickSlot(kEnemy, 1);
  Click(600, 390);
  ASSERT_EQ(Run(), 3);
  EXPECT_EQ(Text(68, 14, 10), "航空攻撃 ?");  // the offer again
  EXPECT_EQ(FramePixels(), 0);
  EXPECT_EQ(S().AirAttackDone, 0);
  EXPECT_EQ(S().ShipTable[kTexas].Holder, kEnemy);
}

struct StrikeLabelCase {
  int carrier;
  const char* label;
  int cells;
};

TEST_F(AirAttackTest, EachStrikeIsAnnouncedOverTheTargetSlot) {
  for (const StrikeLabelCase& c : {StrikeLabelCase{kArkRoyal, "空襲", 4}, {kAkagi, "神風 !", 6}}) {
    SCOPED_TRACE(c.label);
    Fresh();
    Attack(5, {c.carrier}, 0);
    S().MessageTime = 9;  // the notice waits for a key
    ClickYes();
    ClickSlot(kEnemy, 2);
    ASSERT_EQ(Run(), 3);
    EXPECT_EQ(Text(12, NoticeRow(S(), kEnemy), c.cells), c.label);
    EXPECT_EQ(Colour(12, NoticeRow(S(), kEnemy)), '3');
    EXPECT_EQ(S().TargetPlayer, kEnemy);
    EXPECT_EQ(S().TargetSlot, 2);
    EXPECT_EQ(S().AirAttackDone, 1);
    EXPECT_EQ(FramePixels(), 0);
    EXPECT_EQ(Pixel(600, 390), 0);  // committed: the back button is gone
    EXPECT_EQ(Text(68, 16, 10), std::string(10, ' '));
  }
}

struct CarrierCase {
  std::initializer_list<int> carriers;
  int rest;
  std::vector<double> randoms;
  int strikes;
  int sinkings;
  int rest_after;
};

// Every carrier that may fly strikes slot 1 of seat 1 once, in row order.
TEST_F(AirAttackTest, CarriersFlyInRowOrderAndSetTheRest) {
  const CarrierCase cases[] = {
      {{kArkRoyal, kAkagi}, 0, {kRaidMiss, kKamikazeMiss}, 2, 0, 2},
      {{kArkRoyal, kAkagi}, 0, {kRaidHit, kKamikazeHit, kRestThree}, 2, 2, 3},
      {{kArkRoyal, kAkagi}, 0, {kRaidMiss, kKamikazeHit, kRestKept}, 2, 1, 2},
      // A 3 won by the first kamikaze is not lowered by the second...
      {{kAkagi, kShokaku}, 0, {kKamikazeHit, kRestThree, kKamikazeMiss}, 2, 1, 3},
      // ...and the second can raise a 2 to 3 by its own hit.
      {{kAkagi, kShokaku}, 0, {kKamikazeMiss, kKamikazeHit, kRestThree}, 2, 1, 3},
      // Resting: only the type-3 carrier flies, and the rest count stays.
      {{kHornet, kShokaku}, 1, {kRaidHit}, 1, 1, 1},
  };
  for (const CarrierCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "first carrier " << *c.carriers.begin() << ", "
                                    << c.randoms.size() << " draws, rest " << c.rest);
    Fresh();
    Attack(4, c.carriers, c.rest);
    ClickYes();
    for (int i = 0; i < c.strikes; ++i)
      ClickSlot(kEnemy, 1);
    Randoms(c.randoms);
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(result_, AirAttackResult::kFlown);
    EXPECT_EQ(T().random.Remaining(), 0u);
    EXPECT_EQ(S().CarrierRest[kPerson], c.rest_after);
    EXPECT_EQ(S().PlayerTable[kEnemy].FleetSize, 4 - c.sinkings);
    EXPECT_EQ(S().GrudgeTable[kEnemy][kPerson], c.strikes + 3 * c.sinkings);
    EXPECT_EQ(S().AirAttackDone, 1);
    EXPECT_EQ(S().ShipTable[kTexas].Holder, c.sinkings >= 1 ? 9 : kEnemy);
    EXPECT_EQ(Text(65, 22, 14), c.rest > 0 ? "日本空母不参加" : std::string(14, ' '));
    EXPECT_EQ(Text(0, NoticeRow(S(), kEnemy), 15), kBlank15);
    EXPECT_EQ(Text(65, 16, 15), kBlank15);
    ExpectInvariants();
  }
}

TEST_F(AirAttackTest, AHitSinksACarrierEvenBehindGunShips) {
  Seats(4, {73, 74, 75, 76, 77}).Ships(kPerson, {kArkRoyal}).Ships(kEnemy, {kYamato, kHornet});
  ClickYes();
  ClickSlot(kEnemy, 2);
  Randoms({kRaidHit});
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(S().ShipTable[kHornet].Holder, 9);
  EXPECT_EQ(S().PlayerTable[kEnemy].TypeCount[3], 0);
  EXPECT_EQ(S().PlayerTable[kPerson].Points, 3);
  EXPECT_EQ(S().GrudgeTable[kEnemy][kPerson], 4);
  EXPECT_EQ(Text(9, ValueRow(S(), kEnemy), 2), "  ");  // slot 2 is gone from the band
  ExpectInvariants();
}

// The second carrier finds nothing left to strike: the attack ends with the strikes flown.
TEST_F(AirAttackTest, ALaterCarrierWithoutATargetEndsTheAttack) {
  Seats(4, {73, 74, 75, 76, 77}).Ships(kPerson, {kAkagi, kShokaku}).Ships(kEnemy, {kTexas});
  ClickYes();
  ClickSlot(kEnemy, 1);
  Randoms({kKamikazeHit, kRestThree});
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(result_, AirAttackResult::kFlown);
  EXPECT_EQ(S().PlayerTable[kEnemy].FleetSize, 0);
  EXPECT_EQ(S().CarrierRest[kPerson], 3);
  EXPECT_EQ(S().GrudgeTable[kEnemy][kPerson], 4);
  EXPECT_EQ(FramePixels(), 0);
}

}  // namespace
