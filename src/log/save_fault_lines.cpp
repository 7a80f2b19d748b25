#include "log/save_fault_lines.h"

#include <string_view>

#include "display/display_runtime.h"
#include "display/side_text.h"
#include "game/game.h"
#include "log/log_words.h"

namespace {

constexpr int kFaultColour = 2;
constexpr int kReasonColour = 7;
constexpr int kRecoveryColour = 4;

// `text` beside the board, broken into lines every window shows whole.
void AddWrapped(display::Runtime& screen, std::string_view text, int colour) {
  for (const display::SideLine& line : display::WrapSideText(text, colour))
    screen.AddSideLine(line);
}

}  // namespace

void SaveFaultLines::KeepingFailed(const KeeperFault& fault) {
  if (!screen_.ShowsSideText()) return;
  const bool unsaved = fault.kind == KeeperFault::Kind::kUnsaved;
  AddWrapped(screen_,
             WordText(language_, unsaved ? LogWord::kCannotSave : LogWord::kSavedNotDurable),
             kFaultColour);
  AddWrapped(screen_, fault.reason, kReasonColour);
  AddWrapped(screen_,
             WordText(language_, unsaved ? LogWord::kGoesOnUnsaved : LogWord::kCrashCouldLoseIt),
             kReasonColour);
}

void SaveFaultLines::KeepingWorksAgain() {
  if (!screen_.ShowsSideText()) return;
  AddWrapped(screen_, WordText(language_, LogWord::kSavingWorksAgain), kRecoveryColour);
}

SaveFaultsBeside::SaveFaultsBeside(GameKeeper& keeper, Game& g)
    : keeper_(keeper), lines_(g.screen, g.language) {
  keeper_.TellFaultsTo(&lines_);
}
