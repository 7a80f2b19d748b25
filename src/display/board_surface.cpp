/*
 * Keeps a grid of text cells over a layer of palette-indexed pixels and merges the two, text on
 * top, into true-colour pixels on request. The pixel layer is cut into bands of lines that boards
 * share by reference count; a shared band is replaced by a private copy before it is written.
 * Pixel drawing clips, widens the inked span of the lines it touches, raises the generation and,
 * once recording is on, keeps a damage box in a ring. Clearing relies on those spans to skip empty
 * lines, so nonzero pixels must not be written without widening them.
 */
#include "display/board_surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "display/font.h"

namespace display {
namespace {

// Glyph bitmaps are 16 rows high and start one line below the top of their cell, which is why
// drawing adds 1 to y and composition subtracts 1 from the line within the cell.
constexpr int kGlyphRows = 16;
constexpr std::size_t kPixelCount = static_cast<std::size_t>(kBoardWidth) * kBoardHeight;
// A line's inked span when nothing has been drawn on it.
constexpr std::int16_t kNoInkLeft = kBoardWidth;
// With the left end past the right one, the first min and max in WidenInk set both ends, and a
// left > right test recognises a line without ink.
constexpr std::int16_t kNoInkRight = -1;

// Indexed by text colour, whose bits add up the primaries: 1 is blue, 2 red and 4 green, so 6 is
// red and green, yellow.
constexpr std::array<Rgb, kTextColours> kTextPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0x00},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
}};

// Indexed by the values stored in the graphics layer. From 2 to 13 an even index is the
// half-bright shade of the odd one after it: 4 is dark red, 5 full red. Index 0 is also what a
// cleared layer holds.
constexpr std::array<Rgb, kGraphicsColours> kGraphicsPalette = {{
    {0x00, 0x00, 0x00},
    {0x80, 0x80, 0x80},
    {0x00, 0x00, 0x80},
    {0x00, 0x00, 0xFF},
    {0x80, 0x00, 0x00},
    {0xFF, 0x00, 0x00},
    {0x80, 0x00, 0x80},
    {0xFF, 0x00, 0xFF},
    {0x00, 0x80, 0x00},
    {0x00, 0xFF, 0x00},
    {0x00, 0x80, 0x80},
    {0x00, 0xFF, 0xFF},
    {0x80, 0x80, 0x00},
    {0xFF, 0xFF, 0x00},
    {0xC0, 0xC0, 0xC0},
    {0xFF, 0xFF, 0xFF},
}};

// Alpha is set to full, so {0x80, 0x00, 0x00} becomes 0xFF800000.
constexpr std::uint32_t Argb(Rgb c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Runs at compile time, so composition turns a colour index into a finished word with a single
// lookup.
template <std::size_t N>
constexpr std::array<std::uint32_t, N> ArgbPalette(const std::array<Rgb, N>& palette) {
  std::array<std::uint32_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = Argb(palette[i]);
  }
  return out;
}

constexpr auto kTextArgb = ArgbPalette(kTextPalette);
constexpr auto kGraphicsArgb = ArgbPalette(kGraphicsPalette);

bool IsCell(int col, int row) {
  return col >= 0 && col < kTextColumns && row >= 0 && row < kTextRows;
}
bool IsPixel(int x, int y) {
  return x >= 0 && x < kBoardWidth && y >= 0 && y < kBoardHeight;
}
bool IsGraphicsColour(int colour) {
  return colour >= 0 && colour < kGraphicsColours;
}

// There is no range check here: a column past the end would silently name a cell of the next row.
std::size_t CellIndex(int col, int row) {
  return static_cast<std::size_t>(row) * kTextColumns + static_cast<std::size_t>(col);
}
std::size_t PixelIndex(int x, int y) {
  return static_cast<std::size_t>(y) * kBoardWidth + static_cast<std::size_t>(x);
}

// Whatever is not 16 pixels wide counts as one cell, so the pen still moves on past a code for
// which there is no glyph.
int CellsOfGlyph(const Glyph& glyph) {
  return glyph.width == 16 ? 2 : 1;
}

// One glyph row as 16 bits, the leftmost pixel in the top bit; 0 for a missing glyph.
unsigned RowBits(const Glyph& glyph, int gy) {
  if (glyph.width == 16) {
    const auto i = static_cast<std::size_t>(gy) * 2;
    return unsigned{glyph.rows[i]} << 8 | glyph.rows[i + 1];
  }
  // An eight-pixel row goes into the high byte, so that pixel gx is bit 15 - gx for both widths:
  // row 0x81 becomes 0x8100, pixels 0 and 7.
  if (glyph.width == 8) return unsigned{glyph.rows[static_cast<std::size_t>(gy)]} << 8;
  return 0;
}

// Whether the glyph pixel (gx, gy) is set; false outside the glyph.
bool GlyphBitSet(const Glyph& glyph, int gx, int gy) {
  if (gx < 0 || gx >= glyph.width || gy < 0 || gy >= kGlyphRows) return false;
  return ((RowBits(glyph, gy) >> (15 - gx)) & 1) != 0;
}

