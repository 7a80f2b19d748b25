// The canvas backend. The canvas holds the board at 1x (640 x 432 pixels); the page scales it
// by whole factors of device pixels through CSS, with `image-rendering: pixelated`. A wait
// sleeps in a JavaScript promise (ASYNCIFY) that the next input event or the timeout
// resolves, so a waiting game leaves the page idle and responsive.
#include "web/canvas_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "display/board_surface.h"
#include "display/key_focus.h"
#include "display/page_input.h"
#include "display/side_text.h"
#include "display/window_geometry.h"

// --- the page's side ----------------------------------------------------------------------
// JavaScript, which clang-format would take for C++. Strings are in double quotes: a single
// quote would not survive the preprocessor.
// clang-format off

// Presses on the canvas, with the press count of the browser: the second press of a double
// click is not a press of its own, as in the window. Positions are in CSS pixels from the
// canvas's corner, with its CSS size, for the backend to map back to the board. The hooks on
// the window let a test read the screen and see where the game waits.
EM_JS(void, zarubatosu_listen, (void* backend), {
  const canvas = document.getElementById("canvas");
  canvas.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    const rect = canvas.getBoundingClientRect();
    Module["_zarubatosu_canvas_press"](backend, Math.floor(event.clientX - rect.left),
                                       Math.floor(event.clientY - rect.top),
                                       Math.floor(rect.width), Math.floor(rect.height),
                                       event.detail);
    event.preventDefault();
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  Module["zarubatosuWaits"] = 0;
  Module["zarubatosuWaiting"] = "";
  Module["zarubatosuTextRows"] = "";
  window["zarubatosuText"] = () => Module["zarubatosuTextRows"];
  window["zarubatosuWaits"] = () => Module["zarubatosuWaits"];
  window["zarubatosuWaiting"] = () => Module["zarubatosuWaiting"];
});

// Sleeps until an input event arrives or the timeout runs out; counts the sleeps and names
// the kind of wait meanwhile.
EM_ASYNC_JS(void, zarubatosu_sleep, (int timeout_ms, const char* kind), {
  Module["zarubatosuWaits"] += 1;
  Module["zarubatosuWaiting"] = UTF8ToString(kind);
  await new Promise((resolve) => {
    const timer = setTimeout(() => {
      Module["zarubatosuWake"] = null;
      resolve();
    }, timeout_ms);
    Module["zarubatosuWake"] = () => {
      clearTimeout(timer);
      Module["zarubatosuWake"] = null;
      resolve();
    };
  });
  Module["zarubatosuWaiting"] = "";
});

EM_JS(void, zarubatosu_wake, (), {
  if (Module["zarubatosuWake"]) Module["zarubatosuWake"]();
});

// Copies the RGBA board into the canvas at 1x and keeps its text rows for the hook.
EM_JS(void, zarubatosu_present, (const std::uint8_t* rgba, int width, int height,
                                 const char* text), {
  const canvas = document.getElementById("canvas");
  if (!Module["zarubatosuImage"]) {
    Module["zarubatosuContext"] = canvas.getContext("2d", {alpha: false});
    Module["zarubatosuImage"] = Module["zarubatosuContext"].createImageData(width, height);
  }
  const image = Module["zarubatosuImage"];
  image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  Module["zarubatosuContext"].putImageData(image, 0, 0);
  Module["zarubatosuTextRows"] = UTF8ToString(text);
});

// The keyboard's focus as "x1 y1 x2 y2" on the board, or "" while none is shown, for the
// hook that lets a test see it.
EM_JS(void, zarubatosu_focus, (const char* focus), {
  Module["zarubatosuFocusBox"] = UTF8ToString(focus);
  window["zarubatosuFocus"] = () => Module["zarubatosuFocusBox"];
});
// Puts text on the clipboard, from the click that asked for it: the clipboard API where the
// page is a secure context (https, localhost), else the older copy command, which an address
// of the local network needs.
EM_JS(int, zarubatosu_copy_text, (const char* text), {
  const value = UTF8ToString(text);
  if (navigator.clipboard && window.isSecureContext) {
    navigator.clipboard.writeText(value).catch(() => {});
    return 1;
  }
  const field = document.createElement("textarea");
  field.value = value;
  field.setAttribute("readonly", "");
  field.style.position = "fixed";
  field.style.opacity = "0";
  document.body.appendChild(field);
  field.select();
  let copied = false;
  try {
    copied = document.execCommand("copy");
  } catch (error) {
    copied = false;
  }
  field.remove();
  return copied ? 1 : 0;
});

