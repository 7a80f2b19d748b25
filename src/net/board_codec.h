// Board frames: the binary WebSocket messages that carry a board (docs/protocol.md gives the
// format byte by byte). A whole frame carries a board outright; a delta frame carries what
// changed since the frame before it, text cells as runs of changed cells, graphics as shapes
// (boxes of one colour, filled or outlined, and graphic text) and runs of one colour over
// changed pixels, so that a frame costs in proportion to what changed (a few bytes for a line
// of text, a box or a button's label, about two for each changed pixel that stands alone).
// Frames are numbered; a decoder takes a delta only right after the frame it was made against.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/board_surface.h"

namespace net {

enum class FrameKind : std::uint8_t { kWhole = 1, kDelta = 2 };
// A frame's first bytes: its kind, then its sequence number (32 bits, little-endian).
inline constexpr std::size_t kFrameHeaderBytes = 5;
// No frame is longer (the largest board a frame can describe takes about half of it).
inline constexpr std::size_t kFrameLimit = 1 << 20;

using Frame = std::vector<std::uint8_t>;

// The kinds of the shapes in a frame's shape section.
enum class ShapeKind : std::uint8_t { kFilled = 0, kOutline = 1, kGraphicText = 2 };

// Columns first..last of one text row or pixel line, empty when first > last.
struct BoardSpan {
  int first = std::numeric_limits<int>::max();
  int last = -1;
  void Widen(int from, int to) {
    first = std::min(first, from);
    last = std::max(last, to);
  }
  bool Empty() const { return first > last; }
};

// Where a client's board may differ from the board it follows: what each row and line may hold
// that changed, and the boxes drawn meanwhile. An encoder keeps one for all its frames, cleared
// where it was used, since making it afresh at every frame cost more than the frame did.
struct FrameRegions {
  std::array<BoardSpan, display::kTextRows> rows;
  std::array<BoardSpan, display::kBoardHeight> lines;
  // Which rows and lines have a span: a frame looks at those alone.
  BoardSpan row_range, line_range;
  // The damaged regions that may go as shapes, in the order they were drawn: boxes of at least
  // three lines (the least a box's few bytes save more than they cost), and graphic texts.
  std::vector<std::uint64_t> shapes;

  void AddEverything();
  // Adds damaged region `index` of a board.
  void Add(const display::Damage& damage, std::uint64_t index);
  void Clear();
};

// What the server keeps for one client: the board that client has, and the number of the last
// frame sent to it. A delta looks only where the board it is made from changed since the
// frame before (a board that records its damage says where), or at the whole board otherwise.
class BoardEncoder {
 public:
  BoardEncoder();
  // A whole frame of `board` (after every connect and reconnect), numbered after the last one.
  Frame Whole(const display::BoardSurface& board);
  // A delta frame from the last board sent to `board`; nothing when the two are the same (no
  // frame is sent, and the next one takes this one's number). Before any whole frame, a whole
  // frame.
  std::optional<Frame> Delta(const display::BoardSurface& board);
  // The number of the last frame made (0 before any).
  std::uint32_t Sequence() const { return sequence_; }

 private:
  // Sets regions_ to where the client's board may differ from `board`.
  void FindRegions(const display::BoardSurface& board);
  // The frame of what differs within regions_, which the client's board then follows; nothing
  // for a delta that would change nothing.
  std::optional<Frame> Encode(FrameKind kind, const display::BoardSurface& board);
  // The shapes of regions_ that `board` shows and the client's board does not.
  bool PutShapeSection(Frame& out, const display::BoardSurface& board);

  // The client's board, changed by each frame through the calls its decoder makes.
  display::BoardSurface client_;
  std::uint32_t sequence_ = 0;
  bool sent_ = false;
  // The board the client's follows, its generation and how many damaged regions it had kept.
  std::uint64_t identity_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t damage_mark_ = 0;
  FrameRegions regions_;
  // The bands the last frame looked at, band b at bit b.
  std::uint64_t looked_before_ = 0;
};

// What a client keeps: the number of the last frame it applied.
class BoardDecoder {
 public:
  // Applies `frame` onto `board`. A frame that is malformed in any way (its kind, its length,
  // a position or run past the board, a colour or code out of range, half of a full-width
  // character without its other half, a delta that does not follow the last frame applied) is
  // refused with a one-line reason and leaves `board` as it was. Returns the reason, empty
  // when the frame was applied.
  std::string Apply(std::span<const std::uint8_t> frame, display::BoardSurface& board);
  // Whether a whole frame has been applied, so that deltas can follow.
  bool HasBoard() const { return has_board_; }
  std::uint32_t Sequence() const { return sequence_; }

 private:
  std::uint32_t sequence_ = 0;
  bool has_board_ = false;
};

// The kind and number of a frame, or nothing when it is shorter than its header or of no
// known kind.
struct FrameHeader {
  FrameKind kind = FrameKind::kWhole;
  std::uint32_t sequence = 0;
};
std::optional<FrameHeader> ReadFrameHeader(std::span<const std::uint8_t> frame);

}  // namespace net
