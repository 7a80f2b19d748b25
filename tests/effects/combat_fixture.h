// A fixture for the card effects: a headless game, a seat playing one card, and the checks
// every effect test makes afterwards.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/messages.h"
#include "support/state_builder.h"
#include "support/test_game.h"

class CombatTest : public testing::Test {
 protected:
  CombatTest() { Reset(); }

  // A fresh game on a blank screen, for each case of a table.
  void Reset() {
    game_.emplace();
    InstallClickHandler(game_->game);
  }
  TestGame& T() { return *game_; }
  GameState& S() { return game_->state(); }
  StateBuilder Build(int players) { return StateBuilder(S(), players); }
  // Seat p plays `card`, which the builder has put into p's hand.
  void Play(int p, int card) {
    S().CurrentPlayer = p;
    S().PlayCard = card;
  }
  // Runs the effect; -1 when it returned, 3 when it blocked after the queued events.
  int Run(void (*effect)(Game&)) { return game_->Run(effect); }
  // The turn's close puts the played card away; then every invariant holds again.
  void ExpectInvariantsAfterClose() {
    SetCardHolder(S(), S().PlayCard, 9);
    const std::vector<std::string> broken = CheckInvariants(S());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }
  std::string Text(int col, int row, int cells) const {
    return game_->board().TextAt(col, row, cells);
  }
  char Colour(int col, int row) const { return game_->board().ColourAt(col, row); }
  std::string Row(int row) const { return game_->board().RowText(row); }

 private:
  std::optional<TestGame> game_;
};
