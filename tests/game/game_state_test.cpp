/*
 * Builds one consistent five-player position, spoils it one way at a time, and compares the
 * complete list of messages from CheckInvariants with the expected one. The remaining tests cover
 * the layout values derived from the player count and the lookups of ships and cards by holder.
 * Holders are changed through SetShipHolder and SetCardHolder, which keep the index of held rows
 * in step with the tables. Those setters leave FleetSize, TypeCount and DeckCount alone, so a test
 * that moves a ship or card must adjust these itself.
 */
#include "game/game_state.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Deals a ship at full strength and raises both fleet counts, so the state stays consistent after
// the call. The tables must already be loaded, because Strength and Type are read from the row.
// Nothing is subtracted from a former holder, so the ship has to come from the pool.
void GiveShip(GameState& state, int player, int ship_row) {
  SetShipHolder(state, ship_row, player);
  Ship& ship = state.ShipTable[ship_row];
  ship.Value = ship.Strength;
  ++state.PlayerTable[player].FleetSize;
  ++state.PlayerTable[player].TypeCount[ship.Type];
}

// Five players between turns: player p holds ships p, p+10, ..., p+40 and cards 5p-4..5p;
// card 30 has hit ship 12, ship 50 is sunk, player 3 has a squadron and player 4 is mined.
GameState ConsistentState() {
  GameState state;
  // Comes before any dealing, since GiveShip copies Strength into Value and counts by Type.
  LoadTables(state);
  state.PlayerCount = 5;
  SetLayoutValues(state);
  for (int player = 1; player <= 5; ++player) {
    // For player 2 this takes rows 2, 12, 22, 32 and 42. The bound of 45 gives every seat five
    // ships and leaves rows 46 to 54 undealt.
    for (int ship = player; ship <= 45; ship += 10)
      GiveShip(state, player, ship);
    // Player 2 gets cards 6 to 10, and the five hands together use up rows 1 to 25.
    for (int card = 5 * player - 4; card <= 5 * player; ++card) {
      SetCardHolder(state, card, player);
    }
  }
  // Holder 9 takes a card out of both deck and hands, and a ship out of both pool and fleets. The
  // played card still names its target, which is why ship 12 must show one hit.
  SetCardHolder(state, 30, 9);
  state.CardTable[30].PlayedOn = 12;
  state.ShipTable[12].Hits = 1;
  state.ShipTable[12].Value -= 2;
  SetShipHolder(state, 50, 9);
  // 25 cards are in hands and one is put away, so 82 of the 108 remain in the deck.
  state.DeckCount = 108 - 25 - 1;
  state.PlayerTable[3].Squadron = 2;
  // Counts the players whose Squadron is above 0, not the sum of the values: one player with
  // Squadron 2 makes 1.
  state.SquadronCount = 1;
  state.PlayerTable[4].Mines = 1;
  // Mines above 0 need a layer; without one the check reports the seat.
  state.PlayerTable[4].MineLayer = 2;
  for (int ship = 4; ship <= 44; ship += 10)
    state.ShipTable[ship].Value -= 1;  // each ship of the mined seat lost the mine
  return state;
}

TEST(CheckInvariants, ConsistentStatePasses) {
  // The same state has to pass at the strictest moment, during a turn, and when no moment is
  // given.
  const GameState state = ConsistentState();
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kBetweenTurns), Strings{});
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kDuringTurn), Strings{});
  EXPECT_EQ(CheckInvariants(state), Strings{});
}

// One way to spoil the consistent state. The expected list is compared whole and in order, so a
// corruption that sets off an additional message fails its case just as a missing one does.
struct Corruption {
  const char* what;
  std::function<void(GameState&)> corrupt;
  InvariantMoment moment;
  Strings expected;
};

