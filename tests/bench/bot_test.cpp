// The bot players of the network benchmark: what they read off a board is what the game
// offers, their clicks land where the game takes them, their rule moves a turn on, and a room
// of them plays a whole game over loopback and stops by itself.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <thread>

#include "board/buttons.h"
#include "board/panels.h"
#include "bot/board_reading.h"
#include "bot/bot_client.h"
#include "bot/bot_rule.h"
#include "server/server_fixture.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

using bot::ButtonShape;

// Ships for every seat of `players`, each fleet drawn with its label, as a battle start draws
// them: seat p holds ships 3p - 2 to 3p.
void DealAndDraw(TestGame& t, int players) {
  StateBuilder builder(t.state(), players);
  for (int p = 1; p <= players; ++p)
    builder.Ships(p, {3 * p - 2, 3 * p - 1, 3 * p});
  for (int p = 1; p <= players; ++p) {
    // DrawFleetPanel takes the seat to draw from PanelPlayer, so it is set before each call.
    t.state().PanelPlayer = p;
    DrawFleetPanel(t.game);
    DrawPlayerLabel(t.game, p);
  }
}

TEST(BotBoardReading, FramedShipsAreFoundWithTheirBandValueAndAClickTheGameTakes) {
  for (const int players : {4, 5, 6, 8}) {
    SCOPED_TRACE(testing::Message() << players << " players");
    TestGame t;
    DealAndDraw(t, players);
    // ShipTable holds three entries a seat, with slot k of seat q at 3q - 3 + k: for 4 players
    // this is entry 12. The panel was drawn before the change, so it has to be drawn again for the
    // bot to see the damage.
    t.state().ShipTable[3 * players].Value = 1;  // the last seat's third ship, damaged
    t.state().PanelPlayer = players;
    DrawFleetPanel(t.game);
    // The step makes the loop visit just seat 2 and the last seat: 2 and 4 for four players, 2 and
    // 8 for eight. Two seats with three ships each, and one marker, give the 7 frames expected
    // below.
    for (int q = 2; q <= players; q += players - 2)
      for (int k = 1; k <= 3; ++k)
        OfferShipFrame(t.game, q, k);
    OfferMarkerFrame(t.game, 1);
    DrawBackButton(t.game);
    const bot::Offer offer = bot::ReadOffer(t.board());
    ASSERT_EQ(offer.frames.size(), 7u);
    ASSERT_EQ(offer.buttons.size(), 1u);
    EXPECT_EQ(offer.buttons[0].shape, ButtonShape::kOther);
    for (const bot::Frame& frame : offer.frames) {
      if (frame.marker) {
        EXPECT_EQ(frame.seat, 1);
        continue;
      }
      const int q = frame.seat;
      ASSERT_TRUE(q == 2 || q == players) << q;
      // The centre of the box the bot read goes back through the game's own hit tests, which name
      // the ship to compare with. An error in the reading thus shows as a wrong slot or a wrong
      // value.
      EXPECT_TRUE(InFrameRowsStrict(t.game, q, frame.box.CentreY()));
      const int k = FrameSlotAt(t.game, q, frame.box.CentreX());
      ASSERT_GE(k, 1);
      EXPECT_EQ(frame.value, t.state().ShipTable[3 * q - 3 + k].Value);
      EXPECT_EQ(frame.strength, t.state().ShipTable[3 * q - 3 + k].Strength);
    }
    // The rule takes the damaged ship, the lowest Value on the board.
    bot::Rule rule(1);
    // The second argument is the bot's own seat. As seat 1 it has only ships of other seats before
    // it here.
    const std::optional<bot::Click> click = rule.Choose(offer, 1);
    ASSERT_TRUE(click);
    EXPECT_EQ(FrameSlotAt(t.game, players, click->x), 3);
    EXPECT_TRUE(InFrameRowsStrict(t.game, players, click->y));
  }
}

