// The drawings of a seat's cards on a screen that keeps a board for each seat: the desk as at
// one desk, each seat's board as its seat may see them.
#include "board/seat_views.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/buttons.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "support/seat_board_check.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

constexpr int kPlayers = 4;
constexpr int kOwner = 2;

bool SameBoard(const display::BoardSurface& a, const display::BoardSurface& b) {
  for (int row = 0; row < display::kTextRows; ++row) {
    for (int col = 0; col < display::kTextColumns; ++col) {
      const display::TextCell &x = a.CellAt(col, row), &y = b.CellAt(col, row);
      if (x.code != y.code || x.colour != y.colour || x.part != y.part) return false;
    }
  }
  const auto pa = a.GraphicsCopy(), pb = b.GraphicsCopy();
  return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
}

int CountColour(const display::BoardSurface& board, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x)
      n += board.PixelAt(x, y) == colour ? 1 : 0;
  }
  return n;
}

// The same table twice: once at one desk, once with a board for each seat.
class SeatViewsTest : public testing::Test {
 protected:
  SeatViewsTest() {
    KeepSeatBoards(seated_.game, kPlayers);
    for (TestGame* t : {&desk_, &seated_}) {
      // The owner holds 14-3 (row 37), 15-1 (row 40: no gun of type 5 afloat), a minesweeper
      // and two smoke screens; every other seat five gunfire cards.
      StateBuilder(t->state(), kPlayers)
          .Control(kOwner, 1)
          .Ships(kOwner, {12, 37})
          .Cards(kOwner, {37, 40, 73, 77, 78})
          .Cards(1, {1, 2, 3, 4, 5})
          .Cards(3, {6, 7, 8, 9, 10})
          .Cards(4, {11, 12, 13, 14, 15});
      t->state().CurrentPlayer = kOwner;
    }
  }
  void Both(const std::function<void(Game&)>& draw) {
    draw(desk_.game);
    draw(seated_.game);
  }
  GameState& State() { return seated_.state(); }
  const display::BoardSurface& Desk() const { return seated_.board(); }
  const display::BoardSurface& Seat(int v) const { return seated_.screen.SeatBoard(v); }
  void ExpectDeskAsAtOneDesk() const {
    EXPECT_TRUE(SameBoard(seated_.board(), desk_.board()));
    EXPECT_EQ(seated_.screen.CursorColumn(), desk_.screen.CursorColumn());
    EXPECT_EQ(seated_.screen.CursorRow(), desk_.screen.CursorRow());
    EXPECT_EQ(seated_.screen.TextColour(), desk_.screen.TextColour());
  }
  void ExpectNoSeatSeesHiddenCards() {
    for (int v = 1; v <= kPlayers; ++v)
      EXPECT_EQ(HiddenCardsShown(Seat(v), State(), v), "") << "seat " << v;
  }

  TestGame desk_, seated_;
};

TEST_F(SeatViewsTest, EachSeatSeesItsOwnHandAndTheOthersOnlyInAnOpenGame) {
  for (int mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE(testing::Message() << "OpenMode " << mode);
    Both([mode](Game& g) {
      g.state.OpenMode = mode;
      for (int p = 1; p <= kPlayers; ++p) {
        g.state.CurrentPlayer = p;
        DrawCardPanel(g);
      }
    });
    ExpectDeskAsAtOneDesk();
    const bool open = mode == 1 || mode == 3;
    for (int v = 1; v <= kPlayers; ++v) {
      for (int p = 1; p <= kPlayers; ++p) {
        // Slot 1 of every hand is a gunfire card: its name face up, its number face down.
        const std::string slot = Seat(v).TextAt(2, HandRow(State(), p), 2);
        EXPECT_EQ(slot, v == p || open ? "砲" : " 1") << "seat " << v << ", hand " << p;
      }
    }
  }
}

TEST_F(SeatViewsTest, TheHandListHasItsLabelsOnlyOnTheDeskAndTheOwnersBoard) {
  for (const bool for_card_choice : {true, false}) {
    SCOPED_TRACE(for_card_choice ? "card choice" : "discard");
    Both([for_card_choice](Game& g) { DrawHandButtons(g, for_card_choice); });
    ExpectDeskAsAtOneDesk();
    EXPECT_TRUE(SameBoard(Seat(kOwner), Desk()));
    for (int v = 1; v <= kPlayers; ++v) {
      if (v == kOwner) continue;
      SCOPED_TRACE(testing::Message() << "seat " << v);
      EXPECT_EQ(CountColour(Seat(v), 526, 243, 630, 390, 13), 0);
      // Every card's button alike: the one the owner cannot fire tells nothing either.
      for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(Seat(v).PixelAt(526, 218 + 25 * k), 15) << "slot " << k;
        EXPECT_EQ(Seat(v).PixelAt(627, 229 + 25 * k), 1) << "slot " << k;
      }
      EXPECT_EQ(Seat(v).PixelAt(627, 229 + 25 * 6), 0);  // no sixth card
    }
    // The desk's outline of the card that cannot be fired, as at one desk.
    if (for_card_choice) {
      EXPECT_EQ(Desk().PixelAt(627, 279), 0);
    }
    seated_.screen.DrawBox(526, 243, 630, 390, 0, true);
    desk_.screen.DrawBox(526, 243, 630, 390, 0, true);
  }
}

TEST_F(SeatViewsTest, TheCheckFindsEveryCardShownToASeatThatMayNotSeeIt) {
  Game& g = seated_.game;
  // The owner's turn in a closed game: its hand face up on the desk, hidden from seat 1.
  State().OpenMode = 2;
  DrawCardPanel(g);
  EXPECT_NE(HiddenCardsShown(Desk(), State(), 1).find("hand line"), std::string::npos);
  EXPECT_EQ(HiddenCardsShown(Desk(), State(), kOwner), "");
  ExpectNoSeatSeesHiddenCards();

  // In an open game every hand line may be seen, the labels of the hand list only by its owner.
  State().OpenMode = 1;
  DrawCardPanel(g);
  DrawHandButtons(g, true);
  EXPECT_NE(HiddenCardsShown(Desk(), State(), 1).find("hand list"), std::string::npos);
  ExpectNoSeatSeesHiddenCards();
  RemoveButton(g, 526, 243, 630, 390);

  // A card aimed from the hand may still go back to it; a forced card is played in any case.
  State().OpenMode = 0;
  DrawCardPanel(g);
  {
    const display::AudienceScope desk_only(g.screen, display::kDeskAudience);
    PrintAt(g, 68, 12, 5, CardName(g, 37));
  }
  EXPECT_NE(HiddenCardsShown(Desk(), State(), 1).find("status column"), std::string::npos);
  ExpectNoSeatSeesHiddenCards();
  SetCardHolder(State(), 91, kOwner);
  BlanksAt(g, 65, 12, 15);
  PrintAt(g, 68, 12, 5, CardName(g, 91));
  EXPECT_EQ(HiddenCardsShown(Desk(), State(), 1), "");
}

}  // namespace