TEST(CheckInvariants, ReportsEachCorruptionByName) {
  const Corruption cases[] = {
      {"fleet size",
       [](GameState& s) { s.PlayerTable[3].FleetSize = 4; },
       InvariantMoment::kAny,
       {"FleetSize of player 3 is 4 but 5 ships are held"}},
      {"type count",
       [](GameState& s) { s.PlayerTable[2].TypeCount[4] = 3; },
       InvariantMoment::kAny,
       {"TypeCount 4 of player 2 is 3 but 2 ships of Type 4 are held"}},
      {"deck count",
       [](GameState& s) { s.DeckCount = 83; },
       InvariantMoment::kAny,
       {"DeckCount is 83 but 82 cards are in the deck"}},
      {"value below 1",
       [](GameState& s) { s.ShipTable[11].Value = 0; },
       InvariantMoment::kAny,
       {"Value of afloat ship 11 is 0, not from 1 to its Strength 5"}},
      {"value above strength",
       [](GameState& s) { s.ShipTable[35].Value = 9; },
       InvariantMoment::kAny,
       {"Value of afloat ship 35 is 9, not from 1 to its Strength 8"}},
      {"fleet of eight",
       [](GameState& s) {
         // Dealing through GiveShip keeps FleetSize and TypeCount right, so 5 + 3 = 8 ships break
         // only the limit of 7.
         for (int ship = 46; ship <= 48; ++ship)
           GiveShip(s, 5, ship);
       },
       InvariantMoment::kAny,
       {"FleetSize of player 5 is 8, more than 7"}},
      {"squadron count",
       [](GameState& s) { s.SquadronCount = 0; },
       InvariantMoment::kAny,
       {"SquadronCount is 0 but the Squadron of 1 players is above 0"}},
      {"a ship that has not lost its seat's mines",
       [](GameState& s) { s.ShipTable[24].Value = 6; },
       InvariantMoment::kBetweenTurns,
       {"Value of ship 24 is 6, more than its Strength 6 less the Mines 1 of player 4"}},
      {"mines not yet taken from every ship, in the middle of a laying",
       [](GameState& s) { s.ShipTable[24].Value = 6; },
       InvariantMoment::kAny,
       {}},
      // The fixture's pool holds 28 ships, and its 8 reinforcement cards are all to come.
      {"more reinforcements to come than ships in the pool",
       [](GameState& s) { s.PlayerTable[3].Reinforcements = 21; },
       InvariantMoment::kBetweenTurns,
       {"Reinforcements 21 and reinforcement cards to come 8 need more than the 28 ships in the "
        "pool"}},
      {"as many reinforcements to come as ships in the pool",
       [](GameState& s) { s.PlayerTable[3].Reinforcements = 20; },
       InvariantMoment::kBetweenTurns,
       {}},
      {"a reinforcement in play, its ship dealt before its card is put away",
       [](GameState& s) { s.PlayerTable[3].Reinforcements = 21; },
       InvariantMoment::kAny,
       {}},
      {"mines without layer",
       [](GameState& s) { s.PlayerTable[1].Mines = 2; },
       InvariantMoment::kAny,
       {"Mines of player 1 is 2 but there is no MineLayer"}},
      {"hits without card",
       [](GameState& s) { s.ShipTable[12].Hits = 0; },
       InvariantMoment::kAny,
       {"Hits of ship 12 is 0 but 1 played gunfire cards are on it"}},
      {"hit moved to another ship",
       [](GameState& s) { s.CardTable[30].PlayedOn = 13; },
       InvariantMoment::kAny,
       {"Hits of ship 12 is 1 but 0 played gunfire cards are on it",
        "Hits of ship 13 is 0 but 1 played gunfire cards are on it"}},
      {"ship holder code",
       [](GameState& s) { s.ShipTable[50].Holder = 10; },
       InvariantMoment::kAny,
       {"Holder of ship 50 is 10, not 0, 9 or a seat from 1 to 5"}},
      {"card held by an empty seat",
       [](GameState& s) {
         // The card leaves the deck, so DeckCount falls to 81 with it; otherwise a second message
         // about the deck would appear. Seat 6 is invalid because only five play.
         SetCardHolder(s, 108, 6);
         --s.DeckCount;
       },
       InvariantMoment::kAny,
       {"Holder of card 108 is 6, not 0, 9 or a seat from 1 to 5"}},
      {"short hand between turns",
       [](GameState& s) {
         // Card 6 goes back to the deck, which leaves player 2 with cards 7 to 10 and the deck
         // with 83.
         SetCardHolder(s, 6, 0);
         ++s.DeckCount;
       },
       InvariantMoment::kBetweenTurns,
       {"Hand of player 2 holds 4 cards between turns, not 5"}},
      {"forced card between turns",
       [](GameState& s) {
         // One card is put away and one drawn, so the hand stays at five and only the forced card
         // is reported. The deck loses just card 100.
         SetCardHolder(s, 6, 9);
         SetCardHolder(s, 100, 2);
         --s.DeckCount;
       },
       InvariantMoment::kBetweenTurns,
       {"Hand of player 2 holds forced card 100 between turns"}},
      {"seven cards during a turn",
       [](GameState& s) {
         // Two cards on top of the usual five make seven, one above what a turn allows. Both come
         // from the deck, so its count falls by two.
         SetCardHolder(s, 100, 2);
         SetCardHolder(s, 101, 2);
         s.DeckCount -= 2;
       },
       InvariantMoment::kDuringTurn,
       {"Hand of player 2 holds 7 cards, more than 6"}},
  };
  for (const Corruption& c : cases) {
    // Every case starts from a newly built state, so no corruption carries over into the next.
    GameState state = ConsistentState();
    c.corrupt(state);
    EXPECT_EQ(CheckInvariants(state, c.moment), c.expected) << c.what;
  }
}

