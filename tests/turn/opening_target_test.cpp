/*
 * Runs PickOpeningTarget on a small fixed table and checks the screen and the state it leaves
 * behind. Each case builds a new game, queues its clicks and then calls Pick, whose status tells a
 * finished choice (-1) from a prompt still waiting (3). Mines are aimed with player buttons,
 * torpedo boats and submarines with frames on the board. With nobody to aim at, the answer is
 * player 9 and no click is needed.
 */
#include "turn/opening_target.h"

#include <gtest/gtest.h>

#include <string>

#include "board/text.h"
#include "person_turn_fixture.h"

namespace {

const std::string kBlank14(14, ' ');
const std::string kBlank15(15, ' ');

class OpeningTargetTest : public PersonTurnTest {
 protected:
  // The person's first hand holds `card`; seat 1 has NEVADA and the carrier ARKROYAL.
  StateBuilder Opening(int card) {
    // Fresh() replaces the whole game, queued clicks included, so a test must call Opening before
    // it clicks or changes the state.
    Fresh();
    StateBuilder builder = Seats(4, {card, 73, 77, 78, 79});
    builder.Ships(1, {11, 51});
    S().PlayCard = card;
    S().PickedPlayer = 0;
    return builder;
  }
  int Pick() { return T().Run(PickOpeningTarget); }
};

TEST_F(OpeningTargetTest, StatusColumnShowsWhoseCardItIs) {
  struct Case {
    int card;
    int card_cells;
    std::string card_text;  // at (68, 11)
    int prompt_col, prompt_row, prompt_cells;
    std::string prompt;
  };
  const Case cases[] = {
      {89, 9, "機雷 - 2 ", 65, 13, 15, "  誰を攻撃  ?  "},
      {91, 6, "魚雷艇", 66, 14, 14, "どの艦を攻撃 ?"},
      {93, 6, "潜水艦", 66, 14, 14, "どの艦を攻撃 ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    Opening(c.card).Ships(3, {13});
    // The text fills 13 cells, the same 13 that must be blank afterwards.
    PrintAt(G(), 65, 20, 7, "leftover text");
    ASSERT_EQ(Pick(), 3);
    EXPECT_EQ(Text(65, 20, 13), std::string(13, ' '));
    EXPECT_EQ(Text(70, 3, 6), "PLAYER");
    EXPECT_EQ(Colour(70, 3), '6');
    EXPECT_EQ(Text(72, 5, 3), " 2 ");
    EXPECT_EQ(Colour(73, 5), '4');
    EXPECT_EQ(Text(68, 11, c.card_cells), c.card_text);
    EXPECT_EQ(Colour(68, 11), '5');
    EXPECT_EQ(Text(c.prompt_col, c.prompt_row, c.prompt_cells), c.prompt);
    EXPECT_EQ(Colour(c.prompt_col + 2, c.prompt_row), '6');
  }
}

TEST_F(OpeningTargetTest, TorpedoClicksUseTheStrictRowTest) {
  // Seat 1's frames span y 36 to 72; the person's band starts at 144.
  struct Case {
    int x, y;
    int slot;  // 0: ignored
    int ship;
  };
  // Both edges lie outside the frame: y 37 to 71 counts, 36 and 72 do not. x 64 is just past slot
  // 1, and y 160 falls on the person's own band.
  const Case cases[] = {
      {30, 36, 0, 0}, {30, 37, 1, 11},  {30, 71, 1, 11},
      {30, 72, 0, 0}, {100, 50, 2, 51},  // a carrier beside a gun ship
      {64, 50, 0, 0}, {30, 160, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Opening(91);
    Click(c.x, c.y);
    ASSERT_EQ(Pick(), c.slot == 0 ? 3 : -1);
    if (c.slot == 0) {
      EXPECT_TRUE(Framed(1, 2));
      EXPECT_EQ(S().PickedPlayer, 0);
      continue;
    }
    EXPECT_EQ(S().PickedPlayer, 1);
    EXPECT_EQ(S().TargetSlot, c.slot);
    EXPECT_EQ(S().TargetShip, c.ship);
    EXPECT_EQ(FramePixels(), 0);
    EXPECT_EQ(Text(66, 14, 14), kBlank14);
  }
}

TEST_F(OpeningTargetTest, MinesGoOnlyToPlayersNotMinedYet) {
  const auto prepare = [this] {
    Opening(87);
    S().PlayerTable[3].Mines = 1;
    S().PlayerTable[3].MineLayer = kPerson;
  };
  prepare();
  Click(550, 350);  // seat 3, mined
  ASSERT_EQ(Pick(), 3);
  EXPECT_EQ(Pixel(530, 260), 15);  // seat 1
  EXPECT_EQ(Pixel(530, 302), 0);   // the person
  EXPECT_EQ(Pixel(530, 344), 0);   // seat 3
  EXPECT_EQ(Pixel(530, 386), 15);  // seat 4, without ships

  // The first run stopped inside the prompt, so this one starts from a new game. The click on seat
  // 3 is ignored and the one on seat 4 answers within the same run.
  prepare();
  Click(550, 350);
  Click(550, 390);
  ASSERT_EQ(Pick(), -1);
  EXPECT_EQ(S().PickedPlayer, 4);
  EXPECT_EQ(S().TargetSlot, 1);
  EXPECT_EQ(Text(65, 13, 15), kBlank15);
  EXPECT_EQ(Pixel(530, 260), 0);
}

TEST_F(OpeningTargetTest, NobodyToAimAtGivesPlayer9WithoutAPrompt) {
  struct Case {
    int card;
    bool others_mined;
    bool others_sunk;
  };
  // A second mine when everybody else carries mines; a torpedo boat or submarine after the
  // other fleets went down earlier in the pass.
  const Case cases[] = {{89, true, false}, {91, false, true}, {93, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    Opening(c.card);
    for (int q : {1, 3, 4}) {
      if (c.others_mined) {
        S().PlayerTable[q].Mines = 1;
        S().PlayerTable[q].MineLayer = kPerson;
      }
    }
    if (c.others_sunk) {
      for (int s : {11, 51}) {
        SetShipHolder(S(), s, 9);
        --S().PlayerTable[1].TypeCount[S().ShipTable[s].Type];
      }
      S().PlayerTable[1].FleetSize = 0;
    }
    // No click is queued, so -1 shows that nothing was waited for. The person's own two ships are
    // still afloat and do not count as targets.
    ASSERT_EQ(Pick(), -1);
    EXPECT_EQ(S().PickedPlayer, 9);
    EXPECT_EQ(Text(65, 11, 15), kBlank15);
    EXPECT_EQ(Text(65, 13, 15), kBlank15);
    EXPECT_EQ(Text(65, 14, 15), kBlank15);
    EXPECT_EQ(Pixel(530, 260), 0);
    EXPECT_EQ(FramePixels(), 0);
  }
}

}  // namespace