TEST(BotBoardReading, ButtonsOfTheStatusColumnAreFoundByShapeAndTakenAtTheirCentres) {
  TestGame t;
  DealAndDraw(t, 4);
  // Gun type 4 afloat, none of type 5: card 40 (15-1) is an outline the bot must not take.
  StateBuilder(t.state(), 4).Ships(1, {12}).Cards(1, {20, 40, 73});
  t.state().CurrentPlayer = 1;
  DrawHandButtons(t.game, true);
  DrawButton(t.game, 526, 400, 630, 430, "X", 538, 406);
  bot::Offer offer = bot::ReadOffer(t.board());
  // Two hand buttons and the button "X": the outline in slot 2 must not be counted, which is why
  // the slots expected below are 1 and 3.
  ASSERT_EQ(offer.buttons.size(), 3u);
  EXPECT_TRUE(offer.frames.empty());
  const int slots[] = {1, 3};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(offer.buttons[i].shape, ButtonShape::kHand);
    EXPECT_EQ(HandButtonAt(t.game, offer.buttons[i].box.CentreX(), offer.buttons[i].box.CentreY()),
              slots[i]);
  }
  EXPECT_EQ(offer.buttons[2].shape, ButtonShape::kOther);

  // Clears the button area first; buttons left from the last prompt would be read along with the
  // new ones.
  RemoveButton(t.game, 520, 218, 639, 431);
  DrawYesNoButtons(t.game);
  offer = bot::ReadOffer(t.board());
  ASSERT_EQ(offer.buttons.size(), 2u);
  EXPECT_EQ(offer.buttons[0].shape, ButtonShape::kYes);
  EXPECT_EQ(offer.buttons[1].shape, ButtonShape::kNo);
  bot::Rule rule(1);
  // Faced with Yes and No, the rule answers No, and the game's own test must agree that the click
  // lands there.
  const std::optional<bot::Click> no = rule.Choose(offer, 1);
  ASSERT_TRUE(no);
  EXPECT_TRUE(OnNoButton(no->x, no->y));

  RemoveButton(t.game, 520, 218, 639, 431);
  PlayerOffer players;
  players.offered[2] = players.offered[4] = true;
  DrawPlayerButtons(t.game, players);
  offer = bot::ReadOffer(t.board());
  ASSERT_EQ(offer.buttons.size(), 2u);
  for (const bot::Button& button : offer.buttons) {
    EXPECT_EQ(button.shape, ButtonShape::kPlayer);
    // Either order of the two buttons passes, but each centre must belong to a seat that was
    // offered.
    const int q = PlayerButtonAt(t.game, players, button.box.CentreX(), button.box.CentreY());
    EXPECT_TRUE(q == 2 || q == 4) << q;
  }
}

TEST(BotBoardReading, TheSeatPlayingAndTheGamesEndAreReadFromTheStatusColumn) {
  display::BoardSurface board;
  // A board without the heading and the number reads as seat 0, which is no seat.
  EXPECT_EQ(bot::SeatPlaying(board), 0);
  board.PutRun(70, 3, "PLAYER", 6);
  board.PutRun(72, 5, " 7 ", 4);
  EXPECT_EQ(bot::SeatPlaying(board), 7);
  // A seat being shown is not enough to ask for a replay; the VICTORY line put next makes the
  // difference.
  EXPECT_FALSE(bot::AsksReplay(board));
  board.PutRun(67, 6, " 7  VICTORY", 5);
  EXPECT_TRUE(bot::AsksReplay(board));
}

bot::Button HandButton(int k) {
  // Slots are 25 pixels apart and 22 high: slot 1 spans 243 to 265, with its centre at 254.
  return {{526, 218 + 25 * k, 630, 240 + 25 * k}, ButtonShape::kHand};
}
const bot::Button kBottom{{526, 400, 630, 430}, ButtonShape::kOther};
const bot::Button kBack{{526, 370, 630, 404}, ButtonShape::kOther};

bot::Frame FrameAt(int seat, int slot, int value, int strength, bool marker = false) {
  // Seats are 54 pixels apart and slots 72, both counted from 1. Seat 2, slot 3 gives a box from
  // 144, 54 to 208, 90. A marker stands at a fixed place right of the ships, so its slot is
  // ignored.
  const int top = 54 * seat - 54;
  bot::Frame frame;
  frame.box = marker ? bot::Box{503, top, 521, top + 36}
                     : bot::Box{72 * slot - 72, top, 72 * slot - 8, top + 36};
  frame.seat = seat;
  frame.value = value;
  frame.strength = strength;
  frame.marker = marker;
  return frame;
}