// One more line of the battle log for the page's own log element: its runs, one a line, each
// its colour as "#RRGGBB" followed by its text.
EM_JS(void, zarubatosu_side_line, (const char* runs), {
  if (window["zarubatosuLogLine"]) window["zarubatosuLogLine"](UTF8ToString(runs));
});

// A new game after REPLAY begins its own log.
EM_JS(void, zarubatosu_clear_side_lines, (), {
  const log = document.getElementById("log");
  if (log) log.replaceChildren();
});

// A screen reader reads an alert at once and a status when it is idle.
EM_JS(void, zarubatosu_show_status, (const char* message, int alert), {
  const status = document.getElementById("status");
  if (!status) return;
  status.setAttribute("role", alert ? "alert" : "status");
  status.textContent = UTF8ToString(message);
});

// The line goes at the next press or key, unless another has taken its place by then.
EM_JS(void, zarubatosu_show_notice, (const char* message), {
  const status = document.getElementById("status");
  if (!status) return;
  const text = UTF8ToString(message);
  status.setAttribute("role", "status");
  status.textContent = text;
  const hide = () => {
    window.removeEventListener("mousedown", hide, true);
    window.removeEventListener("keydown", hide, true);
    if (status.textContent === text) status.textContent = "";
  };
  window.addEventListener("mousedown", hide, true);
  window.addEventListener("keydown", hide, true);
});

// clang-format on

namespace display {
namespace {

// Set by something that arrived for the loop besides input (a server's message): the wait
// ends early without an event. Nothing sets it in a game of the page's own.
bool interrupted = false;

class CanvasBackend : public Backend {
 public:
  CanvasBackend()
      : frame_(static_cast<std::size_t>(kBoardWidth) * kBoardHeight), rgba_(frame_.size() * 4) {}
  CanvasBackend(const CanvasBackend&) = delete;
  CanvasBackend& operator=(const CanvasBackend&) = delete;

  std::optional<InputEvent> PollEvent() override;
  BlockResult WaitEvent(WaitKind kind, int timeout_ms) override;
  void Present(const BoardSurface& board) override;
  std::int64_t NowMs() override { return static_cast<std::int64_t>(emscripten_get_now()); }
  void ReportFatal(const std::string& message) override;
  bool IsInteractive() const override { return true; }
  bool ShowsSideText() const override { return true; }
  void AddSideLine(const SideLine& line) override;
  void ClearSideLines() override { zarubatosu_clear_side_lines(); }
  void ShowFocus(const std::optional<BoardRect>& focus) override;
  bool CopyText(const std::string& text) override {
    return zarubatosu_copy_text(text.c_str()) != 0;
  }

  // From the page's listeners.
  void Press(int x, int y, Size css, int press_count);
  bool Key(const EmscriptenKeyboardEvent& key);

 private:
  void Arrive(InputEvent event);
  // Puts the last presented board on the canvas, with the keyboard's focus over it if there
  // is one.
  void Show();

