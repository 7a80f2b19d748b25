#include "flow/battle.h"

#include "game/game_keeper.h"

#include "board/dealing.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "computer/choices.h"
#include "display/display_runtime.h"
#include "effects/fleet_cards.h"
#include "effects/torpedo.h"
#include "game/game.h"
#include "game/observer.h"
#include "game/seat_decider.h"
#include "turn/opening_target.h"
#include "turn/prompt_left.h"
#include "turn/turn.h"

namespace {

constexpr int kFullDeck = 108;
constexpr int kWinningPoints = 99;
constexpr int kNoTarget = 9;

void EnableFunctionKeys(Game& g, bool on) {
  g.screen.EnableFunctionKey(1, on);
  g.screen.EnableFunctionKey(2, on);
}

bool SomeoneHasWon(const GameState& state) {
  for (int p = 1; p <= state.PlayerCount; ++p) {
    if (state.PlayerTable[p].Points > kWinningPoints) return true;
  }
  return false;
}

// Turn order: TurnIndex runs from LeadPlayer on, and 0 is read as the last seat.
void SetCurrentPlayer(GameState& state, int turn_index) {
  state.TurnIndex = turn_index;
  const int seat = turn_index % state.PlayerCount;
  state.CurrentPlayer = seat == 0 ? state.PlayerCount : seat;
}

// The forced card of the current player's hand with the highest row, or 0.
int HighestForcedCard(const GameState& state) {
  for (int row = kCardCount; row >= 1 && IsForcedCard(row); --row) {
    if (state.CardTable[row].Holder == state.CurrentPlayer) return row;
  }
  return 0;
}

// With exactly four players a mine has nowhere new to go once the other three carry mines;
// nobody is asked then.
bool EveryOtherSeatMined(const GameState& state) {
  if (state.PlayerCount != 4) return false;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q != state.CurrentPlayer && state.PlayerTable[q].Mines <= 0) return false;
  }
  return true;
}

// The target a decided seat chose for its forced card of the opening pass, set as a person's
// pick sets it; returns the seat.
int AimOpeningCard(GameState& state, const Choice& choice) {
  state.TargetPlayer = choice.player;
  state.TargetSlot = 1;
  if (choice.ship != 0) {
    state.TargetShip = choice.ship;
    state.TargetSlot = SlotOfShip(state, choice.ship);
    state.HitShip = state.TargetShip;
    state.HitSlot = state.TargetSlot;
  }
  return state.TargetPlayer;
}

int DecidedOpeningTarget(Game& g) {
  GameState& state = g.state;
  ChoiceList choices;
  AddOpeningTargetChoices(state, choices);
  if (choices.empty()) return 0;
  const DecisionPoint point{.decision = Decision::kOpeningTarget, .seat = state.CurrentPlayer};
  return AimOpeningCard(state, Decide(g, point, choices));
}

int PersonsOpeningTarget(Game& g) {
  GameState& state = g.state;
  PickOpeningTarget(g);
  if (state.PickedPlayer == kNoTarget) return 0;
  state.TargetPlayer = state.PickedPlayer;
  state.HitShip = state.TargetShip;
  state.HitSlot = state.TargetSlot;
  return state.TargetPlayer;
}

// The target of a forced mine, torpedo boat or submarine, chosen by the person, the seat's
// decider or the computer at this moment; 0 when there is none. For torpedo attacks HitShip
// and HitSlot are set as well.
int ChooseOpeningTarget(Game& g) {
  GameState& state = g.state;
  if (IsMineCard(state.PlayCard) && EveryOtherSeatMined(state)) return 0;
  if (DecidedSeat(g, state.CurrentPlayer)) return DecidedOpeningTarget(g);
  if (state.PlayerTable[state.CurrentPlayer].Control == 1) {
    try {
      return PersonsOpeningTarget(g);
    } catch (const PromptLeft&) {
      // The seat is the computer's now: its choice is made afresh, as a computer makes it.
      RedrawBattleBoard(g);
      return ChooseOpeningTarget(g);
    }
  }
  const int target = OpeningTarget(g);
  if (target < 1) return 0;
  state.TargetPlayer = target;
  if (!IsMineCard(state.PlayCard)) TorpedoShipChoice(g);
  return target;
}

