#include "effects/repair.h"

#include "board/buttons.h"
#include "board/messages.h"
#include "board/palette.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

constexpr int kLargestDamage = 4;
constexpr int kMarkBlanks = 62;
constexpr int kMarkColour = 3;

// One unrepaired gunfire hit: the ship it struck and the card that made it.
struct Hit {
  int ship = 0;
  int card = 0;
};

// The hit to take back among those whose ship passes `counts`: the largest damage first, and
// of equal damage the lowest card row. No hit at all gives card 0.
template <typename ShipTest>
Hit LargestHit(const GameState& state, ShipTest counts) {
  for (int d = kLargestDamage; d >= 1; --d) {
    for (int c = 1; c <= kGunfireCards; ++c) {
      const Card& card = state.CardTable[c];
      if (GunfireDamage(card.Code) == d && card.PlayedOn >= 1 && card.PlayedOn <= kShipCount &&
          counts(card.PlayedOn)) {
        return {card.PlayedOn, c};
      }
    }
  }
  return {};
}

// Gives back the hit's damage and every induced explosion on the same ship; the cards stop
// pointing at the ship, so none of it can be given back twice.
void TakeBackHit(GameState& state, const Hit& hit) {
  Ship& ship = state.ShipTable[hit.ship];
  Card& gunfire = state.CardTable[hit.card];
  ship.Value += GunfireDamage(gunfire.Code);
  --ship.Hits;
  gunfire.PlayedOn = 0;
  for (int c = kFirstExplosionCard; c <= kLastExplosionCard; ++c) {
    Card& explosion = state.CardTable[c];
    if (explosion.PlayedOn != hit.ship) continue;
    ship.Value += c >= kFirstDoubleExplosionCard ? 2 : 1;
    explosion.PlayedOn = 0;
  }
}

Hit LargestHitOn(const GameState& state, int ship) {
  return LargestHit(state, [ship](int s) { return s == ship; });
}

void FinishRepair(Game& g) {
  g.state.PanelPlayer = g.state.CurrentPlayer;
  DrawFleetPanel(g);
  ClearTargetFrames(g);
}

// Rewrites the marks row of the player's band and frames every ship that carries a hit.
void OfferDamagedShips(Game& g) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  const int mark_row = MarkRow(state, p);
  BlanksAt(g, 0, mark_row, kMarkBlanks);
  int k = 1;
  for (int s = 1; s <= kShipCount && k <= kMaxFleet; ++s) {
    if (state.ShipTable[s].Holder != p) continue;
    const bool damaged = state.ShipTable[s].Hits > 0;
    PrintAt(g, 9 * k - 9, mark_row, kMarkColour, damaged ? "F" : " ");
    if (damaged) OfferShipFrame(g, p, k);
    ++k;
  }
}

void ShowRepairPrompt(Game& g) {
  PrintAt(g, 65, 14, kPromptColour, Text(g, TextId::kRepairWhichShip));
  PrintPointingInstruction(g, kPromptColour);
  DrawWideBackButton(g);
}

bool OnRepairBackButton(int x, int y) {
  return 369 < y && y < 405 && 519 < x && x < 631;
}

// The damaged ship of the person's fleet that a click picks, or 0 for the back button.
int PickDamagedShip(Game& g) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  for (;;) {
    ClickWait(g, AreasThen({BackArea(520, 370, 630, 404)}, OfferedFrameAreas(g)));
    const int x = state.ClickX;
    const int y = state.ClickY;
    if (OnRepairBackButton(x, y)) return 0;
    if (!InFrameRowsWide(g, p, y)) continue;
    const int k = FrameSlotAt(g, p, x);
    if (k == 0) continue;
    const int ship = ShipInSlot(state, p, k);
    if (ship == 0 || state.ShipTable[ship].Hits < 1) continue;
    return ship;
  }
}

void LeaveRepairPrompt(Game& g) {
  ClearTargetFrames(g);
  BlanksAt(g, 65, 14, 14);
}

RepairResult Repair(Game& g, Chooser chooser) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  Hit hit;
  if (chooser == Chooser::kPerson) {
    OfferDamagedShips(g);
    ShowRepairPrompt(g);
    const int ship = PickDamagedShip(g);
    if (ship == 0) {
      LeaveRepairPrompt(g);
      return RepairResult::kBack;
    }
    hit = LargestHitOn(state, ship);
  } else {
    hit = LargestHit(state, [&state, p](int s) { return state.ShipTable[s].Holder == p; });
  }
  // A computer without any hit in its fleet only redraws; a person's pick always has one.
  if (hit.card != 0) {
    TakeBackHit(state, hit);
    NoteRepair(g, hit.ship);
  }
  FinishRepair(g);
  return RepairResult::kRepaired;
}

}  // namespace

RepairResult RepairShip(Game& g, Chooser chooser) {
  const RepairResult result = Repair(g, chooser);
  NoteOperation(g, Operation::kRepairShip);
  return result;
}

void RepairChosenShip(Game& g, int ship) {
  const Hit hit = LargestHitOn(g.state, ship);
  if (hit.card != 0) {
    TakeBackHit(g.state, hit);
    NoteRepair(g, ship);
  }
  FinishRepair(g);
  NoteOperation(g, Operation::kRepairShip);
}
