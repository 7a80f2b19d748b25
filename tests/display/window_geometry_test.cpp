#include "display/window_geometry.h"

#include <gtest/gtest.h>

#include <optional>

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

TEST(ViewportTest, CentresTheBoardAtTheLargestWholeFactor) {
  struct Case {
    Size drawable;
    int x, y, width, height, scale;
  };
  const Case cases[] = {
      {{640, 432}, 0, 0, 640, 432, 1},        {{1279, 863}, 319, 215, 640, 432, 1},
      {{1280, 864}, 0, 0, 1280, 864, 2},      {{1400, 900}, 60, 18, 1280, 864, 2},
      {{4000, 1728}, 720, 0, 2560, 1728, 4},   // height decides
      {{2560, 5000}, 0, 1636, 2560, 1728, 4},  // width decides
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
  };
  for (const Case& c : cases) {
    const std::optional<BoardPoint> got = WindowToBoard(c.wx, c.wy, c.window, c.drawable);
    ASSERT_EQ(got.has_value(), c.board.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->x, c.board->x) << c.what;
      EXPECT_EQ(got->y, c.board->y) << c.what;
    }
  }
}

}  // namespace
}  // namespace display
