/*
 * Holds the ship and card data and the two preference orders as constants built at compile time,
 * and copies them into a game state at run time. The deck is kept as runs of equal cards, which a
 * compile-time check proves gapless before they are expanded to one entry per card. The constants
 * count from element 0 while the state's tables count from 1, so each loader shifts by one and
 * leaves index 0 of its table alone.
 */
#include "game/tables.h"

#include <algorithm>
#include <cstddef>

#include "game/game_state.h"

// The position in this list is the ship's row number, which kShipOrder and the carrier constants
// rely on: ARKROYAL must stay row 51 and 赤城 row 53.
constexpr std::array<ShipData, kShipCount> kShipData = {{
    {"GRAFSPEE", 1, 3}, {"SCHEER", 1, 3},   {"LUTZOW", 1, 3},   {"GNEISNAU", 1, 5},
    {"SHRNHRST", 1, 5}, {"A.DORIA", 2, 4},  {"C.DUILIO", 2, 4}, {"G.CESARE", 2, 4},
    {"C.CAVOUR", 2, 4}, {"TEXAS", 4, 4},    {"NEVADA", 4, 5},   {"霧島", 4, 5},
    {"比叡", 4, 5},     {"金剛", 4, 5},     {"榛名", 4, 5},     {"扶桑", 4, 5},
    {"伊勢", 4, 5},     {"日向", 4, 5},     {"TENNESEE", 4, 5}, {"ARIZONA", 4, 5},
    {"IDAHO", 4, 5},    {"KING G.V", 4, 6}, {"P.WALES", 4, 6},  {"DUKEYORK", 4, 6},
    {"REVENGE", 5, 4},  {"ROYALOAK", 5, 4}, {"RENOWN", 5, 4},   {"REPULSE", 5, 4},
    {"HOOD", 5, 5},     {"VALIANT", 5, 5},  {"WARSPITE", 5, 5}, {"ROMA", 5, 6},
    {"LITTORIO", 5, 6}, {"V.VENETO", 5, 6}, {"BISMARCK", 5, 8}, {"TIRPITZ", 5, 8},
    {"MARYLAND", 6, 5}, {"COLORADO", 6, 5}, {"長門", 6, 6},     {"陸奥", 6, 6},
    {"NELSON", 6, 6},   {"RODNEY", 6, 6},   {"INDIANA", 6, 6},  {"ALABAMA", 6, 6},
    {"S.DAKOTA", 6, 6}, {"IOWA", 6, 7},     {"N.JERSEY", 6, 7}, {"MISSOURI", 6, 7},
    {"大和", 8, 9},     {"武蔵", 8, 9},     {"ARKROYAL", 3, 3}, {"HORNET", 3, 3},
    {"赤城", 7, 3},     {"翔鶴", 7, 3},
}};

namespace {

// One run of consecutive card rows that share a name and a code.
struct CardRun {
  int first_row;
  int last_row;
  std::string_view name;
  int code;
};

// The deck in row order: the gunfire cards by gun class and damage, then the other families.
constexpr std::array<CardRun, 28> kCardRuns = {{
    {1, 8, "砲撃", 111},      {9, 10, "砲撃", 112},   {11, 14, "砲撃", 121},
    {15, 18, "砲撃", 122},    {19, 28, "砲撃", 141},  {29, 36, "砲撃", 142},
    {37, 38, "砲撃", 143},    {39, 40, "砲撃", 151},  {41, 46, "砲撃", 152},
    {47, 52, "砲撃", 153},    {53, 54, "砲撃", 161},  {55, 58, "砲撃", 162},
    {59, 64, "砲撃", 163},    {65, 66, "砲撃", 164},  {67, 68, "砲撃", 182},
    {69, 70, "砲撃", 183},    {71, 72, "砲撃", 184},  {73, 74, "掃海艇", 6},
    {75, 76, "水雷戦隊", 7},  {77, 82, "煙幕", 8},    {83, 86, "修理", 9},
    {87, 88, "機雷-1", 11},   {89, 90, "機雷-2", 21}, {91, 92, "魚雷艇", 2},
    {93, 94, "潜水艦", 3},    {95, 102, "増援", 4},   {103, 106, "誘爆-1", 15},
    {107, 108, "誘爆-2", 25},
}};

// True when the runs follow each other without gap or overlap and end at the last card.
constexpr bool RunsCoverDeck() {
  // A run must start at next_row, so {1, 8} demands that the following one start at 9. An entry
  // left out of the 28 would be zero-filled, and its first_row of 0 fails the same test.
  int next_row = 1;
  for (const CardRun& run : kCardRuns) {
    if (run.first_row != next_row || run.last_row < run.first_row) return false;
    next_row = run.last_row + 1;
  }
  return next_row == kCardCount + 1;
}
static_assert(RunsCoverDeck(), "the card runs must cover rows 1-108 exactly once");

constexpr std::array<CardData, kCardCount> ExpandCardRuns() {
  std::array<CardData, kCardCount> cards{};
  for (const CardRun& run : kCardRuns) {
    for (int row = run.first_row; row <= run.last_row; ++row) {
      // Row 9, from the run {9, 10}, lands in element 8 with code 112.
      cards[row - 1] = {run.name, run.code};
    }
  }
  return cards;
}

}  // namespace

