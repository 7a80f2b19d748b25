#include "display/key_focus.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/script.h"
#include "headless_screen.h"

namespace display {
namespace {

// The player buttons of eight seats: two columns of four.
std::vector<ClickArea> PlayerGrid() {
  std::vector<ClickArea> areas;
  for (int q = 1; q <= 8; ++q) {
    const int c = (q - 1) / 4, r = (q - 1) % 4;
    areas.push_back({{530 + 50 * c, 260 + 42 * r, 570 + 50 * c, 300 + 42 * r}, false});
  }
  return areas;
}

int CentreX(const ClickArea& area) {
  return (area.box.x1 + area.box.x2) / 2;
}
int CentreY(const ClickArea& area) {
  return (area.box.y1 + area.box.y2) / 2;
}

// The area (index into PlayerGrid) focused after the keys, and the click the last key made.
struct Pressed {
  std::optional<BoardRect> shown;
  std::optional<BoardPoint> click;
};
Pressed PressAll(KeyFocus& focus, const std::vector<FocusKey>& keys) {
  Pressed pressed;
  for (const FocusKey key : keys)
    pressed.click = focus.Press(key);
  pressed.shown = focus.Shown();
  return pressed;
}

TEST(KeyFocusTest, KeysMoveTheFocusInTheOrderGivenAndOverTheBoard) {
  using K = FocusKey;
  struct Case {
    std::vector<FocusKey> keys;
    int focused;  // index into PlayerGrid
  };
  const std::vector<Case> cases = {
      {{K::kNext}, 0},                        // the first key only shows the focus
      {{K::kDown}, 0},                        // whichever key it is
      {{K::kPrevious}, 7},                    // backwards, it starts at the last
      {{K::kNext, K::kNext, K::kNext}, 2},    // in the prompt's order
      {{K::kNext, K::kPrevious}, 7},          // round past the first
      {{K::kPrevious, K::kNext}, 0},          // round past the last
      {{K::kNext, K::kRight}, 4},             // across to the second column
      {{K::kNext, K::kDown, K::kDown}, 2},    // down the column
      {{K::kNext, K::kUp}, 0},                // nothing above: it stays
      {{K::kNext, K::kLeft}, 0},              // nothing to the left: it stays
      {{K::kPrevious, K::kLeft, K::kUp}, 2},  // from seat 8 to seat 4, then up to 3
  };
  const std::vector<ClickArea> grid = PlayerGrid();
  for (const Case& c : cases) {
    KeyFocus focus;
    focus.Offer(grid);
    const Pressed pressed = PressAll(focus, c.keys);
    ASSERT_TRUE(pressed.shown) << c.focused;
    EXPECT_EQ(*pressed.shown, grid[static_cast<std::size_t>(c.focused)].box) << c.focused;
    EXPECT_FALSE(pressed.click) << c.focused;
  }
}

TEST(KeyFocusTest, NothingIsShownOrClickedBeforeAKeyIsUsed) {
  KeyFocus focus;
  const std::vector<ClickArea> grid = PlayerGrid();
  focus.Offer(grid);
  EXPECT_FALSE(focus.Shown());
  // Enter on a hidden focus shows it on the first area and chooses nothing.
  EXPECT_FALSE(focus.Press(FocusKey::kClick));
  ASSERT_TRUE(focus.Shown());
  const std::optional<BoardPoint> click = focus.Press(FocusKey::kClick);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->x, CentreX(grid[0]));
  EXPECT_EQ(click->y, CentreY(grid[0]));
  // A mouse press hides it; the next key shows it again where it was.
  focus.Hide();
  EXPECT_FALSE(focus.Shown());
  EXPECT_FALSE(focus.Press(FocusKey::kNext));
  EXPECT_EQ(*focus.Shown(), grid[0].box);
}

TEST(KeyFocusTest, TheSameAreasKeepTheFocusAndOthersStartAtTheFirst) {
  KeyFocus focus;
  const std::vector<ClickArea> grid = PlayerGrid();
  focus.Offer(grid);
  PressAll(focus, {FocusKey::kNext, FocusKey::kNext});
  focus.Withdraw();
  EXPECT_FALSE(focus.Shown());
  EXPECT_FALSE(focus.Press(FocusKey::kClick));  // nothing offered: no key is taken
  focus.Offer(grid);                            // the prompt goes round on an ignored click
  EXPECT_EQ(*focus.Shown(), grid[1].box);
  const std::vector<ClickArea> fewer(grid.begin(), grid.begin() + 3);
  focus.Offer(fewer);
  EXPECT_EQ(*focus.Shown(), fewer[0].box);  // shown at once: a key has been used
}

TEST(KeyFocusTest, EscapeClicksTheBackAreaWhereThereIsOne) {
  KeyFocus focus;
  std::vector<ClickArea> areas = PlayerGrid();
  focus.Offer(areas);
  EXPECT_FALSE(focus.HasBack());
  EXPECT_FALSE(focus.Press(FocusKey::kBack));
  const ClickArea back{{526, 370, 630, 404}, true};
  areas.push_back(back);
  focus.Offer(areas);
  ASSERT_TRUE(focus.HasBack());
  // Escape says what it means: it clicks even before the focus was shown.
  const std::optional<BoardPoint> click = focus.Press(FocusKey::kBack);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->x, CentreX(back));
  EXPECT_EQ(click->y, CentreY(back));
}

