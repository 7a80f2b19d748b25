// A person's turn in progress, for the prompts of the turn: seat 2 is the person, in a closed
// game with its hand face up for the turn. Table tests call Fresh() for a new game per case.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "board/buttons.h"
#include "board/messages.h"
#include "board/panels.h"
#include "support/state_builder.h"
#include "support/test_game.h"

class PersonTurnTest : public testing::Test {
 protected:
  static constexpr int kPerson = 2;

  void SetUp() override { Fresh(); }
  void Fresh() {
    t_ = std::make_unique<TestGame>();
    InstallClickHandler(t_->game);
  }

  // The person holds `hand` and the ships 霧島 (gun type 4) and MARYLAND (gun type 6); every
  // other seat holds five gunfire cards from row 1 on, so that hands stay complete.
  StateBuilder Seats(int players, std::initializer_list<int> hand) {
    StateBuilder builder(S(), players);
    builder.Control(kPerson, 1).Ships(kPerson, {12, 37}).Cards(kPerson, hand);
    int row = 1;
    for (int q = 1; q <= players; ++q) {
      if (q == kPerson) continue;
      for (int i = 0; i < 5; ++i)
        builder.Cards(q, {row++});
    }
    S().CurrentPlayer = kPerson;
    S().OpenMode = 2;
    S().MessageTime = 0;
    return builder;
  }

  TestGame& T() { return *t_; }
  GameState& S() { return t_->state(); }
  Game& G() { return t_->game; }
  void Click(int x, int y) { t_->backend.PushClick(x, y); }
  // The next DrawCard takes this card row.
  void Draws(int card) { t_->random.Push((card - 0.5) / kCardCount); }

  int Pixel(int x, int y) const { return t_->board().PixelAt(x, y); }
  std::string Text(int col, int row, int cells) const {
    return t_->board().TextAt(col, row, cells);
  }
  char Colour(int col, int row) const { return t_->board().ColourAt(col, row); }
  std::string Row(int row) const { return t_->board().RowText(row); }

  // Whether the frame of slot k of player q is offered (its top left corner in colour 14).
  bool Framed(int q, int k) { return Pixel(72 * k - 72, FrameTop(G(), q)) == 14; }
  bool MarkerFramed(int q) { return Pixel(503, FrameTop(G(), q)) == 14; }
  // Offered frames left anywhere left of the status column.
  int FramePixels() const {
    int n = 0;
    for (int y = 0; y < 432; ++y) {
      for (int x = 0; x < 522; ++x)
        n += Pixel(x, y) == 14 ? 1 : 0;
    }
    return n;
  }

  std::unique_ptr<TestGame> t_;
};
