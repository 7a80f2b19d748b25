// Watching a recorded game: the window shows it, while the events come from the script and
// are handed over as the headless backend hands them over, but with real time for pauses.
// The viewer's clicks and keys are ignored; closing the window ends the program. When the
// script runs out, the window stays on the last board until it is closed.
#pragma once

#include <memory>

#include "display/backend.h"
#include "display/headless_backend.h"
#include "display/script.h"

namespace display {

class ReplayBackend : public Backend {
 public:
  ReplayBackend(std::unique_ptr<Backend> window, const ScriptParse& script);

  std::optional<InputEvent> PollEvent() override;
  BlockResult WaitEvent(WaitKind kind, int timeout_ms) override;
  void Present(const BoardSurface& board) override { window_->Present(board); }
  std::int64_t NowMs() override { return window_->NowMs(); }
  void ReportFatal(const std::string& message) override { window_->ReportFatal(message); }
  bool IsInteractive() const override { return window_->IsInteractive(); }
  bool ShowsSideText() const override { return window_->ShowsSideText(); }
  void AddSideLine(const SideLine& line) override { window_->AddSideLine(line); }
  void ClearSideLines() override { window_->ClearSideLines(); }

 private:
  // Waits up to timeout_ms for the viewer to close the window, ignoring everything else;
  // a close event once it comes, nothing when the time runs out.
  std::optional<InputEvent> WaitForClose(int timeout_ms);
  // Keeps the window on its board until the viewer closes it.
  BlockResult HoldUntilClosed();

  std::unique_ptr<Backend> window_;
  ScriptQueue events_;
};

}  // namespace display
