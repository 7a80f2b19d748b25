#include "display/window_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace display {
namespace {

TEST(DefaultScaleTest, LargestFactorThatFitsWithRoomForDecorations) {
  struct Case {
    Size desktop;
    int scale;
  };
  const Case cases[] = {
      {{1280, 1024}, 2}, {{1280, 928}, 2},  // exactly 864 + 64
      {{1280, 927}, 1},                     // one pixel short of the decorations
      {{1279, 1024}, 1}, {{1920, 1080}, 2}, {{2560, 1440}, 3},  // height decides
      {{3840, 2160}, 4}, {{800, 600}, 1},   {{640, 400}, 1},    // too small for the board: still 1
      {{0, 0}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultScale(c.desktop), c.scale) << c.desktop.width << "x" << c.desktop.height;
  }
}

TEST(OpeningWindowTest, OpensWideEnoughForTheLinesWhereTheDesktopHasRoom) {
  struct Case {
    Size desktop;
    int scale;
    Size window;
  };
  const Case cases[] = {
      // 1920 x 1080: the board at 2x and 40 columns at 2x beside it fill the width.
      {{1920, 1080}, 2, {1920, 864}},
      // A dock takes some of the width: the columns unmagnified.
      {{1850, 1053}, 2, {1600, 864}},
      // Room for the fewest columns only, and for none.
      {{1472, 1053}, 2, {1472, 864}},
      {{1471, 1053}, 2, {1280, 864}},
      {{1280, 1024}, 2, {1280, 864}},
      {{2560, 1440}, 3, {2560, 1296}},
      // A factor asked for that the desktop does not take.
      {{1280, 1024}, 3, {1920, 1296}},
  };
  for (const Case& c : cases) {
    const Size window = OpeningWindowSize(c.desktop, c.scale);
    EXPECT_EQ(window.width, c.window.width) << c.desktop.width << "x" << c.desktop.height;
    EXPECT_EQ(window.height, c.window.height) << c.desktop.width << "x" << c.desktop.height;
    // Opened at that size, the board has its lines beside it exactly when the width was added.
    const Layout layout = LayoutFor(window, true);
    EXPECT_EQ(layout.side.columns > 0, window.width > kBoardWidth * c.scale) << c.desktop.width;
    EXPECT_EQ(layout.board.scale, c.scale) << c.desktop.width;
  }
  EXPECT_FALSE(TallerThanDesktop({1920, 1080}, 2));
  EXPECT_TRUE(TallerThanDesktop({1920, 1080}, 3));
  EXPECT_FALSE(TallerThanDesktop({1920, 1360}, 3));
}

TEST(ViewportTest, CentresTheBoardAtTheLargestWholeFactorOrSmallerInASmallDrawable) {
  struct Case {
    Size drawable;
    int x, y, width, height, scale;
  };
  const Case cases[] = {
      {{640, 432}, 0, 0, 640, 432, 1},
      {{1279, 863}, 319, 215, 640, 432, 1},
      {{1280, 864}, 0, 0, 1280, 864, 2},
      {{1400, 900}, 60, 18, 1280, 864, 2},
      {{4000, 1728}, 720, 0, 2560, 1728, 4},   // height decides
      {{2560, 5000}, 0, 1636, 2560, 1728, 4},  // width decides
      // Smaller than the board: all of it, in its proportions, below its own size.
      {{639, 432}, 0, 0, 639, 431, 0},
      {{640, 431}, 1, 0, 638, 431, 0},
      {{400, 300}, 0, 15, 400, 270, 0},  // width decides
      {{500, 216}, 90, 0, 320, 216, 0},  // height decides
      {{1000, 300}, 278, 0, 444, 300, 0},
      {{0, 0}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Viewport v = ViewportFor(c.drawable);
    EXPECT_EQ(v.x, c.x) << c.drawable.width << "x" << c.drawable.height;
    EXPECT_EQ(v.y, c.y) << c.drawable.width << "x" << c.drawable.height;
    EXPECT_EQ(v.width, c.width) << c.drawable.width << "x" << c.drawable.height;
    EXPECT_EQ(v.height, c.height) << c.drawable.width << "x" << c.drawable.height;
    EXPECT_EQ(v.scale, c.scale) << c.drawable.width << "x" << c.drawable.height;
  }
}

TEST(LayoutTest, TheLinesStandBesideTheBoardWhereTheWidthLeftTakesThem) {
  struct Case {
    Size drawable;
    int board_x, board_y, board_scale;
    SidePanel side;  // x, y, columns, rows, scale
  };
  const Case cases[] = {
      // 1920 x 1080 leaves 640 pixels beside the board at 2x: 40 columns at 2x.
      {{1920, 1080}, 0, 108, 2, {1280, 108, 40, 24, 2}},
      // 2000 x 1000: the same, the two centred together.
      {{2000, 1000}, 40, 68, 2, {1320, 68, 40, 24, 2}},
      // A larger board than the lines: 640 pixels beside a board at 3x take them at 2x, and
      // no more rows than the board's.
      {{2560, 1440}, 0, 72, 3, {1920, 72, 40, 24, 2}},
      {{3840, 2160}, 0, 0, 5, {3200, 0, 40, 24, 2}},
      // Unmagnified: 40 columns, or as many as fit down to 24.
      {{1000, 700}, 20, 134, 1, {660, 134, 40, 24, 1}},
      {{832, 432}, 0, 0, 1, {640, 0, 24, 24, 1}},
      // No room: the board stands as it would without lines.
      {{831, 432}, 95, 0, 1, {}},
      {{1280, 864}, 0, 0, 2, {}},
      {{1400, 900}, 60, 18, 2, {}},
      // A board shown smaller than its size has nothing beside it.
      {{600, 300}, 78, 0, 0, {}},
  };
  for (const Case& c : cases) {
    const Layout layout = LayoutFor(c.drawable, true);
    const std::string what =
        std::to_string(c.drawable.width) + "x" + std::to_string(c.drawable.height);
    EXPECT_EQ(layout.board.x, c.board_x) << what;
    EXPECT_EQ(layout.board.y, c.board_y) << what;
    EXPECT_EQ(layout.board.scale, c.board_scale) << what;
    EXPECT_EQ(layout.side.x, c.side.x) << what;
    EXPECT_EQ(layout.side.y, c.side.y) << what;
    EXPECT_EQ(layout.side.columns, c.side.columns) << what;
    EXPECT_EQ(layout.side.rows, c.side.rows) << what;
    EXPECT_EQ(layout.side.scale, c.side.scale) << what;
    // Without lines the board stands where ViewportFor puts it.
    const Layout alone = LayoutFor(c.drawable, false);
    EXPECT_EQ(alone.board.x, ViewportFor(c.drawable).x) << what;
    EXPECT_EQ(alone.side.columns, 0) << what;
  }
}

TEST(WindowToBoardTest, MapsPointsToBoardPixelsAndDropsTheBars) {
  struct Case {
    const char* what;
    Size window, drawable;
    int wx, wy;
    std::optional<BoardPoint> board;
  };
  const std::optional<BoardPoint> none;
  const Case cases[] = {
      {"scale 1 first pixel", {640, 432}, {640, 432}, 0, 0, BoardPoint{0, 0}},
      {"scale 1 last pixel", {640, 432}, {640, 432}, 639, 431, BoardPoint{639, 431}},
      {"scale 2 first pixel", {1280, 864}, {1280, 864}, 1, 1, BoardPoint{0, 0}},
      {"scale 2 rounds down", {1280, 864}, {1280, 864}, 401, 501, BoardPoint{200, 250}},
      {"scale 2 last pixel", {1280, 864}, {1280, 864}, 1279, 863, BoardPoint{639, 431}},
      {"scale 3", {1920, 1296}, {1920, 1296}, 602, 752, BoardPoint{200, 250}},
      {"scale 4 last pixel", {2560, 1728}, {2560, 1728}, 2559, 1727, BoardPoint{639, 431}},
      // Pillarbox: 1000 x 432 keeps scale 1 with 180-pixel bars left and right.
      {"left bar", {1000, 432}, {1000, 432}, 179, 0, none},
      {"first pixel after left bar", {1000, 432}, {1000, 432}, 180, 0, BoardPoint{0, 0}},
      {"last pixel before right bar", {1000, 432}, {1000, 432}, 819, 431, BoardPoint{639, 431}},
      {"right bar", {1000, 432}, {1000, 432}, 820, 431, none},
      // Letterbox: 640 x 600 keeps scale 1 with 84-pixel bars above and below.
      {"top bar", {640, 600}, {640, 600}, 0, 83, none},
      {"first pixel below top bar", {640, 600}, {640, 600}, 0, 84, BoardPoint{0, 0}},
      {"last pixel above bottom bar", {640, 600}, {640, 600}, 639, 515, BoardPoint{639, 431}},
      {"bottom bar", {640, 600}, {640, 600}, 0, 516, none},
      // Both bars at scale 2: 1400 x 900 puts the board at (60, 18).
      {"scale 2 corner bar", {1400, 900}, {1400, 900}, 59, 17, none},
      {"scale 2 first pixel", {1400, 900}, {1400, 900}, 60, 18, BoardPoint{0, 0}},
      {"scale 2 last pixel", {1400, 900}, {1400, 900}, 1339, 881, BoardPoint{639, 431}},
      {"scale 2 right bar", {1400, 900}, {1400, 900}, 1340, 881, none},
      {"scale 2 bottom bar", {1400, 900}, {1400, 900}, 60, 882, none},
      // High density: each point is two drawable pixels, so the board is at scale 4.
      {"hidpi first pixel", {1280, 864}, {2560, 1728}, 0, 0, BoardPoint{0, 0}},
      {"hidpi middle", {1280, 864}, {2560, 1728}, 640, 432, BoardPoint{320, 216}},
      {"hidpi last pixel", {1280, 864}, {2560, 1728}, 1279, 863, BoardPoint{639, 431}},
      {"hidpi bar", {700, 432}, {1400, 864}, 29, 0, none},
      {"hidpi after bar", {700, 432}, {1400, 864}, 30, 0, BoardPoint{0, 0}},
      // Positions outside the window (a drag that left it) and an empty window.
      {"left of window", {640, 432}, {640, 432}, -1, 0, none},
      {"right of window", {640, 432}, {640, 432}, 640, 0, none},
      {"below window", {640, 432}, {640, 432}, 0, 432, none},
      {"empty window", {0, 0}, {0, 0}, 0, 0, none},
      // Smaller than the board: 400 x 270 shows it at 5/8, each pixel the board pixel under
      // its middle.
      {"smaller first pixel", {400, 270}, {400, 270}, 0, 0, BoardPoint{0, 0}},
      {"smaller button", {400, 270}, {400, 270}, 130, 156, BoardPoint{208, 250}},
      {"smaller last pixel", {400, 270}, {400, 270}, 399, 269, BoardPoint{639, 431}},
      {"smaller bar", {400, 300}, {400, 300}, 0, 14, none},
      {"smaller below bar", {400, 300}, {400, 300}, 0, 15, BoardPoint{0, 0}},
  };
  for (const Case& c : cases) {
    const std::optional<BoardPoint> got =
        WindowToBoard(c.wx, c.wy, c.window, c.drawable, ViewportFor(c.drawable));
    ASSERT_EQ(got.has_value(), c.board.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->x, c.board->x) << c.what;
      EXPECT_EQ(got->y, c.board->y) << c.what;
    }
  }
}

}  // namespace
}  // namespace display

namespace display {
namespace {

TEST(WindowToBoardTest, FollowsTheBoardBesideTheLinesAndNeverTakesTheLinesForIt) {
  const Size screen{1920, 1080};
  const Viewport board = LayoutFor(screen, true).board;
  struct Case {
    int wx, wy;
    std::optional<BoardPoint> board;
  };
  const Case cases[] = {
      {0, 108, BoardPoint{0, 0}},
      {1279, 971, BoardPoint{639, 431}},
      {1280, 500, std::nullopt},  // the first column of the lines
      {1919, 500, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<BoardPoint> got = WindowToBoard(c.wx, c.wy, screen, screen, board);
    ASSERT_EQ(got.has_value(), c.board.has_value()) << c.wx << "," << c.wy;
    if (got) {
      EXPECT_EQ(got->x, c.board->x);
      EXPECT_EQ(got->y, c.board->y);
    }
  }
}

}  // namespace
}  // namespace display
