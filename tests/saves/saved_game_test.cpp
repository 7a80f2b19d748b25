// The saved game's file: what is written loads back as it was, and every file that is not a
// good turn start is refused with one line naming its first problem.
#include "saves/saved_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <type_traits>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "game/state_fields.h"
#include "game/state_json.h"
#include "program/program.h"
#include "saves/save_file.h"

namespace {

struct Stop {};

// Stops the game at its turn start number `turn` (from 0) and keeps the save made there.
class SaveAt : public GameKeeper {
 public:
  explicit SaveAt(int turn) : turn_(turn) {}
  void NextSetupSeed(std::optional<std::int64_t> seed) override { seed_ = seed; }
  void AtTurnStart(const Game& g) override {
    if (turns_++ < turn_) return;
    json = SavedGameJson(SaveOf(g, seed_));
    throw Stop{};
  }
  void AtGameEnd() override {}
  std::string json;

 private:
  int turn_;
  int turns_ = 0;
  std::optional<std::int64_t> seed_;
};

// A save from the middle of the first battle of five computers, with mines laid and a
// squadron out.
std::string MidBattleSave() {
  SetupAnswers answers;
  answers.players = 5;
  answers.persons.assign(5, false);
  answers.temperament_level = 9;
  answers.message_time = 0;
  display::HeadlessBackend backend(SetupEvents(answers));
  display::Runtime screen(backend);
  SeededRandom random;
  Game g{GameState{}, screen, random};
  SaveAt keeper(23);
  g.keeper = &keeper;
  try {
    ProgramFlow(g, 8);
  } catch (const Stop&) {
  }
  return keeper.json;
}

const std::string& GoodSave() {
  static const std::string save = MidBattleSave();
  return save;
}

// The save with its first match of `pattern` replaced.
std::string Edited(const std::string& pattern, const std::string& replacement) {
  const std::string edited = std::regex_replace(GoodSave(), std::regex(pattern), replacement,
                                                std::regex_constants::format_first_only);
  EXPECT_NE(edited, GoodSave()) << "the pattern " << pattern << " is not in the save";
  return edited;
}

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += part;
  return text;
}

// The save with its state changed by `edit`, written as the program writes it.
std::string WithState(const std::function<void(GameState&)>& edit) {
  SavedGame saved;
  std::string error;
  EXPECT_TRUE(ParseSavedGame(GoodSave(), saved, error)) << error;
  edit(saved.state);
  return SavedGameJson(saved);
}

// The first ship row of the pool, and the first card row in a hand.
int PoolShip(const GameState& state) {
  int row = 1;
  while (state.ShipTable[row].Holder != 0)
    ++row;
  return row;
}
int HandCard(const GameState& state) {
  int row = 1;
  while (state.CardTable[row].Holder < 1 || state.CardTable[row].Holder > 8)
    ++row;
  return row;
}

TEST(SavedGame, WhatIsWrittenLoadsBackAsItWas) {
  const std::string& json = GoodSave();
  ASSERT_FALSE(json.empty());
  SavedGame saved;
  std::string error;
  ASSERT_TRUE(ParseSavedGame(json, saved, error)) << error;
  EXPECT_EQ(SavedGameJson(saved), json);
  EXPECT_EQ(saved.state.Seed, 8);
  EXPECT_EQ(saved.next_setup_seed, 9);
  // The index of held rows is not in the file; the loaded tables make it.
  EXPECT_TRUE(HeldRowsInStep(saved.state));
  // The game under way is one worth saving: mines laid, the deck partly drawn.
  int mines = 0;
  for (int p = 1; p <= 5; ++p)
    mines += saved.state.PlayerTable[p].Mines;
  EXPECT_GT(mines, 0);
  EXPECT_LT(saved.state.DeckCount, 108);
  EXPECT_TRUE(json.starts_with("{\"version\":1,"));
  const std::string state = StateJson(saved.state);
  EXPECT_EQ(json.substr(0, state.size() - 1), state.substr(0, state.size() - 1));
}

TEST(SavedGame, ASaveThatDoesNotTellTheGamesSeedLoadsWithoutIt) {
  for (const std::string& text :
       {Edited(",\"Seed\":8,", ","), Edited("\"Seed\":8", "\"Seed\":null")}) {
    SavedGame saved;
    std::string error;
    ASSERT_TRUE(ParseSavedGame(text, saved, error)) << error;
    EXPECT_EQ(saved.state.Seed, std::nullopt);
    EXPECT_EQ(saved.next_setup_seed, 9);
    EXPECT_NE(SavedGameJson(saved).find(",\"Seed\":null,\"RandomState\":"), std::string::npos);
  }
}

