#include "flow/setup.h"

#include <string>
#include <string_view>
#include <vector>

#include "board/buttons.h"
#include "board/messages.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "flow/function_keys.h"
#include "game/game.h"
#include "game/tables.h"

namespace {

// A row of numbered buttons: button i has the frame (60i + x_offset, top) to
// (60i + x_offset + 48, bottom) and its number at (60i + x_offset - 24, label_y), magnified
// 4 x 2. The row is one click area from the first frame's left to the last frame's right.
struct NumberRow {
  int first, last;
  int x_offset;
  int top, bottom;
  int label_y;
};
constexpr NumberRow kPlayerCountRow{4, 8, -56, 224, 272, 230};
constexpr NumberRow kTemperamentRow{1, 9, 4, 114, 155, 117};
constexpr NumberRow kMessageTimeRow{0, 9, 34, 354, 402, 360};
constexpr int kNumberButtonWidth = 48;

int FrameLeft(const NumberRow& row, int i) {
  return 60 * i + row.x_offset;
}
int FrameRight(const NumberRow& row, int i) {
  return FrameLeft(row, i) + kNumberButtonWidth;
}

// 68 blanks from column 10 on every text row from first to last.
void BlankRows(Game& g, int first, int last) {
  for (int row = first; row <= last; ++row) {
    g.screen.MoveTextCursor(10, row);
    g.screen.Blanks(68);
  }
}

void FillBlack(Game& g, int x1, int y1, int x2, int y2) {
  g.screen.DrawBox(x1, y1, x2, y2, 0, true);
}

bool ClickIn(const GameState& s, int x1, int y1, int x2, int y2) {
  return x1 <= s.ClickX && s.ClickX <= x2 && y1 <= s.ClickY && s.ClickY <= y2;
}

void DrawNumberButtons(Game& g, const NumberRow& row) {
  for (int i = row.first; i <= row.last; ++i) {
    DrawButton(g, FrameLeft(row, i), row.top, FrameRight(row, i), row.bottom,
               display::Runtime::NumberText(i), FrameLeft(row, i) - 24, row.label_y, 4, 2);
  }
}

// Waits for a click on the row and returns its number. Each button's zone starts six pixels
// before its frame, so the gap after a button counts with it for five pixels and with the next
// button for six.
int WaitForNumberButton(Game& g, const NumberRow& row) {
  const GameState& s = g.state;
  std::vector<display::ClickArea> buttons;
  for (int i = row.first; i <= row.last; ++i)
    buttons.push_back(ButtonArea(FrameLeft(row, i), row.top, FrameRight(row, i), row.bottom));
  do {
    ClickWait(g, buttons);
  } while (!ClickIn(s, FrameLeft(row, row.first), row.top, FrameRight(row, row.last), row.bottom));
  return (s.ClickX - row.x_offset + 6) / 60;
}

// The large YES and NO of the setup's yes-or-no questions, labels magnified 2 x 2.
void DrawLargeYesNoButtons(Game& g) {
  DrawButton(g, 200, 219, 308, 263, Text(g, TextId::kYesButton), 206, 223, 2, 2);
  DrawButton(g, 342, 214, 470, 268, Text(g, TextId::kNoButton), 374, 223, 2, 2);
}
bool OnLargeYesButton(const GameState& s) {
  return ClickIn(s, 200, 219, 308, 263);
}
bool OnLargeNoButton(const GameState& s) {
  return ClickIn(s, 342, 214, 470, 268);
}
const display::ClickArea kLargeYesArea = ButtonArea(200, 219, 308, 263);
const display::ClickArea kLargeNoArea = ButtonArea(342, 214, 470, 268);

int SeatButtonTop(int p) {
  return 101 + 36 * p;
}
int SeatButtonBottom(int p) {
  return 133 + 36 * p;
}

void PrintControl(Game& g, int p) {
  g.screen.MoveTextCursor(36, 6 + 2 * p);
  // The blanks after the person's word cover the longer word it replaces.
  g.screen.PrintText(
      Text(g, g.state.PlayerTable[p].Control == 1 ? TextId::kPerson : TextId::kComputer));
}

// The seat whose switch button row holds y, or 0.
int SeatRowAt(const GameState& s, int y) {
  for (int p = 1; p <= s.PlayerCount; ++p) {
    if (SeatButtonTop(p) <= y && y <= SeatButtonBottom(p)) return p;
  }
  return 0;
}

}  // namespace

