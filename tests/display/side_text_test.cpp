#include "display/side_text.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "display/board_surface.h"

namespace display {
namespace {

SideLine Line(const std::string& text, int colour = 7) {
  return {{text, colour}};
}

TEST(SideTextTest, TheNewestLinesStandAtTheBottomAfterTheMargin) {
  BoardSurface surface;
  surface.PutChar(5, 0, U'x', 7);  // from an earlier drawing: cleared
  const std::deque<SideLine> lines = {Line("one"), Line("two"), Line("three"), Line("four")};
  DrawSideLines(lines, 40, 3, surface);
  EXPECT_EQ(surface.RowText(0), "  two");
  EXPECT_EQ(surface.RowText(1), "  three");
  EXPECT_EQ(surface.RowText(2), "  four");
  EXPECT_EQ(surface.RowText(3), "");
  // Fewer lines than rows: they fill the last rows.
  DrawSideLines({Line("only")}, 40, 3, surface);
  EXPECT_EQ(surface.RowText(0), "");
  EXPECT_EQ(surface.RowText(2), "  only");
}

TEST(SideTextTest, RunsKeepTheirColoursAndALineIsCutAtItsLastColumn) {
  BoardSurface surface;
  const SideLine line = {{"3", 2}, {" 大和", 6}, {" 撃沈 !!", 2}};
  EXPECT_EQ(SideLineText(line), "3 大和 撃沈 !!");
  DrawSideLines({line}, 40, 1, surface);
  EXPECT_EQ(surface.RowText(0), "  3 大和 撃沈 !!");
  EXPECT_EQ(surface.ColourAt(2, 0), '2');
  EXPECT_EQ(surface.ColourAt(4, 0), '6');
  EXPECT_EQ(surface.ColourAt(9, 0), '2');
  // Eight columns: "3 大和" takes six cells from column 2; the next full-width character would
  // pass the eighth and is left out, with everything after it.
  DrawSideLines({line}, 8, 1, surface);
  EXPECT_EQ(surface.RowText(0), "  3 大和");
  DrawSideLines({line}, 7, 1, surface);
  EXPECT_EQ(surface.RowText(0), "  3 大");
}

}  // namespace
}  // namespace display
