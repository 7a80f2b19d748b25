/*
 * Exercises RepairShip for a person who clicks a damaged ship and for a computer that chooses by
 * itself, then checks which cards are released and what the ships regain. Fire and Explode first
 * bring about consistent damage, and Repair runs the effect and hands back its result. A click
 * that picks nothing leaves the effect waiting, which shows as status 3. The last test covers
 * ClearTargetFrames alone, on a board with every frame offered.
 */
#include "effects/repair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/buttons.h"
#include "board/messages.h"
#include "board/text.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

// Four seats; the person at seat 2 holds TEXAS, HOOD and 大和 in slots 1 to 3 and a repair card.
constexpr int kTexas = 10;
constexpr int kHood = 29;
constexpr int kYamato = 49;
constexpr int kArizona = 20;
constexpr int kValiant = 30;
constexpr int kWarspite = 31;
constexpr int kRepairCard = 83;
constexpr int kSeat = 2;
// The board has 24 rows in 432 pixels, 18 to a row, and seat 2's names are on row 8: 8 x 18 = 144.
constexpr int kFrameTop = 144;  // the top of seat 2's ship frames
constexpr int kMarkRow = 7;
constexpr int kValueRow = 9;

// Cards by damage: 1 (rows 1, 11), 2 (rows 9, 10), 3 (row 37), 4 (row 65).
constexpr int kDamage1 = 1;
constexpr int kOtherDamage1 = 11;
constexpr int kDamage2 = 9;
constexpr int kOtherDamage2 = 10;
constexpr int kDamage3 = 37;
constexpr int kDamage4 = 65;

// Everything a repair may change, to compare before and after.
std::vector<int> Snapshot(const GameState& s) {
  // Rows are walked in a fixed order, so two snapshots are equal exactly when each listed field
  // is. The board and the player table are not included, so tests check those separately.
  std::vector<int> values;
  for (int row = 1; row <= kShipCount; ++row) {
    values.insert(values.end(),
                  {s.ShipTable[row].Holder, s.ShipTable[row].Value, s.ShipTable[row].Hits});
  }
  for (int row = 1; row <= kCardCount; ++row)
    values.insert(values.end(), {s.CardTable[row].Holder, s.CardTable[row].PlayedOn});
  return values;
}

// The helpers that take a TestGame are static, so a test that loops over cases can build a fresh
// game for each one; the shorter overloads work on the fixture's own t_.
class RepairTest : public testing::Test {
 protected:
  void SetUp() override { Build(t_); }

  static void Build(TestGame& t) {
    StateBuilder(t.state(), 4)
        .Ships(1, {kArizona})
        .Ships(kSeat, {kTexas, kHood, kYamato})
        .Ships(3, {kValiant, kWarspite})
        .Cards(kSeat, {kRepairCard})
        .Control(kSeat, 1);
    // The repair is made for the current player, so seat 2 must have the turn for its own fleet to
    // be offered.
    t.state().CurrentPlayer = kSeat;
    t.state().MessageTime = 0;
    InstallClickHandler(t.game);
  }

  // A played gunfire card that struck the ship.
  static void Fire(TestGame& t, int card, int ship) {
    GameState& s = t.state();
    // A hit is recorded in several places at once: the card's holder and target, the deck count,
    // and the ship's Hits and Value. Leaving one out would give the repair a state that real play
    // does not produce.
    SetCardHolder(s, card, 9);
    s.CardTable[card].PlayedOn = ship;
    --s.DeckCount;
    ++s.ShipTable[ship].Hits;
    s.ShipTable[ship].Value -= GunfireDamage(s.CardTable[card].Code);
  }
  void Fire(int card, int ship) { Fire(t_, card, ship); }

  // A played induced explosion of the given strength that struck the ship.
  void Explode(int card, int ship, int strength) {
    GameState& s = t_.state();
    SetCardHolder(s, card, 9);
    s.CardTable[card].PlayedOn = ship;
    --s.DeckCount;
    // Unlike Fire, this leaves Hits alone, since an explosion puts no mark on the ship. The caller
    // passes the strength that belongs to the card: 1 for 103 and 104, 2 for 107.
    s.ShipTable[ship].Value -= strength;
  }

