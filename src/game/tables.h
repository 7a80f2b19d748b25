// The game's static data: 54 ships, 108 cards and the computer's two preference orders, in
// the fixed row order the rules refer to. LoadTables copies them into a GameState.
#pragma once

#include <array>
#include <string_view>

struct GameState;

inline constexpr int kShipCount = 54;
inline constexpr int kCardCount = 108;
inline constexpr int kMaxPlayers = 8;
// The most ships one fleet holds.
inline constexpr int kMaxFleet = 7;
// The Holder of a sunk ship or a used card (0 is the pool or the deck, 1-8 a player).
inline constexpr int kSunkOrUsed = 9;

// A hand holds five cards between turns and six while its player's turn is under way.
inline constexpr int kHandBetweenTurns = 5;
inline constexpr int kHandDuringTurn = 6;

// The carriers: ships 51-52 of type 3, and 53-54 of type 7, which rest after they fly.
inline constexpr int kCarrierType = 3;
inline constexpr int kJapaneseCarrierType = 7;
inline constexpr int kFirstCarrier = 51;
inline constexpr int kFirstJapaneseCarrier = 53;
inline constexpr int kLastCarrier = 54;

// The card rows of each family, in the deck's order.
inline constexpr int kGunfireCards = 72;  // rows 1-72
inline constexpr int kFirstMinesweeperCard = 73;
inline constexpr int kLastMinesweeperCard = 74;
inline constexpr int kFirstSquadronCard = 75;
inline constexpr int kLastSquadronCard = 76;
inline constexpr int kFirstSmokeCard = 77;
inline constexpr int kLastSmokeCard = 82;
inline constexpr int kFirstRepairCard = 83;
inline constexpr int kLastRepairCard = 86;
inline constexpr int kFirstForcedCard = 87;  // the forced cards run to the last row
inline constexpr int kFirstMineCard = 87;
inline constexpr int kLastMineCard = 90;
inline constexpr int kLastTorpedoBoatCard = 92;
inline constexpr int kLastSubmarineCard = 94;
inline constexpr int kFirstReinforcementCard = 95;
inline constexpr int kLastReinforcementCard = 102;
inline constexpr int kFirstExplosionCard = 103;
inline constexpr int kFirstDoubleExplosionCard = 107;  // "誘爆-2": two steps, the rows before one
inline constexpr int kLastExplosionCard = kCardCount;

// The codes of the families with one code each, and the families of the others (CardFamily).
inline constexpr int kMineFamily = 1;
inline constexpr int kTorpedoBoatFamily = 2;
inline constexpr int kExplosionFamily = 5;
inline constexpr int kMinesweeperCode = 6;
inline constexpr int kSquadronCode = 7;
inline constexpr int kSmokeCode = 8;
inline constexpr int kRepairCode = 9;

struct ShipData {
  std::string_view name;
  int type;
  int strength;
};
struct CardData {
  std::string_view name;
  int code;
};

// Row r of each list is element r - 1.
extern const std::array<ShipData, kShipCount> kShipData;
extern const std::array<CardData, kCardCount> kCardData;
extern const std::array<int, kGunfireCards> kGunfireOrder;
extern const std::array<int, kShipCount> kShipOrder;
// Element c is where gunfire card c stands in kGunfireOrder, from 1; element 0 is unused.
extern const std::array<int, kGunfireCards + 1> kGunfirePosition;

// Fills the static columns and both orders, sets LeadPlayer to 1, touches nothing else.
void LoadTables(GameState& state);
// Whether the state's GunfireOrder is kGunfireOrder, as LoadTables sets it.
bool HasLoadedGunfireOrder(const GameState& state);

// Card-code queries.
constexpr bool IsGunfireCode(int code) {
  return code > 100;
}
constexpr int CardFamily(int code) {
  return code % 10;
}  // codes below 100 only
constexpr int CardStrength(int code) {
  return code / 10;
}  // mines and explosions
constexpr int GunTypeNeeded(int code) {
  return code / 10 % 10;
}  // gunfire only
constexpr int GunfireDamage(int code) {
  return code % 10;
}  // gunfire only
constexpr int GunClass(int code) {
  return code / 10;
}  // gunfire label, 11..18
// Cards 87-108 take effect as soon as they come into a hand.
constexpr bool IsForcedCard(int row) {
  return row >= kFirstForcedCard && row <= kCardCount;
}
constexpr bool IsMineCard(int row) {
  return row >= kFirstMineCard && row <= kLastMineCard;
}
// Each of them deals a ship from the pool, at once or at a later turn start.
constexpr bool IsReinforcementCard(int row) {
  return row >= kFirstReinforcementCard && row <= kLastReinforcementCard;
}
constexpr bool IsExplosionCard(int row) {
  return row >= kFirstExplosionCard && row <= kLastExplosionCard;
}
constexpr bool IsCarrierShip(int row) {
  return row >= kFirstCarrier;
}

// INT() of the rules for a possibly negative numerator.
constexpr int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
