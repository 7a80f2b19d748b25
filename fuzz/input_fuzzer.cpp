// A libFuzzer target over what a person can do: the input's bytes become the events of a
// whole program run (clicks on and around the board, keys, F1, F2, typed numbers) after a
// setup with person seats, and every operation of the game is checked against the
// invariants. A broken invariant or any exception that escapes the game aborts, which the
// fuzzer records as a crash; the program ending (the window closed when the bytes run out)
// is a normal end.
//
// The first byte picks the setup and the seed; every later event takes one byte for its
// kind and up to four for its details. Pauses take no bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/buttons.h"
#include "display/backend.h"
#include "display/display_runtime.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "game/invariant_check.h"
#include "game/random.h"
#include "program/program.h"

namespace {

using display::BlockResult;
using display::InputEvent;
using display::WaitKind;

// Every event handed over in this process, told at exit so that a run can quote its size.
struct EventTally {
  std::int64_t events = 0;
  std::int64_t inputs = 0;
  ~EventTally() {
    std::fprintf(stderr, "input_fuzzer: %lld events in %lld inputs\n",
                 static_cast<long long>(events), static_cast<long long>(inputs));
  }
};
EventTally& Tally() {
  static EventTally tally;
  return tally;
}

// The setups an input can start from: every seat count, persons alone and with computers,
// each open mode, no pause or a wait for a click or key at every notice, and starting
// points that end a game soon.
struct FuzzSetup {
  int players;
  unsigned persons;  // bit p - 1: seat p is a person
  int open_mode;
  int message_time;
  int starting_points;
};
constexpr FuzzSetup kSetups[] = {
    {4, 0b1111, 0, 0, -1},     {4, 0b1000, 1, 0, -1},   {5, 0b00101, 2, 9, -1},
    {6, 0b111111, 1, 9, -1},   {7, 0b1000010, 0, 0, 1}, {8, 0b11111111, 2, 0, -1},
    {8, 0b10000000, 0, 9, -1}, {6, 0b000111, 1, 0, 0},
};
constexpr int kSetupCount = static_cast<int>(sizeof kSetups / sizeof kSetups[0]);
constexpr int kSeedCount = 4;

// A run stops (the window is closed) after this much work, so that no input runs long: a
// game of computers alone still plays to its end, as it never waits.
constexpr std::int64_t kOperationBudget = 50'000;
constexpr int kPauseBudget = 20'000;

// Clicks land up to this many pixels outside the board, where the runtime drops them.
constexpr int kOutside = 8;
constexpr int kBoardWidth = 640;
constexpr int kBoardHeight = 432;

struct Rect {
  int x1, y1, x2, y2;
};

// The buttons of the status column and of the setup screens, at their drawn places.
std::vector<Rect> ButtonRects() {
  std::vector<Rect> rects;
  for (int k = 1; k <= 6; ++k)
    rects.push_back({526, 218 + 25 * k, 630, 240 + 25 * k});  // hand
  rects.push_back({526, 400, 630, 430});                      // discard
  rects.push_back({550, 290, 620, 324});                      // YES
  rects.push_back({550, 340, 620, 374});                      // NO
  rects.push_back({520, 370, 630, 404});                      // back, and the wide back
  for (int q = 1; q <= 8; ++q) {
    const int c = (q - 1) / 4, r = (q - 1) % 4;
    rects.push_back({530 + 50 * c, 260 + 42 * r, 570 + 50 * c, 300 + 42 * r});  // players
  }
  rects.push_back({178, 224, 472, 272});  // the number of players
  for (int p = 1; p <= 8; ++p)
    rects.push_back({470, 100 + 36 * p, 560, 134 + 36 * p});  // 変 更
  rects.push_back({470, 72, 610, 110});                       // 選択終了
  rects.push_back({58, 114, 592, 155});                       // the temperament
  rects.push_back({200, 214, 470, 268});                      // the open mode's YES and NO
  rects.push_back({190, 281, 470, 430});                      // the unmarked areas below them
  rects.push_back({28, 354, 622, 402});                       // the notice time
  return rects;
}

// The ship frames and squadron marker frames of every band of the game on the board.
std::vector<Rect> FrameRects(const Game& g) {
  std::vector<Rect> rects;
  for (int q = 1; q <= g.state.PlayerCount; ++q) {
    const int top = FrameTop(g, q);
    for (int k = 1; k <= 7; ++k)
      rects.push_back({72 * k - 72, top, 72 * k - 8, top + 36});
    rects.push_back({503, top, 521, top + 36});
  }
  return rects;
}

InputEvent Close() {
  InputEvent event;
  event.type = InputEvent::Type::kClose;
  return event;
}

InputEvent NonCharacterKey() {
  InputEvent event;
  event.type = InputEvent::Type::kNonCharacterKey;
  return event;
}

InputEvent FunctionKey(int key) {
  InputEvent event;
  event.type = InputEvent::Type::kFunctionKey;
  event.function_key = key;
  return event;
}

// The keys a byte can press: what the dialogs and the number input read, what they must
// refuse (signs, blanks, letters, a full-width digit) and the two editing keys.
constexpr const char* kKeyTexts[] = {"0", "1", "2", "3", "4", "5", "6", "7",  "8",  "9", "+",
                                     "-", " ", ".", "a", "q", "x", "Z", "１", "\r", "\b"};
constexpr std::size_t kKeyCount = sizeof kKeyTexts / sizeof kKeyTexts[0];
static_assert(std::string_view(kKeyTexts[kKeyCount - 2]) == display::kEnterKey &&
              std::string_view(kKeyTexts[kKeyCount - 1]) == display::kBackspaceKey);

// The event as a line of a headless script, so that an input can be played again by the
// program itself (--headless --seed N --script FILE). A click off the board, which the
// runtime drops, can only be a comment there.
std::string ScriptLine(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::kClick: {
      const bool on_board =
          event.x >= 0 && event.x < kBoardWidth && event.y >= 0 && event.y < kBoardHeight;
      return std::string(on_board ? "" : "# off the board: ") + "click " + std::to_string(event.x) +
             " " + std::to_string(event.y);
    }
    case InputEvent::Type::kKeys: {
      if (event.keys.size() == 1 && event.keys[0] == display::kEnterKey) return "key enter";
      if (event.keys.size() == 1 && event.keys[0] == display::kBackspaceKey) return "key backspace";
      if (event.keys.size() == 1) return "key " + event.keys[0];
      std::string line = "type ";
      for (std::size_t i = 0; i + 1 < event.keys.size(); ++i)
        line += event.keys[i];
      return line;
    }
    case InputEvent::Type::kNonCharacterKey:
      return "key escape";
    case InputEvent::Type::kFunctionKey:
      return "f" + std::to_string(event.function_key);
    case InputEvent::Type::kClose:
      return "close";
  }
  return "";
}

