#include "turn/air_attack.h"

#include <vector>

#include "board/buttons.h"
#include "board/messages.h"
#include "board/palette.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "effects/gunfire.h"
#include "game/game.h"
#include "game/observer.h"
#include "turn/prompt_left.h"
#include "turn/turn.h"

namespace {

constexpr int kNoticeColour = 3;
constexpr int kCarrierNameColour = 5;

// The working values of one attack; CarrierRest itself keeps its value from the start.
struct AirWork {
  int air_committed = 0;
  int carrier_rest_next = 0;
};

enum class Offer { kYes, kNo };
enum class Strike { kFlown, kBack, kNoTarget };

// The attack is offered for a type-3 carrier, or a type-7 carrier that is not resting.
bool OfferMade(const GameState& state) {
  const int p = state.CurrentPlayer;
  const Player& player = state.PlayerTable[p];
  return player.TypeCount[kCarrierType] >= 1 ||
         (player.TypeCount[kJapaneseCarrierType] >= 1 && state.CarrierRest[p] == 0);
}

// The YES / NO offer; any other click is ignored.
Offer AskOffer(Game& g) {
  const GameState& state = g.state;
  BlanksAt(g, 65, 14, 15);
  PrintAt(g, 68, 14, kPromptColour, Text(g, TextId::kAirAttackQuestion));
  DrawYesNoButtons(g);
  if (state.CarrierRest[state.CurrentPlayer] > 0)
    PrintAt(g, 65, 22, 3, Text(g, TextId::kCarriersResting));
  for (;;) {
    ClickWait(g, YesNoAreas());
    if (OnYesButton(state.ClickX, state.ClickY)) return Offer::kYes;
    if (OnNoButton(state.ClickX, state.ClickY)) return Offer::kNo;
  }
}

// The offer declined: the turn goes on with the draw.
void Decline(Game& g) {
  RemoveButton(g, 550, 290, 620, 374);
  BlanksAt(g, 65, 14, 15);
  BlanksAt(g, 65, 22, 14);
}

// The offer taken: the instruction and the back button replace YES and NO.
void SetUpStrikes(Game& g, AirWork& work) {
  RemoveButton(g, 526, 290, 630, 404);
  BlanksAt(g, 65, 14, 15);
  PrintPointingInstruction(g, kPromptColour);
  DrawBackButton(g);
  work.air_committed = 0;
  work.carrier_rest_next = g.state.CarrierRest[g.state.CurrentPlayer];
}

// The attack's back button is accepted six pixels left of its drawn box.
bool OnBackArea(int x, int y) {
  return 369 < y && y < 405 && 519 < x && x < 631;
}

// Enemy fleets a carrier may strike: ships afloat and no smoke.
bool Strikable(const GameState& state, int q) {
  const Player& player = state.PlayerTable[q];
  return q != state.CurrentPlayer && player.FleetSize >= 1 && player.Smoke != 1;
}

bool AnyTarget(const GameState& state) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (Strikable(state, q)) return true;
  }
  return false;
}

// Carrier c flies when the person holds it; the Japanese ones stay out while resting.
bool CarrierFlies(const GameState& state, int c) {
  const int p = state.CurrentPlayer;
  if (state.ShipTable[c].Holder != p) return false;
  return c < kFirstJapaneseCarrier || state.CarrierRest[p] == 0;
}

// The frames of every ship the carrier may strike, its name and the question.
void OfferTargets(Game& g, int c) {
  const GameState& state = g.state;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (!Strikable(state, q)) continue;
    for (int k = 1; k <= state.PlayerTable[q].FleetSize; ++k)
      OfferShipFrame(g, q, k);
  }
  BlanksAt(g, 67, 12, 10);
  PrintAt(g, 67, 12, kCarrierNameColour, ShipName(g, c));
  PrintAt(g, 66, 14, kPromptColour, Text(g, TextId::kAttackWhichShip));
}