// Calls visit(x1, y1, x2, y2) for the box of each run of set pixels of each glyph row,
// magnified sx x sy, the glyph at pen and its cell's top at y; stops when visit returns false.
template <class Visit>
bool ForEachGlyphRun(const Glyph& glyph, std::int64_t pen, int y, int sx, int sy, Visit visit) {
  // A run is found once and handed over as one box, not pixel by pixel. Row 0x3C00 has pixels 2 to
  // 5 set; with pen 100 and sx 2 its box spans x = 104 to 100 + 6 * 2 - 1 = 111. The 64-bit sums
  // keep large magnifications from overflowing before the caller clips.
  for (int gy = 0; gy < kGlyphRows; ++gy) {
    const std::int64_t top = y + std::int64_t{1 + gy} * sy;
    const unsigned bits = RowBits(glyph, gy);
    auto set = [bits](int gx) { return ((bits >> (15 - gx)) & 1) != 0; };
    for (int gx = 0; bits != 0 && gx < glyph.width; ++gx) {
      if (!set(gx)) continue;
      int end = gx + 1;
      while (end < glyph.width && set(end))
        ++end;
      const std::int64_t left = pen + std::int64_t{gx} * sx;
      if (!visit(left, top, pen + std::int64_t{end} * sx - 1, top + sy - 1)) return false;
      // The loop's own increment then steps over the unset pixel that ended the run.
      gx = end;
    }
  }
  return true;
}

// For each eight-pixel bit pattern, an all-ones word per set pixel: composition blends with
// these instead of branching on every pixel.
constexpr auto kBitMasks = [] {
  // Shifting left by k brings pixel k to bit 7, so pattern 0x81 gets all-ones words at k = 0 and k
  // = 7.
  std::array<std::array<std::uint32_t, kCellWidth>, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (int k = 0; k < kCellWidth; ++k) {
      masks[bits][k] = ((bits << k) & 0x80u) ? ~0u : 0u;
    }
  }
  return masks;
}();

// The glyph pixels of one row of text cells: eight bits per cell for each glyph row, the
// leftmost pixel in the top bit, and each cell's colour.
struct TextRowMasks {
  // The glyph row is the first index, so composing one board line reads a single contiguous array.
  std::array<std::array<std::uint8_t, kTextColumns>, kGlyphRows> bits{};
  std::array<std::uint32_t, kTextColumns> colour{};
};

// Looks each glyph up once for the whole row of cells instead of once for every board line. Blank
// cells keep zero bits, which lets the graphics show through them.
TextRowMasks MasksOf(const TextCell* cells) {
  TextRowMasks masks;
  for (int col = 0; col < kTextColumns; ++col) {
    const TextCell& cell = cells[col];
    if (cell.part == TextCell::Part::kBlank) continue;
    const Glyph glyph = FindGlyph(cell.code);
    // A right half shows the right eight columns of its full-width glyph.
    const int shift = cell.part == TextCell::Part::kRightHalf ? 0 : 8;
    // The colour is not range-checked here, so a stored cell must already hold one below
    // kTextColours, as PutChar demands.
    masks.colour[col] = kTextArgb[cell.colour];
    for (int gy = 0; gy < kGlyphRows; ++gy) {
      masks.bits[gy][col] = static_cast<std::uint8_t>(RowBits(glyph, gy) >> shift);
    }
  }
  return masks;
}

// Sets n >= 1 bytes. The spans of boxes and graphic text are mostly short, too short for a
// call of memset to pay for its start: up to 32 bytes take two stores of a fixed size, the
// second overlapping the first.
void FillBytes(std::uint8_t* out, std::size_t n, std::uint8_t value) {
  if (n > 32) {
    std::memset(out, value, n);
  } else if (n >= 16) {
    // The second store ends exactly at the span's end: for n = 20 the two cover bytes 0 to 15 and
    // 4 to 19.
    std::array<std::uint8_t, 16> block;
    block.fill(value);
    std::memcpy(out, block.data(), 16);
    std::memcpy(out + n - 16, block.data(), 16);
  } else if (n >= 8) {
    // The multiplication repeats the byte in every position: value 5 gives 0x0505050505050505. For
    // n = 11 the stores cover bytes 0 to 7 and 3 to 10.
    const std::uint64_t word = 0x0101010101010101u * value;
    std::memcpy(out, &word, 8);
    std::memcpy(out + n - 8, &word, 8);
  } else if (n >= 4) {
    const std::uint32_t word = 0x01010101u * value;
    std::memcpy(out, &word, 4);
    std::memcpy(out + n - 4, &word, 4);
  } else {
    // First, middle and last byte cover lengths 1 to 3: n = 3 writes 0, 1 and 2, while n = 1
    // writes byte 0 three times. With n = 0 the last store would land before the span.
    out[0] = value;
    out[n / 2] = value;
    out[n - 1] = value;
  }
}

}  // namespace

// A colour outside the palette gives a default Rgb instead of a read past the table;
// GraphicsColourRgb does the same.
Rgb TextColourRgb(int colour) {
  if (colour < 0 || colour >= kTextColours) return Rgb{};
  return kTextPalette[static_cast<std::size_t>(colour)];
}

Rgb GraphicsColourRgb(int colour) {
  if (!IsGraphicsColour(colour)) return Rgb{};
  return kGraphicsPalette[static_cast<std::size_t>(colour)];
}

// Only the pixels are taken from the source, never its holder count, because the new band has a
// single holder. The zero fill is needed when there is no source, as an absent band stands for
// pixels of 0.
BandRef BandRef::New(const PixelBand* pixels) {
  BandRef ref;
  ref.band_ = new PixelBand;
  if (pixels != nullptr) {
    ref.band_->pixels = pixels->pixels;
  } else {
    ref.band_->pixels.fill(0);
  }
  return ref;
}

