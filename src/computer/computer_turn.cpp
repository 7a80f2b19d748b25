#include "computer/computer_turn.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include "board/buttons.h"
#include "board/dealing.h"
#include "board/panels.h"
#include "board/text.h"
#include "computer/air_raid.h"
#include "computer/choices.h"
#include "computer/gunfire_plan.h"
#include "computer/ranking.h"
#include "effects/explosion.h"
#include "effects/fleet_cards.h"
#include "effects/repair.h"
#include "effects/torpedo.h"
#include "game/game.h"

namespace {

// A stage either ends the turn with the entry to close by or passes on (nullopt).
using StageEnd = std::optional<CloseEntry>;

double Chance(Game& g) {
  return g.random.Random();
}

bool Holds(const GameState& state, int card) {
  return state.CardTable[card].Holder == state.CurrentPlayer;
}

// The cards CurrentPlayer holds among rows first to last, all in the hand's second word (rows
// 64 to 127): bit r - 64 for row r. A stage walks these few instead of testing every row.
std::uint64_t HeldAmong(const GameState& state, int first, int last) {
  const std::uint64_t word = state.Held.cards[static_cast<std::size_t>(state.CurrentPlayer)][1];
  const std::uint64_t span =
      (~std::uint64_t{0} >> (127 - last)) & (~std::uint64_t{0} << (first - 64));
  return word & span;
}

int LowestRow(std::uint64_t held) {
  return 64 + std::countr_zero(held);
}

const Player& Me(const GameState& state) {
  return state.PlayerTable[state.CurrentPlayer];
}

CloseEntry CloseWith(GameState& state, int card) {
  state.PlayCard = card;
  return CloseEntry::kCard;
}

// Plays a card whose effect acts on the computer's own fleet and closes with it.
CloseEntry PlayOwnFleetCard(Game& g, int card, void (*effect)(Game&)) {
  g.state.PlayCard = card;
  effect(g);
  return CloseEntry::kCard;
}

// A seat's points as the standing counts them: 10 less without ships.
int StandingPoints(const Player& seat) {
  return seat.Points - (seat.FleetSize < 1 ? 10 : 0);
}

// The standing: the best score among all seats, the computer's own included, where a seat
// without ships counts 10 less (it loses them at the battle end); and whether the computer is
// within four points of it.
void FindStanding(GameState& state) {
  const Player& first = state.PlayerTable[1];
  int top = StandingPoints(first);
  for (int q = 2; q <= state.PlayerCount; ++q)
    top = std::max(top, StandingPoints(state.PlayerTable[q]));
  state.TopScore = top;
  state.NearTop = top < Me(state).Points + 5 ? 1 : 0;
}

// Whether the computer flies an air raid instead of drawing. Each chance is drawn only where
// its test is reached, the conditions tested in the order they are written.
bool DecidesOnAirRaid(Game& g) {
  const GameState& state = g.state;
  const Player& me = Me(state);
  const bool held_back_anyway = Chance(g) * 15 < 1;
  if (!held_back_anyway &&
      (state.SquadronCount == 1 || (state.NearTop == 1 && me.Temperament < 2))) {
    return false;
  }
  if (state.CarrierRest[state.CurrentPlayer] > 0) return false;
  const int carriers = me.TypeCount[kCarrierType];
  const int japanese_carriers = me.TypeCount[kJapaneseCarrierType];
  const bool only_carriers =
      GunShips(state, state.CurrentPlayer) < 1 && (carriers > 0 || japanese_carriers > 0);
  if (only_carriers && Chance(g) * 5 > 1 && !Holds(state, kFirstSquadronCard) &&
      !Holds(state, kLastSquadronCard)) {
    return true;
  }
  return !(carriers + 2 * japanese_carriers < Chance(g) * 8);
}

// A raid whose first carrier finds nobody to strike goes on to the draw.
StageEnd AirRaidStage(Game& g) {
  if (!DecidesOnAirRaid(g)) return std::nullopt;
  if (ComputerAirRaid(g) == AirRaidResult::kFlown) return CloseEntry::kScore;
  return std::nullopt;
}

// The card of the turn, shown on the hand line and in the deck count.
void DrawStage(Game& g) {
  DrawCard(g);
  DrawCardPanel(g);
  PrintNumberAt(g, 71, 9, 4, g.state.DeckCount);
}

// The ship of a torpedo boat or submarine is chosen only when the ranking found a seat; the
// attack itself does nothing without one.
void PlayTorpedoCard(Game& g, bool allow_smoke, void (*attack)(Game&)) {
  if (RankTargets(g, allow_smoke) >= 1) TorpedoShipChoice(g);
  attack(g);
}

// The forced card just drawn is played at once, so a computer never keeps one. Unlike the
// opening pass, a mine goes even to a seat that is mined already.
StageEnd ForcedCardStage(Game& g) {
  GameState& state = g.state;
  const int card = FirstCardHeld(state, state.CurrentPlayer, kFirstForcedCard, kCardCount);
  if (card == 0) return std::nullopt;
  state.PlayCard = card;
  if (card <= kLastMineCard) {
    RankTargets(g, false);
    LayMines(g);  // on the seat the ranking left in TargetPlayer; none lays nothing
  } else if (card <= kLastTorpedoBoatCard) {
    PlayTorpedoCard(g, false, TorpedoBoatAttack);
  } else if (card <= kLastSubmarineCard) {
    PlayTorpedoCard(g, true, SubmarineAttack);
  } else if (card <= kLastReinforcementCard) {
    Reinforce(g);
  } else {
    InduceExplosion(g, ExplosionTarget(g, card >= kFirstDoubleExplosionCard ? 2 : 1));
  }
  return CloseEntry::kCard;
}

// Smoke against another seat c: a standing squadron draws a smoke screen unless its owner has
// more than 80 points (always when only two seats are left); a seat without one gives a
// 1-in-20 chance, drawn only for such a seat.
bool SmokesAgainst(Game& g, int c) {
  const GameState& state = g.state;
  const Player& seat = state.PlayerTable[c];
  if (seat.Squadron > 0 && state.PlayersInBattle == 2) return true;
  if (seat.Squadron < 1 && Chance(g) * 20 > 1) return false;
  return !(seat.Squadron > 0 && seat.Points > 80);
}

// Each smoke card held is weighed against every other seat in seat order.
StageEnd SmokeStage(Game& g) {
  const GameState& state = g.state;
  for (std::uint64_t held = HeldAmong(state, kFirstSmokeCard, kLastSmokeCard); held != 0;
       held &= held - 1) {
    const int card = LowestRow(held);
    for (int c = 1; c <= state.PlayerCount; ++c) {
      if (c != state.CurrentPlayer && SmokesAgainst(g, c)) {
        return PlayOwnFleetCard(g, card, LaySmoke);
      }
    }
  }
  return std::nullopt;
}

// Two mines or more are always swept, a single one on an even chance.
StageEnd MinesweeperStage(Game& g) {
  const GameState& state = g.state;
  const int mines = Me(state).Mines;
  for (std::uint64_t held = HeldAmong(state, kFirstMinesweeperCard, kLastMinesweeperCard);
       held != 0; held &= held - 1) {
    if (mines > 1 || (mines > 0 && Chance(g) * 10 > 5)) {
      return PlayOwnFleetCard(g, LowestRow(held), SweepMines);
    }
  }
  return std::nullopt;
}

// Whether a squadron card is launched: the more passive the computer, the further behind the
// leader it must be.
bool LaunchesSquadron(Game& g) {
  const GameState& state = g.state;
  const Player& me = Me(state);
  switch (me.Temperament) {
    case 2:
      return Chance(g) * 10 < 9;
    case 1:
      return Chance(g) * 10 < 9 && (state.TopScore > me.Points + 20 || me.Points > 70);
    default:
      return (me.Points > 80 || state.TopScore > me.Points + 25) && Chance(g) * 10 < 8;
  }
}

StageEnd SquadronStage(Game& g) {
  for (std::uint64_t held = HeldAmong(g.state, kFirstSquadronCard, kLastSquadronCard); held != 0;
       held &= held - 1) {
    if (LaunchesSquadron(g)) return PlayOwnFleetCard(g, LowestRow(held), LaunchSquadron);
  }
  return std::nullopt;
}

// The first repair card held that passes its 4-in-10 chance, or 0.
int RepairCardConsidered(Game& g) {
  for (std::uint64_t held = HeldAmong(g.state, kFirstRepairCard, kLastRepairCard); held != 0;
       held &= held - 1) {
    if (Chance(g) * 10 < 4) return LowestRow(held);
  }
  return 0;
}

// A badly damaged ship of the computer's that still carries a gunfire hit.
bool HasShipWorthRepair(const GameState& state) {
  for (std::uint64_t ships = ShipBitsOf(state, state.CurrentPlayer); ships != 0;
       ships &= ships - 1) {
    const Ship& ship = state.ShipTable[std::countr_zero(ships)];
    if (ship.Strength - ship.Value > 2 && ship.Value < 5 && ship.Hits > 0) return true;
  }
  return false;
}

// A repair for a badly damaged ship. The repair itself takes back the largest hit anywhere in
// the fleet, not necessarily on the ship that made the computer want it.
StageEnd RepairStage(Game& g) {
  GameState& state = g.state;
  const int card = RepairCardConsidered(g);
  if (card == 0 || !HasShipWorthRepair(state)) return std::nullopt;
  state.PlayCard = card;
  RepairShip(g, Chooser::kComputer);
  state.PanelPlayer = state.CurrentPlayer;
  DrawFleetPanel(g);
  return CloseEntry::kCard;
}

StageEnd GunfireStage(Game& g) {
  if (ComputerGunfire(g) == GunfireResult::kFired) return CloseEntry::kCard;
  return std::nullopt;
}

// The first gunfire card in the computer's preference order that it holds but cannot fire,
// or 0.
int FirstUnusableGunfireCard(const Game& g) {
  const GameState& state = g.state;
  for (int position = 1; position <= kGunfireCards; ++position) {
    const int card = state.GunfireOrder[position];
    if (Holds(state, card) && !CardUsable(g, card)) return card;
  }
  return 0;
}

// A usable gunfire card that came up to be thrown away is fired instead, by free fire, which
// takes the first usable card in the preference order, not necessarily this one. Should free
// fire find nothing to fire after all, the card is thrown away as when nobody is ranked.
CloseEntry FireInstead(Game& g, int card) {
  GameState& state = g.state;
  const int seat = RankTargets(g, false);
  if (seat >= 1) {
    state.PreferredTarget = seat;
    state.FocusTarget = 0;
    if (FreeFire(g) == GunfireResult::kFired) return CloseEntry::kCard;
  }
  return CloseWith(state, card);
}

// A random card of the hand. The hand holds at least six cards here and only four rows (73 to
// 76) are drawn again, so the draws always come to a card that ends the turn.
CloseEntry PlayRandomCard(Game& g) {
  GameState& state = g.state;
  for (;;) {
    const int card = static_cast<int>(Chance(g) * kCardCount) + 1;
    if (!Holds(state, card)) continue;
    if (card >= kFirstMinesweeperCard && card <= kLastSquadronCard) continue;  // never thrown away
    if (card >= kFirstSmokeCard && card <= kLastSmokeCard)
      return PlayOwnFleetCard(g, card, LaySmoke);
    if (card >= kFirstRepairCard && card <= kLastRepairCard) {
      state.PlayCard = card;
      RepairShip(g, Chooser::kComputer);
      return CloseEntry::kCard;
    }
    if (card <= kGunfireCards && CardUsable(g, card)) return FireInstead(g, card);
    return CloseWith(state, card);
  }
}

// Throwing away: with a full hand the computer always ends the turn one card fewer, thrown
// away or played in its place.
CloseEntry ThrowAwayStage(Game& g) {
  if (HandSize(g.state, g.state.CurrentPlayer) < kHandDuringTurn) return CloseEntry::kScore;
  if (!(Chance(g) * 10 > 8)) {
    if (const int card = FirstUnusableGunfireCard(g); card != 0) return CloseWith(g.state, card);
  }
  return PlayRandomCard(g);
}

// The stages after the draw: the forced card, smoke, minesweeper, squadron and repair, then
// gunfire, and finally a card thrown away.
CloseEntry PlayDrawnTurn(Game& g) {
  if (const StageEnd end = ForcedCardStage(g)) return *end;
  if (const StageEnd end = SmokeStage(g)) return *end;
  // While any squadron stands, no minesweeper, squadron or repair card is played.
  if (g.state.SquadronCount <= 0) {
    if (const StageEnd end = MinesweeperStage(g)) return *end;
    if (const StageEnd end = SquadronStage(g)) return *end;
    if (const StageEnd end = RepairStage(g)) return *end;
  }
  if (const StageEnd end = GunfireStage(g)) return *end;
  return ThrowAwayStage(g);
}

}  // namespace

CloseEntry ComputerTurn(Game& g) {
  FindStanding(g.state);
  if (const StageEnd end = AirRaidStage(g)) return *end;
  DrawStage(g);
  return PlayDrawnTurn(g);
}

CloseEntry ComputerTurnFromDraw(Game& g) {
  FindStanding(g.state);
  return PlayDrawnTurn(g);
}