class FuzzBackend : public display::Backend {
 public:
  FuzzBackend(const std::uint8_t* data, std::size_t size, std::deque<InputEvent> setup,
              const InvariantCheck& check, std::FILE* script)
      : data_(data), size_(size), setup_(std::move(setup)), check_(check), script_(script) {}
  void Attach(const Game& g) { game_ = &g; }

  std::optional<InputEvent> PollEvent() override { return std::nullopt; }
  BlockResult WaitEvent(WaitKind kind, int timeout_ms) override;
  void Present(const display::BoardSurface&) override {}
  std::int64_t NowMs() override { return now_ms_; }
  void ReportFatal(const std::string&) override {}
  bool IsInteractive() const override { return false; }

 private:
  bool OverBudget() const { return check_.Checks() > kOperationBudget || pauses_ > kPauseBudget; }
  int Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int Word() {
    const int high = Byte();
    return high << 8 | Byte();
  }
  // A value spread over [low, high] by one byte, both ends reachable.
  int Spread(int low, int high) { return low + Byte() * (high - low) / 255; }
  InputEvent NextEvent();
  InputEvent ClickIn(const std::vector<Rect>& rects);
  InputEvent ClickAnywhere();
  InputEvent TypedNumber();

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::deque<InputEvent> setup_;
  const InvariantCheck& check_;
  std::FILE* script_;  // where the events go as script lines, or null
  const Game* game_ = nullptr;
  std::int64_t now_ms_ = 0;
  int pauses_ = 0;
};

BlockResult FuzzBackend::WaitEvent(WaitKind kind, int timeout_ms) {
  if (kind == WaitKind::kPause) {
    ++pauses_;
    now_ms_ += timeout_ms;
    if (!OverBudget()) return {};
  }
  InputEvent event;
  if (OverBudget() || (setup_.empty() && pos_ >= size_)) {
    event = Close();
  } else if (!setup_.empty()) {
    event = std::move(setup_.front());
    setup_.pop_front();
  } else {
    event = NextEvent();
  }
  ++Tally().events;
  if (script_ != nullptr) std::fprintf(script_, "%s\n", ScriptLine(event).c_str());
  return {event, false};
}