// The player whose band's wide row test holds y, or 0.
int BandPlayerAt(const Game& g, int y) {
  for (int q = 1; q <= g.state.PlayerCount; ++q) {
    if (InFrameRowsWide(g, q, y)) return q;
  }
  return 0;
}

// Waits for the back button (while nothing is committed) or a slot of an enemy
// fleet; sets TargetPlayer and TargetSlot for a ship.
bool ChooseTarget(Game& g, const AirWork& work) {
  GameState& state = g.state;
  std::vector<display::ClickArea> back;
  if (work.air_committed == 0) back.push_back(BackArea(526, 370, 630, 404));
  for (;;) {
    ClickWait(g, AreasThen(back, OfferedFrameAreas(g)));
    const int x = state.ClickX;
    const int y = state.ClickY;
    if (work.air_committed == 0 && OnBackArea(x, y)) return false;
    const int q = BandPlayerAt(g, y);
    if (q == 0 || q == state.CurrentPlayer || state.PlayerTable[q].Smoke == 1) continue;
    const int k = FrameSlotAt(g, q, x);
    if (k == 0) continue;
    state.TargetPlayer = q;
    state.TargetSlot = k;
    return true;
  }
}

// Carrier c strikes ship s of TargetPlayer; a hit sinks it whatever its strength.
void FlyStrike(Game& g, int c, int s, AirWork& work) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  const int q = state.TargetPlayer;
  const int col = 9 * state.TargetSlot - 6;
  const bool kamikaze = state.ShipTable[c].Type == kJapaneseCarrierType;
  const int air_kind = kamikaze ? 2 : 1;
  if (kamikaze && work.carrier_rest_next < 3) work.carrier_rest_next = 2;
  state.AirAttackDone = 1;
  PrintAt(g, col, NoticeRow(state, q), kNoticeColour,
          Text(g, kamikaze ? TextId::kKamikaze : TextId::kAirRaid));
  MessageWait(g);
  ++state.GrudgeTable[q][p];
  // air_kind is also the number of sixths that hit.
  const bool hit = g.random.Random() * 6 < air_kind;
  NoteAttack(g, kamikaze ? Attack::kKamikaze : Attack::kAirRaid, hit);
  if (hit) {
    g.screen.MoveTextCursor(col, MarkRow(state, q));
    state.NoticeShip = s;
    HitNotice(g);
    SinkShip(g, s, p, kamikaze ? SinkCause::kKamikaze : SinkCause::kAirRaid);
    if (kamikaze && g.random.Random() * 10 < 5) work.carrier_rest_next = 3;
  }
  BlanksAt(g, col, NoticeRow(state, q), 6);
  BlanksAt(g, 65, 16, 15);
  state.PanelPlayer = q;
  DrawFleetPanel(g);
}

// One carrier's prompt and strike.
Strike FlyCarrier(Game& g, int c, AirWork& work) {
  // Once a strike has flown there is no back button; a carrier with nothing left to aim at
  // ends the attack instead of waiting for a click that could never be answered.
  if (work.air_committed == 1 && !AnyTarget(g.state)) return Strike::kNoTarget;
  OfferTargets(g, c);
  bool chosen = false;
  try {
    chosen = ChooseTarget(g, work);
  } catch (const PromptLeft&) {
    // Before the first strike the computer takes the whole turn up; after it, the carriers
    // that have not flown stay home.
    if (work.air_committed == 0) throw;
    RedrawTurnBoard(g);
    return Strike::kNoTarget;
  }
  if (!chosen) {
    BlanksAt(g, 67, 12, 10);
    ClearTargetFrames(g);
    return Strike::kBack;
  }
  work.air_committed = 1;
  ClearTargetFrames(g);
  const int s = ShipInSlot(g.state, g.state.TargetPlayer, g.state.TargetSlot);
  FlyStrike(g, c, s, work);
  return Strike::kFlown;
}

