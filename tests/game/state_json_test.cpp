// The game state as JSON: every table with its index 0, every value under its name.
#include "game/state_json.h"

#include <string>

#include <gtest/gtest.h>

namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(StateJsonTest, TablesKeepIndexZeroAndValuesStandUnderTheirNames) {
  GameState state;
  state.PlayerCount = 4;
  state.PlayerTable[2].Points = 17;
  state.PlayerTable[2].TypeCount[8] = 3;
  state.GrudgeTable[1][2] = -5;
  state.ShipTable[1].ShipNames = "大和";
  SetShipHolder(state, 1, 9);
  state.CarrierRest[8] = 2;
  state.ArrivingShip = 12;
  const std::string json = StateJson(state);

  EXPECT_TRUE(json.starts_with("{\"version\":1,\"ShipTable\":[{\"ShipNames\":\"\",\"Type\":0,"))
      << json.substr(0, 80);
  EXPECT_TRUE(json.ends_with(",\"ArrivingShip\":12,\"Seed\":null}"));
  state.Seed = (std::int64_t{1} << 53) - 1;
  EXPECT_TRUE(StateJson(state).ends_with(",\"ArrivingShip\":12,\"Seed\":9007199254740991}"));
  EXPECT_EQ(json.find('\n'), std::string::npos);
  EXPECT_EQ(Count(json, "\"ShipNames\":"), kShipCount + 1);
  EXPECT_EQ(Count(json, "\"CardNames\":"), kCardCount + 1);
  EXPECT_EQ(Count(json, "\"Temperament\":"), kMaxPlayers + 1);
  const std::string empty_player =
      "{\"Control\":0,\"TypeCount\":[0,0,0,0,0,0,0,0,0],\"FleetSize\":0,\"Points\":0,";
  EXPECT_NE(json.find("\"PlayerTable\":[" + empty_player + "\"Mines\":0,\"Smoke\":0,"),
            std::string::npos);
  EXPECT_NE(json.find("\"TypeCount\":[0,0,0,0,0,0,0,0,3],\"FleetSize\":0,\"Points\":17,"),
            std::string::npos);
  EXPECT_NE(json.find("\"GrudgeTable\":[[0,0,0,0,0,0,0,0,0],[0,0,-5,0,"), std::string::npos);
  EXPECT_NE(json.find("{\"ShipNames\":\"大和\",\"Type\":0,\"Strength\":0,\"Holder\":9,"),
            std::string::npos);
  EXPECT_NE(json.find("\"CarrierRest\":[0,0,0,0,0,0,0,0,2],"), std::string::npos);
  EXPECT_NE(json.find(",\"PlayerCount\":4,"), std::string::npos);
  EXPECT_EQ(Count(json, "\"GunfireOrder\":[0"), 1);
}

TEST(StateJsonTest, TextsAreEscaped) {
  const struct {
    std::string key_text, written;
  } cases[] = {
      // Every control character in one form, \u00XX, as the lines have always held them.
      {"a\"\\\r\b", "a\\\"\\\\\\u000d\\u0008"},
      {"\t\n\f\x01\x1f", "\\u0009\\u000a\\u000c\\u0001\\u001f"},
      // A backslash before what would be a short escape's letter stays a backslash.
      {"\\n\\\n", "\\\\n\\\\\\u000a"},
      {"大和\x7f", "大和\x7f"},
      // A byte that is not UTF-8 is written as U+FFFD, and the line is still JSON.
      {"k\xff", "k\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    GameState state;
    state.KeyText = c.key_text;
    EXPECT_NE(StateJson(state).find("\"KeyText\":\"" + c.written + "\","), std::string::npos)
        << c.written;
  }
}

}  // namespace
