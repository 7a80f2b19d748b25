#include "computer/gunfire_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "computer/plan_fixture.h"

namespace {

// Gunfire cards: gun type 4 with damage 1 and 3, gun type 6 with damage 4, gun type 2.
constexpr int kDamage1 = 19, kDamage3 = 37, kDamage4 = 65, kTypeTwoCard = 11;
constexpr int kTexas = 10, kNevada = 11, kKirishima = 12, kValiant = 30, kBismarck = 35,
              kTirpitz = 36, kNagato = 39, kYamato = 49, kArkRoyal = 51, kHornet = 52;

class GunfirePlanTest : public PlanTest {
 protected:
  int Run(GunfireResult (*plan)(Game&)) {
    return RunPlan([this, plan](Game& g) { result_ = plan(g); });
  }
  void ExpectFiredAt(int card, int target, int slot, int ship) {
    EXPECT_EQ(result_, GunfireResult::kFired);
    EXPECT_EQ(S().PlayCard, card);
    EXPECT_EQ(S().TargetPlayer, target);
    EXPECT_EQ(S().TargetSlot, slot);
    EXPECT_EQ(S().TargetShip, ship);
    if (ship != 0) {
      EXPECT_EQ(S().ShipTable[ship].Hits, 1);  // FireGun ran
    }
    ExpectAllDrawsUsed();
    ExpectInvariantsAfterClose();
  }
  // TEXAS with a damage-3 and a damage-1 card against seat 2's NEVADA and BISMARCK (Value 3)
  // and seat 3's TIRPITZ.
  void DamageOneAndThreeAtBismarckAndNevada(int nevada, int tirpitz) {
    Seats(4, 2)
        .Ships(1, {kTexas})
        .Cards(1, {kDamage3, kDamage1})
        .Ships(2, {kNevada, kBismarck})
        .Ships(3, {kTirpitz});
    SetValue(kBismarck, 3);
    SetValue(kNevada, nevada);
    SetValue(kTirpitz, tirpitz);
  }
  void ExpectHandedOver() {
    EXPECT_EQ(result_, GunfireResult::kHandOver);
    ExpectAllDrawsUsed();
    ExpectInvariants();
  }

  GunfireResult result_ = GunfireResult::kFired;
};

TEST_F(GunfirePlanTest, NoEnemyToFireAtHandsOverAtOnce) {
  Seats(4, 2).Ships(1, {kTexas}).Cards(1, {kDamage1}).Ships(2, {kNevada}).Ships(3, {kKirishima});
  Smoke(2);
  Smoke(3);
  S().PreferredTarget = 3;
  S().SquadronCount = 1;  // not even the squadron of a fleetless seat is hunted
  S().PlayerTable[4].Squadron = 4;
  Noise();
  ASSERT_EQ(Run(ComputerGunfire), -1);
  ExpectHandedOver();
  EXPECT_EQ(S().PreferredTarget, 3);
  EXPECT_EQ(S().PlayerTable[4].Squadron, 4);
  for (int row = 0; row < 24; ++row)
    EXPECT_EQ(Row(row), "") << "row " << row;
}

struct SquadronCase {
  int players;
  int in_battle;
  int seat;  // the squadron's owner, dist = seat - 1 seats after the computer
  int card;
  bool fired;
};

TEST_F(GunfirePlanTest, ASquadronOfFourIsShotWithDamageFourOrFromFarEnoughWithDamageOne) {
  const SquadronCase cases[] = {
      {4, 4, 2, kDamage4, true},  {4, 4, 4, kDamage1, false}, {8, 8, 5, kDamage1, true},
      {8, 8, 4, kDamage1, false}, {8, 7, 5, kDamage1, false}, {8, 7, 6, kDamage1, true},
  };
  for (const SquadronCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.players << " seats, " << c.in_battle
                                    << " in battle, squadron of seat " << c.seat);
    Reset();
    Seats(c.players, 2).Ships(1, {kTexas, kNagato}).Cards(1, {c.card}).Ships(c.seat, {kNevada});
    S().PlayerTable[c.seat].Squadron = 4;
    S().SquadronCount = 1;
    S().PlayersInBattle = c.in_battle;
    Noise();
    // The hunt's chance, then for a squadron let go: focus, no ship to finish, the give-up.
    Randoms({0.5});
    if (!c.fired) Randoms({0.0, 0.0});
    ASSERT_EQ(Run(ComputerGunfire), -1);
    if (c.fired) {
      ExpectFiredAt(c.card, c.seat, 0, 0);
      EXPECT_EQ(S().PlayerTable[c.seat].Squadron, c.card == kDamage4 ? 0 : 3);
    } else {
      ExpectHandedOver();
      EXPECT_EQ(S().PlayerTable[c.seat].Squadron, 4);
    }
  }
}

