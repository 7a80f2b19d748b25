#include "display/side_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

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
  DrawSideLines(lines, 0, 40, 3, surface);
  EXPECT_EQ(surface.RowText(0), "  two");
  EXPECT_EQ(surface.RowText(1), "  three");
  EXPECT_EQ(surface.RowText(2), "  four");
  EXPECT_EQ(surface.RowText(3), "");
  // Fewer lines than rows: they fill the last rows.
  DrawSideLines({Line("only")}, 0, 40, 3, surface);
  EXPECT_EQ(surface.RowText(0), "");
  EXPECT_EQ(surface.RowText(2), "  only");
}

TEST(SideTextTest, RunsKeepTheirColoursAndALineIsCutAtItsLastColumn) {
  BoardSurface surface;
  const SideLine line = {{"3", 2}, {" 大和", 6}, {" 撃沈 !!", 2}};
  EXPECT_EQ(SideLineText(line), "3 大和 撃沈 !!");
  DrawSideLines({line}, 0, 40, 1, surface);
  EXPECT_EQ(surface.RowText(0), "  3 大和 撃沈 !!");
  EXPECT_EQ(surface.ColourAt(2, 0), '2');
  EXPECT_EQ(surface.ColourAt(4, 0), '6');
  EXPECT_EQ(surface.ColourAt(9, 0), '2');
  // Eight columns: "3 大和" takes six cells from column 2; the next full-width character would
  // pass the eighth and is left out, with everything after it.
  DrawSideLines({line}, 0, 8, 1, surface);
  EXPECT_EQ(surface.RowText(0), "  3 大和");
  DrawSideLines({line}, 0, 7, 1, surface);
  EXPECT_EQ(surface.RowText(0), "  3 大");
}

TEST(SideTextTest, AViewScrolledBackShowsOlderLinesAndCountsTheNewerOnes) {
  BoardSurface surface;
  const std::deque<SideLine> lines = {Line("one"), Line("two"), Line("three"), Line("four"),
                                      Line("five")};
  struct Case {
    int scrolled_back;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {0, {"  three", "  four", "  five"}},
      {1, {"  three", "  four", "  v +1"}},
      {3, {"  one", "  two", "  v +3"}},
      // Back to the oldest line and no further: the rows above it stay empty.
      {4, {"", "  one", "  v +4"}},
      {9, {"", "", "  v +5"}},
  };
  for (const Case& c : cases) {
    DrawSideLines(lines, c.scrolled_back, 40, 3, surface);
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(surface.RowText(row), c.rows[static_cast<std::size_t>(row)])
          << c.scrolled_back << ", row " << row;
  }
  EXPECT_EQ(surface.ColourAt(2, 2), '0' + kNewerLinesColour);
}

TEST(SideTextTest, ALongTextIsWrappedAtBlanksAndAPathAfterItsSlashes) {
  const struct {
    std::string text;
    int cells;
    std::vector<std::string> lines;
  } cases[] = {
      {"No space left on device", 22, {"No space left on", "device"}},
      {"fits  as  it  stands", 22, {"fits as it stands"}},
      {"", 22, {}},
      {"/home/someone/Pictures/zarubatosu/zarubatosu-20250101-101010.png",
       22,
       {"/home/someone/", "Pictures/zarubatosu/", "zarubatosu-20250101-10", "1010.png"}},
      // Full-width characters take two cells each, and a text without blanks breaks anywhere.
      {"セーブが確定しません:", 10, {"セーブが確", "定しません", ":"}},
      {"aあb", 2, {"a", "あ", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> texts;
    for (const SideLine& line : WrapSideText(c.text, 2, c.cells)) {
      ASSERT_EQ(line.size(), 1u);
      EXPECT_EQ(line[0].colour, 2);
      texts.push_back(line[0].text);
    }
    EXPECT_EQ(texts, c.lines);
  }
}

TEST(SideTextTest, APersonsBlueReadsOnBlackBesideTheBoardAndEveryOtherColourIsTheBoards) {
  // WCAG's contrast of a colour against black.
  const auto contrast = [](Rgb rgb) {
    const auto linear = [](int channel) {
      const double c = channel / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(rgb.r) + 0.7152 * linear(rgb.g) + 0.0722 * linear(rgb.b);
    return (luminance + 0.05) / 0.05;
  };
  EXPECT_LT(contrast(TextColourRgb(1)), 4.5);  // the board keeps the rules' blue
  for (int colour = 1; colour < kTextColours; ++colour)
    EXPECT_GE(contrast(SideColourRgb(colour)), 4.5) << colour;
  for (int colour = 2; colour < kTextColours; ++colour)
    EXPECT_EQ(SideColourRgb(colour), TextColourRgb(colour)) << colour;
  // A person's blue and a computer's red stay told apart.
  EXPECT_NE(SideColourRgb(1), SideColourRgb(2));
  // The picture beside the board shows the person's number in the lighter blue.
  BoardSurface surface;
  DrawSideLines({{{"1", 1}, {" 2", 2}}}, 0, 40, 1, surface);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(kBoardWidth) * kBoardHeight);
  ComposeSideArgb(surface, argb.data());
  const auto has = [&argb](Rgb rgb) {
    const std::uint32_t pixel =
        0xFF000000u | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
    return std::find(argb.begin(), argb.end(), pixel) != argb.end();
  };
  EXPECT_TRUE(has(SideColourRgb(1)));
  EXPECT_FALSE(has(TextColourRgb(1)));
  EXPECT_TRUE(has(TextColourRgb(2)));
}

}  // namespace
}  // namespace display
