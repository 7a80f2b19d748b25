// The game's static data: 54 ships, 108 cards and the computer's two preference orders, in
// the fixed row order the rules refer to. LoadTables copies them into a GameState.
#pragma once

#include <array>
#include <string_view>

struct GameState;

inline constexpr int kShipCount = 54;
inline constexpr int kCardCount = 108;
inline constexpr int kMaxPlayers = 8;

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
extern const std::array<int, 72> kGunfireOrder;
extern const std::array<int, kShipCount> kShipOrder;
// Element c is where gunfire card c stands in kGunfireOrder, from 1; element 0 is unused.
extern const std::array<int, 72 + 1> kGunfirePosition;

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
  return row >= 87 && row <= 108;
}
// Each of them deals a ship from the pool, at once or at a later turn start.
constexpr bool IsReinforcementCard(int row) {
  return row >= 95 && row <= 102;
}
constexpr bool IsCarrierShip(int row) {
  return row > 50;
}

// INT() of the rules for a possibly negative numerator.
constexpr int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