// These cases push single values out of range. Rows that are not in play are checked as well:
// player 8 has no seat in this game, card 40 is in the deck and ship 47 is in the pool.
// CurrentPlayer is measured against the five players of this game, so 6 is already too high.
TEST(CheckInvariants, ReportsEachValueOutsideItsRangeByName) {
  const Corruption cases[] = {
      {"smoke",
       [](GameState& s) { s.PlayerTable[2].Smoke = 2; },
       InvariantMoment::kAny,
       {"Smoke of player 2 is 2, not from 0 to 1"}},
      {"squadron",
       [](GameState& s) { s.PlayerTable[3].Squadron = 5; },
       InvariantMoment::kAny,
       {"Squadron of player 3 is 5, not from 0 to 4"}},
      {"negative squadron",
       [](GameState& s) { s.PlayerTable[1].Squadron = -1; },
       InvariantMoment::kAny,
       {"Squadron of player 1 is -1, not from 0 to 4"}},
      {"mine layer",
       [](GameState& s) { s.PlayerTable[4].MineLayer = 9; },
       InvariantMoment::kAny,
       {"MineLayer of player 4 is 9, not from 0 to 8"}},
      {"carrier rest",
       [](GameState& s) { s.CarrierRest[5] = 4; },
       InvariantMoment::kAny,
       {"CarrierRest of player 5 is 4, not from 0 to 3"}},
      {"negative carrier rest",
       [](GameState& s) { s.CarrierRest[1] = -1; },
       InvariantMoment::kAny,
       {"CarrierRest of player 1 is -1, not from 0 to 3"}},
      {"temperament",
       [](GameState& s) { s.PlayerTable[8].Temperament = 3; },
       InvariantMoment::kAny,
       {"Temperament of player 8 is 3, not from 0 to 2"}},
      {"negative mines",
       [](GameState& s) { s.PlayerTable[2].Mines = -2; },
       InvariantMoment::kAny,
       {"Mines of player 2 is -2, below 0"}},
      {"negative reinforcements",
       [](GameState& s) { s.PlayerTable[5].Reinforcements = -1; },
       InvariantMoment::kAny,
       {"Reinforcements of player 5 is -1, below 0"}},
      {"negative hits",
       [](GameState& s) { s.ShipTable[47].Hits = -1; },
       InvariantMoment::kAny,
       {"Hits of ship 47 is -1, below 0"}},
      {"played on past the ships",
       [](GameState& s) { s.CardTable[40].PlayedOn = 55; },
       InvariantMoment::kAny,
       {"PlayedOn of card 40 is 55, not from 0 to 54"}},
      {"negative played on",
       [](GameState& s) { s.CardTable[100].PlayedOn = -1; },
       InvariantMoment::kAny,
       {"PlayedOn of card 100 is -1, not from 0 to 54"}},
      {"open mode",
       [](GameState& s) { s.OpenMode = 4; },
       InvariantMoment::kAny,
       {"OpenMode is 4, not from 0 to 3"}},
      {"message time",
       [](GameState& s) { s.MessageTime = 10; },
       InvariantMoment::kAny,
       {"MessageTime is 10, not from 0 to 9"}},
      {"negative message time",
       [](GameState& s) { s.MessageTime = -1; },
       InvariantMoment::kAny,
       {"MessageTime is -1, not from 0 to 9"}},
      {"current player past the seats",
       [](GameState& s) { s.CurrentPlayer = 6; },
       InvariantMoment::kAny,
       {"CurrentPlayer is 6, not from 0 to 5"}},
      {"negative current player",
       [](GameState& s) { s.CurrentPlayer = -1; },
       InvariantMoment::kAny,
       {"CurrentPlayer is -1, not from 0 to 5"}},
      {"arriving ship",
       [](GameState& s) { s.ArrivingShip = 55; },
       InvariantMoment::kAny,
       {"ArrivingShip is 55, not from 0 to 54"}},
  };
  for (const Corruption& c : cases) {
    GameState state = ConsistentState();
    c.corrupt(state);
    EXPECT_EQ(CheckInvariants(state, c.moment), c.expected) << c.what;
  }
}

