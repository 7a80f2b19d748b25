/*
 * Scores each choice of a decision from the board as it stands, with no look-ahead and no random
 * draw, so equal positions give equal answers. The decision's kind selects one of the scoring
 * helpers, and a single pass over the choices keeps the highest result. The helpers mostly weigh
 * ship strength at ten a point, with the target seat's points as a lighter addition. They only
 * read the state.
 */
#include "search/quick_policy.h"

#include <algorithm>
#include <array>

#include "game/game.h"

namespace {

int Code(const GameState& state, int card) {
  return state.CardTable[card].Code;
}

const Ship& ShipOf(const GameState& state, const Choice& choice) {
  return state.ShipTable[choice.ship];
}

int PointsOf(const GameState& state, int seat) {
  return state.PlayerTable[seat].Points;
}

// A ship the attack may sink outright: its strength is what it may earn.
int SinkingScore(const GameState& state, const Choice& choice) {
  // Strength 5 on a seat with 12 points gives 62, just ahead of strength 4 on a seat with 20,
  // which gives 60.
  return 10 * ShipOf(state, choice).Strength + PointsOf(state, choice.player);
}

// Mines of strength m on seat q: every ship loses m, those left below 1 sink.
int MineScore(const GameState& state, int q, int m) {
  int sunk = 0;
  int ships = 0;
  for (int s = 1; s <= kShipCount; ++s) {
    const Ship& ship = state.ShipTable[s];
    if (ship.Holder != q) continue;
    ++ships;
    // Value decides whether the ship sinks, Strength what the sinking counts for.
    if (ship.Value <= m) sunk += ship.Strength;
  }
  // With m = 2 and three ships, one of strength 4 sinking, on a seat with 10 points: 40 + 12 + 10
  // = 62.
  return 10 * sunk + 2 * m * ships + PointsOf(state, q);
}

// The squadron sinks the strongest ships first, one to six of them as the count drawn after
// the choice says: the strengths of the victim's strongest ships, summed over the six counts.
int VictimScore(const GameState& state, int q) {
  std::array<int, 10> by_strength{};  // how many ships of each strength
  for (int s = 1; s <= kShipCount; ++s) {
    if (state.ShipTable[s].Holder == q)
      ++by_strength[static_cast<std::size_t>(std::clamp(state.ShipTable[s].Strength, 0, 9))];
  }
  int taken = 0;
  // Strengths 5 and 3 give 5 for a count of one and 8 for each higher count, as the fleet runs
  // out: 45 in all.
  for (int count = 1; count <= 6; ++count) {
    int sinkings = count;
    for (int strength = 9; strength >= 0 && sinkings > 0; --strength) {
      const int sunk = std::min(sinkings, by_strength[static_cast<std::size_t>(strength)]);
      taken += sunk * strength;
      sinkings -= sunk;
    }
  }
  // Multiplying before dividing keeps the fraction of the average: 45 gives 75, not 70.
  return 10 * taken / 6 + PointsOf(state, q);
}

// What flying is worth against drawing a card: each carrier's chance times the strongest
// ship it could strike.
int AirAttackScore(const GameState& state, const Choice& choice) {
  // The bar flying has to pass: two sixths against strength 5 give 16 and fly, against strength 4
  // only 13.
  if (!choice.fly) return 15;
  const int p = state.CurrentPlayer;
  int strongest = 0;
  for (int s = 1; s <= kShipCount; ++s) {
    const int q = state.ShipTable[s].Holder;
    // Holders outside the seat numbers are no targets, and a seat whose Smoke is 1 is passed over.
    if (q >= 1 && q <= state.PlayerCount && q != p && state.PlayerTable[q].Smoke != 1)
      strongest = std::max(strongest, state.ShipTable[s].Strength);
  }
  int sixths = 0;
  for (int c = kFirstCarrier; c <= kLastCarrier; ++c) {
    if (state.ShipTable[c].Holder != p) continue;
    if (c < kFirstJapaneseCarrier) sixths += 1;
    if (c >= kFirstJapaneseCarrier && state.CarrierRest[p] == 0) sixths += 2;
  }
  return 10 * sixths * strongest / 6;
}

bool EnemySquadronStands(const GameState& state) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q != state.CurrentPlayer && state.PlayerTable[q].Squadron > 0) return true;
  }
  return false;
}