InputEvent FuzzBackend::NextEvent() {
  switch (Byte() % 16) {
    case 0:
    case 1:
    case 2:
    case 3:
      return ClickIn(ButtonRects());
    case 4:
    case 5:
    case 6:
      return ClickIn(FrameRects(*game_));
    case 7:
    case 8:
      return ClickAnywhere();
    case 9:
    case 10:
      return KeysEvent({kKeyTexts[static_cast<std::size_t>(Byte()) % kKeyCount]});
    case 11:
    case 12:
      return TypedNumber();
    case 13:
      return NonCharacterKey();
    case 14:
      return FunctionKey(1);
    default:
      return FunctionKey(2);
  }
}

// A point in one of the rectangles or up to two pixels around it, where the click tests
// decide by their edges.
InputEvent FuzzBackend::ClickIn(const std::vector<Rect>& rects) {
  if (rects.empty()) return ClickAnywhere();
  const Rect& rect = rects[static_cast<std::size_t>(Byte()) % rects.size()];
  const int x = Spread(rect.x1 - 2, rect.x2 + 2);
  const int y = Spread(rect.y1 - 2, rect.y2 + 2);
  return ClickEvent(x, y);
}

InputEvent FuzzBackend::ClickAnywhere() {
  const int x = Word() % (kBoardWidth + 2 * kOutside) - kOutside;
  const int y = Word() % (kBoardHeight + 2 * kOutside) - kOutside;
  return ClickEvent(x, y);
}

// Up to twelve characters ended by Enter: mostly digits, sometimes a sign or a blank, long
// enough to go beyond the range of int.
InputEvent FuzzBackend::TypedNumber() {
  static constexpr char kCharacters[] = "0123456789012345+- ";
  std::vector<std::string> keys;
  for (int n = Byte() % 13; n > 0; --n)
    keys.emplace_back(1, kCharacters[Byte() % (sizeof kCharacters - 1)]);
  keys.emplace_back(display::kEnterKey);
  return KeysEvent(keys);
}

std::deque<InputEvent> SetupOf(const FuzzSetup& setup) {
  SetupAnswers answers;
  answers.players = setup.players;
  for (int p = 1; p <= setup.players; ++p)
    answers.persons.push_back((setup.persons >> (p - 1) & 1U) != 0);
  answers.open_mode = setup.open_mode;
  answers.message_time = setup.message_time;
  answers.starting_points = setup.starting_points;
  const std::vector<InputEvent> events = SetupEvents(answers);
  return {events.begin(), events.end()};
}

[[noreturn]] void Fault(const char* what, const char* report) {
  std::fprintf(stderr, "input_fuzzer: %s\n%s\n", what, report);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ++Tally().inputs;
  const int choice = data[0];
  const std::int64_t seed = 1 + choice / kSetupCount % kSeedCount;
  InvariantCheck check(seed);
  // ZARUBATOSU_FUZZ_SCRIPT=1 writes the first input's events to standard output as a script
  // (libFuzzer runs an input given by name more than once).
  std::FILE* script =
      std::getenv("ZARUBATOSU_FUZZ_SCRIPT") != nullptr && Tally().inputs == 1 ? stdout : nullptr;
  if (script != nullptr) std::fprintf(script, "# --seed %lld\n", static_cast<long long>(seed));
  FuzzBackend backend(data + 1, size - 1, SetupOf(kSetups[choice % kSetupCount]), check, script);
  display::Runtime screen(backend);
  SeededRandom random;
  Game g{GameState{}, screen, random};
  g.observer = &check;
  backend.Attach(g);
  try {
    ProgramFlow(g, seed);
  } catch (const display::ProgramEnd&) {
    return 0;  // the window closed: the bytes ran out, or the budget did
  } catch (const InvariantBroken& broken) {
    Fault("an invariant broke", broken.what());
  } catch (const std::exception& fault) {
    // An out-of-range argument to the display is a fault of the game too.
    Fault("the game threw", fault.what());
  } catch (...) {
    Fault("the game threw", "an exception of unknown type");
  }
}
