// The window backend: the composed board in a streaming texture, scaled by whole factors (or
// shown smaller in a window too small for it), the lines beside it where there is room, and
// SDL's events turned into the game's few kinds of input. Nothing else in the program sees SDL.
#include "display/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "display/board_scaling.h"
#include "display/board_surface.h"
#include "display/first_frame_log.h"
#include "display/font.h"
#include "display/icon_art.h"
#include "display/key_focus.h"
#include "display/screenshot_path.h"
#include "display/side_text.h"
#include "display/window_geometry.h"

namespace display {

namespace {

// Far beyond any desktop; keeps the window size arithmetic in range.
constexpr int kMaxScale = 16;
// The lines kept beside the board for scrolling back, and how many one notch of the wheel
// scrolls.
constexpr std::size_t kSideLineHistory = 1000;
constexpr int kLinesPerWheelNotch = 3;

// A picture of the board's size: the board itself, or the lines beside it.
SDL_Texture* CreateBoardTexture(SDL_Renderer* renderer) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, kBoardWidth, kBoardHeight);
  // The board is opaque: copied, not blended, which spares the software renderer a blend of
  // every pixel.
  if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

bool IsModifierOrLock(SDL_Keycode code) {
  switch (code) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// The main keys of the keypad: its digits and point, its operators, Enter, = and comma.
bool IsKeypadKey(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_KP_DIVIDE && key <= SDL_SCANCODE_KP_PERIOD) ||
         key == SDL_SCANCODE_KP_EQUALS || key == SDL_SCANCODE_KP_COMMA;
}

// The keypad types characters, but for its digits and point while Num Lock is off (then they
// move the cursor).
bool KeypadTypesNothing(const SDL_Keysym& keysym) {
  const SDL_Scancode key = keysym.scancode;
  const bool digit_or_point =
      (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_0) || key == SDL_SCANCODE_KP_PERIOD;
  return digit_or_point && (keysym.mod & KMOD_NUM) == 0;
}

// Whether a key press is a key of its own that brings no SDL_TEXTINPUT: Escape, Tab, Delete,
// the cursor and function keys, a letter under Ctrl. Modifiers and lock keys alone are not
// key presses. Enter, Backspace, F1, F2, F11, F12 and Print Screen are taken before this is
// asked.
bool TypesNoCharacter(const SDL_Keysym& keysym) {
  const SDL_Keycode code = keysym.sym;
  if (code == SDLK_ESCAPE || code == SDLK_TAB || code == SDLK_DELETE) return true;
  if (IsModifierOrLock(code)) return false;
  if (IsKeypadKey(keysym.scancode)) return KeypadTypesNothing(keysym);
  if ((code & SDLK_SCANCODE_MASK) != 0) return true;
  // A character key types its character, except a letter under Ctrl alone (with Alt too it
  // may type a character of the layout).
  const bool ctrl_alone =
      (keysym.mod & KMOD_CTRL) != 0 && (keysym.mod & (KMOD_ALT | KMOD_MODE)) == 0;
  return ctrl_alone && code >= SDLK_a && code <= SDLK_z;
}

// Which of the keys that move the keyboard's focus a key without a character is.
InputEvent::Named NamedKeyOf(const SDL_Keysym& keysym) {
  using Named = InputEvent::Named;
  switch (keysym.sym) {
    case SDLK_TAB:
      return (keysym.mod & KMOD_SHIFT) != 0 ? Named::kShiftTab : Named::kTab;
    case SDLK_LEFT:
      return Named::kLeft;
    case SDLK_RIGHT:
      return Named::kRight;
    case SDLK_UP:
      return Named::kUp;
    case SDLK_DOWN:
      return Named::kDown;
    case SDLK_ESCAPE:
      return Named::kEscape;
    default:
      return Named::kOther;
  }
}

// The window's size as the X server has it, when SDL draws on X11. SDL keeps a size of its
// own, and without a window manager it can be wrong: asked for full screen, SDL takes the
// desktop's size for the window while nobody makes the window larger, and it keeps that size
// after full screen is left. Nothing when the window is not on X11.
std::optional<Size> X11WindowSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZARUBATOSU_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return std::nullopt;
  }
  return Size{attributes.width, attributes.height};
#else
  (void)window;
  return std::nullopt;
#endif
}

