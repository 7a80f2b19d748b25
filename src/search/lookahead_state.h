// The state a look-ahead starts from: the game as one seat sees it at one of its decisions.
// Every card the seat cannot place is dealt afresh among the places it cannot see (the other
// hands, the deck, the cards used out of its sight), keeping what it can see: how many cards
// each hand holds, the deck count, the cards in its own hand and those seen played, and that
// a hand past its share of the opening pass holds no forced card. What a seat cannot know of
// the others is guessed from the look-ahead's own random source: their temperaments (as the
// setup's level draws them), the computers' standing and aim kept between turns, another
// seat's banked reinforcements, the rest of every seat's Japanese carriers where the seat cannot
// tell it (after a kamikaze hit, or since a resume), the working values left by other turns.
// Every seat is then a computer, and no notice waits.
#pragma once

#include "game/game_state.h"
#include "game/random.h"
#include "game/seat_decider.h"
#include "search/seat_view.h"

GameState LookaheadState(const GameState& real, const SeatView& seen, const DecisionPoint& point,
                         SeededRandom& random);

// The decision point as the look-ahead from `start` takes it up: what the course of the turn
// holds there that the seat cannot see (the rest an air attack under way has reached after a
// kamikaze hit) guessed as in `start`.
DecisionPoint LookaheadPoint(const GameState& start, const SeatView& seen,
                             const DecisionPoint& point, SeededRandom& random);