// fetch_sub returns the count before the subtraction, so 1 means that this was the last holder.
// The acquire-release order makes what other holders did with the band visible before it is
// deleted. Resetting the pointer makes a second call do nothing.
void BandRef::Release() {
  if (band_ != nullptr && band_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete band_;
  band_ = nullptr;
}

BoardSurface::BoardSurface() {
  // Built once, by the first board, and shared by all. A space becomes a blank cell, so graphics
  // show through it, and codes that do not take exactly one cell keep the entry 0.
  static const AsciiCells kAsciiCells = [] {
    AsciiCells out{};
    for (char32_t code = 0x20; code < 0x7F; ++code) {
      if (CellsOf(code) != 1) continue;
      const TextCell cell =
          code == U' ' ? TextCell{} : TextCell{code, 0xFF, TextCell::Part::kSingle};
      out[code] = BitCopy<std::uint64_t>(cell);
    }
    return out;
  }();
  ascii_cells_ = &kAsciiCells;
  // This may be null, in which case WriteMixedCells asks the font about each code instead.
  widths_ = GlyphWidths(kWidthTableSize);
  ink_left_.fill(kNoInkLeft);
  ink_right_.fill(kNoInkRight);
}

// --- text layer ---------------------------------------------------------------------------

int BoardSurface::CellsOf(char32_t code) {
  return GlyphWidth(code) == 16 ? 2 : 1;
}

int BoardSurface::PutChar(int col, int row, char32_t code, int colour) {
  return PutChar(col, row, code, colour, CellsOf(code));
}

int BoardSurface::PutChar(int col, int row, char32_t code, int colour, int cells) {
  // A character is placed whole or not at all: a two-cell one in the last column makes col + cells
  // exceed kTextColumns, and the 0 returned tells the caller that nothing was written.
  if (!IsCell(col, row) || col + cells > kTextColumns || colour < 0 || colour >= kTextColours ||
      (cells != 1 && cells != 2)) {
    return 0;
  }
  PlaceChar(col, row, code, colour, cells);
  return cells;
}

// Carries on from `run` and returns how many bytes and cells are done in total. It stops when the
// text or the room is used up, or at a character that neither branch can take, which is left
// unconsumed for the caller. Cells go straight to `out`; the generation, the damage and any
// full-width character cut in half by the overwriting are not dealt with here.
TextRun BoardSurface::WriteMixedCells(TextCell* out, std::string_view text, std::size_t room,
                                      int colour, TextRun run) const {
  // Cells as whole words, and the font's widths in a local: a cell's byte fields would
  // otherwise make the compiler reload every member after each store.
  const std::uint64_t colour_bits = std::uint64_t{static_cast<std::uint8_t>(colour)}
                                    << kColourShift;
  // Three bytes encode code points below the table's end.
  static_assert(kWidthTableSize >= 0x10000);
  const std::uint8_t* widths = widths_;
  auto cells = static_cast<std::size_t>(run.cells);
  std::size_t bytes = run.bytes;
  while (bytes < text.size() && cells < room) {
    if (static_cast<unsigned char>(text[bytes]) < 0x80) {
      // An ASCII character takes one byte and one cell, so the smaller of the two remainders
      // bounds the stretch.
      const std::size_t limit = std::min(text.size() - bytes, room - cells);
      const std::size_t ascii = WriteAsciiCells(out + cells, text.data() + bytes, limit, colour);
      // No progress means that the byte at hand was not taken; without leaving here the loop would
      // try it forever.
      if (ascii == 0) break;
      bytes += ascii;
      cells += ascii;
      continue;
    }
    const char32_t code = PlainThreeByteCode(text, bytes);
    if (code == 0) break;
    const std::uint64_t cell = code | colour_bits;
    const bool wide = widths != nullptr ? widths[code] == 16 : CellsOf(code) == 2;
    if (!wide) {
      out[cells] = BitCopy<TextCell>(cell | PartBits(TextCell::Part::kSingle));
      cells += 1;
    } else {
      // With a single cell left the run ends before the full-width character, its bytes
      // unconsumed, so a left half is never written without its right half.
      if (room - cells < 2) break;
      out[cells] = BitCopy<TextCell>(cell | PartBits(TextCell::Part::kLeftHalf));
      out[cells + 1] = BitCopy<TextCell>(cell | PartBits(TextCell::Part::kRightHalf));
      cells += 2;
    }
    bytes += 3;
  }
  return {bytes, static_cast<int>(cells)};
}

// Blanks the partner of a full-width character's half, so that overwriting the cell at (col, row)
// leaves no cut glyph beside it. That cell itself is not changed, and for a single or blank one
// nothing happens.
void BoardSurface::ClearOtherHalf(int col, int row) {
  const std::size_t index = CellIndex(col, row);
  const TextCell::Part part = cells_[index].part;
  if (part == TextCell::Part::kLeftHalf && col + 1 < kTextColumns) {
    cells_[index + 1] = TextCell{};
  } else if (part == TextCell::Part::kRightHalf && col > 0) {
    cells_[index - 1] = TextCell{};
  }
}

void BoardSurface::ClearText() {
  // The loop copies whole blocks, so a grid that is no multiple of the block would make the last
  // copy run past its end.
  static_assert(kTextColumns * kTextRows % kBlankCells.size() == 0);
  for (std::size_t i = 0; i < cells_.size(); i += kBlankCells.size())
    std::memcpy(&cells_[i], kBlankCells.data(), sizeof(kBlankCells));
  ++generation_;
  // Text damage is counted in cells, not in pixels as the graphics kinds are.
  if (recording_) KeepDamage({0, 0, kTextColumns - 1, kTextRows - 1, Damage::Kind::kText});
}

// Off the board this returns a static blank cell, so callers may pass any position and the
// reference stays valid.
const TextCell& BoardSurface::CellAt(int col, int row) const {
  static const TextCell kOffBoard{};
  if (!IsCell(col, row)) return kOffBoard;
  return cells_[CellIndex(col, row)];
}

// Cells off the board are left out, not padded, and a negative count gives an empty string. Right
// halves are skipped so that a full-width character appears once; a range that begins on a right
// half therefore omits that character.
std::string BoardSurface::TextAt(int col, int row, int cells) const {
  std::string out;
  const int end = std::min(kTextColumns, col + std::max(cells, 0));
  for (int c = std::max(col, 0); c < end; ++c) {
    const TextCell& cell = CellAt(c, row);
    if (cell.part == TextCell::Part::kRightHalf) continue;
    out += cell.part == TextCell::Part::kBlank ? std::string(" ") : EncodeUtf8(cell.code);
  }
  return out;
}

std::string BoardSurface::RowText(int row) const {
  std::string text = TextAt(0, row, kTextColumns);
  // In a row of spaces find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Right halves report their colour too, so the result stays at one character for each cell, unlike
// TextAt.
char BoardSurface::ColourAt(int col, int row) const {
  const TextCell& cell = CellAt(col, row);
  if (cell.part == TextCell::Part::kBlank) return '.';
  return static_cast<char>('0' + cell.colour);
}

// --- graphics layer -----------------------------------------------------------------------

void BoardSurface::SetPixel(int x, int y, int colour) {
  if (!IsPixel(x, y) || !IsGraphicsColour(colour)) return;
  FillLine(y, x, x, static_cast<std::uint8_t>(colour));
  PixelsChanged(x, y, x, y);
}

int BoardSurface::PixelAt(int x, int y) const {
  if (!IsPixel(x, y)) return 0;
  return GraphicsLine(y)[x];
}

// Goes line by line because bands are separate blocks, so the layer as a whole is not contiguous
// in memory.
std::vector<std::uint8_t> BoardSurface::GraphicsCopy() const {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(kPixelCount);
  for (int y = 0; y < kBoardHeight; ++y)
    pixels.insert(pixels.end(), GraphicsLine(y), GraphicsLine(y) + kBoardWidth);
  return pixels;
}

// Finds the line for writing when the band may not be written as it stands. Null tells the caller
// to leave the pixels out: either the band is lent and another board draws it, or it is absent and
// ink 0 would change nothing. Otherwise the board's reference moves to a private copy, or to a new
// band of zeros, and other holders keep the old pixels.
std::uint8_t* BoardSurface::LineToWriteShared(int y, std::uint8_t ink) {
  const auto index = static_cast<std::size_t>(y / kBandLines);
  if ((lent_ >> index & 1) != 0) return nullptr;
  BandRef& band = bands_[index];
  if (band.get() == nullptr && ink == 0) return nullptr;
  band = BandRef::New(band.get());
  return band.get()->pixels.data() + static_cast<std::size_t>(y % kBandLines) * kBoardWidth;
}

// Takes the corners in either order, in 64 bits because magnified glyphs can reach far off the
// board. A box wholly outside ends with left > right or top > bottom and writes nothing: x from
// 650 to 700 gives left 650 and right 639. The colour must be valid already, and telling of the
// change is left to the caller.
void BoardSurface::FillClipped(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                               int colour) {
  const auto left = static_cast<int>(std::max<std::int64_t>(std::min(x1, x2), 0));
  const auto right = static_cast<int>(std::min<std::int64_t>(std::max(x1, x2), kBoardWidth - 1));
  const auto top = static_cast<int>(std::max<std::int64_t>(std::min(y1, y2), 0));
  const auto bottom = static_cast<int>(std::min<std::int64_t>(std::max(y1, y2), kBoardHeight - 1));
  const auto ink = static_cast<std::uint8_t>(colour);
  if (left == right) {
    // A column, as the sides of frames are: one pixel a line, without a fill call for each.
    // Outside its inked span a line is 0 already, so a column of 0 needs no look at the spans.
    ForEachLineToWrite(top, bottom, ink, [&](std::uint8_t* line, int) { line[left] = ink; });
    if (ink != 0) WidenInk(top, bottom, left, right);
    return;
  }
  if (ink == 0) {
    // Filling with 0, as withdrawing a frame does, leaves a line outside its inked span as it
    // was; most such fills meet no ink at all.
    for (int y = top; y <= bottom && left <= right; ++y) {
      const auto line = static_cast<std::size_t>(y);
      // A line without ink has the span 640 to -1 and is skipped for any fill. Erasing does not
      // narrow the span, so it may be wider than the ink that is left.
      if (ink_right_[line] < left || ink_left_[line] > right) continue;
      if (std::uint8_t* pixels = LineToWrite(y, 0))
        FillBytes(pixels + left, static_cast<std::size_t>(right - left + 1), 0);
    }
    return;
  }
  if (left > right) return;
  // The spans are widened apart from the pixel writes, so they also grow on lines of a lent band,
  // where this board writes nothing. TakeLentBands brings only the pixels and relies on that.
  WidenInk(top, bottom, left, right);
  ForEachLineToWrite(top, bottom, ink, [&](std::uint8_t* line, int) {
    FillBytes(line + left, static_cast<std::size_t>(right - left + 1), ink);
  });
}

template <class Write>
void BoardSurface::ForEachLineToWrite(int top, int bottom, std::uint8_t ink, Write write) {
  for (int y = top; y <= bottom;) {
    const int band_end = std::min(bottom, (y / kBandLines + 1) * kBandLines - 1);
    std::uint8_t* line = LineToWrite(y, ink);
    for (; line != nullptr && y <= band_end; ++y, line += kBoardWidth)
      write(line, y);
    // After a null line the inner loop has not moved y, so this is what skips the band.
    y = band_end + 1;
  }
}

void BoardSurface::WidenInk(int top, int bottom, int left, int right) {
  for (int y = top; y <= bottom; ++y) {
    const auto line = static_cast<std::size_t>(y);
    ink_left_[line] = std::min(ink_left_[line], static_cast<std::int16_t>(left));
    ink_right_[line] = std::max(ink_right_[line], static_cast<std::int16_t>(right));
  }
}

// Does no clipping, so the line and both ends must lie on the board.
void BoardSurface::FillLine(int y, int left, int right, std::uint8_t colour) {
  WidenInk(y, y, left, right);
  if (std::uint8_t* line = LineToWrite(y, colour))
    FillBytes(line + left, static_cast<std::size_t>(right - left + 1), colour);
}

void BoardSurface::FillRect(int x1, int y1, int x2, int y2, int colour) {
  if (!IsGraphicsColour(colour)) return;
  FillClipped(x1, y1, x2, y2, colour);
  PixelsChanged(x1, y1, x2, y2, Damage::Kind::kFill, colour);
}

void BoardSurface::OutlineRect(int x1, int y1, int x2, int y2, int colour) {
  if (!IsGraphicsColour(colour)) return;
  FillClipped(x1, y1, x2, y1, colour);
  FillClipped(x1, y2, x2, y2, colour);
  FillClipped(x1, y1, x1, y2, colour);
  FillClipped(x2, y1, x2, y2, colour);
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // An outline is kept as such only when it lies wholly on the board. Clipping one that starts at
  // x = -5 would give a box from 0, claiming a side that was never drawn, so such a frame is
  // recorded as plain pixels.
  if (recording_ && left >= 0 && top >= 0 && right < kBoardWidth && bottom < kBoardHeight) {
    ++generation_;
    KeepDamage({static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom),
                Damage::Kind::kOutline, static_cast<std::uint8_t>(colour)});
    return;
  }
  PixelsChanged(left, top, right, bottom);
}

void BoardSurface::DrawGraphicText(std::u32string_view text, int x, int y, int sx, int sy,
                                   int colour) {
  if (sx < 1 || sy < 1 || !IsGraphicsColour(colour)) return;
  std::int64_t pen = x;
  // Advances only grow, so nothing after the right edge can show.
  for (std::size_t i = 0; i < text.size() && pen < kBoardWidth; ++i) {
    const Glyph glyph = FindGraphicGlyph(text[i]);
    // Nearly all graphic text is unmagnified and on the board: its pixels are set one by one
    // without clipping each run.
    const bool on_board =
        pen >= 0 && pen + glyph.width <= kBoardWidth && y >= -1 && y + kGlyphRows < kBoardHeight;
    // The glyph covers lines y + 1 to y + 16, so a y of -1 still fits, while y + 16 must stay
    // below the board's height.
    if (sx == 1 && sy == 1 && on_board) {
      DrawGlyphPixels(glyph, static_cast<int>(pen), y + 1, static_cast<std::uint8_t>(colour));
    } else {
      DrawGlyphRuns(glyph, pen, y, sx, sy, colour);
    }
    pen += std::int64_t{CellsOfGlyph(glyph)} * kCellWidth * sx;
  }
  // The text itself is kept only when its codes fit a slot and its position and magnification fit
  // the slot's narrow fields. Otherwise, or with recording off, PixelsChanged deals with the box
  // alone.
  if (recording_ && text.size() <= GraphicText::kMaxCodes && x < kBoardWidth && y < kBoardHeight &&
      x >= 0 && y >= 0 && sx <= kBoardWidth && sy <= kBoardHeight) {
    KeepGraphicText(text, x, y, sx, sy, colour, pen - 1);
    return;
  }
  PixelsChanged(x, y, pen - 1, y + std::int64_t{kCellHeight} * sy - 1);
}

void BoardSurface::DrawGlyphRuns(const Glyph& glyph, std::int64_t pen, int y, int sx, int sy,
                                 int colour) {
  ForEachGlyphRun(glyph, pen, y, sx, sy,
                  [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
                    FillClipped(x1, y1, x2, y2, colour);
                    return true;
                  });
}

void BoardSurface::DrawGlyphPixels(const Glyph& glyph, int left, int top, std::uint8_t colour) {
  for (int gy = 0; gy < kGlyphRows; ++gy) {
    // The 16-bit type matters: countl_zero of it is the column of the leftmost pixel, while a
    // wider type would add its own leading zeros.
    auto bits = static_cast<std::uint16_t>(RowBits(glyph, gy));
    if (bits == 0) continue;
    const int line = top + gy;
    // As FillClipped does, ink 0 leaves the inked spans as they are.
    if (colour != 0) {
      // For bits 0x3C00 there are 2 leading and 10 trailing zeros, so the span runs from left + 2
      // to left + 5.
      WidenInk(line, line, left + std::countl_zero(bits), left + 15 - std::countr_zero(bits));
    }
    std::uint8_t* const pixels = LineToWrite(line, colour);
    if (pixels == nullptr) continue;
    std::uint8_t* row = pixels + left;
    // Each round clears the leftmost set bit, so the loop runs once for each set pixel and not for
    // the gaps.
    for (; bits != 0;
         bits = static_cast<std::uint16_t>(bits & ~(0x8000u >> std::countl_zero(bits))))
      row[std::countl_zero(bits)] = colour;
  }
}

void BoardSurface::ClearGraphics() {
  // A band shared with another board is let go; one of this board's own is cleared where it
  // was drawn, kept for the drawing to come.
  for (BandRef& band : bands_) {
    if (band.get() != nullptr && !band.Alone()) band = BandRef{};
  }
  for (int y = 0; y < kBoardHeight; ++y) {
    const auto line = static_cast<std::size_t>(y);
    if (ink_left_[line] > ink_right_[line]) continue;
    if (std::uint8_t* pixels = LineToWrite(y, 0)) {
      std::fill(pixels + ink_left_[line], pixels + ink_right_[line] + 1, std::uint8_t{0});
    }
    // The span is reset even when there was no line to write, because a band let go above is empty
    // too.
    ink_left_[line] = kNoInkLeft;
    ink_right_[line] = kNoInkRight;
  }
  PixelsChanged(0, 0, kBoardWidth - 1, kBoardHeight - 1, Damage::Kind::kFill, 0);
}

// --- damage -------------------------------------------------------------------------------

std::uint64_t BoardIdentity::Next() {
  // Relaxed order is enough, since the numbers only have to differ and no other data is published
  // through them.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The rings get their memory only here, so a board whose damage nobody wants does not pay for
// them. They must be sized before KeepDamage indexes them. The first two entries cover both layers
// completely, which accounts for everything drawn before recording began.
void BoardSurface::RecordDamage() {
  if (recording_) return;
  recording_ = true;
  damage_.resize(kDamageKept);
  texts_.resize(kTextsKept);
  KeepDamage({0, 0, kTextColumns - 1, kTextRows - 1, Damage::Kind::kText});
  KeepDamage({0, 0, kBoardWidth - 1, kBoardHeight - 1, Damage::Kind::kPixels});
}

void BoardSurface::PixelsChanged(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                                 Damage::Kind kind, int colour) {
  // The generation rises even if the box turns out to be off the board, so a new value means that
  // something was drawn, not that a pixel differs.
  ++generation_;
  if (!recording_) [[likely]]
    return;
  const auto left = std::max<std::int64_t>(std::min(x1, x2), 0);
  const auto right = std::min<std::int64_t>(std::max(x1, x2), kBoardWidth - 1);
  const auto top = std::max<std::int64_t>(std::min(y1, y2), 0);
  const auto bottom = std::min<std::int64_t>(std::max(y1, y2), kBoardHeight - 1);
  if (left > right || top > bottom) return;
  KeepDamage({static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
              static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom), kind,
              static_cast<std::uint8_t>(colour)});
}

void BoardSurface::KeepGraphicText(std::u32string_view text, int x, int y, int sx, int sy,
                                   int colour, std::int64_t right) {
  ++generation_;
  const auto left = std::max(x, 0);
  const auto last = std::min<std::int64_t>(right, kBoardWidth - 1);
  const auto bottom =
      std::min<std::int64_t>(y + std::int64_t{kCellHeight} * sy - 1, kBoardHeight - 1);
  // An empty text arrives with right = x - 1 and ends here, using up neither a slot nor a damage
  // entry.
  if (left > last) return;
  GraphicText& kept = texts_[text_count_ % kTextsKept];
  // This is the number the entry added below will get, because KeepDamage never merges graphic
  // text. It must be read before that call; KeptTextAt compares it to see whether the slot still
  // belongs to the entry.
  kept.damage = damage_count_;
  kept.x = static_cast<std::int16_t>(x);
  kept.y = static_cast<std::int16_t>(y);
  kept.sx = static_cast<std::uint16_t>(sx);
  kept.sy = static_cast<std::uint16_t>(sy);
  kept.colour = static_cast<std::uint8_t>(colour);
  kept.length = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), kept.codes.begin());
  KeepDamage({static_cast<std::int16_t>(left), static_cast<std::int16_t>(y),
              static_cast<std::int16_t>(last), static_cast<std::int16_t>(bottom),
              Damage::Kind::kGraphicText, 0, static_cast<std::uint8_t>(text_count_ % kTextsKept)});
  ++text_count_;
}