// The window in points (where pointer positions are given) and the part of the renderer's
// output it shows, in pixels.
struct WindowArea {
  Size window, drawable;
};

class SdlBackend : public Backend {
 public:
  SdlBackend(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
      : window_(window),
        renderer_(renderer),
        texture_(texture),
        frame_(static_cast<std::size_t>(kBoardWidth) * kBoardHeight, 0xFF000000u),
        side_frame_(frame_.size(), 0xFF000000u) {}
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  std::optional<InputEvent> PollEvent() override;
  BlockResult WaitEvent(WaitKind kind, int timeout_ms) override;
  void Present(const BoardSurface& board) override;
  std::int64_t NowMs() override { return static_cast<std::int64_t>(SDL_GetTicks64()); }
  void ReportFatal(const std::string& message) override;
  bool IsInteractive() const override { return true; }
  bool ShowsSideText() const override { return true; }
  void AddSideLine(const SideLine& line) override;
  void ClearSideLines() override;
  void ShowFocus(const std::optional<BoardRect>& focus) override;
  bool CopyText(const std::string& text) override {
    return SDL_SetClipboardText(text.c_str()) == 0;
  }

 private:
  // The presented board with the keyboard's focus over it, when there is one.
  const std::uint32_t* ShownPixels();
  // The game's event for an SDL event; other events are handled here (redraws, full screen).
  std::optional<InputEvent> Translate(const SDL_Event& event);
  std::optional<InputEvent> TranslateClick(const SDL_MouseButtonEvent& button);
  std::optional<InputEvent> TranslateKey(const SDL_KeyboardEvent& key);
  void HandleWindowEvent(const SDL_WindowEvent& window_event);
  // The wheel scrolls the lines beside the board back and forth.
  void ScrollSideLines(const SDL_MouseWheelEvent& wheel);
  void ToggleFullScreen();
  // The board as the last present showed it, as a new PNG in the pictures folder, told beside
  // the board (and a failure on standard error); the game goes on either way.
  void SaveScreenshot();
  // Makes new textures after the renderer lost the old ones; the next render fills them.
  void RecreateTextures();
  // The area the board is laid out in, as the window really is now.
  WindowArea Area();
  // Where the board and the lines beside it stand in that area. Their room is kept from the
  // first frame on, before any line, so that the board never moves when the first one comes.
  static Layout LayoutNow(Size drawable) { return LayoutFor(drawable, true); }
  // Draws the board and the lines beside it where the layout puts them, between black bars.
  void Render();
  // The board at a whole factor, or shown smaller than its size.
  void RenderBoard(const Viewport& board);
  void RenderSideLines(const SidePanel& side);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  SDL_Texture* side_texture_ = nullptr;
  std::vector<std::uint32_t> frame_;  // the last presented board, kept for redraws
  std::optional<BoardRect> focus_;
  std::vector<std::uint32_t> focused_frame_;  // frame_ with the focus painted over it
  // The lines beside the board, the newest last, how far the view is scrolled back from the
  // newest, and their picture: the text drawn in the board's text face, at the columns and
  // rows it was drawn for.
  std::deque<SideLine> side_lines_;
  int scrolled_back_ = 0;
  BoardSurface side_surface_;
  std::vector<std::uint32_t> side_frame_;
  bool side_drawn_ = false;
  int side_columns_ = 0, side_rows_ = 0;
  FirstFrameLog first_frame_log_;
};

SdlBackend::~SdlBackend() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (side_texture_ != nullptr) SDL_DestroyTexture(side_texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::optional<InputEvent> SdlBackend::PollEvent() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (std::optional<InputEvent> input = Translate(event)) return input;
  }
  return std::nullopt;
}

BlockResult SdlBackend::WaitEvent(WaitKind /*kind*/, int timeout_ms) {
  // Every event is handed over at every block point; the runtime decides what it means there.
  const std::uint64_t deadline =
      SDL_GetTicks64() + static_cast<std::uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    const std::uint64_t now = SDL_GetTicks64();
    const int remaining = now < deadline ? static_cast<int>(deadline - now) : 0;
    SDL_Event event;
    // SDL sleeps in the window system's own wait here, so an idle game uses no processor.
    if (SDL_WaitEventTimeout(&event, remaining) == 0) return {};
    if (std::optional<InputEvent> input = Translate(event)) return {input, false};
  }
}

