#include "turn/card_choice.h"

#include <optional>
#include <string_view>

#include "board/buttons.h"
#include "board/dealing.h"
#include "board/messages.h"
#include "board/panels.h"
#include "board/seat_views.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "effects/discard.h"
#include "effects/repair.h"
#include "game/game.h"
#include "game/observer.h"
#include "turn/target_choice.h"

namespace {

constexpr int kChosenColour = 2;
// A drawn forced card has the highest row of the hand.
constexpr int kForcedCardSlot = 6;

constexpr bool IsMineOrTorpedoBoatCard(int row) {
  return row >= kFirstMineCard && row <= kLastTorpedoBoatCard;
}

// Step 1: the card of the turn.
void DrawTurnCard(Game& g) {
  DrawCard(g);
  DrawCardPanel(g);
  PrintNumberAt(g, 71, 9, 4, g.state.DeckCount);
}

// A mine or torpedo boat needs an opponent with ships and without smoke.
bool SomeOpponentInOpenWater(const GameState& state) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    const Player& player = state.PlayerTable[q];
    if (q != state.CurrentPlayer && player.FleetSize >= 1 && player.Smoke == 0) return true;
  }
  return false;
}

// An induced explosion needs an enemy ship with a gunfire hit; smoke does not matter.
bool SomeEnemyShipHit(const GameState& state) {
  for (int s = 1; s <= kShipCount; ++s) {
    const Ship& ship = state.ShipTable[s];
    const bool enemy =
        ship.Holder >= 1 && ship.Holder <= state.PlayerCount && ship.Holder != state.CurrentPlayer;
    if (enemy && ship.Hits >= 1) return true;
  }
  return false;
}

// Reinforcements are not asked: they are played before this test.
bool ForcedCardPlayable(const GameState& state, int card) {
  if (IsMineOrTorpedoBoatCard(card)) return SomeOpponentInOpenWater(state);
  if (IsExplosionCard(card)) return SomeEnemyShipHit(state);
  return true;  // submarines
}

// Step 6: the player a forced mine goes to. Players without ships and players already mined
// are offered as well; only smoke keeps a player out.
void ChooseMineTarget(Game& g) {
  GameState& state = g.state;
  PrintAt(g, 65, 13, 6, Text(g, TextId::kMineWhom));
  PlayerOffer offer;
  for (int q = 1; q <= state.PlayerCount; ++q)
    offer.offered[q] = q != state.CurrentPlayer && state.PlayerTable[q].Smoke != 1;
  DrawPlayerButtons(g, offer);
  const int q = PickPlayerButton(g, offer);
  state.TargetPlayer = q;
  state.TargetSlot = 1;
}

// Step 5's card in the status column.
void ShowAimedCard(Game& g) {
  const GameState& state = g.state;
  const Card& card = state.CardTable[state.PlayCard];
  PrintAt(g, 68, 12, 5, CardName(g, state.PlayCard));
  if (IsGunfireCode(card.Code)) PrintNumberAt(g, 73, 12, 5, GunfireDamage(card.Code));
}

// Step 5, then the target: a player for a mine, a ship for every other card that gets here.
// A card from the hand goes back to it when the target choice is left by its back button, so
// it is shown only on the boards that see the hand; a forced card is played in any case.
TargetChoice AimCard(Game& g, bool from_hand) {
  GameState& state = g.state;
  if (from_hand) {
    DrawSeatViews(g, true, SeatsSeeingHand(state, state.CurrentPlayer), [&](bool sees) {
      if (sees) ShowAimedCard(g);
    });
  } else {
    ShowAimedCard(g);
  }
  if (!IsMineCard(state.PlayCard)) return ChooseTargetShip(g);
  ChooseMineTarget(g);
  PlayChosenCard(g);
  return TargetChoice::kPlayed;
}

// Step 2 for a drawn forced card that needs no target: a reinforcement is played at once, a
// card without a target put away. Otherwise nothing (the card must be aimed), PlayCard set.
std::optional<CloseEntry> SettleForcedCard(Game& g) {
  GameState& state = g.state;
  const int card = state.DrawnCard;
  if (IsReinforcementCard(card)) {
    state.PlayCard = card;
    PlayChosenCard(g);
    return CloseEntry::kCard;
  }
  if (!ForcedCardPlayable(state, card)) {
    SetCardHolder(state, card, 9);
    if (state.OpenMode != 2) DrawCardPanel(g);
    return CloseEntry::kScore;
  }
  state.PlayCard = card;
  return std::nullopt;
}

