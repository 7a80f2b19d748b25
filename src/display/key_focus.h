// The focus that lets a click wait be answered from the keyboard: the areas the wait offers,
// in the order its prompt tests them, one of which is focused once a key has been used. It
// only answers where a key moves the focus and which point a key clicks; the runtime delivers
// that point as a mouse press would arrive, and the backend shows the focus over the board.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace display {

struct BoardPoint {
  int x = 0, y = 0;
};

// A drawn box, from (x1, y1) to (x2, y2), corners included.
struct BoardRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const BoardRect&, const BoardRect&) = default;
};

// One area a click wait offers: a button, a framed ship, a player's button. `back` marks the
// prompt's "戻る", which Escape clicks.
struct ClickArea {
  BoardRect box;
  bool back = false;
  friend bool operator==(const ClickArea&, const ClickArea&) = default;
};

// What a key asks of the focus.
enum class FocusKey { kNext, kPrevious, kLeft, kRight, kUp, kDown, kClick, kBack };

class KeyFocus {
 public:
  // The areas of a new wait. The same areas as the last wait's keep the focus where it was,
  // so a prompt that goes round on an ignored click does not lose it.
  void Offer(std::vector<ClickArea> areas);
  // The wait has its answer: nothing is offered until the next wait.
  void Withdraw() { offered_ = false; }
  bool Offers() const { return offered_ && !areas_.empty(); }
  // Whether one of the areas is a "戻る".
  bool HasBack() const;
  // Acts on a key while areas are offered, and returns the point it clicks, if it clicks. The
  // first key that finds the focus hidden only shows it (but Escape, which says what it
  // means), so that nothing is chosen that was not seen focused.
  std::optional<BoardPoint> Press(FocusKey key);
  // A mouse press: the focus is hidden until the next key.
  void Hide() { shown_ = false; }
  // The focused area's box while the focus is shown; nothing before a key was used.
  std::optional<BoardRect> Shown() const;

 private:
  // The area nearest the focused one in the key's direction, or the focused one when there is
  // none.
  std::size_t NearestToward(FocusKey key) const;

  std::vector<ClickArea> areas_;
  std::size_t focused_ = 0;
  bool offered_ = false;
  bool shown_ = false;
};

// Paints the focus around `box` on a composed board (640 x 432 ARGB): a ring two pixels wide
// two pixels outside the box, clipped to the board. A backend paints it on its own copy of
// the presented board, never on the board itself.
void PaintFocusRing(std::uint32_t* argb, const BoardRect& box);

}  // namespace display