void SdlBackend::Present(const BoardSurface& board) {
  board.ComposeArgb(frame_.data());
  Render();
  first_frame_log_.NotePresented();
}

void SdlBackend::ShowFocus(const std::optional<BoardRect>& focus) {
  focus_ = focus;
  Render();
}

const std::uint32_t* SdlBackend::ShownPixels() {
  if (!focus_) return frame_.data();
  focused_frame_ = frame_;
  PaintFocusRing(focused_frame_.data(), *focus_);
  return focused_frame_.data();
}

void SdlBackend::AddSideLine(const SideLine& line) {
  side_lines_.push_back(line);
  if (side_lines_.size() > kSideLineHistory) side_lines_.pop_front();
  // A view scrolled back keeps showing the lines it showed.
  if (scrolled_back_ > 0)
    scrolled_back_ = std::min(scrolled_back_ + 1, static_cast<int>(side_lines_.size()));
  side_drawn_ = false;
}

void SdlBackend::ClearSideLines() {
  side_lines_.clear();
  scrolled_back_ = 0;
  side_drawn_ = false;
}

void SdlBackend::ScrollSideLines(const SDL_MouseWheelEvent& wheel) {
  const int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  // The oldest line may come up to the top row, no further.
  const int rows = std::max(side_rows_, 1);
  const int furthest = std::max(0, static_cast<int>(side_lines_.size()) - rows + 1);
  const int scrolled = std::clamp(scrolled_back_ + notches * kLinesPerWheelNotch, 0, furthest);
  if (scrolled == scrolled_back_) return;
  scrolled_back_ = scrolled;
  side_drawn_ = false;
  Render();
}

void SdlBackend::SaveScreenshot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) local = std::tm{};
  const char* home = std::getenv("HOME");
  const std::vector<std::string> folders = ScreenshotFolders(
      std::getenv("XDG_PICTURES_DIR"), home, ReadUserDirs(std::getenv("XDG_CONFIG_HOME"), home));
  for (const SideLine& line : TakeScreenshot(frame_, folders, local, std::cerr))
    AddSideLine(line);
  Render();
}

void SdlBackend::ReportFatal(const std::string& message) {
  // The line first: the message box waits for the player, and may not be seen at all.
  std::cerr << "zarubatosu: fatal: " << message << '\n';
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, SDL_GetWindowTitle(window_), message.c_str(),
                           window_);
}

std::optional<InputEvent> SdlBackend::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      return TranslateClick(event.button);
    case SDL_MOUSEWHEEL:
      ScrollSideLines(event.wheel);
      return std::nullopt;
    case SDL_TEXTINPUT: {
      InputEvent input = EventOf(InputEvent::Type::kKeys);
      for (const char32_t code : DecodeUtf8(event.text.text)) {
        input.keys.push_back(EncodeUtf8(code));
      }
      if (input.keys.empty()) return std::nullopt;
      return input;
    }
    case SDL_KEYDOWN:
      return TranslateKey(event.key);
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      return std::nullopt;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      RecreateTextures();
      Render();
      return std::nullopt;
    case SDL_QUIT:
      return EventOf(InputEvent::Type::kClose);
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> SdlBackend::TranslateClick(const SDL_MouseButtonEvent& button) {
  // The second press of a double click is not a press of its own.
  if (button.button != SDL_BUTTON_LEFT || button.clicks % 2 == 0) return std::nullopt;
  const WindowArea area = Area();
  const std::optional<BoardPoint> point =
      WindowToBoard(button.x, button.y, area.window, area.drawable, LayoutNow(area.drawable).board);
  if (!point) return std::nullopt;
  InputEvent click = EventOf(InputEvent::Type::kClick);
  click.x = point->x;
  click.y = point->y;
  return click;
}