// Step 2 for a drawn forced card: played at once, or put away when it has no target.
CloseEntry PlayForcedCard(Game& g) {
  GameState& state = g.state;
  if (const std::optional<CloseEntry> settled = SettleForcedCard(g)) return *settled;
  const int card = state.PlayCard;
  const int p = state.CurrentPlayer;
  BlanksAt(g, 65, 16, 15);
  // Slot 6 of the hand line, where a face-down hand shows the slot's number.
  DrawSeatViews(g, true, SeatsSeeingHand(state, p), [&](bool sees) {
    if (sees) {
      PrintAt(g, 47, HandRow(state, p), kChosenColour, CardName(g, card));
    } else {
      PrintNumberAt(g, 47, HandRow(state, p), kChosenColour, kForcedCardSlot);
    }
  });
  // A forced card that finds no ship after all is put away by the card entry all the same.
  AimCard(g, false);
  return CloseEntry::kCard;
}

bool OnDiscardButton(int x, int y) {
  return 399 < y && y < 431 && 525 < x && x < 631;
}

// Steps 3 and 4 up to the click: draws the choice and returns the hand slot clicked, or 0 for
// the discard button.
int WaitForCardClick(Game& g) {
  const GameState& state = g.state;
  RemoveButton(g, 526, 243, 630, 390);
  DrawHandButtons(g, true);
  PrintAt(g, 66, 12, 6, Text(g, TextId::kCardToPlay));
  DrawButton(g, 526, 400, 630, 430, Text(g, TextId::kDiscardButton), 538, 406);
  for (;;) {
    ClickWait(g, AreasThen({ButtonArea(526, 400, 630, 430)}, HandButtonAreas(g, true)));
    if (OnDiscardButton(state.ClickX, state.ClickY)) return 0;
    if (const int k = HandButtonAt(g, state.ClickX, state.ClickY); k != 0) return k;
  }
}

// A gunfire card needs an afloat ship of its gun type, a minesweeper mines on the own fleet.
bool CardPlayable(const Game& g, int card) {
  const GameState& state = g.state;
  if (!CardUsable(g, card)) return false;
  return !(state.CardTable[card].Code == kMinesweeperCode &&
           state.PlayerTable[state.CurrentPlayer].Mines == 0);
}

// The chosen card of slot k in red on the hand line, drawn as the hand line shows it: with
// five or more players a gunfire card shows its label only.
void MarkChosenCardFaceUp(Game& g, int k) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  const Card& card = state.CardTable[state.PlayCard];
  const bool gunfire = IsGunfireCode(card.Code);
  if (!gunfire || state.PlayerCount < 5) {
    PrintAt(g, 9 * k - 7, HandRow(state, p), kChosenColour, CardName(g, state.PlayCard));
  }
  if (!gunfire) return;
  g.screen.SetTextColour(kChosenColour);
  PrintGunfireLabel(g, 9 * k - 8, CodeRow(state, p), card.Code);
}

// The boards that do not see the hand mark the slot's number.
void MarkChosenCard(Game& g, int k) {
  const int p = g.state.CurrentPlayer;
  DrawSeatViews(g, true, SeatsSeeingHand(g.state, p), [&](bool sees) {
    if (sees) {
      MarkChosenCardFaceUp(g, k);
    } else {
      PrintNumberAt(g, 9 * k - 7, HandRow(g.state, p), kChosenColour, k);
    }
  });
}

// Steps 3 and 4: the card choice proper, which every back button returns into.
CloseEntry ChooseFromHand(Game& g) {
  GameState& state = g.state;
  for (;;) {
    const int k = WaitForCardClick(g);
    if (k == 0) {
      if (DiscardDialog(g) == DiscardResult::kDiscarded) return CloseEntry::kCard;
      continue;
    }
    RemoveButton(g, 526, 243, 630, 430);
    BlanksAt(g, 65, 12, 15);
    state.CardSlot = k;
    state.PlayCard = CardInSlot(state, state.CurrentPlayer, k);
    if (!CardPlayable(g, state.PlayCard)) continue;
    MarkChosenCard(g, k);
    if (IsGunfireCode(state.CardTable[state.PlayCard].Code)) {
      if (AimCard(g, true) == TargetChoice::kBack) continue;
    } else if (PlayChosenCard(g) == PlayResult::kBack) {
      continue;
    }
    return CloseEntry::kCard;
  }
}

// The card and target of a choice, as the target choice sets them for a person.
void AimAt(GameState& state, const Choice& choice) {
  state.TargetPlayer = choice.player;
  state.TargetShip = choice.ship;
  state.TargetSlot = choice.ship == 0 ? 0 : SlotOfShip(state, choice.ship);
}