TEST(CheckInvariants, TheEdgesOfEveryRangePass) {
  GameState state = ConsistentState();
  state.PlayerTable[1].Smoke = 1;
  // Player 3 already had a squadron, so raising it from 2 to 4 leaves SquadronCount at 1.
  state.PlayerTable[3].Squadron = 4;
  // The layer may be as high as 8 even though only five play, unlike CurrentPlayer below, whose
  // upper edge here is 5.
  state.PlayerTable[4].MineLayer = 8;
  state.PlayerTable[5].Temperament = 2;
  state.CarrierRest[2] = 3;
  state.CardTable[80].PlayedOn = 54;
  state.OpenMode = 3;
  state.MessageTime = 9;
  state.CurrentPlayer = 5;
  EXPECT_EQ(CheckInvariants(state), Strings{});
}

// FireGun marks the hit while the fired card is still in the hand; the close of the turn puts
// it away after the notices, and the invariants hold at those waits.
TEST(CheckInvariants, HitsCountTheFiredCardStillInTheHand) {
  GameState state = ConsistentState();
  // Card 3 is in player 1's hand and ship 22 belongs to player 2. The card has not moved to holder
  // 9, yet its PlayedOn must be matched by a hit.
  state.CardTable[3].PlayedOn = 22;
  state.ShipTable[22].Hits = 1;
  state.ShipTable[22].Value -= 1;
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kDuringTurn), Strings{});
  // Taking the hit away while PlayedOn stays proves that the card in the hand is really counted,
  // and not merely tolerated.
  state.ShipTable[22].Hits = 0;
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kDuringTurn),
            Strings{"Hits of ship 22 is 0 but 1 played gunfire cards are on it"});
}

// A ship dealt into mines stands in its band, never counted, while its notice is up.
TEST(CheckInvariants, LeavesOutOnlyTheArrivingShip) {
  GameState state = ConsistentState();
  // Only the holder changes; FleetSize stays at 5 and TypeCount is untouched, as for a ship that
  // has not been counted yet.
  SetShipHolder(state, 47, 4);
  state.ShipTable[47].Value = -1;
  state.ArrivingShip = 47;
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kBetweenTurns), Strings{});
  // Naming another ship ends the exemption for 47, and the three mismatches it covered appear
  // together: fleet size, type count and a Value below 1.
  state.ArrivingShip = 48;
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kBetweenTurns),
            (Strings{"FleetSize of player 4 is 5 but 6 ships are held",
                     "TypeCount 6 of player 4 is 1 but 2 ships of Type 6 are held",
                     "Value of afloat ship 47 is -1, not from 1 to its Strength 7"}));
}

TEST(CheckInvariants, HandRulesDependOnTheMoment) {
  GameState state = ConsistentState();
  // A sixth card, a forced one, as just drawn during a turn.
  SetCardHolder(state, 100, 2);
  // The drawn card leaves the deck, so 81 remain and the deck check stays quiet.
  --state.DeckCount;
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kDuringTurn), Strings{});
  EXPECT_EQ(CheckInvariants(state), Strings{});
  // Six cards are within the limit of a turn, but between turns the hand breaks two rules at once,
  // its size and the forced card.
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kBetweenTurns),
            (Strings{"Hand of player 2 holds 6 cards between turns, not 5",
                     "Hand of player 2 holds forced card 100 between turns"}));
}

TEST(CheckInvariants, SunkShipsAndPlayerWithoutShipsAreFine) {
  GameState state = ConsistentState();
  // Player 1 loses every ship but keeps its cards, owed ships and an active squadron.
  for (int ship = 1; ship <= 41; ship += 10) {
    SetShipHolder(state, ship, 9);
    // A Value below 1 is accepted here because the range from 1 to Strength applies only to ships
    // afloat.
    state.ShipTable[ship].Value = -2;
  }
  // The setter changes holders only, so the counts of the lost fleet are cleared by hand.
  state.PlayerTable[1].FleetSize = 0;
  state.PlayerTable[1].TypeCount = {};
  // These 2 and the 8 reinforcement cards to come need 10 ships, well within the pool of 28.
  state.PlayerTable[1].Reinforcements = 2;
  state.PlayerTable[1].Squadron = 4;
  // Player 1 still counts without any ships, so players 1 and 3 make two.
  state.SquadronCount = 2;
  // A sunk ship keeps the hits it had; only afloat ships are checked against the cards.
  SetShipHolder(state, 12, 9);
  // Ship 12 was one of the two Type 4 ships of player 2, so both its fleet count and that type
  // count drop by one.
  --state.PlayerTable[2].FleetSize;
  --state.PlayerTable[2].TypeCount[4];
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kBetweenTurns), Strings{});
}