std::optional<InputEvent> SdlBackend::TranslateKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const bool is_enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
  if (code == SDLK_F11 || (is_enter && (key.keysym.mod & KMOD_ALT) != 0)) {
    if (key.repeat == 0) ToggleFullScreen();
    return std::nullopt;
  }
  // A screenshot is the window's own affair: the game never sees the key.
  if (code == SDLK_F12 || code == SDLK_PRINTSCREEN) {
    if (key.repeat == 0) SaveScreenshot();
    return std::nullopt;
  }
  if (is_enter) return KeyEvent(kEnterKey);
  if (code == SDLK_BACKSPACE) return KeyEvent(kBackspaceKey);
  // F3 is a room's client's own (its links); a game of its own takes it as any other key.
  if (code == SDLK_F1 || code == SDLK_F2 || code == SDLK_F3) {
    if (key.repeat != 0) return std::nullopt;
    InputEvent function = EventOf(InputEvent::Type::kFunctionKey);
    function.function_key = code == SDLK_F1 ? 1 : code == SDLK_F2 ? 2 : 3;
    return function;
  }
  // Held down, such a key repeats like a typed character.
  if (TypesNoCharacter(key.keysym)) return NonCharacterKeyEvent(NamedKeyOf(key.keysym));
  return std::nullopt;
}

// Every render lays the board out afresh for the window's size as it is then.
void SdlBackend::HandleWindowEvent(const SDL_WindowEvent& window_event) {
  switch (window_event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      Render();
      break;
    default:
      break;
  }
}

void SdlBackend::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::cerr << "zarubatosu: cannot switch full screen (" << SDL_GetError() << ")\n";
  }
  Render();
}

void SdlBackend::RecreateTextures() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (side_texture_ != nullptr) SDL_DestroyTexture(side_texture_);
  texture_ = CreateBoardTexture(renderer_);
  side_texture_ = nullptr;
  side_drawn_ = false;
}

// Where the window system tells the size, the renderer's output is drawn only as far as the
// window reaches; it has no more pixels than points there.
WindowArea SdlBackend::Area() {
  WindowArea area;
  SDL_GetWindowSize(window_, &area.window.width, &area.window.height);
  if (SDL_GetRendererOutputSize(renderer_, &area.drawable.width, &area.drawable.height) != 0) {
    area.drawable = area.window;
  }
  if (const std::optional<Size> real = X11WindowSize(window_)) {
    area.drawable = {std::min(real->width, area.drawable.width),
                     std::min(real->height, area.drawable.height)};
    area.window = area.drawable;
  }
  return area;
}

void SdlBackend::Render() {
  const Layout layout = LayoutNow(Area().drawable);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ == nullptr) texture_ = CreateBoardTexture(renderer_);
  if (texture_ != nullptr) RenderBoard(layout.board);
  if (layout.side.columns > 0) RenderSideLines(layout.side);
  SDL_RenderPresent(renderer_);
}

void SdlBackend::RenderBoard(const Viewport& board) {
  const SDL_Rect target{board.x, board.y, board.width, board.height};
  const std::uint32_t* pixels = ShownPixels();
  if (board.scale >= 1) {
    SDL_UpdateTexture(texture_, nullptr, pixels, kBoardWidth * sizeof(std::uint32_t));
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    return;
  }
  if (board.width < 1 || board.height < 1) return;
  // Averaged here rather than by the renderer, whose smoothing takes too few of the board's
  // pixels into each when it shrinks the picture by more than half.
  const std::vector<std::uint32_t> smaller = ScaleBoardDown(pixels, board.width, board.height);
  const SDL_Rect source{0, 0, board.width, board.height};
  SDL_UpdateTexture(texture_, &source, smaller.data(),
                    board.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_RenderCopy(renderer_, texture_, &source, &target);
}

void SdlBackend::RenderSideLines(const SidePanel& side) {
  if (side_texture_ == nullptr) {
    side_texture_ = CreateBoardTexture(renderer_);
    side_drawn_ = false;
    if (side_texture_ == nullptr) return;
  }
  if (!side_drawn_ || side.columns != side_columns_ || side.rows != side_rows_) {
    DrawSideLines(side_lines_, scrolled_back_, side.columns, side.rows, side_surface_);
    ComposeSideArgb(side_surface_, side_frame_.data());
    SDL_UpdateTexture(side_texture_, nullptr, side_frame_.data(),
                      kBoardWidth * sizeof(std::uint32_t));
    side_drawn_ = true;
    side_columns_ = side.columns;
    side_rows_ = side.rows;
  }
  const SDL_Rect source{0, 0, side.columns * kCellWidth, side.rows * kCellHeight};
  const SDL_Rect target{side.x, side.y, source.w * side.scale, source.h * side.scale};
  SDL_RenderCopy(renderer_, side_texture_, &source, &target);
}

// The usable part of the first display; nothing when SDL cannot tell it.
std::optional<Size> UsableDesktop() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return Size{usable.w, usable.h};
}

