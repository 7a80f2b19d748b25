#include "turn/squadron_strike.h"

#include <optional>

#include "board/buttons.h"
#include "board/messages.h"
#include "board/palette.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "computer/choices.h"
#include "display/display_runtime.h"
#include "effects/gunfire.h"
#include "game/game.h"
#include "game/observer.h"
#include "game/seat_decider.h"
#include "turn/prompt_left.h"
#include "turn/turn.h"

namespace {

constexpr int kStatusColour = 3;
constexpr int kStrongest = 9;

// Opponents the squadron can reach: ships afloat and no smoke.
PlayerOffer EligibleOpponents(const GameState& state) {
  PlayerOffer offer;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    const Player& player = state.PlayerTable[q];
    offer.offered[q] = q != state.CurrentPlayer && player.FleetSize >= 1 && player.Smoke != 1;
  }
  return offer;
}

bool AnyOffered(const PlayerOffer& offer) {
  for (bool offered : offer.offered) {
    if (offered) return true;
  }
  return false;
}

// The count line: the sinkings left, then the word for them.
void PrintSinkings(Game& g, int col, int squadron_sinkings) {
  PrintNumberAt(g, col, 12, kStatusColour, squadron_sinkings);
  g.screen.PrintText(Text(g, TextId::kSinkingsLeft));
}

// How many ships the strike sinks at most: one to six.
int DrawSinkings(Game& g) {
  return static_cast<int>(g.random.Random() * 6) + 1;
}

void RedrawBand(Game& g, int q) {
  g.state.PanelPlayer = q;
  DrawFleetPanel(g);
}

void ShowSunk(Game& g, int ship) {
  g.state.NoticeShip = ship;
  SunkNotice(g);
}

// The person picks the victim among the opponents the squadron can reach.
// The pick is kept in PickedPlayer, where the saved game and the state dump read it.
int ChooseVictim(Game& g) {
  GameState& state = g.state;
  PrintAt(g, 65, 13, kPromptColour, Text(g, TextId::kSquadronWhom));
  const PlayerOffer offer = EligibleOpponents(state);
  DrawPlayerButtons(g, offer);
  state.PickedPlayer = PickPlayerButton(g, offer);
  return state.PickedPlayer;
}

// The slot of q's fleet the person sinks next. The click's height is not
// looked at: a click anywhere in a slot's columns picks that slot.
int ChooseShipToSink(Game& g, int q, int squadron_sinkings) {
  const GameState& state = g.state;
  BlanksAt(g, 66, 12, 1);
  PrintSinkings(g, 67, squadron_sinkings);
  PrintAt(g, 66, 14, kPromptColour, Text(g, TextId::kShipToSink));
  const int fleet_size = state.PlayerTable[q].FleetSize;
  for (int k = 1; k <= fleet_size; ++k)
    OfferShipFrame(g, q, k);
  int slot = 0;
  while (slot == 0) {
    ClickWait(g, OfferedFrameAreas(g));
    slot = FrameSlotAt(g, q, state.ClickX);
  }
  BlanksAt(g, 66, 12, 14);
  BlanksAt(g, 65, 14, 14);
  for (int k = 1; k <= fleet_size; ++k)
    WithdrawShipFrame(g, q, k);
  return slot;
}

void ShowStrikeTitle(Game& g) {
  PrintAt(g, 66, 11, kStatusColour, Text(g, TextId::kSquadronStrike));
}

// The board once the person's question in the strike was left for the computer.
void RedrawStrike(Game& g) {
  RedrawTurnBoard(g);
  ShowStrikeTitle(g);
}

// The person's strike on q, one chosen ship after the other. When the person's question is
// left, the ships still to sink go down as a computer's do.
void PersonStrike(Game& g, int q, int squadron_sinkings) {
  GameState& state = g.state;
  do {
    int slot = 0;
    try {
      slot = ChooseShipToSink(g, q, squadron_sinkings);
    } catch (const PromptLeft&) {
      RedrawStrike(g);
      SinkStrongestFirst(g, q, squadron_sinkings);
      break;
    }
    const int ship = ShipInSlot(state, q, slot);
    // The notice comes while the ship still shows in the band; the redraw follows it.
    SinkShip(g, ship, state.CurrentPlayer, SinkCause::kSquadronStrike);
    ShowSunk(g, ship);
    --squadron_sinkings;
    RedrawBand(g, q);
  } while (state.PlayerTable[q].FleetSize >= 1 && squadron_sinkings > 0);
  BlanksAt(g, 65, 11, 15);
}