void DrawTitle(Game& g) {
  g.screen.DrawGraphicText(Text(g, TextId::kTitleBanner), 150, 25, 2, 2, 5);
  PrintAt(g, 50, 2, 6, Text(g, TextId::kForWindows));
  PrintAt(g, 60, 5, 5, Text(g, TextId::kVersion));
}

void StartUp(Game& g, std::int64_t seed) {
  DrawTitle(g);
  g.random.SeedRandom(seed);
  g.state.Seed = seed;
  LoadTables(g.state);
  InstallHandlers(g);
}

void InstallHandlers(Game& g) {
  InstallClickHandler(g);
  g.screen.SetFunctionKeyHandler(1, [&g] { ChangePlayerKey(g); });
  g.screen.SetFunctionKeyHandler(2, [&g] { MessageTimeKey(g); });
  g.screen.EnableFunctionKey(1, false);
  g.screen.EnableFunctionKey(2, false);
}

bool AskToGoOn(Game& g) {
  DrawTitle(g);
  InstallHandlers(g);
  PrintAt(g, 26, 8, 7, Text(g, TextId::kGoOnQuestion));
  DrawLargeYesNoButtons(g);
  for (;;) {
    ClickWait(g, {kLargeYesArea, kLargeNoArea});
    if (OnLargeYesButton(g.state)) return true;
    if (OnLargeNoButton(g.state)) break;
  }
  // The setup's first question takes the same place under the same title.
  BlankRows(g, 8, 8);
  RemoveButton(g, 200, 214, 470, 268);
  return false;
}

void AskPlayerCount(Game& g) {
  PrintAt(g, 27, 8, 7, Text(g, TextId::kPlayerCountQuestion));
  PrintAt(g, 23, 10, 6, Text(g, TextId::kPlayerCountNote));
  DrawNumberButtons(g, kPlayerCountRow);
  g.screen.DrawGraphicText(Text(g, TextId::kClickLeftButton), 260, 320, 1, 1, 13);
  g.state.PlayerCount = WaitForNumberButton(g, kPlayerCountRow);
  SetLayoutValues(g.state);
}

void AskControls(Game& g) {
  GameState& s = g.state;
  BlankRows(g, 4, 10);
  FillBlack(g, 180, 220, 500, 340);
  g.screen.DrawGraphicText(Text(g, TextId::kControlQuestion), 144, 82, 1, 1, 15);
  for (int p = 1; p <= s.PlayerCount; ++p) {
    s.PlayerTable[p].Control = p == s.PlayerCount ? 1 : 0;
    PrintAt(g, 16, 6 + 2 * p, 6,
            std::string(Text(g, TextId::kSeatLabel)) + display::Runtime::NumberText(p));
    PrintControl(g, p);
    DrawButton(g, 470, SeatButtonTop(p), 560, SeatButtonBottom(p), Text(g, TextId::kSwitchButton),
               495, 108 + 36 * p);
  }
  DrawButton(g, 470, 72, 610, 110, Text(g, TextId::kDoneButton), 508, 82);
  std::vector<display::ClickArea> buttons = {ButtonArea(470, 72, 610, 110)};
  for (int p = 1; p <= s.PlayerCount; ++p)
    buttons.push_back(ButtonArea(470, SeatButtonTop(p), 560, SeatButtonBottom(p)));
  for (;;) {
    ClickWait(g, buttons);
    if (ClickIn(s, 470, 72, 610, 110)) break;
    if (s.ClickX < 470 || s.ClickX > 560) continue;
    if (const int p = SeatRowAt(s, s.ClickY); p != 0) {
      s.PlayerTable[p].Control = 1 - s.PlayerTable[p].Control;
      PrintControl(g, p);  // in the text colour still set, 6
    }
  }
  s.ComputerCount = 0;
  for (int p = 1; p <= s.PlayerCount; ++p) {
    if (s.PlayerTable[p].Control == 0) ++s.ComputerCount;
  }
  BlankRows(g, 4, 23);
  FillBlack(g, 60, 72, 610, 430);
}

void AskTemperamentLevel(Game& g) {
  g.screen.DrawGraphicText(Text(g, TextId::kTemperamentQuestion), 184, 82, 1, 1, 15);
  PrintAt(g, 18, 10, 6, Text(g, TextId::kTemperamentScale));
  DrawNumberButtons(g, kTemperamentRow);
  g.state.TemperamentLevel = WaitForNumberButton(g, kTemperamentRow);
}