  static RepairResult Repair(TestGame& t, Chooser chooser, int expected_status = -1) {
    // When the run stops in a wait, RepairShip never returns and result keeps this initial value.
    // Callers that expect status 3 must therefore not read it.
    RepairResult result{};
    EXPECT_EQ(t.Run([&](Game& g) { result = RepairShip(g, chooser); }), expected_status);
    return result;
  }
  RepairResult PersonRepairs(int x, int y) {
    // The click is queued first, because the effect would otherwise find nothing to read and stop
    // at the prompt.
    t_.backend.PushClick(x, y);
    return Repair(t_, Chooser::kPerson);
  }

  const Ship& ShipRow(int row) { return t_.state().ShipTable[row]; }
  int PlayedOn(int card) { return t_.state().CardTable[card].PlayedOn; }
  int Pixel(int x, int y) { return t_.board().PixelAt(x, y); }
  int CountColour(int x1, int y1, int x2, int y2, int colour) {
    return t_.CountColour(x1, y1, x2, y2, colour);
  }
  std::string Text(int col, int row, int cells) { return t_.board().TextAt(col, row, cells); }

  TestGame t_;
};

TEST_F(RepairTest, TheLargestHitComesBackFirstAndTheSmallerOneNext) {
  Fire(kDamage1, kYamato);
  Fire(kDamage3, kYamato);
  // 9 - 1 - 3 = 5. The smaller hit was fired first, so giving back the 3 shows that size decides
  // and not the order of firing.
  ASSERT_EQ(ShipRow(kYamato).Value, 5);

  EXPECT_EQ(PersonRepairs(170, 160), RepairResult::kRepaired);
  EXPECT_EQ(ShipRow(kYamato).Value, 8);
  EXPECT_EQ(ShipRow(kYamato).Hits, 1);
  EXPECT_EQ(PlayedOn(kDamage3), 0);
  EXPECT_EQ(PlayedOn(kDamage1), kYamato);
  EXPECT_EQ(Text(18, kValueRow, 5), "18  8");  // the band is redrawn
  EXPECT_EQ(Text(18, kMarkRow, 1), "F");
  EXPECT_TRUE(CheckInvariants(t_.state()).empty());

  // The same click now finds the 1 as the largest hit left: 8 + 1 = 9, and with Hits at 0 the mark
  // disappears.
  EXPECT_EQ(PersonRepairs(170, 160), RepairResult::kRepaired);
  EXPECT_EQ(ShipRow(kYamato).Value, 9);
  EXPECT_EQ(ShipRow(kYamato).Hits, 0);
  EXPECT_EQ(PlayedOn(kDamage1), 0);
  EXPECT_EQ(Text(18, kMarkRow, 1), " ");
  EXPECT_EQ(CountColour(0, 0, 639, 431, 14), 0);               // no frame left
  EXPECT_EQ(t_.state().CardTable[kRepairCard].Holder, kSeat);  // put away by the turn's close
  EXPECT_TRUE(CheckInvariants(t_.state()).empty());
}

TEST_F(RepairTest, OneRepairGivesBackTheHitAndEveryExplosionOnThatShip) {
  Fire(kDamage2, kYamato);
  Explode(103, kYamato, 1);
  Explode(107, kYamato, 2);
  Fire(kOtherDamage2, kHood);
  Explode(104, kHood, 1);
  // 9 - 2 - 1 - 2 = 4: one hit and two explosions on the same ship.
  ASSERT_EQ(ShipRow(kYamato).Value, 4);

  EXPECT_EQ(PersonRepairs(170, 160), RepairResult::kRepaired);
  EXPECT_EQ(ShipRow(kYamato).Value, 9);  // 2 + 1 + 2 back
  EXPECT_EQ(ShipRow(kYamato).Hits, 0);
  EXPECT_EQ(PlayedOn(kDamage2), 0);
  EXPECT_EQ(PlayedOn(103), 0);
  EXPECT_EQ(PlayedOn(107), 0);
  // The explosion on the other ship still counts against it.
  EXPECT_EQ(ShipRow(kHood).Value, 2);
  // HOOD stays at 5 - 2 - 1 = 2, and its explosion card stays tied to it.
  EXPECT_EQ(PlayedOn(104), kHood);
  EXPECT_TRUE(CheckInvariants(t_.state()).empty());
}