int OpeningFamily(const GameState& state) {
  return CardFamily(state.CardTable[state.PlayCard].Code);
}

// The effect of a mine (family 1), torpedo boat (2) or submarine (3) on the target chosen.
void PlayOpeningEffect(Game& g) {
  const int family = OpeningFamily(g.state);
  if (family == 1) {
    LayMines(g);
  } else if (family == 2) {
    TorpedoBoatAttack(g);
  } else {
    SubmarineAttack(g);
  }
}

// What one forced card of the opening pass does; an induced explosion does nothing here.
void ResolveOpeningCard(Game& g) {
  const int family = OpeningFamily(g.state);
  if (family == 4) {
    Reinforce(g);
    return;
  }
  if (family < 1 || family > 3 || ChooseOpeningTarget(g) == 0) return;
  PlayOpeningEffect(g);
}

// The card resolved is used and replaced by a draw.
void ReplaceOpeningCard(Game& g) {
  GameState& state = g.state;
  SetCardHolder(state, state.PlayCard, 9);
  DrawCard(g);
  DrawCardPanel(g);
  DrawPoints(g, state.CurrentPlayer);
}

// The forced cards of the current player's hand, highest row first. A replacement that is
// itself a forced card is resolved in the same way, at its own row; the hand of a person in a
// closed game is face down again afterwards.
void ResolveForcedCards(Game& g) {
  GameState& state = g.state;
  while ((state.PlayCard = HighestForcedCard(state)) != 0) {
    ResolveOpeningCard(g);
    ReplaceOpeningCard(g);
  }
  if (state.OpenMode == 2) {
    state.OpenMode = 0;
    DrawCardPanel(g);
  }
}

// One player's share of the opening pass, with the hand face up for a person in a closed game.
void OpeningPassOf(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  if (state.PlayerTable[p].Control == 1 && state.OpenMode == 0) {
    state.OpenMode = 2;
    DrawCardPanel(g);
  }
  ResolveForcedCards(g);
}

// The opening pass from the player at `turn_index` in turn order to its end.
void OpeningPassFrom(Game& g, int turn_index) {
  GameState& state = g.state;
  for (; turn_index < state.LeadPlayer + state.PlayerCount; ++turn_index) {
    SetCurrentPlayer(state, turn_index);
    OpeningPassOf(g);
  }
}

// A decided seat's share of the opening pass taken up again at its choice for a forced card.
void ResumeOpeningShare(Game& g, const Choice& choice) {
  AimOpeningCard(g.state, choice);
  PlayOpeningEffect(g);
  ReplaceOpeningCard(g);
  ResolveForcedCards(g);
}

void ChangePoints(Game& g, int p, int change) {
  g.state.PlayerTable[p].Points += change;
  NoteBattleScore(g, p, change);
}

void ScoreSurvivors(Game& g) {
  const GameState& state = g.state;
  int survivors = 0;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    // Owed reinforcements do not save a player here.
    if (state.PlayerTable[p].FleetSize > 0) {
      ++survivors;
    } else {
      ChangePoints(g, p, -10);
    }
  }
  if (survivors > 1) return;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    if (state.PlayerTable[p].FleetSize > 0) ChangePoints(g, p, 10);
  }
}

// The points leader opens the next battle; ties go to the lowest-numbered seat.
int PointsLeader(const GameState& state) {
  int leader = 1;
  for (int p = 2; p <= state.PlayerCount; ++p) {
    if (state.PlayerTable[p].Points > state.PlayerTable[leader].Points) leader = p;
  }
  return leader;
}