// What a person may do with a drawn forced card that needs a target: a mine goes to any
// other seat not under smoke, every other card to a ship its target choice would frame.
void AddForcedTargetChoices(const GameState& state, ChoiceList& choices) {
  if (!IsMineCard(state.PlayCard)) {
    AddTargetChoices(state, state.PlayCard, choices);
    return;
  }
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q != state.CurrentPlayer && state.PlayerTable[q].Smoke != 1)
      choices.Add({.card = state.PlayCard, .player = q});
  }
}

CloseEntry PlayForcedChoice(Game& g, const Choice& choice) {
  GameState& state = g.state;
  AimAt(state, choice);
  if (IsMineCard(state.PlayCard)) state.TargetSlot = 1;
  PlayChosenCard(g);
  return CloseEntry::kCard;
}

CloseEntry DecideForcedCard(Game& g) {
  if (const std::optional<CloseEntry> settled = SettleForcedCard(g)) return *settled;
  GameState& state = g.state;
  ChoiceList choices;
  AddForcedTargetChoices(state, choices);
  // A forced card that finds no ship is put away by the card entry, as a person's is.
  if (choices.empty()) return CloseEntry::kCard;
  return PlayForcedChoice(
      g, Decide(g, {.decision = Decision::kForcedTarget, .seat = state.CurrentPlayer}, choices));
}

// The damaged ships of the current player, which a repair may take a hit back from.
void AddRepairChoices(const GameState& state, int card, ChoiceList& choices) {
  const int p = state.CurrentPlayer;
  for (int s = 1; s <= kShipCount; ++s) {
    if (state.ShipTable[s].Holder == p && state.ShipTable[s].Hits >= 1)
      choices.Add({.card = card, .player = p, .ship = s});
  }
}

// What a person may do with the hand: play a card the choice accepts, aimed at every target
// its prompt would offer (a card with nothing to aim at or repair is no choice), or throw any
// card away.
void AddHandChoices(const Game& g, ChoiceList& choices) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  const int hand = HandSize(state, p);
  for (int k = 1; k <= hand; ++k) {
    const int card = CardInSlot(state, p, k);
    if (!CardPlayable(g, card)) continue;
    const int code = state.CardTable[card].Code;
    if (IsGunfireCode(code)) {
      AddTargetChoices(state, card, choices);
    } else if (code == kRepairCode) {
      AddRepairChoices(state, card, choices);
    } else {
      choices.Add({.card = card});
    }
  }
  for (int k = 1; k <= hand; ++k)
    choices.Add({.card = CardInSlot(state, p, k), .discard = true});
}

// The hand slot of a card the current player holds.
int HandSlotOf(const GameState& state, int card) {
  const int p = state.CurrentPlayer;
  for (int k = 1;; ++k) {
    const int held = CardInSlot(state, p, k);
    if (held == card || held == 0) return k;
  }
}

CloseEntry PlayHandChoice(Game& g, const Choice& choice) {
  GameState& state = g.state;
  state.PlayCard = choice.card;
  state.CardSlot = HandSlotOf(state, choice.card);
  if (choice.discard) {
    NoteOperation(g, Operation::kDiscard);
  } else if (state.CardTable[choice.card].Code == kRepairCode) {
    RepairChosenShip(g, choice.ship);
  } else {
    if (IsGunfireCode(state.CardTable[choice.card].Code)) AimAt(state, choice);
    PlayChosenCard(g);
  }
  return CloseEntry::kCard;
}

}  // namespace

CloseEntry ChooseCard(Game& g) {
  DrawTurnCard(g);
  if (IsForcedCard(g.state.DrawnCard)) return PlayForcedCard(g);
  return ChooseFromHand(g);
}

CloseEntry DecidedCardTurn(Game& g) {
  DrawTurnCard(g);
  return DecideDrawnCard(g);
}

CloseEntry DecideDrawnCard(Game& g) {
  if (IsForcedCard(g.state.DrawnCard)) return DecideForcedCard(g);
  ChoiceList choices;
  AddHandChoices(g, choices);
  return PlayHandChoice(
      g, Decide(g, {.decision = Decision::kCard, .seat = g.state.CurrentPlayer}, choices));
}

CloseEntry ResumeDecidedCardTurn(Game& g, const DecisionPoint& point, const Choice& choice) {
  return point.decision == Decision::kForcedTarget ? PlayForcedChoice(g, choice)
                                                   : PlayHandChoice(g, choice);
}