constexpr std::array<CardData, kCardCount> kCardData = ExpandCardRuns();

// Damage, the code's last digit, never falls along the list: cards 11-14 (code 121) come first,
// card 15 (code 122) opens the twos at position 27, and 65 and 66 (code 164) end it.
constexpr std::array<int, kGunfireCards> kGunfireOrder = {
    11, 12, 13, 14, 1,  2,  3,  4,  5,  6,  7,  8,  39, 40, 53, 54, 19, 20, 21, 22, 23, 24, 25, 26,
    27, 28, 15, 16, 17, 18, 9,  10, 67, 68, 41, 42, 43, 44, 45, 46, 55, 56, 57, 58, 29, 30, 31, 32,
    33, 34, 35, 36, 69, 70, 47, 48, 49, 50, 51, 52, 59, 60, 61, 62, 63, 64, 37, 38, 71, 72, 65, 66,
};

// Inverts kGunfireOrder: card 11 is its element 0, so positions[11] is 1, and card 1 at element 4
// gets 5. This needs each card listed once, since a duplicate would leave some other card at 0.
constexpr std::array<int, kGunfireCards + 1> kGunfirePosition = [] {
  std::array<int, kGunfireCards + 1> positions{};
  for (std::size_t k = 0; k < kGunfireOrder.size(); ++k)
    positions[static_cast<std::size_t>(kGunfireOrder[k])] = static_cast<int>(k) + 1;
  return positions;
}();

// Not a plain sort by strength: ships 35 and 36 (8) precede 49 and 50 (9), and carriers 53 and 54
// (3) precede 4 and 5 (5).
constexpr std::array<int, kShipCount> kShipOrder = {
    35, 36, 46, 47, 48, 49, 50, 22, 23, 24, 32, 33, 34, 39, 40, 41, 42, 43,
    44, 45, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 29, 30, 31, 37, 38,
    53, 54, 4,  5,  10, 25, 26, 27, 28, 6,  7,  8,  9,  1,  2,  3,  51, 52,
};

namespace {

void LoadShipColumns(GameState& state) {
  for (int row = 1; row <= kShipCount; ++row) {
    const ShipData& data = kShipData[row - 1];
    Ship& ship = state.ShipTable[row];
    ship.ShipNames = data.name;
    ship.Type = data.type;
    ship.Strength = data.strength;
  }
}

void LoadCardColumns(GameState& state) {
  for (int row = 1; row <= kCardCount; ++row) {
    const CardData& data = kCardData[row - 1];
    Card& card = state.CardTable[row];
    card.CardNames = data.name;
    card.Code = data.code;
  }
}

// Position k of an order is element k of `target` and element k - 1 of `source`.
template <std::size_t N>
void LoadOrder(const std::array<int, N>& source, std::array<int, N + 1>& target) {
  // N comes from the source, so a target that is not exactly one element longer fails to compile.
  for (std::size_t position = 1; position <= N; ++position) {
    target[position] = source[position - 1];
  }
}

}  // namespace

void LoadTables(GameState& state) {
  LoadShipColumns(state);
  LoadCardColumns(state);
  LoadOrder(kGunfireOrder, state.GunfireOrder);
  LoadOrder(kShipOrder, state.ShipOrder);
  state.LeadPlayer = 1;
}

bool HasLoadedGunfireOrder(const GameState& state) {
  // Starts at element 1 to match LoadOrder's shift; element 0 plays no part, and one card out of
  // place gives false.
  return std::equal(kGunfireOrder.begin(), kGunfireOrder.end(), state.GunfireOrder.begin() + 1);
}