// The factor the window opens at: the one asked for, or the largest the desktop takes. A
// factor asked for that makes the window higher than the desktop is taken, with a warning:
// the window can still be made smaller, or full screen.
int InitialScale(const WindowOptions& options, const std::optional<Size>& usable) {
  if (options.scale > 0) {
    if (usable && TallerThanDesktop(*usable, options.scale)) {
      std::cerr << "zarubatosu: warning: --scale " << options.scale << " makes the board "
                << kBoardHeight * options.scale << " pixels high, more than the " << usable->height
                << " of the screen; the window will not fit it\n";
    }
    return options.scale;
  }
  return usable ? DefaultScale(*usable) : 1;
}

// Scaling one small picture by a whole factor needs no graphics stack: the software renderer
// draws into the window's own surface, where an accelerated one would first load OpenGL (often
// a software implementation of it, with a compiler and worker threads). The accelerated one
// is the fallback. A driver the player names in SDL_RENDER_DRIVER comes first, as SDL does it.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool driver_asked = asked != nullptr && *asked != '\0';
  const Uint32 first = driver_asked ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
  const Uint32 second = driver_asked ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, first);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, second);
  return renderer;
}

// SDL falls back to drivers that draw nowhere when no display can be reached; a game in such
// a window would wait forever for a player who cannot see it. They are taken only when asked
// for by name.
bool ShowsNothing(const char* driver) {
  const std::string name = driver != nullptr ? driver : "";
  if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked == nullptr || name != asked;
}

// Without XDG_RUNTIME_DIR a Wayland connection cannot succeed, and trying it makes the Wayland
// library print a stray line of its own before our message; so the drivers are tried
// without it, in SDL's order, unless the player chose a driver.
void SkipUnreachableWayland() {
  if (SDL_getenv("SDL_VIDEODRIVER") != nullptr || SDL_getenv("XDG_RUNTIME_DIR") != nullptr) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The window manager shows the same icon as the desktop entry; 64 pixels stay sharp on a
// magnified desktop, and it scales them down itself where it shows less. A window without
// its icon still plays, so a failure is not reported.
void SetWindowIcon(SDL_Window* window) {
  constexpr int kSize = 64;
  std::vector<std::uint8_t> pixels = IconRgba(kSize);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// SDL's own reason, with what the player can do about it.
std::string OpenError(const char* what, const WindowOptions& options) {
  return std::string("cannot open a window (") + what + "); " + options.without_window;
}

}  // namespace

std::unique_ptr<Backend> OpenWindow(const WindowOptions& options, std::string& error) {
  if (options.scale < 0 || options.scale > kMaxScale) {
    error = "cannot open a window at scale " + std::to_string(options.scale) + " (1 to " +
            std::to_string(kMaxScale) + ")";
    return nullptr;
  }
  SkipUnreachableWayland();
  // The window's surface is the X server's own image, not a texture of an OpenGL renderer
  // that SDL would otherwise start (on Linux, even a trial window and context to decide), so
  // it is set before SDL starts; at the lowest priority, so that SDL's variable still decides.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = OpenError(SDL_GetError(), options);
    return nullptr;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    error = OpenError("no display found", options);
    SDL_Quit();
    return nullptr;
  }
  // Whole-factor scaling with hard pixel edges, as the board was drawn.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The click that brings the window to the front is a choice like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const std::optional<Size> usable = UsableDesktop();
  const int scale = InitialScale(options, usable);
  const Size size =
      usable ? OpeningWindowSize(*usable, scale) : Size{kBoardWidth * scale, kBoardHeight * scale};
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  SDL_Renderer* renderer = window != nullptr ? CreateRenderer(window) : nullptr;
  SDL_Texture* texture = renderer != nullptr ? CreateBoardTexture(renderer) : nullptr;
  if (texture == nullptr) {
    error = OpenError(SDL_GetError(), options);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kBoardWidth, kBoardHeight);
  SetWindowIcon(window);
  SDL_StartTextInput();
  return std::make_unique<SdlBackend>(window, renderer, texture);
}

}  // namespace display
