// The save's line is written without a tree of values: it must stay byte for byte the line the
// tree of the JSON library gave, which the files already saved and the loader were made with.
// The tree's writer is kept here as the reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "game/game_keeper.h"
#include "game/state_fields.h"
#include "game/state_json.h"
#include "game/tables.h"
#include "program/program.h"
#include "saves/saved_game.h"

namespace {

using nlohmann::ordered_json;

// --- the reference: the state built as a tree and dumped by the library -------------------

ordered_json TreeOf(int value) {
  return value;
}
ordered_json TreeOf(std::string_view text) {
  return std::string(text);
}
template <typename T, std::size_t N>
ordered_json TreeOf(const std::array<T, N>& table);
template <typename Record>
requires requires(const Record& record) {
  VisitFields(record, [](std::string_view, const auto&) {});
}
ordered_json TreeOf(const Record& record) {
  ordered_json object = ordered_json::object();
  VisitFields(record, [&object](std::string_view name, const auto& value) {
    object.emplace(std::string(name), TreeOf(value));
  });
  return object;
}
template <typename T, std::size_t N>
ordered_json TreeOf(const std::array<T, N>& table) {
  ordered_json array = ordered_json::array();
  for (const T& element : table)
    array.push_back(TreeOf(element));
  return array;
}
ordered_json TreeOf(const std::optional<std::int64_t>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// The library's dump with its short escapes (\b \t \n \f \r) written as \u00XX.
std::string ReferenceLine(const ordered_json& tree) {
  const std::string dumped = tree.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  std::string line;
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    line += dumped[i];
    if (dumped[i] != '\\') continue;
    const char escaped = dumped[++i];
    const std::string_view shorts = "btnfr";
    const char* longs[] = {"u0008", "u0009", "u000a", "u000c", "u000d"};
    const std::size_t at = shorts.find(escaped);
    line += at == std::string_view::npos ? std::string(1, escaped) : std::string(longs[at]);
  }
  return line;
}

ordered_json ReferenceStateTree(const GameState& state) {
  ordered_json object = ordered_json::object();
  object.emplace("version", kStateJsonVersion);
  VisitFields(state, [&object](std::string_view name, const auto& value) {
    object.emplace(std::string(name), TreeOf(value));
  });
  object.emplace("Seed", TreeOf(state.Seed));
  return object;
}

std::string ReferenceSavedGameJson(const SavedGame& saved) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(saved.random_state));
  ordered_json object = ReferenceStateTree(saved.state);
  object.emplace("RandomState", hex);
  object.emplace("NextSetupSeed", TreeOf(saved.next_setup_seed));
  return ReferenceLine(object);
}

// --- games played to their end, both writers compared at every turn start -----------------

struct Stop {};

class BothWriters : public GameKeeper {
 public:
  void NextSetupSeed(std::optional<std::int64_t> seed) override { seed_ = seed; }
  void AtTurnStart(const Game& g) override {
    ++turn_starts;
    line_.clear();
    AppendSavedGameJson(g, seed_, line_);
    const std::string reference = ReferenceSavedGameJson(SaveOf(g, seed_));
    if (line_ != reference && first_difference.empty()) {
      std::size_t at = 0;
      while (at < line_.size() && line_[at] == reference[at])
        ++at;
      first_difference = "turn start " + std::to_string(turn_starts) + ", byte " +
                         std::to_string(at) + ": " + line_.substr(at, 40) + " | " +
                         reference.substr(at, 40);
    }
    if (StateJson(g.state) != ReferenceLine(ReferenceStateTree(g.state)) &&
        first_difference.empty())
      first_difference = "the state's line at turn start " + std::to_string(turn_starts);
  }
  void AtGameEnd() override { throw Stop{}; }

  int turn_starts = 0;
  std::string first_difference;

 private:
  std::optional<std::int64_t> seed_;
  std::string line_;  // kept from save to save, as a room keeps it
};

TEST(SaveLine, IsTheTreesLineAtEveryTurnStartOfWholeGames) {
  const struct {
    int players, temperament_level;
    std::int64_t seed;
  } games[] = {{4, 1, 11}, {5, 9, 12}, {6, 5, 13}, {7, 3, 14}, {8, 7, 15}, {8, 9, 16}};
  for (const auto& game : games) {
    SetupAnswers answers;
    answers.players = game.players;
    answers.persons.assign(game.players, false);
    answers.temperament_level = game.temperament_level;
    display::HeadlessBackend backend(SetupEvents(answers));
    display::Runtime screen(backend, display::Drawing::kUndrawn);
    SeededRandom random;
    Game g{GameState{}, screen, random};
    BothWriters keeper;
    g.keeper = &keeper;
    try {
      ProgramFlow(g, game.seed);
    } catch (const Stop&) {
    } catch (const display::ProgramEnd&) {
    }
    EXPECT_GT(keeper.turn_starts, 100) << game.players << " seats, seed " << game.seed;
    EXPECT_EQ(keeper.first_difference, "") << game.players << " seats, seed " << game.seed;
  }
}

// The texts a state may hold: every byte that needs an escape, and what is not UTF-8.
TEST(SaveLine, WritesEveryTextAsTheTreeDid) {
  std::vector<std::string> texts = {
      "",
      "a\"\\\r\b\t\n\f\x01\x1f\x7f",
      "大和 \xF0\x9F\x9A\xA2 \xC2\x80 \xDF\xBF \xEF\xBF\xBF \xF4\x8F\xBF\xBF",
      // Bytes that begin no sequence, overlong forms, surrogates, beyond U+10FFFF.
      "\x80\xBF\xC0\xC1\xF5\xFF",
      "\xC0\xAF \xE0\x80\xAF \xE0\x9F\xBF \xF0\x80\x80\xAF \xF0\x8F\xBF\xBF",
      "\xED\xA0\x80 \xED\xBF\xBF \xF4\x90\x80\x80",
      // Sequences cut short, in the middle and at the end.
      "\xE5\xA4 x \xF0\x9F\x9A y \xC3",
      "\xF0\x9F",
      "\xE5\xA4\"",
  };
  // And random bytes, drawn mostly from the ones that matter.
  std::mt19937 random(7);
  const std::string_view alphabet =
      "a\"\\\n\x01\x7f\x80\xBF\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF8\xA0\x9F";
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    for (int length = static_cast<int>(random() % 12); length > 0; --length)
      text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    GameState state;
    state.KeyText = text;
    state.ShipTable[3].ShipNames = text;
    // The whole line would bury the text in the message.
    ASSERT_TRUE(StateJson(state) == ReferenceLine(ReferenceStateTree(state)))
        << testing::PrintToString(text);
  }
}

TEST(SaveLine, WritesEveryNumberAsTheTreeDid) {
  for (const std::int64_t seed : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) {
    SavedGame saved;
    LoadTables(saved.state);
    saved.state.PlayerTable[2].Points = -99999;
    saved.state.RankScore[1] = 2147483647;
    saved.state.RankScore[2] = -2147483647 - 1;
    saved.state.Seed = seed;
    saved.random_state = static_cast<std::uint64_t>(seed);
    saved.next_setup_seed = seed == 0 ? std::nullopt : std::optional<std::int64_t>(-seed / 2);
    ASSERT_EQ(SavedGameJson(saved), ReferenceSavedGameJson(saved)) << seed;
  }
}

}  // namespace