// Every carrier that may fly, in row order; false when the back button led out.
bool FlyCarriers(Game& g, AirWork& work) {
  for (int c = kFirstCarrier; c <= kLastCarrier; ++c) {
    if (!CarrierFlies(g.state, c)) continue;
    const Strike strike = FlyCarrier(g, c, work);
    if (strike == Strike::kBack) return false;
    if (strike == Strike::kNoTarget) break;
  }
  return true;
}

AirAttackResult FlyAirAttack(Game& g) {
  GameState& state = g.state;
  if (!OfferMade(state)) return AirAttackResult::kNotFlown;
  if (state.OpenMode == 2) DrawCardPanel(g);
  AirWork work;
  for (;;) {
    if (AskOffer(g) == Offer::kNo) {
      Decline(g);
      return AirAttackResult::kNotFlown;
    }
    SetUpStrikes(g, work);
    if (FlyCarriers(g, work)) break;
  }
  state.CarrierRest[state.CurrentPlayer] = work.carrier_rest_next;
  return AirAttackResult::kFlown;
}

// Every ship a carrier may strike: each ship of an enemy fleet not under smoke.
void AddStrikeChoices(const GameState& state, ChoiceList& choices) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (!Strikable(state, q)) continue;
    for (int s = 1; s <= kShipCount; ++s) {
      if (state.ShipTable[s].Holder == q) choices.Add({.player = q, .ship = s});
    }
  }
}

void StrikeChosenShip(Game& g, int c, const Choice& choice, AirWork& work) {
  GameState& state = g.state;
  state.TargetPlayer = choice.player;
  state.TargetSlot = SlotOfShip(state, choice.ship);
  FlyStrike(g, c, choice.ship, work);
}

// The carriers from row `first` on, each striking the ship the decider chooses; a carrier
// with nothing left to strike ends the attack, as it ends a person's.
AirAttackResult FlyDecidedCarriers(Game& g, int first, AirWork& work) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  for (int c = first; c <= kLastCarrier; ++c) {
    if (!CarrierFlies(state, c)) continue;
    if (!AnyTarget(state)) break;
    ChoiceList choices;
    AddStrikeChoices(state, choices);
    const DecisionPoint point{.decision = Decision::kAirStrike,
                              .seat = p,
                              .carrier = c,
                              .carrier_rest_next = work.carrier_rest_next};
    StrikeChosenShip(g, c, Decide(g, point, choices), work);
  }
  state.CarrierRest[p] = work.carrier_rest_next;
  NoteOperation(g, Operation::kAirAttack);
  return AirAttackResult::kFlown;
}

AirAttackResult AfterOffer(Game& g, const Choice& choice) {
  if (!choice.fly) return AirAttackResult::kNotFlown;
  AirWork work{.air_committed = 1, .carrier_rest_next = g.state.CarrierRest[g.state.CurrentPlayer]};
  return FlyDecidedCarriers(g, kFirstCarrier, work);
}

}  // namespace

AirAttackResult DecidedAirAttack(Game& g) {
  const GameState& state = g.state;
  // Without a ship to strike the offer could only be taken back.
  if (!OfferMade(state) || !AnyTarget(state)) return AirAttackResult::kNotFlown;
  ChoiceList choices;
  choices.Add({.fly = false});
  choices.Add({.fly = true});
  return AfterOffer(
      g, Decide(g, {.decision = Decision::kAirAttack, .seat = state.CurrentPlayer}, choices));
}

AirAttackResult ResumeDecidedAirAttack(Game& g, const DecisionPoint& point, const Choice& choice) {
  if (point.decision == Decision::kAirAttack) return AfterOffer(g, choice);
  AirWork work{.air_committed = 1, .carrier_rest_next = point.carrier_rest_next};
  StrikeChosenShip(g, point.carrier, choice, work);
  return FlyDecidedCarriers(g, point.carrier + 1, work);
}

AirAttackResult AirAttack(Game& g) {
  const AirAttackResult result = FlyAirAttack(g);
  NoteOperation(g, Operation::kAirAttack);
  return result;
}
