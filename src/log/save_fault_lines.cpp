/*
 * Turns the outcome of saving into coloured lines beside the board. The two free functions only
 * build the lines, wrapping each text on its own; SaveFaultLines adds them to its screen, and
 * SaveFaultsBeside registers that listener with the keeper for its own lifetime.
 */
#include "log/save_fault_lines.h"

#include <string_view>
#include <utility>

#include "display/display_runtime.h"
#include "game/game.h"
#include "log/log_words.h"

namespace {

constexpr int kFaultColour = 2;
constexpr int kReasonColour = 7;
constexpr int kRecoveryColour = 4;

// `text` broken into lines every window shows whole, after `lines`.
void AddWrapped(std::vector<display::SideLine>& lines, std::string_view text, int colour) {
  // Taken by non-const reference so that each line can be moved out instead of copied.
  for (display::SideLine& line : display::WrapSideText(text, colour))
    lines.push_back(std::move(line));
}

void AddAll(display::Runtime& screen, const std::vector<display::SideLine>& lines) {
  for (const display::SideLine& line : lines)
    screen.AddSideLine(line);
}

}  // namespace

std::vector<display::SideLine> KeepingFailedLines(const KeeperFault& fault, Language language) {
  // Chooses both the heading and the closing line, so the two match: in English, "Cannot save the
  // game:" ends with "going on unsaved".
  const bool unsaved = fault.kind == KeeperFault::Kind::kUnsaved;
  std::vector<display::SideLine> lines;
  AddWrapped(lines, WordText(language, unsaved ? LogWord::kCannotSave : LogWord::kSavedNotDurable),
             kFaultColour);
  AddWrapped(lines, fault.reason, kReasonColour);
  AddWrapped(lines,
             WordText(language, unsaved ? LogWord::kGoesOnUnsaved : LogWord::kCrashCouldLoseIt),
             kReasonColour);
  return lines;
}

std::vector<display::SideLine> KeepingWorksAgainLines(Language language) {
  std::vector<display::SideLine> lines;
  AddWrapped(lines, WordText(language, LogWord::kSavingWorksAgain), kRecoveryColour);
  return lines;
}

void SaveFaultLines::KeepingFailed(const KeeperFault& fault) {
  // On a screen without side text the fault is dropped here, not kept for later.
  if (screen_.ShowsSideText()) AddAll(screen_, KeepingFailedLines(fault, language_));
}

void SaveFaultLines::KeepingWorksAgain() {
  if (screen_.ShowsSideText()) AddAll(screen_, KeepingWorksAgainLines(language_));
}

SaveFaultsBeside::SaveFaultsBeside(GameKeeper& keeper, Game& g)
    : keeper_(keeper), lines_(g.screen, g.language) {
  // Registered once lines_ is built; the destructor unregisters before lines_ goes, so the keeper
  // must outlive this object.
  keeper_.TellFaultsTo(&lines_);
}
