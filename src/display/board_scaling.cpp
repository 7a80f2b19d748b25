#include "display/board_scaling.h"

#include <array>
#include <cstddef>

#include "display/board_surface.h"

namespace display {
namespace {

// One source pixel's share of a destination pixel, in units where a whole source pixel is
// `destination` units wide and a destination pixel `source` units.
struct Tap {
  int pixel = 0;
  std::uint32_t weight = 0;
};

// For each destination pixel along an axis, the source pixels it covers with their shares;
// the shares of each destination pixel add up to `source`.
std::vector<std::vector<Tap>> Taps(int source, int destination) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(destination));
  for (int i = 0; i < destination; ++i) {
    const std::int64_t begin = std::int64_t{i} * source;
    const std::int64_t end = begin + source;
    for (auto j = static_cast<int>(begin / destination);
         j < source && std::int64_t{j} * destination < end; ++j) {
      const std::int64_t from = std::max<std::int64_t>(begin, std::int64_t{j} * destination);
      const std::int64_t to = std::min<std::int64_t>(end, std::int64_t{j + 1} * destination);
      if (to > from) {
        taps[static_cast<std::size_t>(i)].push_back({j, static_cast<std::uint32_t>(to - from)});
      }
    }
  }
  return taps;
}

using Sums = std::array<std::uint32_t, 3>;

std::uint32_t Channel(std::uint32_t argb, int shift) {
  return (argb >> shift) & 0xFFu;
}

}  // namespace

std::vector<std::uint32_t> ScaleBoardDown(const std::uint32_t* board, int width, int height) {
  const std::vector<std::vector<Tap>> across = Taps(kBoardWidth, width);
  const std::vector<std::vector<Tap>> down = Taps(kBoardHeight, height);
  // Across first: each board line to `width` sums of shares (at most 255 x 640 a channel).
  std::vector<Sums> lines(static_cast<std::size_t>(kBoardHeight) * static_cast<std::size_t>(width));
  for (int y = 0; y < kBoardHeight; ++y) {
    const std::uint32_t* line = board + static_cast<std::ptrdiff_t>(y) * kBoardWidth;
    for (int x = 0; x < width; ++x) {
      Sums& sums = lines[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)];
      for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
        for (int c = 0; c < 3; ++c)
          sums[static_cast<std::size_t>(c)] += tap.weight * Channel(line[tap.pixel], 16 - 8 * c);
      }
    }
  }
  // Then down, and each sum divided by the whole of its shares, rounded to the nearest.
  const std::uint64_t whole = std::uint64_t{kBoardWidth} * kBoardHeight;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::array<std::uint64_t, 3> total{};
      for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
        const Sums& sums =
            lines[static_cast<std::size_t>(tap.pixel) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
        for (std::size_t c = 0; c < 3; ++c)
          total[c] += std::uint64_t{tap.weight} * sums[c];
      }
      std::uint32_t pixel = 0xFF000000u;
      for (std::size_t c = 0; c < 3; ++c) {
        const auto value = static_cast<std::uint32_t>((total[c] + whole / 2) / whole);
        pixel |= value << (16 - 8 * c);
      }
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
          static_cast<std::size_t>(x)] = pixel;
    }
  }
  return out;
}

}  // namespace display
