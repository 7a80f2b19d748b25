#include "turn/target_choice.h"

#include <initializer_list>
#include <vector>

#include "board/buttons.h"
#include "board/messages.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "effects/explosion.h"
#include "effects/fleet_cards.h"
#include "effects/gunfire.h"
#include "effects/repair.h"
#include "effects/torpedo.h"
#include "game/game.h"

namespace {

int PlayCode(const GameState& state) {
  return state.CardTable[state.PlayCard].Code;
}

bool AimsFamily(int code, int family) {
  return !IsGunfireCode(code) && CardFamily(code) == family;
}

bool AimsGunfire(const GameState& state) {
  return IsGunfireCode(PlayCode(state));
}

// Gunfire and torpedo boats cannot reach a fleet under smoke; submarines and induced
// explosions can.
bool SmokeHides(int code) {
  return IsGunfireCode(code) || AimsFamily(code, kTorpedoBoatFamily);
}

// Whether a card of `code` may aim at player q's fleet at all.
bool PlayerOfferedFor(const GameState& state, int code, int q) {
  if (q == state.CurrentPlayer) return false;
  return !(SmokeHides(code) && state.PlayerTable[q].Smoke == 1);
}

bool PlayerOffered(const GameState& state, int q) {
  return PlayerOfferedFor(state, PlayCode(state), q);
}

bool FleetHasOtherShips(const GameState& state, int q) {
  return GunShips(state, q) > 0;
}

// Whether a card of `code` may aim at `ship` of player q, once q's fleet is offered.
bool ShipOfferedFor(const GameState& state, int code, int q, int ship) {
  if (IsGunfireCode(code)) return !(IsCarrierShip(ship) && FleetHasOtherShips(state, q));
  if (AimsFamily(code, kExplosionFamily)) return state.ShipTable[ship].Hits >= 1;
  return true;
}

bool ShipOffered(const GameState& state, int q, int ship) {
  return ShipOfferedFor(state, PlayCode(state), q, ship);
}

bool SquadronOfferedFor(const GameState& state, int code, int q) {
  return IsGunfireCode(code) && state.PlayerTable[q].Squadron > 0;
}

bool SquadronOffered(const GameState& state, int q) {
  return SquadronOfferedFor(state, PlayCode(state), q);
}

// Calls `offer(q, k, ship)` for every slot k a card of `code` may aim at, in every fleet it
// may aim at.
template <typename Offer>
void ForEachOfferedShipFor(const GameState& state, int code, Offer offer) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (!PlayerOfferedFor(state, code, q)) continue;
    int k = 0;
    for (int s = 1; s <= kShipCount; ++s) {
      if (state.ShipTable[s].Holder != q) continue;
      ++k;
      if (ShipOfferedFor(state, code, q, s)) offer(q, k, s);
    }
  }
}

template <typename Offer>
void ForEachOfferedShip(const GameState& state, Offer offer) {
  ForEachOfferedShipFor(state, PlayCode(state), [&offer](int q, int k, int) { offer(q, k); });
}

bool SomeShipOffered(const GameState& state) {
  bool found = false;
  ForEachOfferedShip(state, [&found](int, int) { found = true; });
  return found;
}

void OfferTargets(Game& g) {
  const GameState& state = g.state;
  ForEachOfferedShip(state, [&g](int q, int k) { OfferShipFrame(g, q, k); });
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (PlayerOffered(state, q) && SquadronOffered(state, q)) OfferMarkerFrame(g, q);
  }
}

bool OnBackButton(int x, int y) {
  return 369 < y && y < 405 && 525 < x && x < 631;
}

bool OnSquadronMarker(int x) {
  return 502 < x && x < 522;
}

// The player whose band's wide row test holds y, or 0.
int BandPlayerAt(const Game& g, int y) {
  for (int q = 1; q <= g.state.PlayerCount; ++q) {
    if (InFrameRowsWide(g, q, y)) return q;
  }
  return 0;
}

enum class Click { kIgnored, kBack, kTarget };