TEST_F(RepairTest, TheComputerTakesBackTheLargestHitInItsFleetWhateverTheShipOrder) {
  struct Case {
    int on_first, on_last;  // the cards that struck TEXAS (slot 1) and 大和 (slot 3)
    int repaired, kept;
  };
  // The larger hit is on the last ship in one case and on the first in the other, so a choice made
  // by slot order would fail one of them.
  const Case cases[] = {{kDamage2, kDamage3, kYamato, kTexas},
                        {kDamage3, kDamage2, kTexas, kYamato}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "the 3 on ship " << c.repaired);
    TestGame t;
    Build(t);
    t.state().PlayerTable[kSeat].Control = 0;
    Fire(t, c.on_first, kTexas);
    Fire(t, c.on_last, kYamato);
    Fire(t, kDamage4, kArizona);  // another seat's larger hit is not its own
    // Read after the hits and before the repair, so it is the damaged value that must survive.
    const int kept_value = t.state().ShipTable[c.kept].Value;

    EXPECT_EQ(Repair(t, Chooser::kComputer), RepairResult::kRepaired);
    const Ship& repaired = t.state().ShipTable[c.repaired];
    // The single hit comes back whole; for 大和 that is 6 + 3 = 9.
    EXPECT_EQ(repaired.Value, repaired.Strength);
    EXPECT_EQ(repaired.Hits, 0);
    EXPECT_EQ(t.state().ShipTable[c.kept].Value, kept_value);
    EXPECT_EQ(t.state().ShipTable[c.kept].Hits, 1);
    EXPECT_EQ(t.state().CardTable[kDamage4].PlayedOn, kArizona);
    EXPECT_TRUE(CheckInvariants(t.state()).empty());
  }
}

TEST_F(RepairTest, AComputerWithoutAnyHitChangesNothing) {
  t_.state().PlayerTable[kSeat].Control = 0;
  Fire(kDamage4, kArizona);
  Fire(kDamage1, kWarspite);
  const std::vector<int> before = Snapshot(t_.state());
  // With nothing to repair the computer still gets kRepaired and not kBack, so the result alone
  // does not tell whether a ship changed. The damage on seats 1 and 3 shows that it does not reach
  // into other fleets.
  EXPECT_EQ(Repair(t_, Chooser::kComputer), RepairResult::kRepaired);
  EXPECT_EQ(Snapshot(t_.state()), before);
}

