#include "display/board_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/board_surface.h"

namespace display {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::vector<std::uint32_t> Board(std::uint32_t colour) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(kBoardWidth) * kBoardHeight, colour);
}

TEST(ScaleBoardDownTest, AnEvenColourStaysItselfAtAnySize) {
  const std::vector<std::uint32_t> board = Board(0xFF123456u);
  for (const auto& [width, height] : {std::pair{639, 431}, {400, 270}, {100, 67}, {1, 1}}) {
    const std::vector<std::uint32_t> out = ScaleBoardDown(board.data(), width, height);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(width * height));
    for (const std::uint32_t pixel : out)
      ASSERT_EQ(pixel, 0xFF123456u) << width << "x" << height;
  }
}

TEST(ScaleBoardDownTest, EachPixelAveragesWhatItCovers) {
  // Half the size: every pixel is the mean of a 2 x 2 block. White in one of four pixels
  // gives a quarter of white, rounded to the nearest.
  std::vector<std::uint32_t> board = Board(kBlack);
  board[0] = kWhite;
  board[static_cast<std::size_t>(kBoardWidth) + 3] = kWhite;
  board[static_cast<std::size_t>(kBoardWidth) + 2] = kWhite;
  std::vector<std::uint32_t> out = ScaleBoardDown(board.data(), 320, 216);
  EXPECT_EQ(out[0], 0xFF404040u);  // 255 / 4 = 63.75
  EXPECT_EQ(out[1], 0xFF808080u);  // 255 / 2 = 127.5
  EXPECT_EQ(out[2], kBlack);
  // 5/8: the first output pixel covers the first board pixel and 3/5 of the second along
  // each axis. White in the first column alone: 1 / 1.6 of white.
  board = Board(kBlack);
  for (int y = 0; y < kBoardHeight; ++y)
    board[static_cast<std::size_t>(y) * kBoardWidth] = kWhite;
  out = ScaleBoardDown(board.data(), 400, 270);
  EXPECT_EQ(out[0], 0xFF9F9F9Fu);  // 255 x 5 / 8 = 159.4
  EXPECT_EQ(out[1], kBlack);
  EXPECT_EQ(out[400 * 269], 0xFF9F9F9Fu);
}

}  // namespace
}  // namespace display