const GraphicText* BoardSurface::KeptTextAt(std::uint64_t index) const {
  const Damage& damage = DamageAt(index);
  if (damage.kind != Damage::Kind::kGraphicText) return nullptr;
  const GraphicText& text = texts_[damage.text_slot];
  // Slots are reused in turn, so a later text may have overwritten this one. The slot then carries
  // another damage number and null is returned.
  return text.damage == index ? &text : nullptr;
}

// Walks the same boxes as the drawing did and stops at the first pixel that no longer has the
// text's colour. Only set glyph pixels on the board are looked at, so a changed background between
// the strokes does not matter.
bool BoardSurface::ShowsGraphicText(const GraphicText& text) const {
  std::int64_t pen = text.x;
  for (std::size_t i = 0; i < text.length && pen < kBoardWidth; ++i) {
    const Glyph glyph = FindGraphicGlyph(text.codes[i]);
    const bool shown =
        ForEachGlyphRun(glyph, pen, text.y, text.sx, text.sy,
                        [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
                          for (std::int64_t y = std::max<std::int64_t>(y1, 0);
                               y <= std::min<std::int64_t>(y2, kBoardHeight - 1); ++y) {
                            for (std::int64_t x = std::max<std::int64_t>(x1, 0);
                                 x <= std::min<std::int64_t>(x2, kBoardWidth - 1); ++x) {
                              if (GraphicsLine(static_cast<int>(y))[x] != text.colour) return false;
                            }
                          }
                          return true;
                        });
    if (!shown) return false;
    pen += std::int64_t{CellsOfGlyph(glyph)} * kCellWidth * text.sx;
  }
  return true;
}