TEST_F(RepairTest, ThePersonSeesFramesOnlyAroundDamagedShipsAndTheMarksRewritten) {
  Fire(kOtherDamage1, kTexas);
  Fire(kDamage3, kYamato);
  Fire(kDamage1, kWarspite);  // another seat's damaged ship gets no frame
  // Fills the marks row with 64 letters, so the checks below can see how far the rewriting
  // reaches.
  PrintAt(t_.game, 0, kMarkRow, 7, std::string(64, 'X'));

  Repair(t_, Chooser::kPerson, 3);  // the prompt waits
  EXPECT_EQ(Text(0, kMarkRow, 19),
            "F        "
            "         F");
  EXPECT_EQ(t_.board().ColourAt(0, kMarkRow), '3');
  EXPECT_EQ(t_.board().ColourAt(18, kMarkRow), '3');
  // Blanks run through column 61, which is 43 cells from column 19; the letters at columns 62 and
  // 63 survive.
  EXPECT_EQ(Text(19, kMarkRow, 45), std::string(43, ' ') + "XX");  // 62 blanks from column 0
  EXPECT_EQ(Pixel(0, kFrameTop), 14);                              // slot 1
  EXPECT_EQ(Pixel(64, kFrameTop + 36), 14);
  EXPECT_EQ(Pixel(72, kFrameTop), 0);    // slot 2 is undamaged
  EXPECT_EQ(Pixel(144, kFrameTop), 14);  // slot 3
  EXPECT_EQ(Pixel(208, kFrameTop + 36), 14);
  // A frame spans 65 by 37 pixels. Its outline is two rows of 65 and two columns of 35 without the
  // corners, 200 pixels, so two frames give 400.
  EXPECT_EQ(CountColour(0, 0, 639, 431, 14), 2 * 2 * (65 + 35));  // two frames, nothing more

  EXPECT_EQ(Text(65, 14, 15), "どの艦を修理 ? ");
  EXPECT_EQ(Text(68, 16, 10), "カーソルを");
  EXPECT_EQ(Text(68, 17, 8), "合わせて");
  EXPECT_EQ(Text(68, 18, 8), "左 Click");
  for (int row : {14, 16, 17, 18})
    EXPECT_EQ(t_.board().ColourAt(68, row), '6') << row;
  EXPECT_EQ(Pixel(520, 370), 15);  // the wide back button
  EXPECT_EQ(Pixel(630, 404), 15);
  EXPECT_EQ(Pixel(521, 371), 1);
  EXPECT_EQ(Pixel(519, 380), 0);
  // A lower limit is enough to show that the button's caption is drawn, without fixing the shape
  // of its characters.
  EXPECT_GT(CountColour(559, 378, 590, 395, 13), 20);
}

TEST_F(RepairTest, ClicksOnTheDamagedShipTheButtonAndEverywhereElse) {
  // An ignored click leaves the prompt waiting, kRepaired ends with the ship mended, and kBack
  // ends with nothing changed.
  enum class Outcome { kIgnored, kRepaired, kBack };
  struct Case {
    int x, y;
    Outcome outcome;
  };
  // HOOD is in slot 2, whose frame covers x 72 to 136 and y 144 to 180. The rows count with both
  // edges, but the columns without them, so 73 to 135 is accepted. The button takes its edges in
  // both directions: x 520 to 630 and y 370 to 404. The pairs of cases sit on either side of these
  // limits.
  const Case cases[] = {
      {30, 160, Outcome::kIgnored},    // TEXAS has no hit
      {100, 270, Outcome::kIgnored},   // seat 3's band, over its damaged WARSPITE
      {300, 160, Outcome::kIgnored},   // beyond the fleet
      {580, 300, Outcome::kIgnored},   // the status column
      {100, 143, Outcome::kIgnored},   // the wide row test
      {100, 144, Outcome::kRepaired},  //
      {100, 180, Outcome::kRepaired},  //
      {100, 181, Outcome::kIgnored},   //
      {72, 160, Outcome::kIgnored},    // the column test
      {73, 160, Outcome::kRepaired},   //
      {135, 160, Outcome::kRepaired},  //
      {136, 160, Outcome::kIgnored},   //
      {520, 380, Outcome::kBack},      // the back button
      {519, 380, Outcome::kIgnored},   //
      {630, 380, Outcome::kBack},      //
      {631, 380, Outcome::kIgnored},   //
      {560, 370, Outcome::kBack},      //
      {560, 404, Outcome::kBack},      //
      {560, 369, Outcome::kIgnored},   //
      {560, 405, Outcome::kIgnored},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
    TestGame t;
    Build(t);
    Fire(t, kOtherDamage1, kHood);
    Fire(t, kDamage1, kWarspite);
    const std::vector<int> before = Snapshot(t.state());
    t.backend.PushClick(c.x, c.y);
    switch (c.outcome) {
      case Outcome::kIgnored:
        Repair(t, Chooser::kPerson, 3);
        EXPECT_EQ(Snapshot(t.state()), before);
        break;
      case Outcome::kRepaired:
        EXPECT_EQ(Repair(t, Chooser::kPerson), RepairResult::kRepaired);
        EXPECT_EQ(t.state().ShipTable[kHood].Hits, 0);
        // The damaged ship of seat 3 must not be mended along with the chosen one.
        EXPECT_EQ(t.state().ShipTable[kWarspite].Hits, 1);
        break;
      case Outcome::kBack:
        EXPECT_EQ(Repair(t, Chooser::kPerson), RepairResult::kBack);
        EXPECT_EQ(Snapshot(t.state()), before);
        break;
    }
  }
}

