/*
 * Checks how a person aims a card at a ship or squadron, and how a chosen card reaches its effect.
 * ChooseTargetShip frames the permitted targets, waits for a click and plays the card on the
 * answer, so its tests look at the prompt while it waits and at the damage once it returns.
 * PlayChosenCard is tested apart from the clicking, with the target fields filled in by hand.
 * Board builds a new game for every case and must run before clicks, random numbers or state
 * changes are added.
 */
#include "turn/target_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "person_turn_fixture.h"

namespace {

constexpr int kGunfire = 55;  // 16-2
constexpr int kTorpedoBoat = 91;
constexpr int kSubmarine = 93;
constexpr int kExplosion = 103;
constexpr double kMiss = 0.99;

class TargetChoiceTest : public PersonTurnTest {
 protected:
  // Seat 1: NEVADA and the carrier ARKROYAL (with a hit). Seat 3, under smoke: 比叡 and 金剛
  // (with a hit) and a squadron. Seat 4: two carriers and a squadron.
  void Board(int card) {
    Fresh();
    Seats(4, {card, 73, 77, 78, 79}).Ships(1, {11, 51}).Ships(3, {13, 14}).Ships(4, {53, 54});
    S().PlayerTable[3].Smoke = 1;
    S().PlayerTable[3].Squadron = 4;
    S().PlayerTable[4].Squadron = 4;
    // Must equal the number of seats with a squadron, here seats 3 and 4.
    S().SquadronCount = 2;
    // The two hit ships both stand in slot 2, one in open water and one under smoke, so an
    // explosion's frames show that it goes by hits alone.
    S().ShipTable[51].Hits = 1;
    S().ShipTable[14].Hits = 1;
    S().PlayCard = card;
  }
  // Keeps the choice in result_, which is assigned only when ChooseTargetShip returns. After
  // status 3 it still holds its earlier value, so read it only after -1.
  int Aim() {
    return T().Run([this](Game& g) { result_ = ChooseTargetShip(g); });
  }

