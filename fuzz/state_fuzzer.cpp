// A libFuzzer target over the loader of saved games: the input's bytes are a file given to
// --load-state. A refusal must be one line naming a problem; a file that is taken must write
// back to the same file it was read as, and the game must play on from it with every
// invariant holding after every operation, computers until the first question of a person
// (where no event comes and the program ends). Any fault aborts, which the fuzzer records as
// a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "app/invariant_check.h"
#include "app/program.h"
#include "app/saved_game.h"
#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "game/game.h"
#include "game/random.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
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
