// Builds a game state for a test in a few lines ("seat 2 holds ships 35 and 12, cards 40 and
// 91") while keeping FleetSize, TypeCount and DeckCount consistent with the holders, so that
// CheckInvariants starts out empty.
#pragma once

#include <initializer_list>

#include "game/game_state.h"
#include "game/tables.h"

class StateBuilder {
 public:
  // Loads the tables into a fresh state and lays the board out for player_count seats.
  StateBuilder(GameState& state, int player_count) : state_(state) {
    state_ = GameState{};
    LoadTables(state_);
    state_.PlayerCount = player_count;
    SetLayoutValues(state_);
    state_.DeckCount = kCardCount;
    for (int s = 1; s <= kShipCount; ++s)
      state_.ShipTable[s].Value = state_.ShipTable[s].Strength;
  }

  // Puts the ships afloat in p's fleet at full Value.
  StateBuilder& Ships(int p, std::initializer_list<int> ships) {
    for (int s : ships) {
      SetShipHolder(state_, s, p);
      Ship& ship = state_.ShipTable[s];
      ship.Value = ship.Strength;
      ++state_.PlayerTable[p].FleetSize;
      ++state_.PlayerTable[p].TypeCount[ship.Type];
    }
    return *this;
  }

  // Puts the cards into p's hand.
  StateBuilder& Cards(int p, std::initializer_list<int> cards) {
    for (int c : cards) {
      SetCardHolder(state_, c, p);
      --state_.DeckCount;
    }
    return *this;
  }

  StateBuilder& Control(int p, int control) {
    state_.PlayerTable[p].Control = control;
    return *this;
  }

 private:
  GameState& state_;
};