void BoardSurface::KeepDamage(const Damage& damage) {
  // A box is merged into the newest entry when kind and colour agree and the two together form an
  // exact rectangle. Fills of columns 0 to 7 and 8 to 15 on the same lines become one of 0 to 15.
  // Outlines and graphic text are left out, since a joined box would not describe their shape.
  if (damage_count_ > 0 && damage.kind != Damage::Kind::kOutline &&
      damage.kind != Damage::Kind::kGraphicText) {
    Damage& last = damage_[(damage_count_ - 1) % kDamageKept];
    const bool same_rows = last.top == damage.top && last.bottom == damage.bottom;
    const bool same_columns = last.left == damage.left && last.right == damage.right;
    const bool columns_touch = damage.left <= last.right + 1 && last.left <= damage.right + 1;
    const bool rows_touch = damage.top <= last.bottom + 1 && last.top <= damage.bottom + 1;
    if (last.kind == damage.kind && last.colour == damage.colour &&
        ((same_rows && columns_touch) || (same_columns && rows_touch))) {
      last = {std::min(last.left, damage.left),
              std::min(last.top, damage.top),
              std::max(last.right, damage.right),
              std::max(last.bottom, damage.bottom),
              damage.kind,
              damage.colour};
      return;
    }
  }
  // The count keeps growing while the slot wraps round, so entry i stays at i % kDamageKept until
  // entry i + kDamageKept replaces it.
  damage_[damage_count_ % kDamageKept] = damage;
  ++damage_count_;
}