TEST_F(GunfirePlanTest, TheHuntGoesDownTheRankingAndDrawsOnlyForAFleetWithASquadron) {
  // Ranked 4, 3, 2, 1 by points. Seat 4's squadron has no fleet beside it and costs no draw;
  // seat 3's is let go by the chance (r x 200 < 30 - 0 + 5); seat 2's is hunted under smoke.
  Seats(4, 2).Ships(1, {kTexas}).Cards(1, {kDamage3}).Ships(2, {kKirishima}).Ships(3, {kNevada});
  for (int p = 2; p <= 4; ++p) {
    S().PlayerTable[p].Points = 10 * (p - 1);
    S().PlayerTable[p].Squadron = 2;
  }
  S().SquadronCount = 3;
  S().TopScore = 30;
  Smoke(2);
  Noise();
  Randoms({0.17, 0.18});
  ASSERT_EQ(Run(ComputerGunfire), -1);
  ExpectFiredAt(kDamage3, 2, 0, 0);
  EXPECT_EQ(S().PreferredTarget, 3);
  EXPECT_EQ(S().PlayerTable[2].Squadron, 0);
  EXPECT_EQ(S().PlayerTable[3].Squadron, 2);
  EXPECT_EQ(S().SquadronCount, 2);
}

enum class Outcome { kHandedOver, kFinishingShot, kFreeFire };

struct EntryCase {
  int temperament;
  int points, top_score, near_top;
  std::vector<double> draws;  // after the ranking
  Outcome outcome;
};

// Seat 2 (preferred) has a ship of Value 1 to finish and 大和; a finishing shot takes the
// first, free fire the second, drawn as the random ship.
TEST_F(GunfirePlanTest, TheEntryByTemperamentWithoutASquadron) {
  const double yamato = RowDraw(kYamato);
  const EntryCase cases[] = {
      // Passive near the top under 80 points: the give-up, then free fire.
      {0, 10, 20, 1, {0.09}, Outcome::kHandedOver},
      {0, 10, 20, 1, {0.11, 0.0, yamato}, Outcome::kFreeFire},
      {0, 5, 20, 1, {0.0}, Outcome::kFinishingShot},  // not above TopScore - 15
      {0, 80, 80, 1, {0.0}, Outcome::kFinishingShot},
      {0, 10, 20, 0, {0.0}, Outcome::kFinishingShot},
      // Middle: near the top, or a chance against its points when within 7 of the top.
      {1, 10, 20, 1, {0.0, yamato}, Outcome::kFreeFire},
      {1, 10, 17, 0, {0.11, 0.0, yamato}, Outcome::kFreeFire},
      {1, 10, 17, 0, {0.09, 0.0}, Outcome::kFinishingShot},
      {1, 10, 18, 0, {0.0}, Outcome::kFinishingShot},  // no chance drawn
      {2, 10, 20, 1, {0.0}, Outcome::kFinishingShot},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "temperament " << c.temperament << ", points " << c.points
                                    << ", TopScore " << c.top_score);
    Reset();
    Seats(4, c.temperament).Ships(1, {kTexas}).Cards(1, {kDamage1}).Ships(2, {kNevada, kYamato});
    SetValue(kNevada, 1);
    S().PlayerTable[1].Points = c.points;
    S().TopScore = c.top_score;
    S().NearTop = c.near_top;
    Noise();
    for (double r : c.draws)
      T().random.Push(r);
    ASSERT_EQ(Run(ComputerGunfire), -1);
    EXPECT_EQ(S().PreferredTarget, 2);
    switch (c.outcome) {
      case Outcome::kHandedOver:
        ExpectHandedOver();
        break;
      case Outcome::kFinishingShot:
        ExpectFiredAt(kDamage1, 2, 1, kNevada);
        EXPECT_EQ(S().FocusTarget, 1);
        break;
      case Outcome::kFreeFire:
        ExpectFiredAt(kDamage1, 2, 2, kYamato);
        EXPECT_EQ(S().FocusTarget, 0);
        break;
    }
  }
}

struct FocusCase {
  int temperament;
  std::vector<double> draws;  // after the ranking
  int ship;
  int focus;
};