// Steps 5.1 to 5.9 for one click; on kTarget, TargetPlayer, TargetSlot and (for a ship)
// TargetShip are set and the fleet band of a squadron target has been redrawn.
Click ReadTargetClick(Game& g) {
  GameState& state = g.state;
  const int x = state.ClickX;
  const int y = state.ClickY;
  if (AimsGunfire(state) && OnBackButton(x, y)) return Click::kBack;
  const int q = BandPlayerAt(g, y);
  if (q == 0 || !PlayerOffered(state, q)) return Click::kIgnored;
  // TargetPlayer is set before the slot is known; an ignored click leaves it changed.
  state.TargetPlayer = q;
  if (SquadronOffered(state, q) && OnSquadronMarker(x)) {
    state.TargetSlot = 0;
    state.PanelPlayer = q;
    DrawFleetPanel(g);
    return Click::kTarget;
  }
  const int k = FrameSlotAt(g, q, x);
  if (k == 0) return Click::kIgnored;
  state.TargetSlot = k;
  state.TargetShip = ShipInSlot(state, q, k);
  return ShipOffered(state, q, state.TargetShip) ? Click::kTarget : Click::kIgnored;
}

// A torpedo boat or submarine strikes the ship the person clicked.
void AimTorpedo(GameState& state) {
  state.HitShip = state.TargetShip;
  state.HitSlot = state.TargetSlot;
}

}  // namespace

TargetChoice ChooseTargetShip(Game& g) {
  const GameState& state = g.state;
  // A forced card has no back button: with no ship to frame the prompt could never be
  // answered, so it ends before anything is drawn.
  if (!AimsGunfire(state) && !SomeShipOffered(state)) return TargetChoice::kNoTarget;
  PrintPointingInstruction(g, 6);
  if (AimsGunfire(state)) DrawBackButton(g);
  OfferTargets(g);
  PrintAt(g, 66, 14, 6, Text(g, TextId::kAttackWhichShip));
  std::vector<display::ClickArea> back;
  if (AimsGunfire(state)) back.push_back(BackArea(526, 370, 630, 404));
  for (;;) {
    ClickWait(g, AreasThen(back, OfferedFrameAreas(g)));
    const Click click = ReadTargetClick(g);
    if (click == Click::kIgnored) continue;
    ClearTargeting(g);
    if (click == Click::kBack) {
      DrawCardPanel(g);
      return TargetChoice::kBack;
    }
    PlayChosenCard(g);
    return TargetChoice::kPlayed;
  }
}

void AddTargetChoices(const GameState& state, int card, ChoiceList& choices) {
  const int code = state.CardTable[card].Code;
  ForEachOfferedShipFor(state, code, [&](int q, int, int ship) {
    choices.Add({.card = card, .player = q, .ship = ship});
  });
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (PlayerOfferedFor(state, code, q) && SquadronOfferedFor(state, code, q))
      choices.Add({.card = card, .player = q});
  }
}

PlayResult PlayChosenCard(Game& g) {
  GameState& state = g.state;
  const int code = PlayCode(state);
  if (IsGunfireCode(code)) {
    FireGun(g);
    return PlayResult::kPlayed;
  }
  switch (CardFamily(code)) {
    case 1:
      LayMines(g);
      break;
    case 2:
      AimTorpedo(state);
      TorpedoBoatAttack(g);
      break;
    case 3:
      AimTorpedo(state);
      SubmarineAttack(g);
      break;
    case 4:
      Reinforce(g);
      break;
    case 5:
      InduceExplosion(g, state.TargetShip);
      break;
    case 6:
      SweepMines(g);
      break;
    case 7:
      LaunchSquadron(g);
      break;
    case 8:
      LaySmoke(g);
      break;
    case 9:
      if (RepairShip(g, Chooser::kPerson) == RepairResult::kBack) return PlayResult::kBack;
      break;
    default:
      break;
  }
  return PlayResult::kPlayed;
}

void ClearTargeting(Game& g) {
  RemoveButton(g, 520, 370, 630, 404);
  for (const int row : {12, 14, 16, 17, 18})
    BlanksAt(g, 65, row, 15);
  for (int r = 1; r <= g.state.PlayerCount; ++r) {
    if (!PlayerOffered(g.state, r)) continue;
    for (int k = 1; k <= 7; ++k)
      WithdrawShipFrame(g, r, k);
    WithdrawMarkerFrame(g, r);
  }
}