// --- sharing the graphics layer -------------------------------------------------------------

void BoardSurface::ShareGraphicsOf(const BoardSurface& board, std::uint64_t kept) {
  for (std::size_t index = 0; index < bands_.size(); ++index) {
    if (bands_[index] == board.bands_[index] || (kept >> index & 1) != 0) continue;
    bands_[index] = board.bands_[index];
    const auto first = index * kBandLines;
    std::copy_n(board.ink_left_.begin() + first, kBandLines, ink_left_.begin() + first);
    std::copy_n(board.ink_right_.begin() + first, kBandLines, ink_right_.begin() + first);
  }
}

void BoardSurface::LendBands(std::span<BoardSurface* const> boards, int first, int last,
                             Writers& writers) {
  // From the last board back, so that the boards before each one still hold what they held.
  for (std::size_t i = boards.size(); i-- > 1;) {
    // Where a later board holds the same band as an earlier one, it gives up its reference and
    // notes which board draws in its place. With fewer holders left, the drawing board can avoid
    // copying the band first. The first board lends nothing.
    BoardSurface& board = *boards[i];
    for (auto band = static_cast<std::size_t>(first); band <= static_cast<std::size_t>(last);
         ++band) {
      // The search starts at the lowest index, so a chosen writer does not lend the band itself:
      // had it shared the band with a still earlier board, that one would have been found first.
      for (std::size_t writer = 0; writer < i; ++writer) {
        if (!(boards[writer]->bands_[band] == board.bands_[band])) continue;
        writers[i][band] = static_cast<std::uint8_t>(writer);
        board.bands_[band] = BandRef{};
        board.lent_ |= std::uint64_t{1} << band;
        break;
      }
    }
  }
}