  std::deque<InputEvent> arrived_;
  std::vector<std::uint32_t> frame_;
  std::vector<std::uint8_t> rgba_;
  std::string text_;  // the last presented board's text rows, for the page's hook
  std::optional<BoardRect> focus_;
  std::vector<std::uint32_t> focused_frame_;
};

std::optional<InputEvent> CanvasBackend::PollEvent() {
  if (arrived_.empty()) return std::nullopt;
  InputEvent event = std::move(arrived_.front());
  arrived_.pop_front();
  return event;
}

BlockResult CanvasBackend::WaitEvent(WaitKind kind, int timeout_ms) {
  // Every event is handed over at every block point; the runtime decides what it means there.
  const std::int64_t deadline = NowMs() + (timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    if (std::optional<InputEvent> event = PollEvent()) return {std::move(event), false};
    if (interrupted) {
      interrupted = false;
      return {};
    }
    const std::int64_t now = NowMs();
    if (now >= deadline) return {};
    zarubatosu_sleep(static_cast<int>(deadline - now), WaitKindName(kind));
  }
}

void CanvasBackend::Present(const BoardSurface& board) {
  board.ComposeArgb(frame_.data());
  text_ = TextDump(board);
  Show();
}

void CanvasBackend::ShowFocus(const std::optional<BoardRect>& focus) {
  focus_ = focus;
  std::string box;
  if (focus) {
    for (const int value : {focus->x1, focus->y1, focus->x2, focus->y2})
      box += (box.empty() ? "" : " ") + std::to_string(value);
  }
  zarubatosu_focus(box.c_str());
  Show();
}

void CanvasBackend::Show() {
  const std::vector<std::uint32_t>* shown = &frame_;
  if (focus_) {
    focused_frame_ = frame_;
    PaintFocusRing(focused_frame_.data(), *focus_);
    shown = &focused_frame_;
  }
  std::uint8_t* out = rgba_.data();
  for (const std::uint32_t argb : *shown) {
    *out++ = static_cast<std::uint8_t>(argb >> 16);
    *out++ = static_cast<std::uint8_t>(argb >> 8);
    *out++ = static_cast<std::uint8_t>(argb);
    *out++ = 0xFF;
  }
  zarubatosu_present(rgba_.data(), kBoardWidth, kBoardHeight, text_.c_str());
}

void CanvasBackend::AddSideLine(const SideLine& line) {
  std::string runs;
  for (const SideRun& run : line) {
    const Rgb rgb = SideColourRgb(run.colour);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    if (!runs.empty()) runs += '\n';
    runs += colour + run.text;
  }
  zarubatosu_side_line(runs.c_str());
}

void CanvasBackend::ReportFatal(const std::string& message) {
  std::cerr << "zarubatosu: fatal: " << message << '\n';
  zarubatosu_show_status(message.c_str(), 1);
}

void CanvasBackend::Press(int x, int y, Size css, int press_count) {
  const std::optional<BoardPoint> point = CanvasToBoard(x, y, css, press_count);
  if (!point) return;
  InputEvent click = EventOf(InputEvent::Type::kClick);
  click.x = point->x;
  click.y = point->y;
  Arrive(std::move(click));
}

// Returns whether the browser's own action for the key is to be prevented.
bool CanvasBackend::Key(const EmscriptenKeyboardEvent& key) {
  BrowserKeyInput input =
      TranslateBrowserKey({key.key, key.ctrlKey != 0, key.altKey != 0, key.metaKey != 0,
                           key.repeat != 0, key.shiftKey != 0});
  if (input.event) Arrive(std::move(*input.event));
  return input.prevent_default;
}

void CanvasBackend::Arrive(InputEvent event) {
  arrived_.push_back(std::move(event));
  zarubatosu_wake();
}

EM_BOOL OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* key, void* backend) {
  return static_cast<CanvasBackend*>(backend)->Key(*key) ? EM_TRUE : EM_FALSE;
}

}  // namespace

std::unique_ptr<Backend> OpenCanvas() {
  auto backend = std::make_unique<CanvasBackend>();
  zarubatosu_listen(backend.get());
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, backend.get(), EM_TRUE,
                                  OnKeyDown);
  return backend;
}

void InterruptCanvasWait() {
  interrupted = true;
  zarubatosu_wake();
}

void ShowPageStatus(const std::string& message) {
  zarubatosu_show_status(message.c_str(), 0);
}

void ShowPageAlert(const std::string& message) {
  zarubatosu_show_status(message.c_str(), 1);
}

void ShowPageNotice(const std::string& message) {
  zarubatosu_show_notice(message.c_str());
}

}  // namespace display

extern "C" EMSCRIPTEN_KEEPALIVE void zarubatosu_canvas_press(void* backend, int x, int y,
                                                             int css_width, int css_height,
                                                             int press_count) {
  static_cast<display::CanvasBackend*>(backend)->Press(x, y, {css_width, css_height}, press_count);
}