bool GunfireUsable(const GameState& state, int card) {
  // Takes a gunfire card; both callers' paths must check the code first.
  return state.PlayerTable[state.CurrentPlayer].TypeCount[GunTypeNeeded(Code(state, card))] >= 1;
}

// What keeping a card is worth, against throwing it away.
int CardWorth(const GameState& state, int card) {
  const int code = Code(state, card);
  if (IsGunfireCode(code)) return GunfireUsable(state, card) ? 20 + 5 * GunfireDamage(code) : 0;
  switch (code) {
    case kSquadronCode:
      return 40;
    case kSmokeCode:
      return 30;
    case kRepairCode:
      return 20;
    default:
      return 10;
  }
}

int GunfireScore(const GameState& state, const Choice& choice) {
  const int d = GunfireDamage(Code(state, choice.card));
  if (choice.ship == 0) {
    const int squadron = state.PlayerTable[choice.player].Squadron;
    // Among shots that clear the squadron the smallest wins: against 3, damage 3 scores 87 and
    // damage 4 scores 86.
    return d >= squadron ? 90 - d : 20 + 5 * d;
  }
  const Ship& ship = ShipOf(state, choice);
  // The 3 * d spares big shells: strength 4 sunk with damage 2 scores 134, with damage 4 only 128.
  if (ship.Value <= d) return 100 + 10 * ship.Strength - 3 * d;
  return 40 - 5 * (ship.Value - d) + PointsOf(state, choice.player) / 5;
}

int CardScore(const GameState& state, const Choice& choice) {
  // Discards are always negative, and the least useful card ranks highest: unusable gunfire gives
  // -5, smoke -35.
  if (choice.discard) return -5 - CardWorth(state, choice.card);
  const int code = Code(state, choice.card);
  if (IsGunfireCode(code)) return GunfireScore(state, choice);
  const Player& me = state.PlayerTable[state.CurrentPlayer];
  switch (code) {
    case kSmokeCode:
      return EnemySquadronStands(state) ? 95 : 5;
    case kMinesweeperCode:
      return 25 * me.Mines;
    case kSquadronCode:
      return 70;
    case kRepairCode: {
      const Ship& ship = ShipOf(state, choice);
      // Loss due to the seat's own mines is left out: strength 6, value 2, mines 1 gives 10 * 3 +
      // 6 = 36.
      return 10 * std::min(ship.Strength - ship.Value - me.Mines, 4) + ship.Strength;
    }
    default:
      return 0;
  }
}

int ForcedTargetScore(const GameState& state, const Choice& choice) {
  const int code = Code(state, choice.card);
  switch (CardFamily(code)) {
    case 1:
      return MineScore(state, choice.player, CardStrength(code));
    case 5: {
      const Ship& ship = ShipOf(state, choice);
      return ship.Value <= CardStrength(code) ? 100 + 10 * ship.Strength : 20 + ship.Strength;
    }
    default:
      return SinkingScore(state, choice);
  }
}

}  // namespace

// Air attack and card scores read CurrentPlayer, not point.seat, so the deciding seat must be the
// one on turn.
int ChoiceScore(const GameState& state, const DecisionPoint& point, const Choice& choice) {
  switch (point.decision) {
    case Decision::kOpeningTarget:
    case Decision::kForcedTarget:
      return ForcedTargetScore(state, choice);
    case Decision::kSquadronVictim:
      return VictimScore(state, choice.player);
    case Decision::kAirAttack:
      return AirAttackScore(state, choice);
    case Decision::kAirStrike:
      return SinkingScore(state, choice);
    case Decision::kCard:
      return CardScore(state, choice);
  }
  return 0;
}

std::size_t BestScored(const GameState& state, const DecisionPoint& point,
                       std::span<const Choice> choices) {
  std::size_t best = 0;
  // Read without a check: there must be at least one choice.
  int best_score = ChoiceScore(state, point, choices[0]);
  for (std::size_t i = 1; i < choices.size(); ++i) {
    const int score = ChoiceScore(state, point, choices[i]);
    if (score > best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

std::size_t QuickPolicy::Choose(const Game& g, const DecisionPoint& point,
                                std::span<const Choice> choices) {
  return BestScored(g.state, point, choices);
}
