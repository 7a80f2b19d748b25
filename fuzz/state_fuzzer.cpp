// A libFuzzer target over the loader of saved games. An input that begins with '{' is a file
// given to --load-state; any other input edits a real save: its first byte picks a game of
// computers and the turn start it is saved at, and every three bytes after it set one whole-
// number field of the state (two bytes pick the field, one its new value near the old), so
// that the loader meets states that are well-formed JSON and mostly hold together. A refusal
// must be one line naming a problem; a file that is taken must write back to the same file it
// was read as, and the game must play on from it with every invariant holding after every
// operation, computers until the first question of a person (where no event comes and the
// program ends). Any fault aborts, which the fuzzer records as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "game/invariant_check.h"
#include "game/random.h"
#include "game/state_fields.h"
#include "program/program.h"
#include "saves/save_file.h"
#include "saves/saved_game.h"

namespace {

// Inputs taken and refused in this process, told at exit so that a run can quote them.
struct LoadTally {
  std::int64_t taken = 0;
  std::int64_t refused = 0;
  ~LoadTally() {
    std::fprintf(stderr, "state_fuzzer: %lld files taken, %lld refused\n",
                 static_cast<long long>(taken), static_cast<long long>(refused));
  }
};
LoadTally& Tally() {
  static LoadTally tally;
  return tally;
}

[[noreturn]] void Abort(const std::string& why) {
  std::fprintf(stderr, "state_fuzzer: %s\n", why.c_str());
  std::abort();
}

void PlayOn(const SavedGame& saved) {
  display::HeadlessBackend backend;
  display::Runtime screen(backend);
  SeededRandom random;
  InvariantCheck check(0);
  check.BattleUnderWay();
  Game g{GameState{}, screen, random, &check};
  try {
    ResumeFlow(g, saved);
  } catch (const display::ProgramEnd&) {
    // The first question of a person, or "REPLAY ?", found no event.
  } catch (const std::exception& fault) {
    Abort(std::string("the loaded game failed: ") + fault.what());
  }
}

// Ends the game that makes a base save once its turn start has been saved.
struct Stop {};

class SaveAtTurn : public GameKeeper {
 public:
  explicit SaveAtTurn(int turn) : turn_(turn) {}
  void NextSetupSeed(std::optional<std::int64_t> seed) override { seed_ = seed; }
  void AtTurnStart(const Game& g) override {
    if (turns_++ < turn_) return;
    saved = SaveOf(g, seed_);
    throw Stop{};
  }
  void AtGameEnd() override {}
  std::optional<SavedGame> saved;

 private:
  int turn_;
  int turns_ = 0;
  std::optional<std::int64_t> seed_;
};

// The save of a game of 4 to 8 computers (by `pick`) at one of its first 256 turn starts;
// each is played once and kept.
const std::optional<SavedGame>& BaseSave(std::uint8_t pick) {
  static std::map<std::uint8_t, std::optional<SavedGame>> saves;
  const auto known = saves.find(pick);
  if (known != saves.end()) return known->second;
  SetupAnswers answers;
  answers.players = 4 + pick % 5;
  answers.persons.assign(static_cast<std::size_t>(answers.players), false);
  answers.temperament_level = 1 + pick % 9;
  answers.message_time = 0;
  display::HeadlessBackend backend(SetupEvents(answers));
  display::Runtime screen(backend);
  SeededRandom random;
  SaveAtTurn keeper(pick * 3 % 256);
  Game g{GameState{}, screen, random};
  g.keeper = &keeper;
  try {
    ProgramFlow(g, pick);
  } catch (const Stop&) {
  } catch (const display::ProgramEnd&) {
    // The game ended before that turn: no base save.
  }
  return saves[pick] = keeper.saved;
}

// The whole-number fields of a state, in the order VisitFields walks them.
struct IntFields {
  std::vector<int*>& fields;
  void operator()(std::string_view, int& value) { fields.push_back(&value); }
  void operator()(std::string_view, std::string_view&) {}
  void operator()(std::string_view, std::string&) {}
  template <typename T>
  void operator()(std::string_view name, T& value) {
    if constexpr (requires { VisitFields(value, *this); }) {
      VisitFields(value, *this);
    } else {
      for (auto& element : value)
        (*this)(name, element);
    }
  }
};

// The file of a base save with the input's edits, or "" when there is no base save.
std::string EditedSave(const std::uint8_t* data, std::size_t size) {
  std::optional<SavedGame> saved = BaseSave(data[0]);
  if (!saved) return "";
  std::vector<int*> fields;
  VisitFields(saved->state, IntFields{fields});
  for (std::size_t at = 1; at + 3 <= size; at += 3) {
    const std::size_t field = (std::size_t{data[at]} << 8 | data[at + 1]) % fields.size();
    *fields[field] += static_cast<std::int8_t>(data[at + 2]);
  }
  return SavedGameJson(*saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string edited = data[0] == '{' ? "" : EditedSave(data, size);
  const std::string_view text =
      data[0] == '{' ? std::string_view(reinterpret_cast<const char*>(data), size) : edited;
  if (text.empty()) return 0;
  // ZARUBATOSU_FUZZ_STATE=1 writes the first input's file to standard output, for
  // --load-state (libFuzzer runs an input given by name more than once).
  const bool first_input = Tally().taken + Tally().refused == 0;
  if (std::getenv("ZARUBATOSU_FUZZ_STATE") != nullptr && first_input) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  SavedGame saved;
  std::string error;
  if (!ParseSavedGame(text, saved, error)) {
    if (error.empty() || error.find('\n') != std::string::npos)
      Abort("a refusal that is not one line: '" + error + "'");
    ++Tally().refused;
    return 0;
  }
  ++Tally().taken;
  const std::string written = SavedGameJson(saved);
  SavedGame again;
  if (!ParseSavedGame(written, again, error) || SavedGameJson(again) != written)
    Abort("a file taken does not load back as it was written: " + error);
  PlayOn(saved);
  return 0;
}