TEST_F(RepairTest, BackLeavesTheCardAndEveryValueAndClearsThePrompt) {
  Fire(kDamage3, kYamato);
  // Adds an explosion to the hit, so the snapshot would show either kind of card being released by
  // mistake.
  Explode(103, kYamato, 1);
  const std::vector<int> before = Snapshot(t_.state());
  EXPECT_EQ(PersonRepairs(560, 390), RepairResult::kBack);
  EXPECT_EQ(Snapshot(t_.state()), before);
  EXPECT_EQ(t_.state().CardTable[kRepairCard].Holder, kSeat);
  EXPECT_EQ(CountColour(0, 0, 639, 431, 14), 0);
  // The button covers x 520 to 630 and y 370 to 404, 111 by 35 pixels, and each of them must be
  // background again.
  EXPECT_EQ(CountColour(520, 370, 630, 404, 0), 111 * 35);
  EXPECT_EQ(Text(65, 14, 15), std::string(15, ' '));
  for (int row = 16; row <= 18; ++row)
    EXPECT_EQ(Text(65, row, 15), std::string(15, ' ')) << row;
  EXPECT_EQ(Text(18, kMarkRow, 1), "F");  // the marks row shows what the band showed
  EXPECT_TRUE(CheckInvariants(t_.state()).empty());
}

TEST(ClearTargetFramesTest, WithdrawsEveryFrameTheBackButtonAndTheInstruction) {
  TestGame t;
  StateBuilder(t.state(), 6);
  Game& g = t.game;
  // A coloured area around the button makes the edges of the erasure visible: the pixels just
  // outside it must still be 5 afterwards.
  g.screen.DrawBox(505, 360, 639, 420, 5, true);
  DrawWideBackButton(g);
  // Offers a frame at all seven slots of all six seats, plus each seat's marker frame, so that one
  // left behind anywhere shows up in the count of colour 14.
  for (int q = 1; q <= 6; ++q) {
    for (int k = 1; k <= 7; ++k)
      OfferShipFrame(g, q, k);
    OfferMarkerFrame(g, q);
  }
  for (int row = 16; row <= 18; ++row)
    PrintAt(g, 65, row, 6, std::string(15, 'X'));

  ClearTargetFrames(g);
  const display::BoardSurface& board = t.board();
  int offered = 0;
  int cleared = 0;
  for (int y = 0; y < 432; ++y) {
    for (int x = 0; x < 640; ++x) {
      offered += board.PixelAt(x, y) == 14 ? 1 : 0;
      // Counts background pixels inside the button's bounds alone, since the coloured area outside
      // must not be erased.
      const bool in_button = 520 <= x && x <= 630 && 370 <= y && y <= 404;
      cleared += in_button && board.PixelAt(x, y) == 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(offered, 0);
  EXPECT_EQ(cleared, 111 * 35);
  EXPECT_EQ(board.PixelAt(519, 380), 5);
  EXPECT_EQ(board.PixelAt(631, 380), 5);
  EXPECT_EQ(board.PixelAt(560, 369), 5);
  EXPECT_EQ(board.PixelAt(560, 405), 5);
  // The instruction starts at column 68, so the letters at columns 65 to 67 stay and the twelve
  // cells from 68 to 79 are blanked.
  for (int row = 16; row <= 18; ++row)
    EXPECT_EQ(board.TextAt(65, row, 15), "XXX" + std::string(12, ' ')) << row;
}

}  // namespace