TEST(FocusRingTest, TheRingStandsTwoPixelsOutsideTheBoxAndStaysOnTheBoard) {
  std::vector<std::uint32_t> board(static_cast<std::size_t>(kBoardWidth) * kBoardHeight, 0);
  const auto at = [&](int x, int y) {
    return board[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)];
  };
  PaintFocusRing(board.data(), {100, 50, 200, 80});
  EXPECT_NE(at(96, 46), 0u);   // outer corner
  EXPECT_NE(at(97, 60), 0u);   // left side, inner line
  EXPECT_EQ(at(98, 60), 0u);   // the gap
  EXPECT_EQ(at(100, 50), 0u);  // the box itself is left as it is
  EXPECT_EQ(at(150, 65), 0u);
  EXPECT_NE(at(204, 84), 0u);
  EXPECT_EQ(at(205, 85), 0u);
  // A box at the board's corners is painted only where the board is.
  PaintFocusRing(board.data(), {0, 0, kBoardWidth - 1, kBoardHeight - 1});
  EXPECT_EQ(at(0, 0), 0u);
}

class FocusRuntimeTest : public ::testing::Test, public HeadlessScreen {
 protected:
  void SetUp() override {
    screen.SetClickHandler([this] {
      screen.DisarmClick();
      clicked = screen.LastClickPosition();
    });
  }
  // A click wait over `areas`, as the board's makes it.
  int Wait(std::vector<ClickArea> areas) {
    clicked.reset();
    return RunToEnd([&] {
      screen.OfferAreas(std::move(areas));
      screen.ArmClick();
      while (!clicked)
        screen.WaitForInput(WaitKind::kClick);
      screen.WithdrawAreas();
    });
  }
  void PushScript(const std::string& script) {
    for (InputEvent& event : ParseScript(script).events)
      backend.Push(std::move(event));
  }
  std::optional<BoardPoint> clicked;
};

TEST_F(FocusRuntimeTest, EnterAndSpaceClickTheFocusedAreaAndAreNotTyped) {
  const std::vector<ClickArea> grid = PlayerGrid();
  // The first Tab shows the focus; at the second wait, over the same areas, it is still shown
  // where the first wait left it, and Tab moves it on.
  const std::vector<std::pair<std::string, std::size_t>> cases = {{"key enter\n", 1},
                                                                  {"key  \n", 3}};
  for (const auto& [click_key, focused] : cases) {
    PushScript("key tab\nkey down\n" + click_key + "key x\n");
    ASSERT_EQ(Wait(grid), -1) << click_key;
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->x, CentreX(grid[focused]));
    EXPECT_EQ(clicked->y, CentreY(grid[focused]));
    EXPECT_FALSE(screen.Focus());  // withdrawn with the answer
    // The keys the focus took are gone; the next one typed is still there.
    EXPECT_EQ(screen.PollKey(), "x");
    EXPECT_FALSE(screen.TakeNonCharacterKey());
  }
}

TEST_F(FocusRuntimeTest, AWaitThatOffersNothingLeavesEveryKeyItsWay) {
  PushScript("key tab\nkey enter\nkey escape\nclick 5 5\n");
  ASSERT_EQ(Wait({}), -1);
  EXPECT_EQ(clicked->x, 5);
  EXPECT_EQ(screen.PollKey(), "\r");
  EXPECT_TRUE(screen.TakeNonCharacterKey());
  EXPECT_TRUE(screen.TakeNonCharacterKey());
  // Escape where no area is a "戻る" keeps its way too.
  PushScript("key escape\nkey tab\nkey enter\n");
  ASSERT_EQ(Wait(PlayerGrid()), -1);
  EXPECT_TRUE(screen.TakeNonCharacterKey());
  EXPECT_FALSE(screen.TakeNonCharacterKey());
}

TEST_F(FocusRuntimeTest, AMousePressHidesTheFocusAndAFunctionKeyDialogReadsItsOwnKeys) {
  std::string dialog_key;
  screen.SetFunctionKeyHandler(1, [&] { dialog_key = screen.PollKey(); });
  screen.EnableFunctionKey(1, true);
  PushScript("key tab\nf1\nkey enter\nclick 7 8\n");
  ASSERT_EQ(Wait(PlayerGrid()), -1);
  EXPECT_EQ(dialog_key, "\r");
  EXPECT_EQ(clicked->x, 7);
  EXPECT_EQ(clicked->y, 8);
  EXPECT_FALSE(screen.Focus());
  // The focus stays hidden at the next wait until a key is used.
  screen.OfferAreas(PlayerGrid());
  EXPECT_FALSE(screen.Focus());
  screen.WithdrawAreas();
}

}  // namespace
}  // namespace display
