#include "turn/turn.h"

#include <stdexcept>

#include "board/dealing.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "computer/computer_turn.h"
#include "display/display_runtime.h"
#include "game/game.h"
#include "game/observer.h"
#include "game/seat_decider.h"
#include "turn/air_attack.h"
#include "turn/card_choice.h"
#include "turn/prompt_left.h"
#include "turn/squadron_strike.h"

namespace {

constexpr int kFirstStatusRow = 8;
constexpr int kLastStatusRow = 22;

bool InBattle(const Player& player) {
  return player.FleetSize > 0 || player.Reinforcements > 0;
}

int CountPlayersInBattle(const GameState& state) {
  int count = 0;
  for (int q = 1; q <= state.PlayerCount; ++q)
    count += InBattle(state.PlayerTable[q]) ? 1 : 0;
  return count;
}

bool SomePersonInBattle(const GameState& state) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    const Player& player = state.PlayerTable[q];
    if (player.Control == 1 && InBattle(player)) return true;
  }
  return false;
}

// The opening clears 12 cells of each status row, the close all 15.
void ClearStatusCells(Game& g) {
  BlanksAt(g, 66, 5, 5);
  BlanksOnRows(g, 65, kFirstStatusRow, kLastStatusRow, 12);
  BlanksAt(g, 75, 10, 4);
}

// The current player, the title, the deck count and the player's points.
void DrawStatusColumn(Game& g) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  PrintAt(g, 70, 3, 6, Text(g, TextId::kPlayer));
  PrintNumberAt(g, 72, 5, 4, p);
  PrintAt(g, 68, 1, 2, Text(g, TextId::kTitle));
  PrintAt(g, 70, 7, 6, Text(g, TextId::kCardsLeft));
  PrintNumberAt(g, 71, 9, 4, state.DeckCount);
  DrawPoints(g, p);
}

void ShowStatusColumn(Game& g) {
  DrawStatusColumn(g);
  g.state.TargetSlot = 0;
}

// A ship dealt into mined waters may sink at once, so the loop tests the fleet afresh.
void DealBankedReinforcements(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  Player& player = state.PlayerTable[p];
  while (player.Reinforcements > 0 && player.FleetSize < kMaxFleet) {
    --player.Reinforcements;
    DealShip(g);
    state.PanelPlayer = p;
    DrawFleetPanel(g);
  }
}

// The Japanese carriers' rest counts the owner's turn starts: 3 becomes 2, 2 becomes 1, ...
void CountDownCarrierRest(GameState& state) {
  int& rest = state.CarrierRest[state.CurrentPlayer];
  if (rest > 0) --rest;
}

// The smoke laid in the player's last turn lifts, after the squadron strike.
void LiftSmoke(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  if (state.PlayerTable[p].Smoke != 1) return;
  state.PlayerTable[p].Smoke = 0;
  state.PanelPlayer = p;
  DrawFleetPanel(g);
}

// A seat whose decisions come from the game's decider plays a person's turn without prompts.
CloseEntry DecidedTurn(Game& g) {
  if (DecidedAirAttack(g) == AirAttackResult::kFlown) return CloseEntry::kScore;
  return DecidedCardTurn(g);
}

// The seat's part of the turn by the decider or the rules' computer.
CloseEntry ComputersSeatTurn(Game& g) {
  return DecidedSeat(g, g.state.CurrentPlayer) ? DecidedTurn(g) : ComputerTurn(g);
}

// The same once the card of the turn is drawn, for a person whose card choice was left.
CloseEntry ComputersDrawnCard(Game& g) {
  return DecidedSeat(g, g.state.CurrentPlayer) ? DecideDrawnCard(g) : ComputerTurnFromDraw(g);
}

// A person's turn: an air attack, or else the draw and the card choice. A prompt left before
// the card is drawn hands the whole part to the computer; one left after it, the drawn card's
// turn.
CloseEntry PersonTurn(Game& g) {
  try {
    if (AirAttack(g) == AirAttackResult::kFlown) return CloseEntry::kScore;
  } catch (const PromptLeft&) {
    RedrawTurnBoard(g);
    return ComputersSeatTurn(g);
  }
  try {
    return ChooseCard(g);
  } catch (const PromptLeft&) {
    RedrawTurnBoard(g);
    return ComputersDrawnCard(g);
  }
}

// The player's own part of the turn, after the smoke lifted. Control is read afresh here: F1
// may have changed the seat during the opening.
CloseEntry SeatTurn(Game& g) {
  const int p = g.state.CurrentPlayer;
  if (g.state.PlayerTable[p].Control != 0) return PersonTurn(g);
  return ComputersSeatTurn(g);
}

// The part of the turn that follows a decision taken up again.
CloseEntry ResumedTurn(Game& g, const DecisionPoint& point, const Choice& choice) {
  switch (point.decision) {
    case Decision::kSquadronVictim:
      FinishSquadronStrike(g, choice.player);
      LiftSmoke(g);
      return SeatTurn(g);
    case Decision::kAirAttack:
    case Decision::kAirStrike:
      if (ResumeDecidedAirAttack(g, point, choice) == AirAttackResult::kFlown)
        return CloseEntry::kScore;
      return DecidedCardTurn(g);
    case Decision::kForcedTarget:
    case Decision::kCard:
      return ResumeDecidedCardTurn(g, point, choice);
    case Decision::kOpeningTarget:
      break;
  }
  throw std::logic_error("an opening target is no decision of a turn");
}

bool PlayOneTurn(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  Player& player = state.PlayerTable[p];
  ClearStatusCells(g);
  DrawPlayerLabel(g, p);
  if (state.OpenMode == 0 && !SomePersonInBattle(state)) state.OpenMode = 3;
  state.PlayersInBattle = CountPlayersInBattle(state);
  // Play never leaves the field empty, but a battle begun without anyone in it would have no
  // turn that ends it.
  if (state.PlayersInBattle <= 1) return false;
  NoteTurnStart(g);
  ShowStatusColumn(g);
  DealBankedReinforcements(g);
  if (player.FleetSize < 1) {
    if (player.Squadron >= 1) WithdrawSquadron(g, p);
    CloseTurn(g, CloseEntry::kQuiet);
    return true;
  }
  if (player.Control == 1 && state.OpenMode == 0) state.OpenMode = 2;
  CountDownCarrierRest(state);
  if (player.Squadron >= 1) SquadronStrike(g);
  LiftSmoke(g);
  CloseTurn(g, SeatTurn(g));
  return true;
}

}  // namespace

bool PlayTurn(Game& g) {
  const bool battle_goes_on = PlayOneTurn(g);
  NoteOperation(g, Operation::kTurn);
  return battle_goes_on;
}

void ResumeTurn(Game& g, const DecisionPoint& point, const Choice& choice) {
  CloseTurn(g, ResumedTurn(g, point, choice));
  NoteOperation(g, Operation::kTurn);
}

void RedrawTurnBoard(Game& g) {
  RedrawBattleBoard(g);
  DrawStatusColumn(g);
}

void CloseTurn(Game& g, CloseEntry entry) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  if (entry == CloseEntry::kCard) {
    SetCardHolder(state, state.PlayCard, kSunkOrUsed);
    if (state.OpenMode != 2) DrawCardPanel(g);
  }
  if (entry != CloseEntry::kQuiet) {
    DrawPoints(g, p);
    state.AirAttackDone = 0;
  }
  BlanksOnRows(g, 65, kFirstStatusRow, kLastStatusRow, 15);
  if (state.OpenMode == 2) {
    state.OpenMode = 0;
    DrawCardPanel(g);
  }
}
