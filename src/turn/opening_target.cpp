#include "turn/opening_target.h"

#include "board/buttons.h"
#include "board/messages.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"

namespace {

constexpr int kNobody = 9;

// No turn is open yet, so the status column is cleared and shows whose card this is.
void ShowCardOwner(Game& g) {
  BlanksOnRows(g, 65, 8, 22, 13);
  PrintAt(g, 70, 3, 6, Text(g, TextId::kPlayer));
  PrintNumberAt(g, 72, 5, 4, g.state.CurrentPlayer);
  g.screen.MoveTextCursor(68, 11);
  g.screen.SetTextColour(5);
}

// Steps 3 and 4: a mine goes only to a player not mined yet.
void PickMineTarget(Game& g) {
  GameState& state = g.state;
  PlayerOffer offer;
  bool anyone = false;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    offer.offered[q] = q != state.CurrentPlayer && state.PlayerTable[q].Mines == 0;
    anyone = anyone || offer.offered[q];
  }
  if (!anyone) {
    state.PickedPlayer = kNobody;
    return;
  }
  DrawPlayerButtons(g, offer);
  PrintAt(g, 68, 11, 5, Text(g, TextId::kOpeningMine));
  g.screen.PrintNumber(CardStrength(state.CardTable[state.PlayCard].Code));
  PrintAt(g, 65, 13, 6, Text(g, TextId::kOpeningMineWhom));
  const int q = PickPlayerButton(g, offer);
  state.PickedPlayer = q;
  state.TargetSlot = 1;
}

bool SomeOpponentHasShips(const GameState& state) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q != state.CurrentPlayer && state.PlayerTable[q].FleetSize >= 1) return true;
  }
  return false;
}

// Calls `frame(q, k)` for every slot k of every other player q.
template <typename Frame>
void ForEachOpponentSlot(Game& g, Frame frame) {
  const GameState& state = g.state;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q == state.CurrentPlayer) continue;
    for (int k = 1; k <= state.PlayerTable[q].FleetSize; ++k)
      frame(q, k);
  }
}

// The player whose band's strict row test holds y, or 0.
int BandPlayerAt(const Game& g, int y) {
  for (int q = 1; q <= g.state.PlayerCount; ++q) {
    if (InFrameRowsStrict(g, q, y)) return q;
  }
  return 0;
}

// Steps 5 to 8: any ship of any other player, carriers included.
void PickTorpedoTarget(Game& g) {
  GameState& state = g.state;
  PrintAt(g, 66, 14, 6, Text(g, TextId::kAttackWhichShip));
  ForEachOpponentSlot(g, [&g](int q, int k) { OfferShipFrame(g, q, k); });
  int q = 0;
  int k = 0;
  while (k == 0) {
    ClickWait(g, OfferedFrameAreas(g));
    q = BandPlayerAt(g, state.ClickY);
    if (q == 0 || q == state.CurrentPlayer) continue;
    k = FrameSlotAt(g, q, state.ClickX);
  }
  BlanksAt(g, 66, 14, 14);
  ForEachOpponentSlot(g, [&g](int r, int slot) { WithdrawShipFrame(g, r, slot); });
  state.PickedPlayer = q;
  state.TargetSlot = k;
  state.TargetShip = ShipInSlot(state, q, k);
}

}  // namespace

void AddOpeningTargetChoices(const GameState& state, ChoiceList& choices) {
  const int p = state.CurrentPlayer;
  const int card = state.PlayCard;
  if (CardFamily(state.CardTable[card].Code) == kMineFamily) {
    for (int q = 1; q <= state.PlayerCount; ++q) {
      if (q != p && state.PlayerTable[q].Mines == 0) choices.Add({.card = card, .player = q});
    }
    return;
  }
  for (int s = 1; s <= kShipCount; ++s) {
    const int q = state.ShipTable[s].Holder;
    if (q >= 1 && q <= state.PlayerCount && q != p)
      choices.Add({.card = card, .player = q, .ship = s});
  }
}

void PickOpeningTarget(Game& g) {
  GameState& state = g.state;
  ShowCardOwner(g);
  const int family = CardFamily(state.CardTable[state.PlayCard].Code);
  if (family == kMineFamily) {
    PickMineTarget(g);
    return;
  }
  // Sinkings earlier in the opening pass can leave no other fleet to aim at; the card then
  // has no target, like a mine with nobody left to mine, and nothing is asked.
  if (!SomeOpponentHasShips(state)) {
    state.PickedPlayer = kNobody;
    return;
  }
  g.screen.PrintText(Text(
      g, family == kTorpedoBoatFamily ? TextId::kOpeningTorpedoBoat : TextId::kOpeningSubmarine));
  PickTorpedoTarget(g);
}
