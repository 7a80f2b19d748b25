/*
 * Fires gunfire cards at ships, carriers and squadrons and checks damage, sinking, score, grudge
 * and what the board shows at each pause. Aim plays the card and sets the target, then Run carries
 * out FireGun and reports -1 at its end or 3 when a wait finds no key. The tests queue a chosen
 * number of keys to halt the effect at a given wait and inspect the board there. A hit that leaves
 * the ship afloat has two waits, a sinking has three.
 */
#include "effects/gunfire.h"

#include <gtest/gtest.h>

#include <string>

#include "board/panels.h"
#include "effects/combat_fixture.h"
#include "effects/fleet_cards.h"

namespace {

// Gunfire cards by damage.
constexpr int kDamage1 = 1;   // 11-1
constexpr int kDamage2 = 9;   // 11-2
constexpr int kDamage3 = 37;  // 14-3
constexpr int kDamage4 = 65;  // 16-4
constexpr int kSecondDamage2 = 10;
constexpr int kSquadronCard = 75;

constexpr int kTexas = 10, kNevada = 11, kKirishima = 12;
constexpr int kYamato = 49, kArkRoyal = 51, kAkagi = 53;

class GunfireTest : public CombatTest {
 protected:
  // Seat 1 fires `card` at slot s of seat 2.
  void Aim(int card, int s, int ship) {
    // Slot and ship must name the same target; slot 0 with ship 0 aims at the squadron instead.
    Play(1, card);
    S().TargetPlayer = 2;
    S().TargetSlot = s;
    S().TargetShip = ship;
  }
  void DrawBand(int p) {
    // Puts the band on the board before the shot, so a test can tell an old band from a redrawn
    // one.
    S().PanelPlayer = p;
    DrawFleetPanel(T().game);
  }
};

struct GradeCase {
  int value_before;
  int card;
  int value_after;
  const char* grade;  // nullptr: sunk
};

TEST_F(GunfireTest, EveryGradeBoundaryAndTheSinking) {
  // 大和 has Strength 9: with 5 left the report reads 小破, with 4 or 3 中破, with 2 or 1 大破, and at 0
  // or below the ship sinks. The cases step across each of these limits.
  const GradeCase cases[] = {
      {6, kDamage1, 5, "    被弾 小破　"}, {5, kDamage1, 4, "    被弾 中破　"},
      {4, kDamage1, 3, "    被弾 中破　"}, {4, kDamage2, 2, "    被弾 大破　"},
      {2, kDamage1, 1, "    被弾 大破　"}, {3, kDamage3, 0, nullptr},
      {1, kDamage4, -3, nullptr},
  };
  for (const GradeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Value " << c.value_before << ", card " << c.card);
    Reset();
    Build(4).Ships(2, {kYamato, kArkRoyal}).Cards(1, {c.card});
    S().ShipTable[kYamato].Value = c.value_before;
    S().MessageTime = 1;
    Aim(c.card, 1, kYamato);
    ASSERT_EQ(Run(FireGun), -1);
    const Ship& yamato = S().ShipTable[kYamato];
    EXPECT_EQ(yamato.Value, c.value_after);  // never corrected, even below 0
    EXPECT_EQ(yamato.Hits, 1);
    EXPECT_EQ(S().CardTable[c.card].PlayedOn, kYamato);
    if (c.grade != nullptr) {
      EXPECT_EQ(yamato.Holder, 2);
      EXPECT_EQ(S().GrudgeTable[2][1], 1);
      EXPECT_EQ(S().PlayerTable[1].Points, 0);
      EXPECT_EQ(Text(69, 14, 4), "大和");
      EXPECT_EQ(Colour(69, 14), '6');
      EXPECT_EQ(Text(65, 16, 15), c.grade);
      EXPECT_EQ(Colour(69, 16), '3');
      EXPECT_EQ(Text(0, 7, 1), "F");       // the band is redrawn with the hit's mark
      EXPECT_EQ(T().backend.NowMs(), 80);  // the wait on the label and the one on the report
    } else {
      // The firer gains the full Strength, not the damage; the grudge rises by 1 and 3.
      EXPECT_EQ(yamato.Holder, 9);
      EXPECT_EQ(S().PlayerTable[1].Points, 9);
      EXPECT_EQ(S().GrudgeTable[2][1], 4);
      EXPECT_EQ(S().PlayerTable[2].FleetSize, 1);
      EXPECT_EQ(S().PlayerTable[2].TypeCount[8], 0);
      EXPECT_EQ(S().NoticeShip, kYamato);
      // The next ship moves up into the freed first slot, at column 0.
      EXPECT_EQ(Text(0, 8, 8), "ARKROYAL");
      EXPECT_EQ(T().backend.NowMs(), 120);  // the sunk notice's own wait comes between
    }
    ExpectInvariantsAfterClose();
  }
}

TEST_F(GunfireTest, ASinkingWaitsOnceMoreAfterTheSunkNoticeBeforeTheBandIsRedrawn) {
  for (int keys : {1, 2}) {
    SCOPED_TRACE(keys);
    Reset();
    Build(4).Ships(2, {kYamato, kArkRoyal}).Cards(1, {kDamage3});
    S().ShipTable[kYamato].Value = 3;
    // Without this the name row would be blank, and the last check could not show that the old
    // band still stands.
    DrawBand(2);
    S().MessageTime = 9;
    Aim(kDamage3, 1, kYamato);
    T().backend.PushKeys(std::string(static_cast<std::size_t>(keys), 'k'));
    // The first key ends the wait on the label. With one key the run stops at the sunk notice;
    // with two the notice has been blanked, and the run stops in the third wait with the old band
    // still up.
    ASSERT_EQ(Run(FireGun), 3);
    EXPECT_EQ(S().ShipTable[kYamato].Holder, 9);
    EXPECT_EQ(Text(65, 16, 14), keys == 1 ? "    撃沈 !!   " : std::string(14, ' '));
    EXPECT_EQ(Text(0, 8, 4), "大和");  // not yet redrawn
  }
}

struct CarrierCase {
  int fleet[2];
  int slot;
  bool hit;
};

TEST_F(GunfireTest, ACarrierIsUntouchedWhileAGunShipIsAfloat) {
  // TEXAS shields ARKROYAL in the first fleet; the second holds carriers alone, so ARKROYAL can be
  // hit and drops from 3 to 2.
  const CarrierCase cases[] = {{{kTexas, kArkRoyal}, 2, false}, {{kArkRoyal, kAkagi}, 1, true}};
  for (const CarrierCase& c : cases) {
    SCOPED_TRACE(c.hit);
    Reset();
    Build(4).Ships(2, {c.fleet[0], c.fleet[1]}).Cards(1, {kDamage1});
    // An untouched carrier makes no wait: with none of the keys a wait needs, it still ends.
    S().MessageTime = 9;
    // One key for the wait on the label and one for the wait on the report.
    if (c.hit) T().backend.PushKeys("ab");
    Aim(kDamage1, c.slot, kArkRoyal);
    ASSERT_EQ(Run(FireGun), -1);
    const Ship& carrier = S().ShipTable[kArkRoyal];
    EXPECT_EQ(carrier.Value, c.hit ? 2 : 3);
    EXPECT_EQ(carrier.Hits, c.hit ? 1 : 0);
    EXPECT_EQ(S().CardTable[kDamage1].PlayedOn, c.hit ? kArkRoyal : 0);
    EXPECT_EQ(S().GrudgeTable[2][1], c.hit ? 1 : 0);
    // A spared carrier leaves no trace on the board either: no label, no report and no redrawn
    // band.
    if (!c.hit) {
      for (int row = 0; row < 24; ++row)
        EXPECT_EQ(Row(row), "") << "row " << row;
    }
    ExpectInvariantsAfterClose();
  }
}

struct DigitCase {
  int players;
  int notice_row;
  int digit_col, digit_row;   // where PrintNumber(2) starts
  bool digit_outlives_label;  // on the mark row until the band is redrawn
};

TEST_F(GunfireTest, TheDamageDigitAndTheLabelOnTheTargetsBand) {
  // Slot 3 starts at column 18 and its label at column 19. The label's seven blanks cover columns
  // 19 to 25 of the notice row. With five players the digit stands on that same row at column 25
  // and goes with the label; with four it is on row 7, below the notice row 6, and stays until the
  // band is redrawn.
  const DigitCase cases[] = {{4, 6, 21, 7, true}, {5, 5, 24, 5, false}};
  for (const DigitCase& c : cases) {
    for (int keys = 0; keys <= 2; ++keys) {
      SCOPED_TRACE(testing::Message() << c.players << " players, " << keys << " keys");
      Reset();
      Build(c.players).Ships(2, {kTexas, kNevada, kKirishima}).Cards(1, {kDamage2});
      S().MessageTime = 9;
      T().backend.PushKeys(std::string(static_cast<std::size_t>(keys), 'k'));
      Aim(kDamage2, 3, kKirishima);
      // Two waits need two keys; with fewer the run stops at the first or the second.
      EXPECT_EQ(Run(FireGun), keys < 2 ? 3 : -1);
      const std::string digit = Text(c.digit_col, c.digit_row, 3);
      if (keys == 0) {  // the first wait: label and digit shown
        EXPECT_EQ(Text(19, c.notice_row, 4), "砲撃");
        EXPECT_EQ(Colour(19, c.notice_row), '3');
        EXPECT_EQ(digit, " 2 ");
        EXPECT_EQ(Colour(c.digit_col + 1, c.digit_row), '3');
      } else if (keys == 1) {  // the second wait: the label's seven blanks are down
        EXPECT_EQ(Text(19, c.notice_row, 4), "    ");
        EXPECT_EQ(digit, c.digit_outlives_label ? " 2 " : "   ");
      } else {  // the band is redrawn
        EXPECT_EQ(digit, "   ");
        EXPECT_EQ(Text(18, MarkRow(S(), 2), 1), "F");
      }
    }
  }
}

TEST_F(GunfireTest, ASquadronIsWornDownAndThenRemoved) {
  Build(4).Ships(2, {kTexas}).Cards(2, {kSquadronCard}).Cards(1, {kDamage2, kSecondDamage2});
  Play(2, kSquadronCard);
  LaunchSquadron(T().game);
  S().MessageTime = 9;  // a squadron hit makes no wait: nothing here would end one

  // The squadron starts at 4, so this shot leaves 4 - 2 = 2 and the marker stays with its new
  // number.
  Aim(kDamage2, 0, 0);
  ASSERT_EQ(Run(FireGun), -1);
  EXPECT_EQ(S().PlayerTable[2].Squadron, 2);
  EXPECT_EQ(S().SquadronCount, 1);
  EXPECT_EQ(Text(63, 8, 2), "DD");
  EXPECT_EQ(Text(63, 9, 2), " 2");
  EXPECT_EQ(Colour(64, 9), '5');

  // The second shot brings it to 0, which must also lower SquadronCount and blank both marker
  // cells. Neither shot raises the grudge or ties its card to a ship, unlike a hit on a ship.
  Aim(kSecondDamage2, 0, 0);
  ASSERT_EQ(Run(FireGun), -1);
  EXPECT_EQ(S().PlayerTable[2].Squadron, 0);
  EXPECT_EQ(S().SquadronCount, 0);
  EXPECT_EQ(Text(63, 8, 2), "  ");
  EXPECT_EQ(Text(63, 9, 3), "   ");
  EXPECT_EQ(S().GrudgeTable[2][1], 0);
  EXPECT_EQ(S().CardTable[kDamage2].PlayedOn, 0);
  EXPECT_EQ(S().CardTable[kSecondDamage2].PlayedOn, 0);
}

TEST_F(GunfireTest, SinkShipPassesOverAShipThatIsNotAfloat) {
  Build(4).Ships(2, {kTexas});
  // Holder 9 is a ship already sunk and holder 0 one not yet dealt. SinkShip must leave both
  // alone, or seat 1 would score for a ship that no fleet holds.
  SetShipHolder(S(), kYamato, 9);
  SinkShip(T().game, kYamato, 1, SinkCause::kGunfire);
  SinkShip(T().game, kNevada, 1, SinkCause::kGunfire);  // still in the pool
  EXPECT_EQ(S().PlayerTable[1].Points, 0);
  EXPECT_EQ(S().ShipTable[kNevada].Holder, 0);
  EXPECT_TRUE(CheckInvariants(S()).empty());
}

}  // namespace