void ClearTemperamentQuestion(Game& g) {
  const NumberRow& row = kTemperamentRow;
  for (int i = row.first; i <= row.last; ++i) {
    if (i == g.state.TemperamentLevel) continue;
    RemoveButton(g, FrameLeft(row, i), row.top, FrameRight(row, i), row.bottom);
  }
  BlankRows(g, 10, 15);
}

OpenModeAnswer AskOpenMode(Game& g) {
  GameState& s = g.state;
  PrintAt(g, 23, 10, 7, Text(g, TextId::kOpenModeQuestion));
  DrawLargeYesNoButtons(g);
  for (;;) {
    // The two unmarked areas are no buttons the board shows, so the keyboard offers only these.
    ClickWait(g, {kLargeNoArea, kLargeYesArea});
    // Two unmarked areas come first: the strip near the bottom opens the hands and the
    // ranking display, the area under the buttons leads to the starting points.
    if (ClickIn(s, 190, 411, 470, 429)) {
      s.OpenMode = 1;
      s.RankingDisplay = 1;
      return OpenModeAnswer::kDone;
    }
    if (ClickIn(s, 190, 281, 470, 399)) return OpenModeAnswer::kStartingPoints;
    if (OnLargeNoButton(s)) {
      s.OpenMode = 0;
      return OpenModeAnswer::kDone;
    }
    if (OnLargeYesButton(s)) {
      s.OpenMode = 1;
      return OpenModeAnswer::kDone;
    }
  }
}

void AskStartingPoints(Game& g) {
  GameState& s = g.state;
  int points = 0;
  do {
    FillBlack(g, 40, 210, 620, 300);
    PrintAt(g, 20, 10, 7, Text(g, TextId::kStartingPointsQuestion));
    PrintAt(g, 33, 15, 6, Text(g, TextId::kStartingPointsRange));
    g.screen.MoveTextCursor(48, 13);
    points = g.screen.InputNumber(Text(g, TextId::kRetryNumber));
  } while (points < 0 || points > 99);
  s.StartingPoints = points;
  for (int p = 1; p <= s.PlayerCount; ++p)
    s.PlayerTable[p].Points = points;
}

void AskOpenModeAndPoints(Game& g) {
  GameState& s = g.state;
  for (;;) {
    ClearTemperamentQuestion(g);
    if (s.ComputerCount == s.PlayerCount) {
      s.OpenMode = 1;
      return;
    }
    if (AskOpenMode(g) == OpenModeAnswer::kDone) return;
    AskStartingPoints(g);
  }
}

void AskMessageTime(Game& g) {
  g.screen.DrawGraphicText(Text(g, TextId::kMessageTimeQuestion), 184, 312, 1, 1, 15);
  DrawNumberButtons(g, kMessageTimeRow);
  g.screen.DrawGraphicText(Text(g, TextId::kMessageTimeNote), 174, 412, 1, 1, 13);
  g.state.MessageTime = WaitForNumberButton(g, kMessageTimeRow);
  // Everything stays on the board until the battle start clears the screen.
}

int TemperamentFor(int temperament_level, double r) {
  const double level = temperament_level;
  const double aggressive_below = (17.0 * level * level - 7.0 * level - 54.0) / 42.0;
  const double passive_above = (459.0 * level - 31.0 * level * level - 428.0) / 42.0;
  if (r < aggressive_below) return 2;
  if (r > passive_above) return 0;
  return 1;
}

void DrawTemperaments(Game& g) {
  GameState& s = g.state;
  for (int p = 1; p <= s.PlayerCount; ++p)
    s.PlayerTable[p].Temperament = TemperamentFor(s.TemperamentLevel, g.random.Random() * 30.0);
}

void Setup(Game& g, std::optional<std::int64_t> seed) {
  GameState& s = g.state;
  s.StartingPoints = 0;
  for (Player& player : s.PlayerTable)
    player.Points = 0;
  StartUp(g, seed ? *seed : FreshSeed());
  AskPlayerCount(g);
  AskControls(g);
  if (s.ComputerCount == 0)
    s.TemperamentLevel = 5;
  else
    AskTemperamentLevel(g);
  AskOpenModeAndPoints(g);
  AskMessageTime(g);
  DrawTemperaments(g);
}
