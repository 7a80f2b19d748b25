#include "turn/card_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/seat_views.h"
#include "board/texts.h"
#include "person_turn_fixture.h"
#include "support/seat_board_check.h"

namespace {

// The person's hand before the draw: 14-3 (fires with 霧島), 15-1 (no gun of type 5 afloat),
// a minesweeper and two smoke screens. After drawing 16-2 (row 55) the slots are 37, 40, 55,
// 73, 77, 78.
const std::initializer_list<int> kHand = {37, 40, 73, 77, 78};
constexpr int kGunfire = 55;

int HandButtonY(int k) {
  return 230 + 25 * k;
}

class CardChoiceTest : public PersonTurnTest {
 protected:
  // Runs ChooseCard; returns the status the run ended with.
  int Choose() {
    return T().Run([this](Game& g) { entry_ = ChooseCard(g); });
  }
  int HandRowOfPerson() { return HandRow(S(), kPerson); }

  CloseEntry entry_ = CloseEntry::kQuiet;
};

TEST_F(CardChoiceTest, ForcedCardsWithoutATargetArePutAway) {
  struct Case {
    int card;
    int open_mode;
    std::string shown_at_slot_6;  // the hand line is not redrawn while the hand is face up
  };
  const Case cases[] = {{87, 2, "機雷-1"}, {91, 1, "      "}, {103, 2, "誘爆-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    Fresh();
    // Seats 1 and 4 are under smoke, seat 3 has no ships, and no ship carries a hit.
    Seats(4, kHand).Ships(1, {11}).Ships(4, {13});
    S().PlayerTable[1].Smoke = 1;
    S().PlayerTable[4].Smoke = 1;
    S().OpenMode = c.open_mode;
    Draws(c.card);
    ASSERT_EQ(Choose(), -1);
    EXPECT_EQ(entry_, CloseEntry::kScore);
    EXPECT_EQ(S().CardTable[c.card].Holder, 9);
    EXPECT_EQ(HandSize(S(), kPerson), 5);
    EXPECT_EQ(Text(71, 9, 4), " 87 ");
    EXPECT_EQ(Text(47, HandRowOfPerson(), 6), c.shown_at_slot_6);
    EXPECT_EQ(Text(65, 13, 15), std::string(15, ' '));
    EXPECT_EQ(Text(65, 14, 15), std::string(15, ' '));
    EXPECT_TRUE(CheckInvariants(S(), InvariantMoment::kBetweenTurns).empty());
  }
}

TEST_F(CardChoiceTest, ForcedCardsWithATargetGoToTheirPrompt) {
  struct Case {
    int card;
    int prompt_row;
    std::string prompt;
    bool framed[5];  // slot 1 of seats 1, 3 and 4
  };
  const Case cases[] = {
      {87, 13, "  誰を攻撃 ?　 ", {false, false, false, false, false}},
      {91, 14, " どの艦を攻撃 ?", {false, false, false, false, true}},
      {93, 14, " どの艦を攻撃 ?", {false, true, false, true, true}},
      {103, 14, " どの艦を攻撃 ?", {false, false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    Fresh();
    // Seats 1 and 3 are under smoke; only seat 3's ship carries a hit.
    Seats(4, kHand).Ships(1, {11}).Ships(3, {13}).Ships(4, {14});
    S().PlayerTable[1].Smoke = 1;
    S().PlayerTable[3].Smoke = 1;
    S().ShipTable[13].Hits = 1;
    Draws(c.card);
    ASSERT_EQ(Choose(), 3);
    const std::string name(S().CardTable[c.card].CardNames);
    EXPECT_EQ(Text(47, HandRowOfPerson(), 6), name);
    EXPECT_EQ(Colour(47, HandRowOfPerson()), '2');
    EXPECT_EQ(Text(68, 12, 6), name);
    EXPECT_EQ(Colour(68, 12), '5');
    EXPECT_EQ(Text(65, c.prompt_row, 15), c.prompt);
    EXPECT_EQ(Colour(67, c.prompt_row), '6');
    for (int q : {1, 3, 4})
      EXPECT_EQ(Framed(q, 1), c.framed[q]) << "seat " << q;
  }
}

TEST_F(CardChoiceTest, ForcedSubmarineWithNoFleetToAimAtIsPutAwayWithoutWaiting) {
  Seats(4, kHand);
  S().PlayerTable[1].Reinforcements = 1;  // still in the battle, but without a ship
  Draws(93);
  ASSERT_EQ(Choose(), -1);
  EXPECT_EQ(entry_, CloseEntry::kCard);  // the close puts the card away
  EXPECT_EQ(S().PlayCard, 93);
  EXPECT_EQ(FramePixels(), 0);
  EXPECT_EQ(Text(65, 14, 15), std::string(15, ' '));
  EXPECT_EQ(Text(68, 16, 10), std::string(10, ' '));
  EXPECT_EQ(Pixel(526, 370), 0);
}

TEST_F(CardChoiceTest, ForcedReinforcementIsPlayedAtOnce) {
  Seats(4, kHand).Ships(kPerson, {1, 2, 3, 4, 5}).Ships(1, {11});
  Draws(95);
  ASSERT_EQ(Choose(), -1);
  EXPECT_EQ(entry_, CloseEntry::kCard);
  EXPECT_EQ(S().PlayCard, 95);
  EXPECT_EQ(S().PlayerTable[kPerson].Reinforcements, 1);  // a full fleet banks the ship
  EXPECT_EQ(Colour(47, HandRowOfPerson()), '6');          // not marked
  for (int row = 11; row <= 18; ++row)
    EXPECT_EQ(Text(65, row, 15), std::string(15, ' ')) << "row " << row;
}

TEST_F(CardChoiceTest, ForcedMineOffersEveryOpponentNotUnderSmoke) {
  const auto prepare = [this] {
    Fresh();
    // Seat 1 is under smoke, seat 3 has no ships, seat 4 is mined already.
    Seats(4, kHand).Ships(1, {11}).Ships(4, {13});
    S().PlayerTable[1].Smoke = 1;
    S().PlayerTable[4].Mines = 1;
    S().PlayerTable[4].MineLayer = 3;
    S().ShipTable[13].Value = 4;
    Draws(87);
  };
  prepare();
  Click(550, 280);  // seat 1: no button
  ASSERT_EQ(Choose(), 3);
  EXPECT_EQ(Text(65, 13, 15), "  誰を攻撃 ?　 ");
  EXPECT_EQ(Pixel(530, 260), 0);   // seat 1
  EXPECT_EQ(Pixel(530, 302), 0);   // the person
  EXPECT_EQ(Pixel(530, 344), 15);  // seat 3, without ships
  EXPECT_EQ(Pixel(530, 386), 15);  // seat 4, mined
  EXPECT_EQ(S().TargetPlayer, 0);

  prepare();
  Click(550, 280);
  Click(550, 350);
  ASSERT_EQ(Choose(), -1);
  EXPECT_EQ(entry_, CloseEntry::kCard);
  EXPECT_EQ(S().TargetPlayer, 3);
  EXPECT_EQ(S().TargetSlot, 1);
  EXPECT_EQ(S().PlayerTable[3].Mines, 1);
  EXPECT_EQ(Text(65, 13, 15), std::string(15, ' '));
  EXPECT_EQ(Pixel(530, 386), 0);
}

TEST_F(CardChoiceTest, HandButtonEdgesAndGaps) {
  // Cards that act on the own fleet only: a click on any slot plays at once.
  struct Case {
    int x, y;
    int slot;  // 0: ignored, the prompt still waits
  };
  const Case cases[] = {
      {526, 243, 1}, {630, 265, 1}, {525, 250, 0}, {631, 250, 0}, {560, 242, 0},
      {560, 266, 0}, {560, 267, 0}, {560, 268, 2}, {560, 390, 6}, {560, 391, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Fresh();
    Seats(4, {73, 75, 77, 78, 79}).Ships(1, {11});
    S().PlayerTable[kPerson].Mines = 1;
    S().PlayerTable[kPerson].MineLayer = 1;
    Draws(80);
    Click(c.x, c.y);
    ASSERT_EQ(Choose(), c.slot == 0 ? 3 : -1);
    EXPECT_EQ(S().CardSlot, c.slot);
    if (c.slot != 0) {
      EXPECT_EQ(entry_, CloseEntry::kCard);
      EXPECT_EQ(S().PlayCard, CardInSlot(S(), kPerson, c.slot));
    }
  }
}

TEST_F(CardChoiceTest, CardsThatCannotBePlayedOnlyRedrawTheChoice) {
  Seats(4, kHand).Ships(1, {11});
  Draws(kGunfire);
  Click(560, HandButtonY(2));  // 15-1 without a type-5 gun
  Click(560, HandButtonY(4));  // the minesweeper without mines
  ASSERT_EQ(Choose(), 3);
  EXPECT_EQ(S().CardSlot, 4);
  EXPECT_EQ(Text(66, 12, 14), "どの札を使う ?");
  EXPECT_EQ(Pixel(526, 243), 15);  // the list is back
  EXPECT_EQ(Pixel(526, 268), 14);  // 15-1 as an outline
  EXPECT_EQ(Pixel(527, 269), 0);
  EXPECT_EQ(Pixel(527, 319), 1);  // the minesweeper drawn normally
  EXPECT_EQ(Pixel(526, 400), 15);
  for (int k = 1; k <= 6; ++k)
    EXPECT_NE(Colour(9 * k - 7, HandRowOfPerson()), '2') << "slot " << k;
}

TEST_F(CardChoiceTest, TheChosenGunfireCardIsMarkedAndShown) {
  struct Case {
    int players;
    bool name_marked;
  };
  for (const Case& c : {Case{4, true}, Case{5, false}}) {
    SCOPED_TRACE(c.players);
    Fresh();
    Seats(c.players, kHand).Ships(1, {11});
    Draws(kGunfire);
    Click(560, HandButtonY(3));
    ASSERT_EQ(Choose(), 3);  // waiting in the target choice
    const int hand = HandRowOfPerson();
    const int code = CodeRow(S(), kPerson);
    EXPECT_EQ(Text(19, code, 8), " 16 - 2 ");
    EXPECT_EQ(Colour(20, code), '2');
    EXPECT_EQ(Colour(25, code), '2');
    EXPECT_EQ(Colour(11, code), '6');  // slot 2 as it was
    if (c.name_marked) {
      EXPECT_EQ(Text(20, hand, 4), "砲撃");
      EXPECT_EQ(Colour(20, hand), '2');
    }
    EXPECT_EQ(Text(68, 12, 8), "砲撃  2 ");
    EXPECT_EQ(Colour(68, 12), '5');
    EXPECT_EQ(Colour(74, 12), '5');
    EXPECT_EQ(Pixel(526, 243), 0);  // the list and the discard button are gone
    EXPECT_EQ(Pixel(526, 430), 0);
  }
}

TEST_F(CardChoiceTest, BackFromTheTargetChoiceOffersAllSixCardsAgain) {
  Seats(4, kHand).Ships(1, {11}).Ships(3, {13});
  Draws(kGunfire);
  Click(560, HandButtonY(3));
  Click(600, 395);  // 戻る
  ASSERT_EQ(Choose(), 3);
  EXPECT_EQ(HandSize(S(), kPerson), 6);
  for (int k = 1; k <= 6; ++k)
    EXPECT_NE(Pixel(526, 218 + 25 * k), 0) << "slot " << k;
  EXPECT_EQ(Text(66, 12, 14), "どの札を使う ?");
  EXPECT_EQ(Colour(20, HandRowOfPerson()), '6');  // the mark is gone with the redraw
  EXPECT_EQ(FramePixels(), 0);
  EXPECT_EQ(Text(66, 14, 14), std::string(14, ' '));

  // The same card can be chosen again and fired.
  Fresh();
  Seats(4, kHand).Ships(1, {11}).Ships(3, {13});
  Draws(kGunfire);
  Click(560, HandButtonY(3));
  Click(600, 395);
  Click(560, HandButtonY(3));
  Click(30, 50);  // seat 1, slot 1
  ASSERT_EQ(Choose(), -1);
  EXPECT_EQ(entry_, CloseEntry::kCard);
  EXPECT_EQ(S().PlayCard, kGunfire);
  EXPECT_EQ(S().ShipTable[11].Hits, 1);
}

TEST_F(CardChoiceTest, BackFromTheDiscardAndRepairDialogsReturnsToTheChoice) {
  struct Case {
    const char* dialog;
    int open_y;  // the click that opens the dialog
    int back_x, back_y;
  };
  const Case cases[] = {{"discard", 415, 560, 415}, {"repair", HandButtonY(6), 522, 380}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    Fresh();
    // After the draw the repair card stands in slot 6 and a smoke screen in slot 5.
    Seats(4, {37, 40, 73, 77, 83}).Ships(1, {11});
    Draws(kGunfire);
    Click(560, c.open_y);
    Click(c.back_x, c.back_y);
    Click(560, HandButtonY(5));
    ASSERT_EQ(Choose(), -1);
    EXPECT_EQ(entry_, CloseEntry::kCard);
    EXPECT_EQ(S().PlayCard, 77);
    EXPECT_EQ(S().PlayerTable[kPerson].Smoke, 1);
    EXPECT_EQ(HandSize(S(), kPerson), 6);  // the close puts the card away
  }
}

// A person's turn on a screen with a board for each seat.
class SeatBoardsCardChoiceTest : public CardChoiceTest {
 protected:
  void FreshWithSeatBoards() {
    Fresh();
    KeepSeatBoards(G(), 4);
  }
  const display::BoardSurface& Seat(int v) { return T().screen.SeatBoard(v); }
  void ExpectNoSeatSeesHiddenCards() {
    for (int v = 1; v <= 4; ++v)
      EXPECT_EQ(HiddenCardsShown(Seat(v), S(), v), "") << "seat " << v;
  }
};

TEST_F(SeatBoardsCardChoiceTest, OnlyThePersonsBoardShowsTheListAndTheCardChosenFromIt) {
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "target choice" : "card choice");
    FreshWithSeatBoards();
    Seats(4, kHand).Ships(1, {11});
    Draws(kGunfire);
    if (chosen) Click(560, HandButtonY(3));
    ASSERT_EQ(Choose(), 3);
    // The desk shows the person's hand and list as at one desk; no other seat's board does.
    EXPECT_NE(HiddenCardsShown(T().board(), S(), 1), "");
    ExpectNoSeatSeesHiddenCards();
    const int hand = HandRowOfPerson();
    if (!chosen) {
      EXPECT_TRUE(Seat(kPerson).GraphicsCopy() == T().board().GraphicsCopy());
      continue;
    }
    EXPECT_EQ(Seat(kPerson).TextAt(68, 12, 8), "砲撃  2 ");
    EXPECT_EQ(Seat(kPerson).TextAt(20, hand, 4), "砲撃");
    EXPECT_EQ(Seat(kPerson).ColourAt(20, hand), '2');
    // The other boards mark the chosen slot by its number.
    EXPECT_EQ(Seat(1).TextAt(68, 12, 8), std::string(8, ' '));
    EXPECT_EQ(Seat(1).TextAt(20, hand, 3), " 3 ");
    EXPECT_EQ(Seat(1).ColourAt(21, hand), '2');
    EXPECT_EQ(Seat(1).ColourAt(12, hand), '6');
  }
}

TEST_F(SeatBoardsCardChoiceTest, AForcedCardIsMarkedByItsSlotOnTheOtherBoards) {
  FreshWithSeatBoards();
  Seats(4, kHand).Ships(1, {11});
  Draws(91);  // a torpedo boat, aimed at once
  ASSERT_EQ(Choose(), 3);
  const int hand = HandRowOfPerson();
  const std::string name(CardName(G(), 91));
  EXPECT_EQ(Seat(kPerson).TextAt(47, hand, 6), name);
  EXPECT_EQ(Seat(1).TextAt(47, hand, 3), " 6 ");
  EXPECT_EQ(Seat(1).ColourAt(48, hand), '2');
  // It is played whatever the target choice does, so every board names it.
  for (int v = 1; v <= 4; ++v)
    EXPECT_EQ(Seat(v).TextAt(68, 12, 6), name) << "seat " << v;
  ExpectNoSeatSeesHiddenCards();
}

}  // namespace