TEST(SavedGame, TheRandomSequenceGoesOnWhereItWasSaved) {
  SeededRandom first(77);
  first.Random();
  SeededRandom second(1);
  second.RestoreSequence(first.SequenceState());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(first.Random(), second.Random());
}

// Collects the name of every field, records' fields included.
struct FieldNames {
  std::vector<std::string>& names;
  template <typename T>
  void operator()(std::string_view name, const T& value) {
    names.emplace_back(name);
    if constexpr (requires { VisitFields(value, *this); }) VisitFields(value, *this);
    if constexpr (requires { value[0]; } && !std::is_convertible_v<T, std::string_view>) {
      if constexpr (requires { VisitFields(value[0], *this); }) VisitFields(value[0], *this);
    }
  }
};

TEST(SavedGame, TheReadmeDescribesEveryFieldOfTheFile) {
  std::ifstream in(std::string(ZARUBATOSU_SOURCE_DIR) + "/README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string text = readme.str();
  const std::string format = text.substr(text.find("### The saved game's file"));
  std::vector<std::string> names = {"version", "Seed", "RandomState", "NextSetupSeed"};
  GameState state;
  VisitFields(state, FieldNames{names});
  for (const std::string& name : names) {
    EXPECT_TRUE(format.find("`" + name + "`") != std::string::npos ||
                format.find("\"" + name + "\"") != std::string::npos)
        << name << " is not described";
  }
}

struct Refused {
  std::string name;
  std::string text;
  std::string message;
};

TEST(SavedGame, RefusesEveryBadFileWithItsFirstProblem) {
  const std::string good = GoodSave();
  const Refused cases[] = {
      {"empty", "",
       "not JSON at byte 0: syntax error while parsing value - unexpected end of input; expected "
       "'[', '{', or a literal"},
      {"cut short", good.substr(0, 100),
       "not JSON at byte 100: syntax error while parsing object key - invalid string: missing "
       "closing quote; last read: '\"Shi'; expected string literal"},
      {"trailing text", good + "x",
       "not JSON at byte " + std::to_string(good.size()) +
           ": syntax error while parsing value - invalid literal; last read: '9}x'; expected end "
           "of input"},
      // The parser would end the text at a NUL and read the file before it as whole.
      {"a NUL byte after the game", good + std::string(1, '\0') + "more",
       "not JSON at byte " + std::to_string(good.size()) + ": a NUL byte"},
      {"a NUL byte ending it", good + std::string(1, '\0'),
       "not JSON at byte " + std::to_string(good.size()) + ": a NUL byte"},
      {"a NUL byte in a name", std::string("{\"vers") + '\0' + "ion\":1}",
       "not JSON at byte 6: a NUL byte"},
      // Refused where the nesting passes the limit, before anything deeper is read or built.
      {"deep", std::string(40, '['),
       "not JSON at byte 32: arrays and objects nested deeper than 32"},
      {"deep to the size limit", std::string(kSavedGameSizeLimit, '['),
       "not JSON at byte 32: arrays and objects nested deeper than 32"},
      {"deep objects", Repeated("{\"a\":", 40),
       "not JSON at byte 160: arrays and objects nested deeper than 32"},
      {"nested to the limit", std::string(32, '[') + std::string(32, ']'),
       "the file holds an array, not an object"},
      {"not an object", "[1,2]", "the file holds an array, not an object"},
      {"no version", "{}", "the field version is missing"},
      {"another version", Edited("\"version\":1", "\"version\":2"),
       "version 2 is not the version 1 this program reads"},
      {"a missing field", Edited(",\"DeckCount\":\\d+", ""), "the field DeckCount is missing"},
      {"a missing field of row 0", Edited(",\"Smoke\":0", ""),
       "the field PlayerTable[0].Smoke is missing"},
      {"an unknown field", Edited("\"version\":1,", "\"version\":1,\"Extra\":0,"),
       "the field Extra is not one this program knows"},
      {"a duplicate field", Edited("\"version\":1,", "\"version\":1,\"version\":1,"),
       "not JSON at byte 21: the member \"version\" appears twice"},
      // Two members of one name in one row; one name in many rows is what every file holds.
      {"a duplicate field in a row", R"({"version":1,"ShipTable":[{"Hits":0,"Hits":0}]})",
       "not JSON at byte 41: the member \"Hits\" appears twice"},
      {"a name that is not UTF-8", "{\"version\":1,\"\xff\":0}",
       "not JSON at byte 14: syntax error while parsing object key - invalid string: ill-formed "
       "UTF-8 byte; last read: '\"\\xff'; expected string literal"},
      {"a long string cut short", "{\"" + std::string(5000, 'a'),
       "not JSON at byte 5002: syntax error while parsing object key - invalid string: missing "
       "closing quote; last read: '\"" +
           std::string(99, 'a') + "...'; expected string literal"},
      {"out of range", Edited("\"OpenMode\":\\d", "\"OpenMode\":7"),
       "OpenMode is 7, not from 0 to 3"},
      {"out of range in a table row",
       Edited("(\"ShipTable\":\\[\\{[^}]*\\},\\{[^}]*\"Holder\":)\\d", "$0112"),
       "ShipTable[1].Holder is 12, not from 0 to 9"},
      {"beyond any int", Edited("\"MessageTime\":\\d", "\"MessageTime\":99999999999"),
       "MessageTime is 99999999999, not from 0 to 9"},
      {"the largest whole number",
       Edited("\"MessageTime\":\\d", "\"MessageTime\":9223372036854775807"),
       "MessageTime is 9223372036854775807, not from 0 to 9"},
      // The library reads these as an unsigned or a rounded floating-point number.
      {"beyond 64 bits", Edited("\"MessageTime\":\\d", "\"MessageTime\":9223372036854775808"),
       "MessageTime is 9223372036854775808, beyond any number this program reads"},
      {"20 digits", Edited("\"Value\":\\d+", "\"Value\":99999999999999999999"),
       "ShipTable[0].Value is 99999999999999999999, beyond any number this program reads"},
      {"far below", Edited("\"Points\":\\d+", "\"Points\":-9223372036854775809"),
       "PlayerTable[0].Points is -9223372036854775809, beyond any number this program reads"},
      {"a fraction", Edited("\"MessageTime\":\\d", "\"MessageTime\":0.5"),
       "MessageTime is 0.5, not a whole number"},
      {"an exponent", Edited("\"MessageTime\":\\d", "\"MessageTime\":1e0"),
       "MessageTime is 1e0, not a whole number"},
      {"a fraction in a table", Edited("\"CarrierRest\":\\[0,0", "\"CarrierRest\":[0,1.0"),
       "CarrierRest[1] is 1.0, not a whole number"},
      {"a string for a number", Edited("\"PlayerCount\":5", "\"PlayerCount\":\"5\""),
       "PlayerCount is a string, not a number"},
      {"a short table", Edited("\"CarrierRest\":\\[0,", "\"CarrierRest\":["),
       "CarrierRest has 8 entries, not 9"},
      {"row 0 in use", Edited("\"RankScore\":\\[0,", "\"RankScore\":[3,"),
       "RankScore[0] is 3, not 0"},
      {"another ship name", Edited("\"ShipNames\":\"[^\"]+\"", "\"ShipNames\":\"X\""),
       "ShipTable[1].ShipNames is \"X\", not \"GRAFSPEE\""},
      {"a static column of row 0", Edited("\"Code\":0", "\"Code\":5"),
       "CardTable[0].Code is 5, not 0"},
      {"another card code",
       Edited("(\"CardTable\":\\[\\{[^}]*\\},\\{[^}]*\"Code\":)\\d+", "$01999"),
       "CardTable[1].Code is 999, not 111"},
      {"a long key text",
       Edited("\"KeyText\":\"[^\"]*\"", "\"KeyText\":\"" + std::string(65, 'k') + "\""),
       "KeyText is longer than 64 bytes"},
      {"layout", Edited("\"BandRows\":\\d", "\"BandRows\":3"),
       "BandRows, BandOffset and HandRowOffset do not follow from PlayerCount 5"},
      {"turn order", Edited("\"TurnIndex\":\\d+", "\"TurnIndex\":12"),
       "TurnIndex 12 is not from LeadPlayer to LeadPlayer + PlayerCount - 1"},
      {"a broken invariant", Edited("\"DeckCount\":\\d+", "\"DeckCount\":100"),
       "the state breaks an invariant: DeckCount is 100 but 50 cards are in the deck"},
      // Found by fuzzing: states whose invariants hold but which the next deal would break.
      {"a ship in the pool with hits",
       WithState([](GameState& state) { state.ShipTable[PoolShip(state)].Hits = 1; }),
       "ShipTable[3] is in the pool with Hits above 0"},
      {"a card in a hand played on a ship",
       WithState([](GameState& state) { state.CardTable[HandCard(state)].PlayedOn = 5; }),
       "CardTable[1] records a PlayedOn but is not used"},
      {"a card played on a ship in the pool", WithState([](GameState& state) {
         const int pool_ship = PoolShip(state);
         for (int row = 1;; ++row) {
           if (state.CardTable[row].Holder != 9 || state.CardTable[row].PlayedOn == 0) continue;
           state.ShipTable[pool_ship].Hits = 0;
           const int played_on = state.CardTable[row].PlayedOn;
           state.CardTable[row].PlayedOn = pool_ship;
           // The hit moves with the card, so the invariants hold.
           if (state.ShipTable[played_on].Holder >= 1 && state.ShipTable[played_on].Holder <= 8)
             --state.ShipTable[played_on].Hits;
           return;
         }
       }),
       "CardTable[20] was played on ship 3, which is in the pool"},
      // Found by fuzzing: sweeping these mines would lift the ships above their Strength.
      {"more mines than the ships have lost", WithState([](GameState& state) {
         state.PlayerTable[1].Mines = 40;
         state.PlayerTable[1].MineLayer = 2;
       }),
       "the state breaks an invariant: Value of ship 11 is 5, more than its Strength 5 less the "
       "Mines 40 of player 1"},
      // Found by fuzzing: a turn start would deal the banked ships from a pool without them.
      {"more reinforcements banked than ships in the pool",
       WithState([](GameState& state) { state.PlayerTable[2].Reinforcements = 22; }),
       "the state breaks an invariant: Reinforcements 22 and reinforcement cards to come 3 need "
       "more than the 24 ships in the pool"},
      {"no random state", Edited(",\"RandomState\":\"[0-9a-f]+\"", ""),
       "the field RandomState is missing"},
      {"a bad random state", Edited("\"RandomState\":\"[0-9a-f]+\"", "\"RandomState\":\"12\""),
       "RandomState is not a string of 16 hex digits"},
      {"an unknown field in place of the seed", Edited(",\"Seed\":8,", ",\"Extra\":8,"),
       "the field Extra is not one this program knows"},
      {"a bad seed", Edited("\"Seed\":8", "\"Seed\":8.5"), "Seed is 8.5, not a whole number"},
      {"a bad next seed", Edited("\"NextSetupSeed\":\\d+", "\"NextSetupSeed\":\"9\""),
       "NextSetupSeed is neither null nor a whole number"},
      // The range of --seed, so that the seeds derived from them stay within 64 bits.
      {"a seed beyond --seed", Edited("\"Seed\":8", "\"Seed\":1000000000000000000"),
       "Seed is 1000000000000000000, not from -999999999999999999 to 999999999999999999"},
      {"a seed below --seed", Edited("\"Seed\":8", "\"Seed\":-9223372036854775808"),
       "Seed is -9223372036854775808, not from -999999999999999999 to 999999999999999999"},
      {"a next seed beyond --seed",
       Edited("\"NextSetupSeed\":\\d+", "\"NextSetupSeed\":9223372036854775807"),
       "NextSetupSeed is 9223372036854775807, not from -999999999999999999 to "
       "999999999999999999"},
      {"too long", std::string(kSavedGameSizeLimit + 1, ' '),
       "the file is longer than 1048576 bytes"},
  };
  for (const Refused& c : cases) {
    SavedGame saved;
    saved.random_state = 5;
    std::string error;
    EXPECT_FALSE(ParseSavedGame(c.text, saved, error)) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
    EXPECT_EQ(saved.random_state, 5u) << c.name << ": nothing is loaded from a refused file";
  }
}

// Sinks every ship of seat p and clears what its fleet counted.
void SinkFleet(GameState& state, int p) {
  for (int row = 1; row <= kShipCount; ++row)
    if (state.ShipTable[row].Holder == p) SetShipHolder(state, row, 9);
  state.PlayerTable[p].FleetSize = 0;
  state.PlayerTable[p].TypeCount = {};
  state.PlayerTable[p].Reinforcements = 0;
}

struct Loaded {
  std::string name;
  std::string text;
  std::string fragment;  // of the refusal; "" the file loads
};

// Files that parse and whose fields are each in range but that no game leaves at a turn start,
// beside the nearest ones a game does leave; and refusals that quote the file, whose line
// stays one short line of plain text whatever the file holds.
TEST(SavedGame, TakesOnlyWhatAGameLeavesAtATurnStart) {
  const std::string good = GoodSave();
  const std::string long_name(10000, 'n');
  const Loaded cases[] = {
      // The battle loop ends a battle when one seat is left in it, never when none is.
      {"no seat with ships or owed any", WithState([](GameState& state) {
         for (int p = 1; p <= state.PlayerCount; ++p)
           SinkFleet(state, p);
       }),
       "no seat has ships or is owed any, so the battle could not end"},
      {"one seat with ships", WithState([](GameState& state) {
         for (int p = 2; p <= state.PlayerCount; ++p)
           SinkFleet(state, p);
       }),
       ""},
      {"one seat owed a ship", WithState([](GameState& state) {
         for (int p = 1; p <= state.PlayerCount; ++p)
           SinkFleet(state, p);
         state.PlayerTable[3].Reinforcements = 1;
       }),
       ""},
      // Seats 6 to 8 of this game of five are not in play.
      {"points on a seat not in play",
       WithState([](GameState& state) { state.PlayerTable[8].Points = 99999; }),
       "PlayerTable[8].Points is 99999, not 0: seat 8 is not in play"},
      {"a squadron on a seat not in play", WithState([](GameState& state) {
         state.PlayerTable[6].Squadron = 4;
         ++state.SquadronCount;
       }),
       "PlayerTable[6].Squadron is 4, not 0: seat 6 is not in play"},
      {"mines on a seat not in play", WithState([](GameState& state) {
         state.PlayerTable[7].Mines = 5;
         state.PlayerTable[7].MineLayer = 1;
       }),
       "PlayerTable[7].Mines is 5, not 0: seat 7 is not in play"},
      {"a grudge against a seat not in play",
       WithState([](GameState& state) { state.GrudgeTable[2][6] = 3; }),
       "GrudgeTable[2][6] is 3, not 0: seat 6 is not in play"},
      {"a carrier rest on a seat not in play",
       WithState([](GameState& state) { state.CarrierRest[6] = 2; }),
       "CarrierRest[6] is 2, not 0: seat 6 is not in play"},
      // An earlier game of more seats leaves the seat's person or computer as it was.
      {"control left on a seat not in play",
       WithState([](GameState& state) { state.PlayerTable[8].Control = 1; }), ""},
      {"a key text that is not UTF-8", Edited("\"KeyText\":\"[^\"]*\"", "\"KeyText\":\"k\xff\""),
       "invalid string: ill-formed UTF-8 byte; last read: '\"k\\xff'"},
      // A battle start sets every ship's Value to its Strength, and only a dealt ship's changes.
      {"a ship in the pool with a value above its strength",
       WithState([](GameState& state) { state.ShipTable[PoolShip(state)].Value = 999; }),
       "ShipTable[3] is in the pool with Value 999, not its Strength 3"},
      {"a ship in the pool with a value below its strength",
       WithState([](GameState& state) { state.ShipTable[PoolShip(state)].Value = -999; }),
       "ShipTable[3] is in the pool with Value -999, not its Strength 3"},
      {"a byte-order mark", "\xef\xbb\xbf" + good, ""},
      {"half a byte-order mark", "\xef\xbb" + good,
       "not JSON at byte 2: syntax error while parsing value - invalid BOM"},
      {"a member name with control codes",
       Edited("\"version\":1,", "\"version\":1,\"\\u001b[31mX\\u0007\":0,"),
       "the field \\x1b[31mX\\x07 is not one this program knows"},
      {"a long member name", Edited("\"version\":1,", "\"version\":1,\"" + long_name + "\":0,"),
       "the field " + std::string(100, 'n') + "... is not one this program knows"},
      {"a ship name with control codes",
       Edited("\"ShipNames\":\"[^\"]+\"", "\"ShipNames\":\"\\u001b]0;x\\u0007\""),
       "ShipTable[1].ShipNames is \"\\x1b]0;x\\x07\", not \"GRAFSPEE\""},
      {"a long ship name",
       Edited("\"ShipNames\":\"[^\"]+\"", "\"ShipNames\":\"" + long_name + "\""),
       "ShipTable[1].ShipNames is \"" + std::string(100, 'n') + "...\", not \"GRAFSPEE\""},
      {"a long unknown field in a row",
       Edited("\"Hits\":0}", "\"Hits\":0,\"\\u009b" + long_name + "\":0}"),
       "ShipTable[0].\\xc2\\x9b" + std::string(99, 'n') + "... is not one this program knows"},
  };
  for (const Loaded& c : cases) {
    SavedGame saved;
    std::string error;
    const bool loaded = ParseSavedGame(c.text, saved, error);
    if (c.fragment.empty()) {
      EXPECT_TRUE(loaded) << c.name << ": " << error;
      continue;
    }
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    EXPECT_LT(error.size(), 300u) << c.name;
    EXPECT_TRUE(std::none_of(error.begin(), error.end(),
                             [](char byte) { return static_cast<unsigned char>(byte) < 0x20; }))
        << c.name << ": " << error;
  }
}

}  // namespace
