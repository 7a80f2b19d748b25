#include "net/board_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace net {
namespace {

using display::TextCell;
using Part = TextCell::Part;

constexpr std::size_t kCellCount = display::kTextColumns * display::kTextRows;
constexpr std::size_t kPixelCount = display::kBoardWidth * display::kBoardHeight;
// Every number a frame holds, a position, a length or a code point, fits 21 bits.
constexpr int kVarintLimit = 3;
constexpr char32_t kLastCode = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;
// A pixel run's length in its byte, when it fits; longer ones follow as a varint.
constexpr std::uint32_t kShortRunLimit = 15;
// The fewest pixels a box of a delta sets right.
constexpr std::size_t kBoxWorth = 12;
// The lines of a tall fill whose pixels estimate the whole fill's.
constexpr int kSampledLines = 8;
// The most characters a graphic text of a frame has.
constexpr std::uint32_t kGraphicTextLimit = 64;

// Compares the two cells as 64-bit numbers, so code, colour and part are compared in one step.
bool SameCell(const TextCell& a, const TextCell& b) {
  return display::BitCopy<std::uint64_t>(a) == display::BitCopy<std::uint64_t>(b);
}

// Seven bits to a byte, the lowest first, with the high bit set while more follow: 300 becomes AC
// 02. The loop stops as soon as the rest fits, so no needless zero byte is written, which Varint
// would refuse.
void PutVarint(Frame& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutCell(Frame& out, const TextCell& cell) {
  if (cell.part == Part::kBlank) {
    out.push_back(0);
    return;
  }
  const auto part = static_cast<std::uint8_t>(cell.part);
  // A right half carries neither code nor colour, since ReadCell copies both from the left half
  // before it.
  if (cell.part == Part::kRightHalf) {
    out.push_back(static_cast<std::uint8_t>(part << 3));
    return;
  }
  // The part goes in bits 3 and 4 and the colour in bits 0 to 2; ReadCell refuses a byte with any
  // higher bit set.
  out.push_back(static_cast<std::uint8_t>(part << 3 | (cell.colour & 7)));
  // Only decoded UTF-8 reaches the board; anything else would be refused on the way.
  PutVarint(out, cell.code <= kLastCode && cell.code != U' ' ? cell.code : kReplacement);
}

// Reads a frame's bytes in order; the first thing wrong is kept as the refusal, and every read
// after it fails.
class FrameReader {
 public:
  explicit FrameReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Returns 0 once anything has been refused, so a caller must look at ok() before it relies on
  // what it read.
  std::uint8_t Byte() {
    if (!ok()) return 0;
    if (at_ >= bytes_.size()) {
      Refuse("the frame ends before its content");
      return 0;
    }
    return bytes_[at_++];
  }
  std::uint32_t Varint() {
    std::uint32_t value = 0;
    for (int i = 0; i < kVarintLimit && ok(); ++i) {
      const std::uint8_t byte = Byte();
      // Keeps a single spelling for each number: 80 00 would otherwise be a second way to write 0.
      if (i > 0 && byte == 0) Refuse("a number in the frame has a needless zero byte");
      value |= std::uint32_t{byte & 0x7Fu} << (7 * i);
      if ((byte & 0x80) == 0) return value;
    }
    // Also reached when reading had already failed; Refuse then keeps the earlier reason.
    Refuse("a number in the frame is longer than 3 bytes");
    return 0;
  }
  // Does not check the length, so the caller must know that the bytes are there. Apply does,
  // because ReadFrameHeader has accepted the frame.
  void Skip(std::size_t bytes) { at_ += bytes; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  void Refuse(std::string reason) {
    if (refusal_.empty()) refusal_ = std::move(reason);
  }
  bool ok() const { return refusal_.empty(); }
  const std::string& refusal() const { return refusal_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::string refusal_;
};

struct CellChange {
  std::uint32_t index;
  TextCell cell;
};
struct PixelRun {
  std::uint32_t start, length;
  std::uint8_t colour;
};
// A box (its corner and size) or a graphic text (its point, magnification and characters).
struct Shape {
  ShapeKind kind;
  std::uint8_t colour;
  int left, top, width, height;
  std::u32string text;
};

// A frame read and checked, ready to be applied.
struct FrameContent {
  std::vector<CellChange> cells;
  std::vector<Shape> shapes;
  std::vector<PixelRun> pixels;
};

// One cell of a text run at `index`, which `result` (the text layer as the frame makes it)
// already holds up to the cell before.
TextCell ReadCell(FrameReader& reader, std::uint32_t index, const std::vector<TextCell>& result) {
  const std::uint8_t byte = reader.Byte();
  if ((byte & 0xE0) != 0) reader.Refuse("a text cell's byte has its high bits set");
  const auto part = static_cast<Part>(byte >> 3 & 3);
  const auto colour = static_cast<std::uint8_t>(byte & 7);
  switch (part) {
    case Part::kBlank:
      if (colour != 0) reader.Refuse("a blank text cell has a colour");
      return TextCell{};
    case Part::kRightHalf:
      if (colour != 0) reader.Refuse("the right half of a character has a colour of its own");
      // The column test comes first, so index 0 does not look at a cell before the layer. In a
      // delta the left half may lie outside the run, in which case result still holds it from the
      // board as it was.
      if (index % display::kTextColumns == 0 || result[index - 1].part != Part::kLeftHalf) {
        reader.Refuse("the right half of a character does not follow its left half");
        return TextCell{};
      }
      return TextCell{result[index - 1].code, result[index - 1].colour, Part::kRightHalf};
    case Part::kSingle:
    case Part::kLeftHalf:
      break;
  }
  const std::uint32_t code = reader.Varint();
  if (code == U' ' || code > kLastCode)
    reader.Refuse("a text cell's code point is a blank or past U+10FFFF");
  return TextCell{static_cast<char32_t>(code), colour, part};
}

void ReadTextSection(FrameReader& reader, std::vector<TextCell>& result,
                     std::vector<CellChange>& changes) {
  const std::uint32_t runs = reader.Varint();
  std::size_t end = 0;
  // The number of runs needs no limit of its own: an empty run is refused, and so is one past the
  // last cell, and the first refusal ends the loop.
  for (std::uint32_t r = 0; r < runs && reader.ok(); ++r) {
    const std::size_t start = end + reader.Varint();
    const std::uint32_t length = reader.Varint();
    if (length == 0) reader.Refuse("a text run is empty");
    // This refusal also keeps the loop below from starting, so result is not written past its end.
    if (start + length > kCellCount) reader.Refuse("a text run goes past the last cell");
    for (std::size_t i = start; i < start + length && reader.ok(); ++i) {
      const auto index = static_cast<std::uint32_t>(i);
      // Stored at once, because the next cell may be a right half that reads this one.
      result[i] = ReadCell(reader, index, result);
      changes.push_back({index, result[i]});
    }
    end = start + length;
  }
}

// Whether every full-width character of the text layer has both halves, each blank cell is
// plain and no character is a blank: what a board's text layer always is.
std::string TextLayerFault(const std::vector<TextCell>& cells) {
  // Needed after a delta, whose run may replace one half of a character and leave the other. If
  // cells 10 and 11 hold a full-width character and a delta puts a single one in cell 10, cell 11
  // is left without its left half and the frame is refused.
  for (std::size_t i = 0; i < kCellCount; ++i) {
    const TextCell& cell = cells[i];
    const bool last_column = i % display::kTextColumns == display::kTextColumns - 1;
    if (cell.part == Part::kLeftHalf) {
      // Returning here also keeps cells[i + 1] within the layer, as the very last cell is in the
      // last column.
      if (last_column) return "a full-width character starts in the last column";
      const TextCell& right = cells[i + 1];
      if (right.part != Part::kRightHalf || right.code != cell.code || right.colour != cell.colour)
        return "a full-width character lacks its right half";
    } else if (cell.part == Part::kRightHalf &&
               (i % display::kTextColumns == 0 || cells[i - 1].part != Part::kLeftHalf)) {
      return "a full-width character lacks its left half";
    }
  }
  return {};
}

void ReadGraphicsSection(FrameReader& reader, std::vector<PixelRun>& runs_read) {
  const std::uint32_t runs = reader.Varint();
  if (runs > kPixelCount) reader.Refuse("the frame has more pixel runs than the board pixels");
  std::size_t end = 0;
  for (std::uint32_t r = 0; r < runs && reader.ok(); ++r) {
    const std::size_t start = end + reader.Varint();
    const std::uint8_t byte = reader.Byte();
    std::uint32_t length = byte >> 4;
    // Zero in the high four bits marks a long run, whose length follows as a varint; a zero there
    // too would be an empty run.
    if (length == 0) {
      length = reader.Varint();
      if (length == 0) reader.Refuse("a pixel run is empty");
    }
    if (start + length > kPixelCount) reader.Refuse("a pixel run goes past the last pixel");
    // Leaves before the run is stored, so the list holds runs that lie within the board, which
    // ApplyPixels relies on.
    if (!reader.ok()) return;
    runs_read.push_back(
        {static_cast<std::uint32_t>(start), length, static_cast<std::uint8_t>(byte & 0xF)});
    end = start + length;
  }
}

// A graphic text's characters: a count, then each code point.
std::u32string ReadGraphicText(FrameReader& reader) {
  const std::uint32_t count = reader.Varint();
  if (count == 0 || count > kGraphicTextLimit)
    reader.Refuse("a graphic text has no characters or more than " +
                  std::to_string(kGraphicTextLimit));
  std::u32string text;
  for (std::uint32_t i = 0; i < count && reader.ok(); ++i) {
    const std::uint32_t code = reader.Varint();
    if (code > kLastCode) reader.Refuse("a graphic text's code point is past U+10FFFF");
    text.push_back(static_cast<char32_t>(code));
  }
  return text;
}

Shape ReadShape(FrameReader& reader) {
  const std::uint8_t byte = reader.Byte();
  if (byte >> 4 > static_cast<std::uint8_t>(ShapeKind::kGraphicText))
    reader.Refuse("a shape is of no known kind");
  Shape shape{
      static_cast<ShapeKind>(byte >> 4), static_cast<std::uint8_t>(byte & 0xF), 0, 0, 0, 0, {}};
  shape.left = static_cast<int>(reader.Varint());
  shape.top = static_cast<int>(reader.Varint());
  shape.width = static_cast<int>(reader.Varint());
  shape.height = static_cast<int>(reader.Varint());
  if (shape.kind == ShapeKind::kGraphicText) {
    if (shape.left >= display::kBoardWidth || shape.top >= display::kBoardHeight)
      reader.Refuse("a graphic text starts off the board");
    if (shape.width == 0 || shape.height == 0 || shape.width > display::kBoardWidth ||
        shape.height > display::kBoardHeight)
      reader.Refuse("a graphic text's magnification is out of range");
    shape.text = ReadGraphicText(reader);
    return shape;
  }
  if (shape.width == 0 || shape.height == 0) reader.Refuse("a box is empty");
  if (shape.left + shape.width > display::kBoardWidth ||
      shape.top + shape.height > display::kBoardHeight)
    reader.Refuse("a box goes past the board");
  return shape;
}

void ReadShapeSection(FrameReader& reader, std::vector<Shape>& shapes, std::size_t frame_bytes) {
  const std::uint32_t count = reader.Varint();
  if (count > frame_bytes) reader.Refuse("the frame has more shapes than bytes");
  for (std::uint32_t b = 0; b < count && reader.ok(); ++b) {
    Shape shape = ReadShape(reader);
    if (reader.ok()) shapes.push_back(std::move(shape));
  }
}

void ApplyShape(display::BoardSurface& board, const Shape& shape) {
  const int right = shape.left + shape.width - 1;
  const int bottom = shape.top + shape.height - 1;
  switch (shape.kind) {
    case ShapeKind::kFilled:
      board.FillRect(shape.left, shape.top, right, bottom, shape.colour);
      break;
    case ShapeKind::kOutline:
      board.OutlineRect(shape.left, shape.top, right, bottom, shape.colour);
      break;
    case ShapeKind::kGraphicText:
      board.DrawGraphicText(shape.text, shape.left, shape.top, shape.width, shape.height,
                            shape.colour);
      break;
  }
}

void ApplyCell(display::BoardSurface& board, const CellChange& change) {
  const int col = static_cast<int>(change.index % display::kTextColumns);
  const int row = static_cast<int>(change.index / display::kTextColumns);
  const TextCell& cell = change.cell;
  switch (cell.part) {
    case Part::kBlank:
      board.BlankSpan(col, row, 1);
      break;
    case Part::kSingle:
      board.PlaceChar(col, row, cell.code, cell.colour, 1);
      break;
    case Part::kLeftHalf:
      board.PlaceChar(col, row, cell.code, cell.colour, 2);
      break;
    // A run may hold the right half alone, so the whole character is placed from the column to its
    // left. When both halves changed it is placed twice, with the same code and colour. ReadCell
    // has refused right halves in column 0, so col - 1 is not negative.
    case Part::kRightHalf:
      board.PlaceChar(col - 1, row, cell.code, cell.colour, 2);
      break;
  }
}

// Every band, as a mask of one bit a band.
constexpr std::uint64_t kEveryBand = ~std::uint64_t{0};

// Draws a run on the lines of `bands` (band b at bit b), on every line unless told.
void ApplyPixels(display::BoardSurface& board, const PixelRun& run,
                 std::uint64_t bands = kEveryBand) {
  std::uint32_t at = run.start;
  const std::uint32_t end = run.start + run.length;
  while (at < end) {
    const int y = static_cast<int>(at / display::kBoardWidth);
    const int x = static_cast<int>(at % display::kBoardWidth);
    const int last = static_cast<int>(
        std::min<std::uint32_t>(end - at, static_cast<std::uint32_t>(display::kBoardWidth - x)));
    if ((bands >> (y / display::kBandLines) & 1) != 0)
      board.FillRect(x, y, x + last - 1, y, run.colour);
    at += static_cast<std::uint32_t>(last);
  }
}

// Puts every cell of `spans` (a span a row, those of `rows` alone not empty) in which `client`
// differs from `now` into text runs, and applies them to `client`. Returns whether any cell
// changed.
bool PutTextSection(Frame& out, std::span<const BoardSpan> spans, BoardSpan rows,
                    display::BoardSurface& client, std::span<const TextCell> now) {
  const std::span<const TextCell> before = client.TextCells();
  Frame runs;
  std::vector<CellChange> changes;
  std::uint32_t count = 0;
  std::size_t end = 0;  // of the run before
  for (int row = rows.first; row <= rows.last; ++row) {
    const BoardSpan& span = spans[static_cast<std::size_t>(row)];
    if (span.Empty()) continue;
    const auto start = static_cast<std::size_t>(row * display::kTextColumns);
    const std::size_t first = start + static_cast<std::size_t>(span.first);
    const std::size_t stop = start + static_cast<std::size_t>(span.last) + 1;
    for (std::size_t i = first; i < stop;) {
      if (SameCell(before[i], now[i])) {
        ++i;
        continue;
      }
      std::size_t last = i + 1;
      while (last < stop && !SameCell(before[last], now[last]))
        ++last;
      PutVarint(runs, static_cast<std::uint32_t>(i - end));
      PutVarint(runs, static_cast<std::uint32_t>(last - i));
      for (std::size_t k = i; k < last; ++k) {
        PutCell(runs, now[k]);
        changes.push_back({static_cast<std::uint32_t>(k), now[k]});
      }
      ++count;
      end = i = last;
    }
  }
  // Applied once every run is made: a half applied puts its other half at once, which would
  // otherwise end the run before that half.
  for (const CellChange& change : changes)
    ApplyCell(client, change);
  PutVarint(out, count);
  out.insert(out.end(), runs.begin(), runs.end());
  return count > 0;
}

constexpr auto kWidth = static_cast<std::size_t>(display::kBoardWidth);

// The pixel at `index` in line order: looked up afresh at every read, since drawing on a
// board may give a line new pixels (BoardSurface::LineToWrite).
std::uint8_t PixelOf(const display::BoardSurface& board, std::size_t index) {
  return board.GraphicsLine(static_cast<int>(index / kWidth))[index % kWidth];
}

// The first column from `from` on, before `stop`, where two lines differ, or `stop`.
std::size_t FirstDifference(const std::uint8_t* before, const std::uint8_t* now, std::size_t from,
                            std::size_t stop) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::size_t i = from;
  while (i < stop && i % kWord != 0 && before[i] == now[i])
    ++i;
  // Most of a line is alike: a block of four words at a time first, which the compiler
  // compares as wide as the processor allows.
  constexpr std::size_t kBlock = 4 * kWord;
  while (i + kBlock <= stop && std::memcmp(before + i, now + i, kBlock) == 0)
    i += kBlock;
  while (i + kWord <= stop && std::memcmp(before + i, now + i, kWord) == 0)
    i += kWord;
  while (i < stop && before[i] == now[i])
    ++i;
  return i;
}

// The first pixel from `from` on, before `stop`, where the two boards differ, or `stop`. Lines
// the two boards share are the same without a look.
std::size_t NextDifference(const display::BoardSurface& before, const display::BoardSurface& now,
                           std::size_t from, std::size_t stop) {
  for (std::size_t i = from; i < stop;) {
    const std::size_t y = i / kWidth;
    const std::size_t start = y * kWidth;
    const std::size_t line_stop = std::min(stop, start + kWidth);
    const std::uint8_t* before_line = before.GraphicsLine(static_cast<int>(y));
    const std::uint8_t* now_line = now.GraphicsLine(static_cast<int>(y));
    if (before_line != now_line) {
      const std::size_t x = FirstDifference(before_line, now_line, i - start, line_stop - start);
      if (start + x < line_stop) return start + x;
    }
    i = line_stop;
  }
  return stop;
}

// Writes the graphics section's pixel runs: where `client` differs from `now`, in runs of one
// colour. The runs are applied to the client's board only on the bands of `kept`, the bands it
// keeps as its own after the frame; every other band takes the graphics of `now` once the frame
// is made. No run reads a pixel before the end of the one before it, so the runs are the same
// either way.
struct PixelRunWriter {
  display::BoardSurface& client;
  const display::BoardSurface& now;
  std::uint64_t kept;
  Frame runs;
  std::uint32_t count = 0;
  // Where the run before ended.
  std::size_t end = 0;

  // The runs of [from, stop): a run goes on over pixels that already have its colour when a
  // changed one of that colour follows, which costs nothing.
  void Put(std::size_t from, std::size_t stop) {
    for (std::size_t i = NextDifference(client, now, from, stop); i < stop;
         i = NextDifference(client, now, end, stop)) {
      const std::uint8_t colour = PixelOf(now, i);
      std::size_t last_changed = i;
      for (std::size_t j = i + 1; j < stop && PixelOf(now, j) == colour; ++j) {
        if (PixelOf(client, j) != colour) last_changed = j;
      }
      const auto length = static_cast<std::uint32_t>(last_changed + 1 - i);
      PutVarint(runs, static_cast<std::uint32_t>(i - end));
      if (length <= kShortRunLimit) {
        runs.push_back(static_cast<std::uint8_t>(length << 4 | (colour & 0xF)));
      } else {
        runs.push_back(static_cast<std::uint8_t>(colour & 0xF));
        PutVarint(runs, length);
      }
      if (kept != 0) ApplyPixels(client, {static_cast<std::uint32_t>(i), length, colour}, kept);
      ++count;
      end = last_changed + 1;
    }
  }
};

// The pixel runs of every changed pixel of `spans` (a span a line, those of `lines` alone not
// empty), a span that reaches the right edge going on into the next line's that starts at the
// left one, applied to `client` on the bands of `kept`. Returns whether any pixel changed.
bool PutGraphicsSection(Frame& out, std::span<const BoardSpan> spans, BoardSpan lines,
                        display::BoardSurface& client, const display::BoardSurface& now,
                        std::uint64_t kept) {
  PixelRunWriter writer{client, now, kept, {}};
  for (int line = lines.first; line <= lines.last; ++line) {
    auto y = static_cast<std::size_t>(line);
    if (spans[y].Empty()) continue;
    const std::size_t from = y * kWidth + static_cast<std::size_t>(spans[y].first);
    while (spans[y].last == display::kBoardWidth - 1 && line < lines.last &&
           spans[y + 1].first == 0) {
      ++line;
      ++y;
    }
    writer.Put(from, y * kWidth + static_cast<std::size_t>(spans[y].last) + 1);
  }
  PutVarint(out, writer.count);
  out.insert(out.end(), writer.runs.begin(), writer.runs.end());
  return writer.count > 0;
}

// The bands of the lines that have a span of `spans` (those of `lines` alone not empty), band b
// at bit b.
std::uint64_t BandsLookedAt(std::span<const BoardSpan> spans, BoardSpan lines) {
  std::uint64_t bands = 0;
  for (int line = lines.first; line <= lines.last; ++line) {
    if (!spans[static_cast<std::size_t>(line)].Empty())
      bands |= std::uint64_t{1} << (line / display::kBandLines);
  }
  return bands;
}

// Those of `bands` that `board` holds alone.
std::uint64_t BandsHeldAlone(const display::BoardSurface& board, std::uint64_t bands) {
  std::uint64_t alone = 0;
  for (; bands != 0; bands &= bands - 1) {
    const int band = std::countr_zero(bands);
    if (board.HoldsBandAlone(band)) alone |= std::uint64_t{1} << band;
  }
  return alone;
}

// The pixel spans of a box, a line for each of its lines or, for an outline, its edges: calls
// visit(y, x, length) for each, the span's line, first column and length.
template <class Visit>
void ForEachBoxSpan(const display::Damage& box, Visit visit) {
  const auto width = static_cast<std::size_t>(box.right - box.left + 1);
  for (int y = box.top; y <= box.bottom; ++y) {
    if (box.kind != display::Damage::Kind::kOutline || y == box.top || y == box.bottom) {
      visit(y, box.left, width);
    } else {
      visit(y, box.left, std::size_t{1});
      visit(y, box.right, std::size_t{1});
    }
  }
}

// How many pixels a box of one colour would set right on the client's board (the board has the
// colour there and the client's not) and wrong (the board has another colour, which the
// client's has already).
struct BoxCounts {
  std::size_t right = 0;
  std::size_t wrong = 0;
};

// Adds what a box of `colour` would do to `length` pixels from `before` (the client's board) to
// `counts`, `after` being the board's. Counted in bytes a block at a time, which the compiler
// does sixteen or more pixels at once, where wide counters took it several steps a pixel.
void CountBoxPixels(const std::uint8_t* before, const std::uint8_t* after, std::size_t length,
                    std::uint8_t colour, BoxCounts& counts) {
  constexpr std::size_t kBlock = std::numeric_limits<std::uint8_t>::max();
  for (std::size_t done = 0; done < length;) {
    const std::size_t stop = done + std::min(kBlock, length - done);
    std::uint8_t right = 0, wrong = 0;
    for (std::size_t i = done; i < stop; ++i) {
      right += static_cast<std::uint8_t>((after[i] == colour) & (before[i] != colour));
      wrong += static_cast<std::uint8_t>((after[i] != colour) & (before[i] == after[i]));
    }
    counts.right += right;
    counts.wrong += wrong;
    done = stop;
  }
}

// What a box would do to every pixel of its spans.
BoxCounts CountBox(const display::Damage& box, const display::BoardSurface& client,
                   const display::BoardSurface& now) {
  BoxCounts counts;
  ForEachBoxSpan(box, [&](int y, int x, std::size_t length) {
    CountBoxPixels(client.GraphicsLine(y) + x, now.GraphicsLine(y) + x, length, box.colour, counts);
  });
  return counts;
}

// What a fill would do, estimated from kSampledLines of its lines spread evenly over it and
// scaled to all of them; or nothing for an outline or a fill too low to pay for the estimate.
std::optional<BoxCounts> EstimateFill(const display::Damage& box,
                                      const display::BoardSurface& client,
                                      const display::BoardSurface& now) {
  const int height = box.bottom - box.top + 1;
  if (box.kind == display::Damage::Kind::kOutline || height <= 2 * kSampledLines)
    return std::nullopt;
  const int step = height / kSampledLines;
  const auto width = static_cast<std::size_t>(box.right - box.left + 1);
  BoxCounts counts;
  std::size_t sampled = 0;
  for (int y = box.top + step / 2; y <= box.bottom; y += step, ++sampled)
    CountBoxPixels(client.GraphicsLine(y) + box.left, now.GraphicsLine(y) + box.left, width,
                   box.colour, counts);
  const auto lines = static_cast<std::size_t>(height);
  return BoxCounts{counts.right * lines / sampled, counts.wrong * lines / sampled};
}

// Whether a box is worth its bytes: it is a few, about what runs cost for a dozen pixels.
bool WorthABox(const BoxCounts& counts) {
  return counts.right >= 2 * counts.wrong + kBoxWorth;
}

// Whether an estimate lies far enough from the worth's threshold, on either side, for the whole
// count to agree with it but where the lines left out differ widely from those looked at: near
// the threshold only the whole count decides. A wrong guess costs bytes, never a pixel, since the
// runs after the shapes set every pixel right.
bool ClearlyDecided(const BoxCounts& estimate) {
  return estimate.right >= 4 * estimate.wrong + 4 * kBoxWorth ||
         2 * estimate.right <= estimate.wrong;
}

// A box drawn in its colour when it would set far more pixels of the client's board right than
// wrong (those drawn over since, which later shapes or runs then set right), or nothing. A tall
// fill counted in full at every frame for every client was most of what a frame cost, so a
// clear estimate decides it.
std::optional<Shape> BoxShapeOf(const display::Damage& box, const display::BoardSurface& client,
                                const display::BoardSurface& now) {
  const std::uint8_t colour = box.colour;
  std::optional<BoxCounts> counts = EstimateFill(box, client, now);
  if (!counts || !ClearlyDecided(*counts)) counts = CountBox(box, client, now);
  if (!WorthABox(*counts)) return std::nullopt;
  const ShapeKind kind =
      box.kind == display::Damage::Kind::kOutline ? ShapeKind::kOutline : ShapeKind::kFilled;
  return Shape{kind, colour, box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1,
               {}};
}

// A graphic text that `now` shows whole and the client's board does not, or nothing.
std::optional<Shape> TextShapeOf(const display::GraphicText* text,
                                 const display::BoardSurface& client,
                                 const display::BoardSurface& now) {
  if (text == nullptr || !now.ShowsGraphicText(*text) || client.ShowsGraphicText(*text))
    return std::nullopt;
  return Shape{ShapeKind::kGraphicText,     text->colour, text->x, text->y, text->sx, text->sy,
               std::u32string(text->Text())};
}

void PutShape(Frame& out, const Shape& shape) {
  out.push_back(
      static_cast<std::uint8_t>(static_cast<std::uint8_t>(shape.kind) << 4 | shape.colour));
  for (const int number : {shape.left, shape.top, shape.width, shape.height})
    PutVarint(out, static_cast<std::uint32_t>(number));
  if (shape.kind != ShapeKind::kGraphicText) return;
  PutVarint(out, static_cast<std::uint32_t>(shape.text.size()));
  for (const char32_t code : shape.text)
    PutVarint(out, code);
}

}  // namespace

void FrameRegions::AddEverything() {
  for (BoardSpan& row : rows)
    row.Widen(0, display::kTextColumns - 1);
  for (BoardSpan& line : lines)
    line.Widen(0, display::kBoardWidth - 1);
  row_range.Widen(0, display::kTextRows - 1);
  line_range.Widen(0, display::kBoardHeight - 1);
}

void FrameRegions::Add(const display::Damage& damage, std::uint64_t index) {
  if (damage.kind == display::Damage::Kind::kText) {
    for (int row = damage.top; row <= damage.bottom; ++row)
      rows[static_cast<std::size_t>(row)].Widen(damage.left, damage.right);
    row_range.Widen(damage.top, damage.bottom);
    return;
  }
  for (int y = damage.top; y <= damage.bottom; ++y)
    lines[static_cast<std::size_t>(y)].Widen(damage.left, damage.right);
  line_range.Widen(damage.top, damage.bottom);
  const bool box =
      damage.kind == display::Damage::Kind::kFill || damage.kind == display::Damage::Kind::kOutline;
  if (damage.kind == display::Damage::Kind::kGraphicText ||
      (box && damage.bottom - damage.top >= 2))
    shapes.push_back(index);
}

void FrameRegions::Clear() {
  for (int row = row_range.first; row <= row_range.last; ++row)
    rows[static_cast<std::size_t>(row)] = {};
  for (int y = line_range.first; y <= line_range.last; ++y)
    lines[static_cast<std::size_t>(y)] = {};
  row_range = line_range = {};
  shapes.clear();
}

BoardEncoder::BoardEncoder() = default;

Frame BoardEncoder::Whole(const display::BoardSurface& board) {
  client_.ClearText();
  client_.ClearGraphics();
  regions_.AddEverything();
  return *Encode(FrameKind::kWhole, board);
}

std::optional<Frame> BoardEncoder::Delta(const display::BoardSurface& board) {
  if (!sent_) return Whole(board);
  if (board.Identity() == identity_ && board.Generation() == generation_) return std::nullopt;
  FindRegions(board);
  return Encode(FrameKind::kDelta, board);
}

void BoardEncoder::FindRegions(const display::BoardSurface& board) {
  // The last region read may have grown since.
  const std::uint64_t first = damage_mark_ > 0 ? damage_mark_ - 1 : 0;
  if (board.Identity() != identity_ || !board.KeepsDamageFrom(first)) {
    regions_.AddEverything();
    return;
  }
  for (std::uint64_t i = first; i < board.DamageCount(); ++i)
    regions_.Add(board.DamageAt(i), i);
}

bool BoardEncoder::PutShapeSection(Frame& out, const display::BoardSurface& board) {
  Frame shapes;
  std::uint32_t count = 0;
  for (const std::uint64_t index : regions_.shapes) {
    const display::Damage& damage = board.DamageAt(index);
    const std::optional<Shape> shape = damage.kind == display::Damage::Kind::kGraphicText
                                           ? TextShapeOf(board.KeptTextAt(index), client_, board)
                                           : BoxShapeOf(damage, client_, board);
    if (!shape) continue;
    PutShape(shapes, *shape);
    ApplyShape(client_, *shape);
    ++count;
  }
  PutVarint(out, count);
  out.insert(out.end(), shapes.begin(), shapes.end());
  return count > 0;
}

std::optional<Frame> BoardEncoder::Encode(FrameKind kind, const display::BoardSurface& board) {
  identity_ = board.Identity();
  generation_ = board.Generation();
  damage_mark_ = board.DamageCount();
  Frame frame(kFrameHeaderBytes);
  bool changed =
      PutTextSection(frame, regions_.rows, regions_.row_range, client_, board.TextCells());
  changed = PutShapeSection(frame, board) || changed;
  // A band that this frame and the one before both looked at, the board drawing there again
  // and again, the client's board keeps as its own if it holds it alone: then neither copies it
  // at the next write. Decided once, before the runs: another thread may let go of a band
  // meanwhile, which would leave it alone without the runs before.
  const std::uint64_t looked = BandsLookedAt(regions_.lines, regions_.line_range);
  const std::uint64_t kept = BandsHeldAlone(client_, looked & looked_before_);
  looked_before_ = looked;
  changed = PutGraphicsSection(frame, regions_.lines, regions_.line_range, client_, board, kept) ||
            changed;
  // The client's graphics are the board's now: shared, they cost only what the board draws
  // until the next frame, but for the bands kept.
  client_.ShareGraphicsOf(board, kept);
  regions_.Clear();
  if (!changed && kind == FrameKind::kDelta) return std::nullopt;
  ++sequence_;
  sent_ = true;
  frame[0] = static_cast<std::uint8_t>(kind);
  for (std::size_t i = 0; i < 4; ++i)
    frame[1 + i] = static_cast<std::uint8_t>(sequence_ >> (8 * i));
  return frame;
}

std::string BoardDecoder::Apply(std::span<const std::uint8_t> frame, display::BoardSurface& board) {
  if (frame.size() > kFrameLimit)
    return "a board frame of " + std::to_string(frame.size()) + " bytes, more than " +
           std::to_string(kFrameLimit);
  const std::optional<FrameHeader> header = ReadFrameHeader(frame);
  if (!header) return "a board frame shorter than its header or of no known kind";
  const bool whole = header->kind == FrameKind::kWhole;
  if (!whole && !has_board_) return "a board delta before any whole board";
  if (!whole && header->sequence != sequence_ + 1)
    return "a board delta numbered " + std::to_string(header->sequence) + " after frame " +
           std::to_string(sequence_);

  FrameReader reader(frame);
  reader.Skip(kFrameHeaderBytes);
  std::vector<TextCell> result(kCellCount);
  if (!whole) {
    const auto cells = board.TextCells();
    std::copy(cells.begin(), cells.end(), result.begin());
  }
  FrameContent content;
  ReadTextSection(reader, result, content.cells);
  ReadShapeSection(reader, content.shapes, frame.size());
  ReadGraphicsSection(reader, content.pixels);
  if (reader.ok() && !reader.AtEnd()) reader.Refuse("a board frame has bytes after its content");
  if (!reader.ok()) return reader.refusal();
  if (std::string fault = TextLayerFault(result); !fault.empty()) return fault;

  if (whole) {
    board.ClearText();
    board.ClearGraphics();
  }
  for (const CellChange& change : content.cells)
    ApplyCell(board, change);
  for (const Shape& shape : content.shapes)
    ApplyShape(board, shape);
  for (const PixelRun& run : content.pixels)
    ApplyPixels(board, run);
  sequence_ = header->sequence;
  has_board_ = true;
  return {};
}

std::optional<FrameHeader> ReadFrameHeader(std::span<const std::uint8_t> frame) {
  if (frame.size() < kFrameHeaderBytes) return std::nullopt;
  // Checked before the cast below, so the header holds one of the two named kinds.
  if (frame[0] != static_cast<std::uint8_t>(FrameKind::kWhole) &&
      frame[0] != static_cast<std::uint8_t>(FrameKind::kDelta))
    return std::nullopt;
  std::uint32_t sequence = 0;
  for (int i = 0; i < 4; ++i)
    sequence |= std::uint32_t{frame[1 + static_cast<std::size_t>(i)]} << (8 * i);
  return FrameHeader{static_cast<FrameKind>(frame[0]), sequence};
}

}  // namespace net