void BoardSurface::TakeLentBands(std::span<BoardSurface* const> boards,
                                 const std::array<std::uint8_t, kBands>& writers) {
  // lent & (lent - 1) drops the lowest set bit, so only lent bands are visited: 0b1010 gives band
  // 1, then 0b1000 gives band 3. The board takes a reference to the writer's band, so the writer's
  // drawing must be finished.
  for (std::uint64_t lent = lent_; lent != 0; lent &= lent - 1) {
    const auto band = static_cast<std::size_t>(std::countr_zero(lent));
    bands_[band] = boards[writers[band]]->bands_[band];
  }
}

void BoardSurface::ShareBandsAlike(std::span<BoardSurface* const> boards, int first, int last) {
  // The list must hold at least one board, as the first serves as the pattern for the others.
  const BoardSurface& first_board = *boards[0];
  for (auto band = static_cast<std::size_t>(first); band <= static_cast<std::size_t>(last);
       ++band) {
    // Each other band is looked at once, against the first board's alone: the boards that
    // held the same band before share it still.
    const BandRef& shared = first_board.bands_[band];
    // A separate flag is needed because an absent band is a null pointer too, which looked_at
    // alone could not tell from nothing compared yet.
    bool looked = false, same = false;
    const PixelBand* looked_at = nullptr;
    for (std::size_t i = 1; i < boards.size(); ++i) {
      BandRef& own = boards[i]->bands_[band];
      if (own == shared) continue;
      if (!looked || own.get() != looked_at) {
        looked = true;
        looked_at = own.get();
        same = boards[i]->SameBand(first_board, band);
      }
      // Only the reference changes: the pixels are equal, so the board's own ink spans still fit
      // them.
      if (same) own = shared;
    }
  }
}