TEST(SetLayoutValues, FollowsPlayerCount) {
  struct Expect {
    int players, band_rows, band_offset, hand_row_offset;
  };
  // BandRows shrinks as players are added, down to 3 for seven and eight. BandOffset becomes 1
  // from six players on, HandRowOffset only from seven.
  const Expect cases[] = {{4, 6, 0, 0}, {5, 5, 0, 0}, {6, 4, 1, 0}, {7, 3, 1, 1}, {8, 3, 1, 1}};
  for (const Expect& expect : cases) {
    GameState state;
    state.PlayerCount = expect.players;
    SetLayoutValues(state);
    EXPECT_EQ(state.BandRows, expect.band_rows) << expect.players;
    EXPECT_EQ(state.BandOffset, expect.band_offset) << expect.players;
    EXPECT_EQ(state.HandRowOffset, expect.hand_row_offset) << expect.players;
  }
}

TEST(SetLayoutValues, SecondSetupWithFewerPlayersResetsOffsets) {
  GameState state;
  state.PlayerCount = 8;
  SetLayoutValues(state);
  // Eight players set both offsets to 1. The second call must write the zeros itself, or the
  // smaller game would keep the old offsets.
  state.PlayerCount = 4;
  SetLayoutValues(state);
  EXPECT_EQ(state.BandRows, 6);
  EXPECT_EQ(state.BandOffset, 0);
  EXPECT_EQ(state.HandRowOffset, 0);
}

TEST(Slots, CountInAscendingRowOrder) {
  const GameState state = ConsistentState();
  // Slots count from 1 through the holder's rows in ascending order. Player 2 has five ships, so
  // slot 5 is row 42, while slots 6 and 0 give 0 for no ship.
  EXPECT_EQ(ShipInSlot(state, 2, 1), 2);
  EXPECT_EQ(ShipInSlot(state, 2, 2), 12);
  EXPECT_EQ(ShipInSlot(state, 2, 5), 42);
  EXPECT_EQ(ShipInSlot(state, 2, 6), 0);
  EXPECT_EQ(ShipInSlot(state, 2, 0), 0);
  EXPECT_EQ(CardInSlot(state, 5, 1), 21);
  EXPECT_EQ(CardInSlot(state, 5, 5), 25);
  EXPECT_EQ(CardInSlot(state, 5, 6), 0);
  EXPECT_EQ(HandSize(state, 5), 5);
  // Seat 0 and seats past the table hold nothing, not the pool or the deck.
  for (int player : {0, 9, -1}) {
    // Holder 9 does have ship 50 and card 30 in this state, but the slot lookups accept only seats
    // and still answer 0.
    EXPECT_EQ(ShipInSlot(state, player, 1), 0) << player;
    EXPECT_EQ(CardInSlot(state, player, 1), 0) << player;
    EXPECT_EQ(HandSize(state, player), 0) << player;
  }
}

TEST(Slots, CountAcrossTheWordsOfTheHeldRows) {
  // Card rows on either side of 64 stand in the two words of the index; row 64 is its own
  // word's first bit.
  GameState state;
  // The cards are given out of row order, so the ascending slots below cannot come from the order
  // of the calls.
  for (int card : {108, 65, 64, 63})
    SetCardHolder(state, card, 2);
  for (int ship : {54, 1})
    SetShipHolder(state, ship, 2);
  // Indexed by slot: the first entry is padding, and the last expects 0 for slot 5, one past the
  // four held cards.
  const int cards[] = {0, 63, 64, 65, 108, 0};
  for (int slot = 1; slot <= 5; ++slot)
    EXPECT_EQ(CardInSlot(state, 2, slot), cards[slot]) << slot;
  EXPECT_EQ(HandSize(state, 2), 4);
  EXPECT_EQ(ShipInSlot(state, 2, 1), 1);
  EXPECT_EQ(ShipInSlot(state, 2, 2), 54);
  EXPECT_EQ(ShipInSlot(state, 2, 3), 0);
  // Removing the first row of the second word moves the later cards down a slot, so slot 2 now
  // gives 65.
  SetCardHolder(state, 64, 9);
  EXPECT_EQ(CardInSlot(state, 2, 2), 65);
  EXPECT_EQ(HandSize(state, 2), 3);
}