TEST_F(GunfirePlanTest, FocusKeepsAPassiveOrMiddleFinishingShotToThePreferredSeat) {
  // Seat 2 (preferred, 5 points) and seat 3 each have a ship of Value 1; seat 3's comes first
  // in ShipOrder. TopScore 25: focus when r x 150 < 75.
  const FocusCase cases[] = {
      {0, {0.49}, kKirishima, 1},
      {1, {0.49}, kKirishima, 1},
      {2, {0.49}, kNevada, 1},
      {0, {0.5, 0.16}, kNevada, 0},
      {2, {0.5, 0.0}, kNevada, 0},  // never the 3-in-20 free fire
      {1, {0.5, 0.149, 0.0, RowDraw(kYamato)}, kYamato, 0},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "temperament " << c.temperament << ", first draw " << c.draws.front());
    Reset();
    Seats(4, c.temperament)
        .Ships(1, {kTexas})
        .Cards(1, {kDamage1})
        .Ships(2, {kKirishima, kYamato})
        .Ships(3, {kNevada});
    SetValue(kKirishima, 1);
    SetValue(kNevada, 1);
    S().PlayerTable[2].Points = 5;
    S().TopScore = 25;
    S().FocusTarget = 1 - c.focus;
    Noise();
    for (double r : c.draws)
      T().random.Push(r);
    ASSERT_EQ(Run(ComputerGunfire), -1);
    const int owner = c.ship == kNevada ? 3 : 2;
    const int slot = c.ship == kYamato ? 2 : 1;
    ExpectFiredAt(kDamage1, owner, slot, c.ship);
    EXPECT_EQ(S().FocusTarget, c.focus);
  }
}

TEST_F(GunfirePlanTest, TheFinishingShotTriesCardsFirstAndShipsSecond) {
  // BISMARCK (Value 3) leads ShipOrder and the damage-3 card could sink it, but damage-1
  // cards come first in GunfireOrder and NEVADA (Value 1) is theirs. TIRPITZ is under smoke.
  DamageOneAndThreeAtBismarckAndNevada(1, 1);
  Smoke(3);
  Noise();
  Randoms({0.0});
  ASSERT_EQ(Run(ComputerGunfire), -1);
  ExpectFiredAt(kDamage1, 2, 1, kNevada);
  EXPECT_EQ(S().ShipTable[kNevada].Holder, 9);
  EXPECT_EQ(S().ShipTable[kBismarck].Value, 3);
}

TEST_F(GunfirePlanTest, TheFirstCardThatSinksAnythingTakesTheFirstShipInShipOrderItSinks) {
  // The damage-1 card sinks nothing. The damage-3 card sinks NEVADA (Value 2) and BISMARCK
  // (Value 3): BISMARCK leads ShipOrder, so it is taken though NEVADA is the weaker ship.
  DamageOneAndThreeAtBismarckAndNevada(2, 4);
  Noise();
  Randoms({0.0});
  ASSERT_EQ(Run(ComputerGunfire), -1);
  ExpectFiredAt(kDamage3, 2, 2, kBismarck);
  EXPECT_EQ(S().ShipTable[kNevada].Value, 2);
}

struct OrderCase {
  const char* name;
  bool damage3_first;  // kDamage3 moved to the head of GunfireOrder, the others after it
  int card;
};

TEST_F(GunfirePlanTest, TheFirstUsableCardFollowsTheStatesGunfireOrder) {
  const OrderCase cases[] = {
      {"the order the tables load", false, kDamage1},
      {"an order changed in the state", true, kDamage3},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Seats(4, 1).Ships(1, {kTexas}).Cards(1, {kTypeTwoCard, kDamage3, kDamage1}).Ships(2, {kNevada});
    if (c.damage3_first) {
      auto& order = S().GunfireOrder;
      const auto damage3 = std::find(order.begin(), order.end(), kDamage3);
      std::rotate(order.begin() + 1, damage3, damage3 + 1);
    }
    S().PreferredTarget = 2;
    S().FocusTarget = 0;
    Randoms({0.0, RowDraw(kNevada)});
    ASSERT_EQ(Run(FreeFire), -1);
    ExpectFiredAt(c.card, 2, 1, kNevada);
  }
}

TEST_F(GunfirePlanTest, AProtectedCarrierIsNoFinishingShot) {
  for (bool gun_ship : {true, false}) {
    SCOPED_TRACE(gun_ship);
    Reset();
    StateBuilder b = Seats(4, 2).Ships(1, {kTexas}).Cards(1, {kDamage1});
    if (gun_ship) {
      b.Ships(2, {kNevada, kArkRoyal});
    } else {
      b.Ships(2, {kArkRoyal, kHornet});
    }
    SetValue(kArkRoyal, 1);
    Noise();
    Randoms({0.0});                // focus
    if (gun_ship) Randoms({0.0});  // the give-up
    ASSERT_EQ(Run(ComputerGunfire), -1);
    if (gun_ship) {
      ExpectHandedOver();
      EXPECT_EQ(S().ShipTable[kArkRoyal].Value, 1);
    } else {
      ExpectFiredAt(kDamage1, 2, 1, kArkRoyal);
      EXPECT_EQ(S().ShipTable[kArkRoyal].Holder, 9);
    }
  }
}