TEST(BotRule, FramesOfOtherSeatsFirstTheWeakestShipThenTheStrongest) {
  struct Case {
    const char* what;
    std::vector<bot::Frame> frames;
    int chosen;  // index into frames
  };
  // The order tried is other seats before the bot's own, then low value, then high strength, with
  // markers last. In the second case both values are 4, so strength 7 beats 4; in the fifth a ship
  // of value 8 still beats a marker of value 1.
  const Case cases[] = {
      {"lowest value", {FrameAt(2, 1, 5, 5), FrameAt(3, 2, 2, 6), FrameAt(4, 1, 3, 3)}, 1},
      {"equal values: the strongest", {FrameAt(2, 1, 4, 4), FrameAt(3, 2, 4, 7)}, 1},
      {"its own band only when nothing else", {FrameAt(1, 1, 1, 5), FrameAt(2, 1, 6, 6)}, 1},
      {"its own ships to repair", {FrameAt(1, 1, 5, 5), FrameAt(1, 3, 2, 6)}, 1},
      {"a marker after every ship", {FrameAt(2, 0, 1, 1, true), FrameAt(2, 4, 8, 8)}, 1},
      {"a marker alone", {FrameAt(5, 0, 3, 3, true)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bot::Offer offer;
    offer.frames = c.frames;
    // The back button is there in each case, so the rule must also prefer a frame to going back.
    offer.buttons = {kBack};
    bot::Rule rule(7);
    const std::optional<bot::Click> click = rule.Choose(offer, 1);
    ASSERT_TRUE(click);
    const bot::Box& box = c.frames[static_cast<std::size_t>(c.chosen)].box;
    EXPECT_EQ(*click, (bot::Click{box.CentreX(), box.CentreY()}));
  }
}

// The rule remembers its clicks within a turn, so the order of these calls is the test: each
// Choose stands for the next prompt the game would show after the last click.
TEST(BotRule, ACardThatLeadsNowhereIsNotChosenAgainAndAtLastTheCardIsDiscarded) {
  bot::Rule rule(3);
  bot::Offer choice;
  choice.buttons = {HandButton(1), HandButton(2), kBottom};
  bot::Offer back_only;
  back_only.buttons = {kBack};
  // Undoes HandButton by whole division: a click at 254 gives 36 / 25 = 1, one at 279 gives 61 /
  // 25 = 2. The button under the list, at 415, gives 7, so a slot of at most 2 below proves that a
  // card was clicked.
  auto slot_of = [](const bot::Click& click) { return (click.y - 218) / 25; };

  const std::optional<bot::Click> first = rule.Choose(choice, 1);
  ASSERT_TRUE(first);
  const int dead = slot_of(*first);
  // Its target prompt offers nothing but the way back.
  EXPECT_EQ(rule.Choose(back_only, 1), (bot::Click{kBack.box.CentreX(), kBack.box.CentreY()}));
  const std::optional<bot::Click> second = rule.Choose(choice, 1);
  ASSERT_TRUE(second);
  EXPECT_NE(slot_of(*second), dead);
  // This one brings the list straight back: every card has led nowhere, so the button under
  // the list, and then a card of the list it opens.
  const std::optional<bot::Click> third = rule.Choose(choice, 1);
  EXPECT_EQ(third, (bot::Click{kBottom.box.CentreX(), kBottom.box.CentreY()}));
  // The same offer now stands for the discard list, where the cards that led nowhere may be chosen
  // again.
  const std::optional<bot::Click> discard = rule.Choose(choice, 1);
  ASSERT_TRUE(discard);
  EXPECT_GE(slot_of(*discard), 1);
  EXPECT_LE(slot_of(*discard), 2);
  // The next turn starts afresh.
  rule.NewTurn();
  const std::optional<bot::Click> fresh = rule.Choose(choice, 1);
  ASSERT_TRUE(fresh);
  EXPECT_LE(slot_of(*fresh), 2);
}

TEST(BotRule, APromptItCannotReadGetsTheOfferedPlacesThenClicksOnTheBoard) {
  bot::Rule rule(5);
  bot::Offer nothing;
  // With nothing to click Choose gives no answer, and the caller has to turn to Fallback.
  EXPECT_FALSE(rule.Choose(nothing, 1));
  bot::Offer offer;
  offer.frames = {FrameAt(2, 1, 3, 3)};
  offer.buttons = {kBack};
  // Attempts count from 1 and go through the offered places, frames before buttons.
  EXPECT_EQ(rule.Fallback(offer, 1),
            (bot::Click{offer.frames[0].box.CentreX(), offer.frames[0].box.CentreY()}));
  EXPECT_EQ(rule.Fallback(offer, 2), (bot::Click{kBack.box.CentreX(), kBack.box.CentreY()}));
  // Past the two offered places, the clicks must still fall inside the board of 640 by 432.
  for (int attempt = 3; attempt < 200; ++attempt) {
    const bot::Click click = rule.Fallback(offer, attempt);
    ASSERT_TRUE(click.x >= 0 && click.x < 640 && click.y >= 0 && click.y < 432) << attempt;
  }
}

// Runs one room of bots against `server` until it is done; its figures.
bot::BotTotals PlayRoom(const ServerUnderTest& server, std::chrono::seconds limit) {
  bot::BotSettings settings;
  settings.port = server.Port();
  settings.think_ms = 20;
  settings.click_gap_ms = 0;
  // The deadline is a point in time, so the limit counts from here and includes the room's start.
  settings.deadline = std::chrono::steady_clock::now() + limit;
  boost::asio::io_context io;
  bot::Totals totals;
  bot::StartBotRoom(io, settings, totals);
  // Two threads run the same io_context, so handlers of the room may run at the same time. Both
  // calls return once no work is left, which means that a room that did not stop by itself would
  // hang the test here.
  std::thread other([&io] { io.run(); });
  io.run();
  other.join();
  // Read after both threads are done, so no handler can still add to the figures.
  return totals.Take();
}

TEST(BotRoom, FourBotsAndFourComputersPlayAWholeGameOverLoopback) {
  Options options;
  options.seed = 20261219;
  // Bots that answer at once click faster than a person; the server's rate is raised for them.
  server::Settings settings = TestSettings();
  settings.limits.messages_per_second = 100'000;
  settings.limits.message_burst = 100'000;
  ServerUnderTest server(settings, RunnerWith(options));
  const auto started = std::chrono::steady_clock::now();
  const bot::BotTotals room = PlayRoom(server, std::chrono::seconds(240));
  // Ten seconds above the room's own limit, to leave time for closing down.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(250));
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(room.faults.empty()) << room.faults.front();
  EXPECT_EQ(room.rooms_started, 1);
  ASSERT_EQ(room.rooms_ended, 1) << room.clicks << " clicks, " << room.retries << " retries";
  EXPECT_GT(room.click_to_board_ms.size(), 50u);
  // Stops the test before the index below when no game was recorded. With a single room, the bytes
  // of its one game must equal the total.
  ASSERT_EQ(room.game_bytes.size(), 1u);
  EXPECT_EQ(room.game_bytes[0], room.bytes);
  EXPECT_TRUE(server.server->RoomIds().empty() || !server.OnlyRoom());
}

TEST(BotRoom, ARoomOfBotsStopsByItselfAtItsDeadline) {
  server::Settings settings = TestSettings();
  settings.limits.messages_per_second = 100'000;
  settings.limits.message_burst = 100'000;
  ServerUnderTest server(settings);
  const auto started = std::chrono::steady_clock::now();
  // The limit of 3 seconds is meant to pass before the game is over. The room must then count as
  // cut and not as ended, and the cut must not be listed as a fault.
  const bot::BotTotals room = PlayRoom(server, std::chrono::seconds(3));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(room.rooms_cut, 1);
  EXPECT_EQ(room.rooms_ended, 0);
  EXPECT_TRUE(room.faults.empty()) << room.faults.front();
  // Shows that the bots were playing when the deadline came, and not merely waiting for it.
  EXPECT_GT(room.clicks, 0u);
}

}  // namespace
