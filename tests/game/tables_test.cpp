/*
 * Checks the ship and card tables, the helpers that take a card code apart, the two preference
 * orders and the effect of LoadTables on a game state. Tests that need a filled state get one from
 * LoadedState and read its tables by row number from 1, with row 0 kept blank. Where kCardData is
 * read directly, row r is entry r - 1. The expected names, codes and totals are literals, so an
 * intended change to a table has to be made here as well.
 */
#include "game/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>

#include "game/game_state.h"

namespace {

GameState LoadedState() {
  GameState state;
  LoadTables(state);
  return state;
}

TEST(ShipTable, NamesKeepTheirSpellings) {
  const GameState state = LoadedState();
  // A sample of rows. The Latin names are cut to eight characters, the limit NamesFitEightColumns
  // checks: GNEISENAU has nine letters, so the table says GNEISNAU.
  const std::map<int, std::string_view> names = {
      {1, "GRAFSPEE"},  {4, "GNEISNAU"},  {5, "SHRNHRST"},  {12, "霧島"}, {19, "TENNESEE"},
      {22, "KING G.V"}, {24, "DUKEYORK"}, {26, "ROYALOAK"}, {40, "陸奥"}, {49, "大和"},
      {50, "武蔵"},     {51, "ARKROYAL"}, {53, "赤城"},     {54, "翔鶴"},
  };
  for (const auto& [row, name] : names) {
    EXPECT_EQ(state.ShipTable[row].ShipNames, name) << "ship " << row;
  }
}

TEST(ShipTable, CountsByTypeAndStrengthSum) {
  const GameState state = LoadedState();
  std::map<int, int> by_type;
  int strength_sum = 0;
  for (int row = 1; row <= kShipCount; ++row) {
    // A type seen for the first time starts at 0, so a ship of a type outside 1 to 8 adds a key
    // and makes the comparison of the maps fail.
    ++by_type[state.ShipTable[row].Type];
    strength_sum += state.ShipTable[row].Strength;
  }
  // The counts add up to 54, one for each ship row.
  const std::map<int, int> expected = {{1, 5},  {2, 4},  {3, 2}, {4, 15},
                                       {5, 12}, {6, 12}, {7, 2}, {8, 2}};
  EXPECT_EQ(by_type, expected);
  EXPECT_EQ(strength_sum, 280);
  // The carriers are the last four rows, the Japanese ones the last two.
  for (int row = 51; row <= 54; ++row) {
    // Rows 51 and 52 are type 3, rows 53 and 54 type 7. With the counts of two and two above, no
    // other row can have these types.
    EXPECT_EQ(state.ShipTable[row].Type, row <= 52 ? 3 : 7) << "ship " << row;
  }
}

TEST(ShipTable, NamesFitEightColumns) {
  for (const ShipData& ship : kShipData) {
    // A kanji name is two full-width characters of three UTF-8 bytes each.
    if (static_cast<unsigned char>(ship.name[0]) >= 0x80) {
      // The cast matters where char is signed: a lead byte of 0x80 or more would be negative there
      // and the name would be taken for a Latin one.
      EXPECT_EQ(ship.name.size(), 6u) << ship.name;
    } else {
      // For ASCII names one byte is one column, so the size in bytes is the width.
      EXPECT_LE(ship.name.size(), 8u) << ship.name;
    }
  }
}

// The rows pin where each run starts and stops. Rows 1 and 8 bound the cards of code 111 and row 9
// begins 112, so one more 111 card in that run would push it into row 9 and fail.
TEST(CardTable, FamiliesByRowRange) {
  const GameState state = LoadedState();
  struct Expect {
    int row;
    std::string_view name;
    int code;
  };
  // Both ends of every run of equal cards.
  const Expect cases[] = {
      {1, "砲撃", 111},    {8, "砲撃", 111},    {9, "砲撃", 112},    {10, "砲撃", 112},
      {11, "砲撃", 121},   {14, "砲撃", 121},   {15, "砲撃", 122},   {18, "砲撃", 122},
      {19, "砲撃", 141},   {28, "砲撃", 141},   {29, "砲撃", 142},   {36, "砲撃", 142},
      {37, "砲撃", 143},   {38, "砲撃", 143},   {39, "砲撃", 151},   {40, "砲撃", 151},
      {41, "砲撃", 152},   {46, "砲撃", 152},   {47, "砲撃", 153},   {52, "砲撃", 153},
      {53, "砲撃", 161},   {54, "砲撃", 161},   {55, "砲撃", 162},   {58, "砲撃", 162},
      {59, "砲撃", 163},   {64, "砲撃", 163},   {65, "砲撃", 164},   {66, "砲撃", 164},
      {67, "砲撃", 182},   {68, "砲撃", 182},   {69, "砲撃", 183},   {70, "砲撃", 183},
      {71, "砲撃", 184},   {72, "砲撃", 184},   {73, "掃海艇", 6},   {74, "掃海艇", 6},
      {75, "水雷戦隊", 7}, {76, "水雷戦隊", 7}, {77, "煙幕", 8},     {82, "煙幕", 8},
      {83, "修理", 9},     {86, "修理", 9},     {87, "機雷-1", 11},  {88, "機雷-1", 11},
      {89, "機雷-2", 21},  {90, "機雷-2", 21},  {91, "魚雷艇", 2},   {92, "魚雷艇", 2},
      {93, "潜水艦", 3},   {94, "潜水艦", 3},   {95, "増援", 4},     {102, "増援", 4},
      {103, "誘爆-1", 15}, {106, "誘爆-1", 15}, {107, "誘爆-2", 25}, {108, "誘爆-2", 25},
  };
  for (const Expect& expect : cases) {
    const Card& card = state.CardTable[expect.row];
    EXPECT_EQ(card.CardNames, expect.name) << "card " << expect.row;
    EXPECT_EQ(card.Code, expect.code) << "card " << expect.row;
  }
}

// A gunfire code has three digits: 1, the ship type that can fire it, and the damage. Code 142
// needs type 4, does 2 damage and has gun class 14. Types 3 and 7 are the carriers, which no
// gunfire card may ask for.
TEST(CardTable, EveryGunfireCardNeedsAGunShipType) {
  for (int row = 1; row <= 72; ++row) {
    const int code = kCardData[row - 1].code;
    // Stops the test here, since the digits checked below have this meaning for gunfire codes
    // alone.
    ASSERT_TRUE(IsGunfireCode(code)) << "card " << row;
    const int gun_type = GunTypeNeeded(code);
    EXPECT_TRUE(gun_type != 3 && gun_type != 7 && gun_type >= 1 && gun_type <= 8) << code;
    EXPECT_GE(GunfireDamage(code), 1);
    EXPECT_LE(GunfireDamage(code), 4);
    EXPECT_EQ(GunClass(code), 10 + gun_type);
  }
  for (int row = 73; row <= kCardCount; ++row) {
    EXPECT_FALSE(IsGunfireCode(kCardData[row - 1].code)) << "card " << row;
  }
}

TEST(CardCodes, Queries) {
  // For the two-digit codes the tens are the strength and the units the family: 25 gives 2 and 5.
  EXPECT_EQ(CardStrength(21), 2);
  EXPECT_EQ(CardStrength(25), 2);
  EXPECT_EQ(CardStrength(11), 1);
  EXPECT_EQ(CardStrength(15), 1);
  EXPECT_EQ(CardFamily(21), 1);
  EXPECT_EQ(CardFamily(25), 5);
  EXPECT_EQ(GunTypeNeeded(142), 4);
  EXPECT_EQ(GunfireDamage(142), 2);
  EXPECT_EQ(GunClass(184), 18);
  // Both sides of the limit: 86 is the last repair card, 87 the first mine card.
  EXPECT_FALSE(IsForcedCard(86));
  EXPECT_TRUE(IsForcedCard(87));
  EXPECT_TRUE(IsForcedCard(108));
  // Row 50 is 武蔵, a battleship, and row 51 ARKROYAL, the first carrier.
  EXPECT_FALSE(IsCarrierShip(50));
  EXPECT_TRUE(IsCarrierShip(51));
}

// True when positions 1..n of `order` hold each of the rows 1..n once.
template <std::size_t N>
bool IsPermutation(const std::array<int, N>& order) {
  // Position 0 is left out of the sort and must itself be 0. A repeated row shows after sorting:
  // {0, 2, 2} leaves 2, 2 against the expected 1, 2.
  std::array<int, N - 1> rows;
  std::copy(order.begin() + 1, order.end(), rows.begin());
  std::sort(rows.begin(), rows.end());
  std::array<int, N - 1> expected;
  std::iota(expected.begin(), expected.end(), 1);
  return order[0] == 0 && rows == expected;
}

TEST(PreferenceOrders, ArePermutations) {
  const GameState state = LoadedState();
  EXPECT_TRUE(IsPermutation(state.GunfireOrder));
  EXPECT_TRUE(IsPermutation(state.ShipOrder));
  // Two swapped rows would still be a permutation, so some positions, with both ends of each
  // order, are pinned to their values.
  EXPECT_EQ(state.GunfireOrder[13], 39);
  EXPECT_EQ(state.GunfireOrder[14], 40);
  EXPECT_EQ(state.GunfireOrder[1], 11);
  EXPECT_EQ(state.GunfireOrder[72], 66);
  EXPECT_EQ(state.ShipOrder[1], 35);
  EXPECT_EQ(state.ShipOrder[54], 52);
}

TEST(LoadTables, FillsStaticColumnsOnly) {
  GameState state;
  // The values set before the call differ from those of an empty state, so a column that
  // LoadTables cleared would show.
  SetShipHolder(state, 7, 3);
  state.ShipTable[7].Value = 2;
  state.ShipTable[7].Hits = 1;
  SetCardHolder(state, 40, 9);
  state.CardTable[40].PlayedOn = 7;
  state.PlayerTable[2].Points = 17;
  state.DeckCount = 55;
  state.LeadPlayer = 4;
  LoadTables(state);

  // The one field set above that LoadTables does overwrite: 4 becomes 1.
  EXPECT_EQ(state.LeadPlayer, 1);
  EXPECT_EQ(state.ShipTable[7].Holder, 3);
  EXPECT_EQ(state.ShipTable[7].Value, 2);
  EXPECT_EQ(state.ShipTable[7].Hits, 1);
  EXPECT_EQ(state.CardTable[40].Holder, 9);
  EXPECT_EQ(state.CardTable[40].PlayedOn, 7);
  EXPECT_EQ(state.PlayerTable[2].Points, 17);
  EXPECT_EQ(state.DeckCount, 55);
  // Row 0 stays empty so that a read of "seat 0" yields 0.
  EXPECT_EQ(state.ShipTable[0].Strength, 0);
  EXPECT_EQ(state.CardTable[0].Code, 0);
}

TEST(LoadTables, SecondCallChangesNothingButLeadPlayer) {
  GameState once = LoadedState();
  GameState twice = once;
  // Differs from the loaded value 1, so the last check proves that the second call sets it again.
  twice.LeadPlayer = 5;
  LoadTables(twice);
  for (int row = 0; row <= kShipCount; ++row) {
    EXPECT_EQ(twice.ShipTable[row].ShipNames, once.ShipTable[row].ShipNames);
    EXPECT_EQ(twice.ShipTable[row].Type, once.ShipTable[row].Type);
    EXPECT_EQ(twice.ShipTable[row].Strength, once.ShipTable[row].Strength);
  }
  for (int row = 0; row <= kCardCount; ++row) {
    EXPECT_EQ(twice.CardTable[row].CardNames, once.CardTable[row].CardNames);
    EXPECT_EQ(twice.CardTable[row].Code, once.CardTable[row].Code);
  }
  EXPECT_EQ(twice.GunfireOrder, once.GunfireOrder);
  EXPECT_EQ(twice.ShipOrder, once.ShipOrder);
  EXPECT_EQ(twice.LeadPlayer, 1);
}

}  // namespace