  TargetChoice result_ = TargetChoice::kNoTarget;
};

TEST_F(TargetChoiceTest, EachCardFramesWhatItMayAimAt) {
  struct Case {
    int card;
    std::vector<std::pair<int, int>> frames;  // (seat, slot)
    bool marker_4;
    bool back;
  };
  // Gunfire skips seat 1's carrier because NEVADA, a gun ship, stands beside it, but reaches both
  // ships of seat 4, which has nothing but carriers. It alone may also aim at a squadron marker or
  // go back. A torpedo boat reaches carriers beside gun ships but is stopped by smoke, a submarine
  // is stopped by neither, and an explosion takes only ships that already have a hit.
  const Case cases[] = {
      {kGunfire, {{1, 1}, {4, 1}, {4, 2}}, true, true},
      {kTorpedoBoat, {{1, 1}, {1, 2}, {4, 1}, {4, 2}}, false, false},
      {kSubmarine, {{1, 1}, {1, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}, false, false},
      {kExplosion, {{1, 2}, {3, 2}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    Board(c.card);
    // No click is queued, so the run stops with the prompt still on the screen for the checks
    // below.
    ASSERT_EQ(Aim(), 3);
    for (int q = 1; q <= 4; ++q) {
      for (int k = 1; k <= 2; ++k) {
        const bool expected =
            std::find(c.frames.begin(), c.frames.end(), std::make_pair(q, k)) != c.frames.end();
        // The loop includes seat 2, which is in no list, so the person's own ships must stay
        // unframed.
        EXPECT_EQ(Framed(q, k), expected) << "seat " << q << " slot " << k;
      }
    }
    EXPECT_EQ(MarkerFramed(4), c.marker_4);
    EXPECT_FALSE(MarkerFramed(3));  // under smoke
    EXPECT_EQ(Pixel(526, 370) == 15, c.back);
    EXPECT_EQ(Text(68, 16, 10), "カーソルを");
    EXPECT_EQ(Text(68, 17, 8), "合わせて");
    EXPECT_EQ(Text(68, 18, 8), "左 Click");
    EXPECT_EQ(Text(66, 14, 14), "どの艦を攻撃 ?");
    EXPECT_EQ(Colour(66, 14), '6');
  }
}

TEST_F(TargetChoiceTest, GunfireClicks) {
  // Frame tops: seat 1 at y 36, the person at 144, seat 3 at 252, seat 4 at 360.
  struct Case {
    int x, y;
    int status;  // 3: ignored, still waiting
    int player, slot, ship;
  };
  // Unlike the opening pick, the row test includes both edges: y 36 and 72 count, 35 and 73 do
  // not. Slot 1 spans x 1 to 63 and the squadron marker x 503 to 521, where the slot is reported
  // as 0.
  const Case cases[] = {
      {30, 36, -1, 1, 1, 11},   {30, 35, 3, 0, 0, 0},    {30, 72, -1, 1, 1, 11},
      {30, 73, 3, 0, 0, 0},     {1, 50, -1, 1, 1, 11},   {0, 50, 3, 0, 0, 0},
      {63, 50, -1, 1, 1, 11},   {64, 50, 3, 0, 0, 0},    {100, 50, 3, 0, 0, 0},   // carrier
      {30, 160, 3, 0, 0, 0},    {30, 270, 3, 0, 0, 0},   {510, 270, 3, 0, 0, 0},  // smoke
      {100, 380, -1, 4, 2, 54}, {503, 380, -1, 4, 0, 0}, {521, 380, -1, 4, 0, 0},
      {502, 380, 3, 0, 0, 0},   {522, 380, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Board(kGunfire);
    Click(c.x, c.y);
    ASSERT_EQ(Aim(), c.status);
    if (c.status == 3) {
      EXPECT_TRUE(Framed(1, 1));
      continue;
    }
    EXPECT_EQ(result_, TargetChoice::kPlayed);
    EXPECT_EQ(S().TargetPlayer, c.player);
    EXPECT_EQ(S().TargetSlot, c.slot);
    if (c.slot == 0) {
      // The card takes 2 from the squadron's 4. No ship is hit, so TargetShip is left unchecked.
      EXPECT_EQ(S().PlayerTable[4].Squadron, 2);
      EXPECT_EQ(Text(66, 14, 14), std::string(14, ' '));
    } else {
      EXPECT_EQ(S().TargetShip, c.ship);
      EXPECT_EQ(S().ShipTable[c.ship].Hits, 1);
    }
    EXPECT_EQ(FramePixels(), 0);
    EXPECT_EQ(Pixel(526, 370), 0);
  }
}

TEST_F(TargetChoiceTest, BackFromGunfireLeavesTheCardInTheHand) {
  Board(kGunfire);
  // The row would fit seat 4, but x 600 lies to the right of its marker, which ends at 521.
  Click(600, 380);  // on the button, inside seat 4's rows
  ASSERT_EQ(Aim(), -1);
  EXPECT_EQ(result_, TargetChoice::kBack);
  EXPECT_EQ(S().CardTable[kGunfire].Holder, kPerson);
  EXPECT_EQ(S().PlayerTable[4].Squadron, 4);
  EXPECT_EQ(FramePixels(), 0);
  EXPECT_EQ(Pixel(526, 370), 0);
  for (int row : {14, 16, 17, 18})
    EXPECT_EQ(Text(65, row, 15), std::string(15, ' ')) << "row " << row;
}

TEST_F(TargetChoiceTest, ForcedCardClicks) {
  struct Case {
    int card;
    int x, y;
    int status;
    int player, slot, ship;
  };
  const Case cases[] = {
      {kTorpedoBoat, 30, 270, 3, 0, 0, 0},    // under smoke
      {kTorpedoBoat, 100, 50, -1, 1, 2, 51},  // a carrier beside a gun ship
      {kSubmarine, 30, 270, -1, 3, 1, 13},    // smoke does not hide from a submarine
      {kExplosion, 30, 50, 3, 0, 0, 0},       // no hit on NEVADA
      {kExplosion, 30, 270, 3, 0, 0, 0},      // none on 比叡 either
      {kExplosion, 100, 270, -1, 3, 2, 14},   // 金剛 in slot 2 has one
      {kExplosion, 600, 380, 3, 0, 0, 0},     // no back button for a forced card
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.card << " at " << c.x << ", " << c.y);
    Board(c.card);
    // Queued before aiming because a torpedo is rolled for inside ChooseTargetShip, as soon as the
    // click is accepted.
    T().random.Push(kMiss);
    Click(c.x, c.y);
    ASSERT_EQ(Aim(), c.status);
    if (c.status == 3) continue;
    EXPECT_EQ(result_, TargetChoice::kPlayed);
    EXPECT_EQ(S().TargetPlayer, c.player);
    EXPECT_EQ(S().TargetSlot, c.slot);
    EXPECT_EQ(S().TargetShip, c.ship);
    EXPECT_EQ(FramePixels(), 0);
  }
}

TEST_F(TargetChoiceTest, ForcedCardWithNoShipToFrameDrawsNothing) {
  Board(kSubmarine);
  for (int s : {11, 51, 13, 14, 53, 54}) {
    // Read the owner first: SetShipHolder overwrites it with 9, and the counts below would then be
    // taken from the wrong player.
    const int q = S().ShipTable[s].Holder;
    SetShipHolder(S(), s, 9);
    --S().PlayerTable[q].FleetSize;
    --S().PlayerTable[q].TypeCount[S().ShipTable[s].Type];
  }
  // Squadrons 3 and 4 still have their markers, but a submarine cannot aim at those, so the call
  // returns without waiting for a click.
  ASSERT_EQ(Aim(), -1);
  EXPECT_EQ(result_, TargetChoice::kNoTarget);
  EXPECT_EQ(Text(68, 16, 10), std::string(10, ' '));
  EXPECT_EQ(Text(66, 14, 14), std::string(14, ' '));
}

TEST_F(TargetChoiceTest, PlayChosenCardHandsEachFamilyToItsEffect) {
  struct Case {
    int card;
    std::function<void(GameState&)> set_up;
    std::function<void(const GameState&)> check;
    PlayResult result = PlayResult::kPlayed;
  };
  // The target fields hold what an earlier pick would have left, such as slot 1 for a mine. Cards
  // that act on the person's own side need no target: 95 raises the fleet from 2 ships to 3, and
  // 73 clears the mine laid in its set_up.
  const Case cases[] = {
      {kGunfire,
       [](GameState& s) {
         s.TargetPlayer = 1;
         s.TargetSlot = 1;
         s.TargetShip = 11;
       },
       [](const GameState& s) { EXPECT_EQ(s.ShipTable[11].Value, 3); }},
      {87,
       [](GameState& s) {
         s.TargetPlayer = 4;
         s.TargetSlot = 1;
       },
       [](const GameState& s) { EXPECT_EQ(s.PlayerTable[4].Mines, 1); }},
      {kTorpedoBoat,
       [](GameState& s) {
         s.TargetPlayer = 1;
         s.TargetSlot = 2;
         s.TargetShip = 51;
       },
       [](const GameState& s) {
         // The ship aimed at is recorded even though the torpedo misses and the ship stays with
         // seat 1.
         EXPECT_EQ(s.HitShip, 51);
         EXPECT_EQ(s.HitSlot, 2);
         EXPECT_EQ(s.ShipTable[51].Holder, 1);  // a miss
       }},
      {kSubmarine,
       [](GameState& s) {
         s.TargetPlayer = 3;
         s.TargetSlot = 1;
         s.TargetShip = 13;
       },
       [](const GameState& s) {
         EXPECT_EQ(s.HitShip, 13);
         EXPECT_EQ(s.HitSlot, 1);
       }},
      {95, [](GameState&) {}, [](const GameState& s) { EXPECT_EQ(s.PlayerTable[2].FleetSize, 3); }},
      {kExplosion,
       [](GameState& s) {
         s.TargetPlayer = 1;
         s.TargetShip = 51;
       },
       [](const GameState& s) { EXPECT_EQ(s.ShipTable[51].Value, 2); }},
      {73,
       [](GameState& s) {
         s.PlayerTable[2].Mines = 1;
         s.PlayerTable[2].MineLayer = 1;
       },
       [](const GameState& s) { EXPECT_EQ(s.PlayerTable[2].Mines, 0); }},
      {75, [](GameState&) {}, [](const GameState& s) { EXPECT_EQ(s.PlayerTable[2].Squadron, 4); }},
      {77, [](GameState&) {}, [](const GameState& s) { EXPECT_EQ(s.PlayerTable[2].Smoke, 1); }},
      {83, [](GameState&) {}, [](const GameState&) {}, PlayResult::kBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    Board(c.card);
    // Has to follow Board, which would otherwise throw these changes away with the old game.
    c.set_up(S());
    T().random.Push(kMiss);                    // a torpedo's roll
    T().random.Push((30 - 0.5) / kShipCount);  // a reinforcement's ship
    // Queued for every card, though only the repair card 83 is expected to answer with kBack.
    Click(600, 380);                           // the repair dialog's 戻る
    PlayResult result = PlayResult::kPlayed;
    ASSERT_EQ(T().Run([&result](Game& g) { result = PlayChosenCard(g); }), -1);
    EXPECT_EQ(result, c.result);
    c.check(S());
  }
}

}  // namespace