// Both ends of the range are included, and a card of 0 means that the seat holds nothing inside
// it.
struct FirstHeldCase {
  int first, last, card;
};

TEST(FirstCardHeld, TakesTheLowestHeldRowInsideTheRangeOnly) {
  // Seat 4 holds rows 2, 63, 64, 90 and 108; seat 5 holds 87, which seat 4's ranges never see.
  GameState state;
  for (int card : {108, 90, 64, 63, 2})
    SetCardHolder(state, card, 4);
  SetCardHolder(state, 87, 5);
  // From 87 to 108 the answer is 90, since 87 is another seat's card. The range 60 to 70 spans
  // both words and finds 63, while 3 to 62 stops one row short of it. A range whose first row lies
  // after its last, 90 to 87, finds nothing.
  const FirstHeldCase cases[] = {
      {87, 108, 90}, {1, 108, 2},  {3, 63, 63},    {3, 62, 0},      {64, 64, 64},
      {65, 89, 0},   {60, 70, 63}, {91, 108, 108}, {108, 108, 108}, {90, 87, 0},
  };
  for (const FirstHeldCase& c : cases)
    EXPECT_EQ(FirstCardHeld(state, 4, c.first, c.last), c.card) << c.first << " to " << c.last;
  EXPECT_EQ(FirstCardHeld(state, 5, 1, 108), 87);
  for (int player : {0, 10, -1})
    EXPECT_EQ(FirstCardHeld(state, player, 1, 108), 0) << player;
}

TEST(HeldRows, FollowEveryHolderChangeInTableOrder) {
  GameState state;
  EXPECT_TRUE(HeldRowsInStep(state));
  // Rows at both ends of the tables and on either side of the card sets' word boundary.
  for (int card : {108, 64, 1, 63, 72})
    SetCardHolder(state, card, 3);
  for (int ship : {54, 1, 30})
    SetShipHolder(state, ship, 3);
  // A move must take the row out of the old holder's set and add it to the new one's; seat 3 keeps
  // 1, 63, 72 and 108.
  SetCardHolder(state, 64, 9);
  SetShipHolder(state, 30, 0);
  EXPECT_TRUE(HeldRowsInStep(state));
  std::array<int, kCardCount + 1> cards{};
  // The rows are written from index 0 and the return value tells how many are valid. The test
  // stops here on a wrong count, before the entries are read.
  ASSERT_EQ(CardRowsHeldBy(state, 3, cards), 4);
  EXPECT_EQ(std::vector<int>(cards.begin(), cards.begin() + 4), (std::vector<int>{1, 63, 72, 108}));
  // Unlike the slot lookups, this one accepts holder 9. It reuses the array, so only the first
  // entry is meaningful afterwards.
  EXPECT_EQ(CardRowsHeldBy(state, 9, cards), 1);
  EXPECT_EQ(cards[0], 64);
  std::array<int, kShipCount + 1> ships{};
  ASSERT_EQ(ShipRowsHeldBy(state, 3, ships), 2);
  EXPECT_EQ(ships[0], 1);
  EXPECT_EQ(ships[1], 54);
  // The pool, the deck and values outside the holders are in no set.
  for (int holder : {0, 10, -1}) {
    EXPECT_EQ(ShipRowsHeldBy(state, holder, ships), 0) << holder;
    EXPECT_EQ(CardRowsHeldBy(state, holder, cards), 0) << holder;
  }
  // A table written without the setters is out of step until the index is made again.
  state.CardTable[5].Holder = 3;
  // Holder 12 has no set, so the rebuild has to pass over this row and still end in step.
  state.ShipTable[7].Holder = 12;
  EXPECT_FALSE(HeldRowsInStep(state));
  RebuildHeldRows(state);
  EXPECT_TRUE(HeldRowsInStep(state));
  // The four cards from before and card 5, which the rebuild picked up from the table.
  EXPECT_EQ(CardRowsHeldBy(state, 3, cards), 5);
}

}  // namespace