void ClearBattle(GameState& state) {
  for (int p = 1; p <= kMaxPlayers; ++p) {
    Player& player = state.PlayerTable[p];
    player.TypeCount = {};
    player.FleetSize = 0;
    player.Mines = 0;
    player.Smoke = 0;
    player.Squadron = 0;
    player.Reinforcements = 0;
    player.MineLayer = 0;
  }
  for (int s = 1; s <= kShipCount; ++s) {
    SetShipHolder(state, s, 0);
    state.ShipTable[s].Hits = 0;
  }
  for (int c = 1; c <= kCardCount; ++c) {
    SetCardHolder(state, c, 0);
    state.CardTable[c].PlayedOn = 0;
  }
  for (int v = 1; v <= state.PlayerCount; ++v) {
    for (int a = 1; a <= state.PlayerCount; ++a)
      state.GrudgeTable[v][a] = FloorDiv(state.GrudgeTable[v][a], 5);
  }
  if (state.OpenMode == 3) state.OpenMode = 0;
  state.SquadronCount = 0;
}

}  // namespace

bool BattleStart(Game& g) {
  EnableFunctionKeys(g, false);
  g.state.DeckCount = kFullDeck;
  g.screen.ClearScreen();
  DealRound(g);
  DrawBoard(g);
  NoteOperation(g, Operation::kBattleStart);
  // The game is decided only here, after the new fleets are on the board.
  if (SomeoneHasWon(g.state)) return false;
  EnableFunctionKeys(g, true);
  PrintAt(g, 68, 1, 2, Text(g, TextId::kTitle));
  return true;
}

void OpeningPass(Game& g) {
  OpeningPassFrom(g, g.state.LeadPlayer);
}

void TurnCycles(Game& g) {
  TurnsFrom(g, g.state.LeadPlayer);
}

void TurnsFrom(Game& g, int turn_index) {
  GameState& state = g.state;
  for (;; ++turn_index) {
    // A cycle ends after the seat before LeadPlayer; the next begins at LeadPlayer again.
    if (turn_index >= state.LeadPlayer + state.PlayerCount) turn_index = state.LeadPlayer;
    SetCurrentPlayer(state, turn_index);
    if (state.DeckCount < 1) return;
    if (g.keeper != nullptr) g.keeper->AtTurnStart(g);
    if (!PlayTurn(g)) return;
  }
}

void ResumeBattle(Game& g) {
  EnableFunctionKeys(g, false);
  RedrawBattleBoard(g);
  EnableFunctionKeys(g, true);
  TurnsFrom(g, g.state.TurnIndex);
  BattleEnd(g);
}

void BattleEnd(Game& g) {
  GameState& state = g.state;
  ScoreSurvivors(g);
  state.LeadPlayer = PointsLeader(state);
  ClearBattle(state);
  NoteOperation(g, Operation::kBattleEnd);
}

void PlayDecisionOut(Game& g, const DecisionPoint& point, const Choice& choice) {
  if (point.decision == Decision::kOpeningTarget) {
    ResumeOpeningShare(g, choice);
  } else {
    ResumeTurn(g, point, choice);
  }
}

void PlayBattleOnAfter(Game& g, const DecisionPoint& point) {
  if (point.decision == Decision::kOpeningTarget) {
    OpeningPassFrom(g, g.state.TurnIndex + 1);
    TurnCycles(g);
  } else {
    TurnsFrom(g, g.state.TurnIndex + 1);
  }
  BattleEnd(g);
}

void PlayBattleOnFrom(Game& g, const DecisionPoint& point, const Choice& choice) {
  PlayDecisionOut(g, point, choice);
  PlayBattleOnAfter(g, point);
}

void PlayBattles(Game& g) {
  while (BattleStart(g)) {
    OpeningPass(g);
    TurnCycles(g);
    BattleEnd(g);
  }
}