// Reads through GraphicsLine and not through the band pointers, so a band that was never allocated
// can be compared as well.
bool BoardSurface::SameBand(const BoardSurface& other, std::size_t band) const {
  const int top = static_cast<int>(band) * kBandLines;
  for (int y = top; y < top + kBandLines; ++y) {
    if (std::memcmp(GraphicsLine(y), other.GraphicsLine(y), kBoardWidth) != 0) return false;
  }
  return true;
}

int BoardSurface::BandsHeldAlone() const {
  int alone = 0;
  for (int band = 0; band < kBands; ++band)
    alone += HoldsBandAlone(band) ? 1 : 0;
  return alone;
}

// --- composition --------------------------------------------------------------------------

Rgb BoardSurface::ComposedPixel(int x, int y) const {
  // Gives a single pixel by the same rule as ComposeTextRow: a set glyph pixel hides the graphics,
  // and anything else lets them through. At x % 8 = 3 a right half looks at glyph column 11.
  if (!IsPixel(x, y)) return Rgb{};
  const TextCell& cell = CellAt(x / kCellWidth, y / kCellHeight);
  if (cell.part != TextCell::Part::kBlank) {
    // A right half shows the right eight columns of the full-width glyph.
    const int gx = x % kCellWidth + (cell.part == TextCell::Part::kRightHalf ? kCellWidth : 0);
    if (GlyphBitSet(FindGlyph(cell.code), gx, y % kCellHeight - 1)) {
      return TextColourRgb(cell.colour);
    }
  }
  return GraphicsColourRgb(GraphicsLine(y)[x]);
}

void BoardSurface::ComposeArgb(std::uint32_t* out) const {
  for (int row = 0; row < kTextRows; ++row) {
    ComposeTextRow(row, out);
  }
}

// `out` is the start of the whole board's pixels, not of this row, and must have room for all of
// them.
void BoardSurface::ComposeTextRow(int row, std::uint32_t* out) const {
  static constexpr std::array<std::uint8_t, kTextColumns> kNoBits{};
  const TextRowMasks masks = MasksOf(&cells_[CellIndex(0, row)]);
  for (int dy = 0; dy < kCellHeight; ++dy) {
    const int gy = dy - 1;
    // Cell lines above or below the 16 glyph rows take the zero bits, so they show graphics only.
    const std::uint8_t* bits = gy >= 0 && gy < kGlyphRows ? masks.bits[gy].data() : kNoBits.data();
    const std::size_t start = PixelIndex(0, row * kCellHeight + dy);
    const std::uint8_t* graphics = GraphicsLine(row * kCellHeight + dy);
    std::uint32_t* line = out + start;
    for (int col = 0; col < kTextColumns; ++col) {
      const unsigned cell_bits = bits[col];
      const std::uint32_t colour = masks.colour[col];
      const int x0 = col * kCellWidth;
      const std::array<std::uint32_t, kCellWidth>& mask = kBitMasks[cell_bits];
      for (int k = 0; k < kCellWidth; ++k) {
        // Each mask is all ones or all zeros, so exactly one of the two colours survives the blend
        // without a branch.
        const std::uint32_t below = kGraphicsArgb[graphics[x0 + k]];
        line[x0 + k] = (colour & mask[k]) | (below & ~mask[k]);
      }
    }
  }
}

std::vector<std::uint8_t> BoardSurface::ComposeRgb() const {
  std::vector<std::uint32_t> argb(kPixelCount);
  ComposeArgb(argb.data());
  std::vector<std::uint8_t> rgb;
  rgb.reserve(kPixelCount * 3);
  for (const std::uint32_t pixel : argb) {
    // The alpha byte is dropped and the order is red, green, blue: 0xFF800000 becomes 0x80, 0x00,
    // 0x00.
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  return rgb;
}

// --- dumps --------------------------------------------------------------------------------

std::string TextDump(const BoardSurface& board) {
  // RowText trims trailing spaces, so these lines differ in length, while those of ColourDump all
  // have kTextColumns characters.
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    out += board.RowText(row) + '\n';
  }
  return out;
}

std::string ColourDump(const BoardSurface& board) {
  std::string out;
  out.reserve((kTextColumns + 1) * kTextRows);
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      out += board.ColourAt(col, row);
    }
    out += '\n';
  }
  return out;
}

}  // namespace display