TEST_F(GunfirePlanTest, ALeftOverFocusSendsFreeFireToTheRankingByPoints) {
  // Passive near the top (through the give-up) and middle near the top (straight to free
  // fire) keep the FocusTarget of an earlier turn: the seat comes from RankByPoints (seat 3),
  // not from the preference of RankTargets (seat 2).
  for (int temperament : {0, 1}) {
    SCOPED_TRACE(temperament);
    Reset();
    Seats(4, temperament)
        .Ships(1, {kTexas})
        .Cards(1, {kDamage1})
        .Ships(2, {kNevada})
        .Ships(3, {kKirishima});
    S().PlayerTable[1].Points = 10;
    S().TopScore = 12;
    S().NearTop = 1;
    S().FocusTarget = 1;
    Noise({2});
    if (temperament == 0) Randoms({0.5});
    Noise({3});
    Randoms({RowDraw(kKirishima)});
    ASSERT_EQ(Run(ComputerGunfire), -1);
    ExpectFiredAt(kDamage1, 3, 1, kKirishima);
    EXPECT_EQ(S().PreferredTarget, 2);
    EXPECT_EQ(S().FocusTarget, 1);
  }
}

struct FreeFireCase {
  int focus;
  std::vector<double> draws;
  int target, slot, ship;
};

TEST_F(GunfirePlanTest, FreeFireChoosesTheSeatThenARandomShipThatMayBeFiredAt) {
  // Five seats: seat 2 (preferred) has a gun ship and a protected carrier, seat 3 only a
  // carrier, seat 4 nothing, seat 5 is under smoke. TopScore 0: the preference when
  // r x 150 < 50. A random seat is INT(r x 5) + 1.
  const FreeFireCase cases[] = {
      {0, {0.33, RowDraw(kArkRoyal), RowDraw(kValiant), RowDraw(kNevada)}, 2, 1, kNevada},
      {0, {0.34, 0.0, 0.99, 0.65, 0.99, 0.85, 0.99, 0.45, RowDraw(kHornet)}, 3, 1, kHornet},
      {1, {0.0, 0.0, 0.9999, 0.0, 0.0, RowDraw(kHornet)}, 3, 1, kHornet},
  };
  for (const FreeFireCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "focus " << c.focus << ", first draw " << c.draws.front());
    Reset();
    Seats(5, 1)
        .Ships(1, {kTexas})
        .Cards(1, {kTypeTwoCard, kDamage3, kDamage1})
        .Ships(2, {kNevada, kArkRoyal})
        .Ships(3, {kHornet})
        .Ships(5, {kKirishima});
    Smoke(5);
    S().PreferredTarget = 2;
    S().FocusTarget = c.focus;
    for (double r : c.draws)
      T().random.Push(r);
    ASSERT_EQ(Run(FreeFire), -1);
    // The first usable card in GunfireOrder: the gun-type-2 card cannot be fired.
    ExpectFiredAt(kDamage1, c.target, c.slot, c.ship);
  }
}

struct NothingCase {
  int card;
  std::vector<double> draws;
};

TEST_F(GunfirePlanTest, FreeFireHandsOverInsteadOfDrawingForEver) {
  // The preferred seat 4 has lost its fleet, seat 3 never had one, seat 2 is under smoke:
  // there is no ship to draw and no seat for the random choice.
  const NothingCase cases[] = {
      {kTypeTwoCard, {}},  // no usable card: nothing is drawn
      {kDamage1, {0.0}},   // the preference: a seat without ships
      {kDamage1, {0.99}},  // no seat the random choice could take
  };
  for (const NothingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "card " << c.card << ", " << c.draws.size() << " draws");
    Reset();
    Seats(4, 1).Ships(1, {kTexas}).Cards(1, {c.card}).Ships(2, {kNevada});
    Smoke(2);
    S().PreferredTarget = 4;
    for (double r : c.draws)
      T().random.Push(r);
    ASSERT_EQ(Run(FreeFire), -1);
    ExpectHandedOver();
    EXPECT_EQ(S().ShipTable[kNevada].Hits, 0);
  }
}

}  // namespace
