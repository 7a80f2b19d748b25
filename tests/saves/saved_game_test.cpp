// The saved game's file: what is written loads back as it was, and every file that is not a
// good turn start is refused with one line naming its first problem.
#include "saves/saved_game.h"

#include <gtest/gtest.h>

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
      {"empty", "", "not JSON: the text ends where a value should be at byte 0"},
      {"cut short", good.substr(0, 100), "not JSON: the text ends inside a string at byte 100"},
      {"trailing text", good + "x",
       "not JSON: text after the end of the value at byte " + std::to_string(good.size())},
      {"deep", std::string(40, '['), "not JSON: values nested too deep at byte 32"},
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
       "not JSON: the member \"version\" appears twice at byte 22"},
      {"out of range", Edited("\"OpenMode\":\\d", "\"OpenMode\":7"),
       "OpenMode is 7, not from 0 to 3"},
      {"out of range in a table row",
       Edited("(\"ShipTable\":\\[\\{[^}]*\\},\\{[^}]*\"Holder\":)\\d", "$0112"),
       "ShipTable[1].Holder is 12, not from 0 to 9"},
      {"beyond any int", Edited("\"MessageTime\":\\d", "\"MessageTime\":99999999999"),
       "MessageTime is 99999999999, not from 0 to 9"},
      {"a fraction", Edited("\"MessageTime\":\\d", "\"MessageTime\":0.5"),
       "MessageTime is 0.5, not a whole number"},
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
      {"a bad seed", Edited("\"Seed\":8", "\"Seed\":8.5"),
       "Seed is neither null nor a whole number"},
      {"a bad next seed", Edited("\"NextSetupSeed\":\\d+", "\"NextSetupSeed\":\"9\""),
       "NextSetupSeed is neither null nor a whole number"},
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

}  // namespace