// A rule of the game: the victim bears a grudge against every player under smoke at
// this moment, the striker too when its own smoke is still up.
void SmokeGrudge(GameState& state, int victim) {
  for (int r = 1; r <= state.PlayerCount; ++r) {
    if (state.PlayerTable[r].Smoke != 0) state.GrudgeTable[victim][r] += 10;
  }
}

// Every strike, and every strike that finds nobody to strike, ends here.
void EndStrike(Game& g) {
  WithdrawSquadron(g, g.state.CurrentPlayer);
  BlanksAt(g, 65, 12, 15);
}

// The person's victim, or none when the question was left for the computer to answer.
std::optional<int> PersonsVictim(Game& g) {
  try {
    return ChooseVictim(g);
  } catch (const PromptLeft&) {
    RedrawStrike(g);
    return std::nullopt;
  }
}

int ComputersStrike(Game& g, int squadron_sinkings) {
  const int victim = SquadronStrikeTarget(g);
  g.state.TargetPlayer = victim;
  if (victim != 0) SinkStrongestFirst(g, victim, squadron_sinkings);
  return victim;
}

// The strike on the victim it picks, chosen by the person or the computer.
void StrikeVictim(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  ShowStrikeTitle(g);
  const int squadron_sinkings = DrawSinkings(g);
  int victim = 0;
  std::optional<int> persons;
  if (state.PlayerTable[p].Control == 1) persons = PersonsVictim(g);
  if (persons) {
    victim = *persons;
    PersonStrike(g, victim, squadron_sinkings);
  } else {
    victim = ComputersStrike(g, squadron_sinkings);
  }
  if (victim != 0) SmokeGrudge(state, victim);
}

// A decided seat's strike: the decider picks the victim among the opponents the squadron can
// reach, as a person does at the question, before the count of sinkings is shown; the ships go
// down as a computer's do.
void DecidedStrike(Game& g) {
  GameState& state = g.state;
  ShowStrikeTitle(g);
  const PlayerOffer offer = EligibleOpponents(state);
  ChoiceList choices;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (offer.offered[q]) choices.Add({.player = q});
  }
  const DecisionPoint point{.decision = Decision::kSquadronVictim, .seat = state.CurrentPlayer};
  FinishSquadronStrike(g, Decide(g, point, choices).player);
}

}  // namespace

void SquadronStrike(Game& g) {
  if (AnyOffered(EligibleOpponents(g.state))) {
    if (DecidedSeat(g, g.state.CurrentPlayer)) {
      DecidedStrike(g);
      return;
    }
    StrikeVictim(g);
  }
  EndStrike(g);
  NoteOperation(g, Operation::kSquadronStrike);
}

void FinishSquadronStrike(Game& g, int victim) {
  // The rules draw the count before the question; no decider draws from the game's source, so
  // drawing it once the victim is chosen draws the same number, which the choice cannot see.
  const int squadron_sinkings = DrawSinkings(g);
  g.state.TargetPlayer = victim;
  SinkStrongestFirst(g, victim, squadron_sinkings);
  SmokeGrudge(g.state, victim);
  EndStrike(g);
  NoteOperation(g, Operation::kSquadronStrike);
}

void SinkStrongestFirst(Game& g, int victim, int squadron_sinkings) {
  const GameState& state = g.state;
  // No ship is weaker than 3, so the passes below that find nothing; the bound only keeps a
  // fleet count that disagrees with the holders from scanning forever.
  for (int t = kStrongest; t >= 0; --t) {
    // The count line is printed afresh before every pass, as the sinkings stood then.
    PrintSinkings(g, 67, squadron_sinkings);
    for (int s = 1; s <= kShipCount; ++s) {
      if (squadron_sinkings < 1 || state.PlayerTable[victim].FleetSize < 1) return;
      const Ship& ship = state.ShipTable[s];
      if (ship.Holder != victim || ship.Strength < t) continue;
      --squadron_sinkings;
      // The band is redrawn before the notice, the other way round from a person's strike.
      SinkShip(g, s, state.CurrentPlayer, SinkCause::kSquadronStrike);
      RedrawBand(g, victim);
      ShowSunk(g, s);
    }
  }
}

void WithdrawSquadron(Game& g, int p) {
  GameState& state = g.state;
  BlanksAt(g, kSquadronColumn, NameRow(state, p), 2);
  BlanksAt(g, kSquadronColumn, ValueRow(state, p), 2);
  state.PlayerTable[p].Squadron = 0;
  --state.SquadronCount;
}
