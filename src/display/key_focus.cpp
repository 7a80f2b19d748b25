/*
 * Turns key presses into a choice among the areas a click wait offers, and paints the ring that
 * marks one. Offer stores the list, then Press either moves an index through it or returns the
 * centre of a box as the point to click. Shown yields the box to mark while the focus is visible.
 * The index stays in range because Offer sets it back to 0 whenever the list differs.
 */
#include "display/key_focus.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "display/board_surface.h"

namespace display {
namespace {

BoardPoint Centre(const BoardRect& box) {
  return BoardPoint{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
}

// How far `to` lies from `from` in the key's direction, with a sideways step counted twice so
// that the area straight ahead wins over one off to the side; nothing when it is not ahead.
std::optional<long> DistanceToward(FocusKey key, BoardPoint from, BoardPoint to) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  int ahead = 0, aside = 0;
  switch (key) {
    case FocusKey::kLeft:
      ahead = -dx, aside = dy;
      break;
    case FocusKey::kRight:
      ahead = dx, aside = dy;
      break;
    case FocusKey::kUp:
      ahead = -dy, aside = dx;
      break;
    default:
      ahead = dy, aside = dx;
      break;
  }
  // An area level with the focused one, or the focused one itself, is not ahead. For kRight, a
  // step of 40 across and 10 down counts 40 + 2 * 10 = 60.
  if (ahead <= 0) return std::nullopt;
  return static_cast<long>(ahead) + 2L * std::abs(aside);
}

// Orange: no colour of the board, so it stands out on every one of them.
constexpr std::uint32_t kRingColour = 0xFFFF8C00u;
constexpr int kRingGap = 2, kRingWidth = 2;

// Both corners are included; clamping keeps a ring at the board's edge from writing outside the
// pixels.
void PaintSpan(std::uint32_t* argb, int x1, int y1, int x2, int y2) {
  for (int y = std::max(y1, 0); y <= std::min(y2, kBoardHeight - 1); ++y) {
    for (int x = std::max(x1, 0); x <= std::min(x2, kBoardWidth - 1); ++x)
      argb[static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x)] = kRingColour;
  }
}

}  // namespace

void PaintFocusRing(std::uint32_t* argb, const BoardRect& box) {
  const int outer = kRingGap + kRingWidth;
  // With box.x1 = 100 the left side covers columns 96 and 97, leaving 98 and 99 as the gap.
  const int x1 = box.x1 - outer, y1 = box.y1 - outer, x2 = box.x2 + outer, y2 = box.y2 + outer;
  PaintSpan(argb, x1, y1, x2, y1 + kRingWidth - 1);
  PaintSpan(argb, x1, y2 - kRingWidth + 1, x2, y2);
  PaintSpan(argb, x1, y1, x1 + kRingWidth - 1, y2);
  PaintSpan(argb, x2 - kRingWidth + 1, y1, x2, y2);
}

void KeyFocus::Offer(std::vector<ClickArea> areas) {
  // Compared before the move below replaces the old list.
  if (areas != areas_) focused_ = 0;
  areas_ = std::move(areas);
  offered_ = true;
}

bool KeyFocus::HasBack() const {
  return std::any_of(areas_.begin(), areas_.end(), [](const ClickArea& area) { return area.back; });
}

std::optional<BoardRect> KeyFocus::Shown() const {
  if (!shown_ || !Offers()) return std::nullopt;
  return areas_[focused_].box;
}

std::size_t KeyFocus::NearestToward(FocusKey key) const {
  const BoardPoint from = Centre(areas_[focused_].box);
  std::size_t best = focused_;
  long best_distance = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    const std::optional<long> distance = DistanceToward(key, from, Centre(areas_[i].box));
    // Strictly less, so the earlier area wins a tie.
    if (distance && *distance < best_distance) {
      best = i;
      best_distance = *distance;
    }
  }
  return best;
}

std::optional<BoardPoint> KeyFocus::Press(FocusKey key) {
  if (!Offers()) return std::nullopt;
  // Handled before the hidden check, so it clicks even while no focus is shown.
  if (key == FocusKey::kBack) {
    for (const ClickArea& area : areas_) {
      if (area.back) return Centre(area.box);
    }
    return std::nullopt;
  }
  if (!shown_) {
    shown_ = true;
    if (key == FocusKey::kPrevious) focused_ = areas_.size() - 1;
    return std::nullopt;
  }
  switch (key) {
    case FocusKey::kClick:
      return Centre(areas_[focused_].box);
    case FocusKey::kNext:
      focused_ = (focused_ + 1) % areas_.size();
      break;
    case FocusKey::kPrevious:
      // Adding the size first keeps the unsigned index from wrapping below zero: with 3 areas, 0
      // goes to 2.
      focused_ = (focused_ + areas_.size() - 1) % areas_.size();
      break;
    default:
      focused_ = NearestToward(key);
      break;
  }
  return std::nullopt;
}

}  // namespace display
