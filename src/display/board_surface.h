// The board as two layers: an 80 x 24 grid of text cells over a 640 x 432 grid of graphics
// palette indices. Every drawing rule of the board lives here, once; the runtime validates
// arguments and the backends only show what this composes.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/font.h"

namespace display {

inline constexpr int kBoardWidth = 640;
inline constexpr int kBoardHeight = 432;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 24;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 18;
inline constexpr int kTextColours = 8;
inline constexpr int kGraphicsColours = 16;
// The graphics layer is held in bands of this many whole lines.
inline constexpr int kBandLines = 8;
inline constexpr int kBands = kBoardHeight / kBandLines;
static_assert(kBoardHeight % kBandLines == 0 && kBands <= 64);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Text colours are pure RGB primaries: black, blue, red, magenta, green, cyan, yellow, white.
Rgb TextColourRgb(int colour);
// The sixteen graphics colours.
Rgb GraphicsColourRgb(int colour);

// One text cell. A full-width character occupies two cells: the left one holds the code
// point with kLeftHalf, the right one holds the same code point with kRightHalf.
// The bits of `from` as a `To` of the same size: std::bit_cast, which the browser build's
// standard library lacks, by the builtin both compilers have.
template <class To, class From>
constexpr To BitCopy(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

struct TextCell {
  enum class Part : std::uint8_t { kBlank, kSingle, kLeftHalf, kRightHalf };
  char32_t code = U' ';
  std::uint8_t colour = 0;
  Part part = Part::kBlank;
  // Always 0. Without padding a cell is one 8-byte word, so copying or filling a cell is
  // one store instead of one for each field.
  std::array<std::uint8_t, 2> spare{};
};
static_assert(sizeof(TextCell) == 8);
// Where the colour lies in a cell read as one little-endian word.
inline constexpr int kColourShift = 8 * offsetof(TextCell, colour);
// The bits a part sets in a cell read as one word.
constexpr std::uint64_t PartBits(TextCell::Part part) {
  return std::uint64_t{static_cast<std::uint8_t>(part)} << (8 * offsetof(TextCell, part));
}
static_assert(std::endian::native == std::endian::little);

// Blank cells to copy from: a copy stores whole words, where filling cells one by one stores
// field by field.
inline constexpr std::array<TextCell, 8> kBlankCells{};

// A region of one layer that a drawing call may have changed, corners included: text cells
// (columns and rows) or pixels. A fill is a box filled with one colour; an outline a box on
// the board whose four edges alone were drawn, in one colour; graphic text the box that a
// graphic text kept as such (BoardSurface::KeptTextAt) may have changed.
struct Damage {
  enum class Kind : std::uint8_t { kText, kPixels, kFill, kOutline, kGraphicText };
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  Kind kind = Kind::kPixels;
  // The colour of a fill or an outline.
  std::uint8_t colour = 0;
  // Where a graphic text is kept.
  std::uint8_t text_slot = 0;
};

// A graphic text as it was drawn: DrawGraphicText's arguments.
struct GraphicText {
  static constexpr std::size_t kMaxCodes = 24;
  std::uint64_t damage = ~std::uint64_t{0};  // the number of the region it made
  std::int16_t x = 0, y = 0;
  std::uint16_t sx = 1, sy = 1;
  std::uint8_t colour = 0;
  std::uint8_t length = 0;
  std::array<char32_t, kMaxCodes> codes{};
  std::u32string_view Text() const { return {codes.data(), length}; }
};

// Tells one board apart from every other, its copies included: a copy gets a number of its own.
class BoardIdentity {
 public:
  BoardIdentity() : value_(Next()) {}
  BoardIdentity(const BoardIdentity&) : value_(Next()) {}
  BoardIdentity& operator=(const BoardIdentity&) {
    value_ = Next();
    return *this;
  }
  std::uint64_t value() const { return value_; }

 private:
  static std::uint64_t Next();
  std::uint64_t value_;
};

// kBandLines lines of graphics palette indices, held by every board that shows them alike: the
// seat boards share the desk's wherever the desk's drawing is theirs too, and a frame encoder's
// board the bands of the board it has sent. The holders are counted atomically, since a copy
// may be dropped on another thread than the one that draws.
struct PixelBand {
  std::array<std::uint8_t, static_cast<std::size_t>(kBandLines) * kBoardWidth> pixels;
  std::atomic<std::uint32_t> holders{1};
};

// One hold on a band, or none: a band of zeros that nobody has written yet.
class BandRef {
 public:
  BandRef() = default;
  BandRef(const BandRef& other) : band_(other.band_) {
    if (band_ != nullptr) band_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  // Moves pass the hold on uncounted, so that a band made for a write reaches its board without
  // two atomic steps that cancel out.
  BandRef(BandRef&& other) noexcept : band_(std::exchange(other.band_, nullptr)) {}
  BandRef& operator=(const BandRef& other) {
    BandRef copy(other);
    std::swap(band_, copy.band_);
    return *this;
  }
  BandRef& operator=(BandRef&& other) noexcept {
    BandRef taken(std::move(other));
    std::swap(band_, taken.band_);
    return *this;
  }
  ~BandRef() { Release(); }
  // A band of its own holding `pixels`' copy, or zeros when null.
  static BandRef New(const PixelBand* pixels);
  PixelBand* get() const { return band_; }
  // Whether no other hold shares the band, so that writing it changes no other board.
  bool Alone() const { return band_->holders.load(std::memory_order_acquire) == 1; }
  friend bool operator==(const BandRef& a, const BandRef& b) { return a.band_ == b.band_; }

 private:
  void Release();
  PixelBand* band_ = nullptr;
};

// A line of zeros, for the lines of bands nobody has written.
inline constexpr std::array<std::uint8_t, kBoardWidth> kBlankLine{};

// What a run of text took: bytes of its UTF-8 and the cells they filled.
struct TextRun {
  std::size_t bytes = 0;
  int cells = 0;
};

class BoardSurface {
 public:
  BoardSurface();

  // --- text layer -------------------------------------------------------------------------
  // Writes one character at (col, row) in the given colour and returns the number of cells it
  // took (1 or 2). A blank (U+0020) makes the cell blank. Overwriting either half of a
  // full-width character clears the other half. A full-width character that would straddle
  // the last column is not written and 0 is returned, so the caller can wrap.
  int PutChar(int col, int row, char32_t code, int colour);
  // PutChar for a caller that has looked up CellsOf(code) already.
  int PutChar(int col, int row, char32_t code, int colour, int cells);
  // Writes the characters `text` starts with that need no decoding beyond the plain one,
  // printable ASCII and PlainThreeByteCode's characters, from (col, row) as far as they fit
  // on the row, as PutChar would one by one. Returns the bytes taken and the cells written:
  // none when (col, row) or the colour is invalid.
  TextRun PutRun(int col, int row, std::string_view text, int colour);
  // PutRun for a run that starts on the board in a valid colour: 0 <= col < 80.
  TextRun WriteRun(int col, int row, std::string_view text, int colour);
  // PutChar for a character that fits where it goes: cells is CellsOf(code), col + cells <=
  // 80, and the row and colour are valid.
  void PlaceChar(int col, int row, char32_t code, int colour, int cells);
  // Cells a character takes: 2 for the font's full-width glyphs, 1 otherwise.
  static int CellsOf(char32_t code);
  // CellsOf, read from the font's table of widths when the code point is in it.
  int CellsOfCode(char32_t code) const;
  // Makes `cells` cells from (col, row) blank, as that many blanks written one by one would,
  // clipped to the row.
  void BlankCells(int col, int row, int cells);
  // BlankCells for a span that lies on the board: 0 <= col, 1 <= cells, col + cells <= 80.
  void BlankSpan(int col, int row, int cells);
  void ClearText();

  const TextCell& CellAt(int col, int row) const;
  // Every cell, row by row.
  std::span<const TextCell> TextCells() const { return cells_; }
  // The characters of `cells` cells from (col, row), a full-width character once, a blank
  // cell as ' ' (a right half at `col` itself is skipped).
  std::string TextAt(int col, int row, int cells) const;
  // One text row as the text dump shows it: trailing blanks removed.
  std::string RowText(int row) const;
  // The colour digit of a text cell, '.' for a blank one (both halves of a full-width
  // character carry its colour).
  char ColourAt(int col, int row) const;

  // --- graphics layer ---------------------------------------------------------------------
  void SetPixel(int x, int y, int colour);  // silently clipped to the board
  int PixelAt(int x, int y) const;          // graphics palette index
  // The kBoardWidth palette indices of line y, 0 <= y < kBoardHeight.
  const std::uint8_t* GraphicsLine(int y) const {
    const auto line = static_cast<std::size_t>(y);
    const PixelBand* band = bands_[line / kBandLines].get();
    if (band == nullptr) return kBlankLine.data();
    return band->pixels.data() + line % kBandLines * kBoardWidth;
  }
  // A copy of every pixel's palette index, line by line.
  std::vector<std::uint8_t> GraphicsCopy() const;
  void FillRect(int x1, int y1, int x2, int y2, int colour);     // corners included, clipped
  void OutlineRect(int x1, int y1, int x2, int y2, int colour);  // corners included, clipped
  // Graphic text: each glyph magnified sx x sy, a half-width character 8*sx x 18*sy pixels,
  // the 16-pixel glyph one (magnified) pixel down in its cell; no background; clipped.
  void DrawGraphicText(std::u32string_view text, int x, int y, int sx, int sy, int colour);
  void ClearGraphics();

  // --- composition ------------------------------------------------------------------------
  // The picture as the player sees it: a set pixel of a text glyph wins, elsewhere the
  // graphics layer shows.
  Rgb ComposedPixel(int x, int y) const;
  // The whole composed board, row-major RGB triples (640 * 432 * 3 bytes).
  std::vector<std::uint8_t> ComposeRgb() const;
  // Same, as 0xAARRGGBB words for a streaming texture.
  void ComposeArgb(std::uint32_t* out) const;

  // Bumped by every change to either layer, so presenters can skip unchanged boards.
  std::uint64_t Generation() const { return generation_; }

  // --- damage -----------------------------------------------------------------------------
  // From now on keeps the region of each drawing call, the last kDamageKept of them, for
  // readers that want what changed since they last looked (the server's frame encoders). Off
  // until asked for, so that a board nobody reads pays one test a call. The first region is
  // the whole board, since what was drawn before was not kept.
  void RecordDamage();
  bool RecordsDamage() const { return recording_; }
  // Regions recorded since the board was made: a reader keeps it as its mark. The last region
  // may still grow (a run of text next to the one before it joins it), so a reader that has
  // read up to a mark reads again from the region before it.
  std::uint64_t DamageCount() const { return damage_count_; }
  // Whether every region from `first` on is still kept.
  bool KeepsDamageFrom(std::uint64_t first) const {
    return recording_ && first <= damage_count_ && damage_count_ - first <= kDamageKept;
  }
  // A kept region: first <= index < DamageCount() for a `first` KeepsDamageFrom.
  const Damage& DamageAt(std::uint64_t index) const { return damage_[index % kDamageKept]; }
  // The graphic text of region `index`, a kept one of that kind, or null once it is no longer
  // kept. A graphic text of more than GraphicText::kMaxCodes characters is kept as pixels.
  const GraphicText* KeptTextAt(std::uint64_t index) const;
  // Whether every pixel DrawGraphicText(text, x, y, sx, sy, colour) would set has the colour.
  bool ShowsGraphicText(const GraphicText& text) const;
  std::uint64_t Identity() const { return identity_.value(); }
  static constexpr std::size_t kDamageKept = 512;
  static constexpr std::size_t kTextsKept = 32;

  // --- sharing the graphics layer -----------------------------------------------------------
  // Takes `board`'s graphics, which must be what this board shows already: from then on the
  // two share the bands until either draws on one. A frame encoder calls it once its board is
  // the one it has sent. The bands of `kept` (band b at bit b), which this board must hold
  // alone, it keeps instead: while both boards draw on a band, neither then copies it.
  void ShareGraphicsOf(const BoardSurface& board, std::uint64_t kept = 0);
  // Whether band `band` (0 <= band < kBands) holds pixels that no other board or copy shares,
  // so that writing it copies nothing.
  bool HoldsBandAlone(int band) const {
    const BandRef& held = bands_[static_cast<std::size_t>(band)];
    return held.get() != nullptr && held.Alone();
  }
  // Calls draw(board) for each of `boards` in turn, a drawing that changes each board alike
  // (the same pixels written over the same pixels give the same pixels), and keeps the bands
  // of lines top..bottom shared: a band there that boards share before is written once, by the
  // first of them, and the others take it (they draw nothing on it); afterwards boards whose
  // bands there show the same pixels share one of them. Lines outside are drawn as usual.
  template <class Draw>
  static void DrawAlike(std::span<BoardSurface* const> boards, int top, int bottom, Draw draw);
  // The most boards DrawAlike shares bands among; any further ones draw on their own.
  static constexpr std::size_t kMostBoardsAlike = 16;
  // How many bands hold pixels of their own (not shared with another board or copy): what this
  // board's graphics cost beyond the boards it shares with.
  int BandsHeldAlone() const;

 private:
  // Turns the other half of a full-width character at (col, row) into a blank cell.
  void ClearOtherHalf(int col, int row);
  // Before cells first..last of a row are overwritten: clears the halves of full-width
  // characters outside them whose other halves lie inside. Only the ends can have such.
  void ClearHalvesOutside(int first, int last, int row);
  // Writes the printable ASCII characters of one cell each that the `limit` bytes of `text`
  // start with to the cells from `out`, and returns how many it wrote.
  std::size_t WriteAsciiCells(TextCell* out, const char* text, std::size_t limit, int colour) const;
  // The rest of a WriteRun that has written `run` and met a byte past ASCII: takes on with
  // PlainThreeByteCode's characters and ASCII as far as `room` cells from `out` go, and
  // returns the whole run.
  TextRun WriteMixedCells(TextCell* out, std::string_view text, std::size_t room, int colour,
                          TextRun run) const;
  // Fills the rectangle, corners included, clipped to the board; wide coordinates so that
  // magnified text far off the board cannot overflow. Does not bump the generation.
  void FillClipped(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int colour);
  // Graphic text's glyph at pen, its cell's top at y, each glyph row's runs of set pixels
  // magnified sx x sy and filled clipped.
  void DrawGlyphRuns(const Glyph& glyph, std::int64_t pen, int y, int sx, int sy, int colour);
  // Graphic text's glyph unmagnified, its first row at (left, top), all of it on the board.
  void DrawGlyphPixels(const Glyph& glyph, int left, int top, std::uint8_t colour);
  // The pixels of line y to write `ink` into, the line's band made this board's own first; null
  // when nothing needs writing: a band lent to a leader, or ink 0 on a band of zeros.
  std::uint8_t* LineToWrite(int y, std::uint8_t ink) {
    const auto line = static_cast<std::size_t>(y);
    const BandRef& band = bands_[line / kBandLines];
    if (band.get() != nullptr && band.Alone()) [[likely]]
      return band.get()->pixels.data() + line % kBandLines * kBoardWidth;
    return LineToWriteShared(y, ink);
  }
  std::uint8_t* LineToWriteShared(int y, std::uint8_t ink);
  // Calls write(pixels, y) with the pixels of each line y of top..bottom that needs `ink`
  // written (LineToWrite), looking each band up once.
  template <class Write>
  void ForEachLineToWrite(int top, int bottom, std::uint8_t ink, Write write);
  // For each band of `boards` in first..last that an earlier one of them holds too: which of
  // them (its index in `boards`) writes it in DrawAlike. The band is lent: let go meanwhile,
  // so that the writer may write it in place.
  using Writers = std::array<std::array<std::uint8_t, kBands>, kMostBoardsAlike>;
  static void LendBands(std::span<BoardSurface* const> boards, int first, int last,
                        Writers& writers);
  // Takes each lent band from the board of `boards` that wrote it.
  void TakeLentBands(std::span<BoardSurface* const> boards,
                     const std::array<std::uint8_t, kBands>& writers);
  // Has boards whose bands first..last show the same pixels share one of them.
  static void ShareBandsAlike(std::span<BoardSurface* const> boards, int first, int last);
  // Whether band `band` shows the same pixels on both boards.
  bool SameBand(const BoardSurface& other, std::size_t band) const;
  // Widens the inked spans of lines top..bottom to take in columns left..right.
  void WidenInk(int top, int bottom, int left, int right);
  // Fills pixels left..right of line y, all on the board, and widens the line's inked span.
  void FillLine(int y, int left, int right, std::uint8_t colour);
  // Composes the 18 pixel lines of one text row into the ARGB picture.
  void ComposeTextRow(int row, std::uint32_t* out) const;
  // After a change to cells left..right of a text row, clipped to the row.
  void TextChanged(int left, int right, int row) {
    ++generation_;
    if (recording_) [[unlikely]]
      KeepDamage({static_cast<std::int16_t>(std::max(left, 0)), static_cast<std::int16_t>(row),
                  static_cast<std::int16_t>(std::min(right, kTextColumns - 1)),
                  static_cast<std::int16_t>(row), Damage::Kind::kText});
  }
  // After a change to the pixels of a box, clipped to the board here.
  void PixelsChanged(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     Damage::Kind kind = Damage::Kind::kPixels, int colour = 0);
  // Keeps a region, or grows the last one when the two together are a box.
  void KeepDamage(const Damage& damage);
  // Keeps a graphic text that DrawGraphicText has drawn, when it is short enough.
  void KeepGraphicText(std::u32string_view text, int x, int y, int sx, int sy, int colour,
                       std::int64_t right);

  std::array<TextCell, kTextColumns * kTextRows> cells_{};
  // For each byte, as a word, the cell a printable ASCII character of one cell makes with
  // every colour bit set (none for a blank, which has no colour); 0 for any other byte.
  using AsciiCells = std::array<std::uint64_t, 0x100>;
  const AsciiCells* ascii_cells_ = nullptr;
  // The font's glyph widths of the first kWidthTableSize code points, or null.
  static constexpr char32_t kWidthTableSize = 0x10000;
  const std::uint8_t* widths_ = nullptr;
  // Line y lies in band y / kBandLines.
  std::array<BandRef, kBands> bands_;
  // The bands lent during DrawAlike, one bit each.
  std::uint64_t lent_ = 0;
  // For each pixel line, the columns outside of which every pixel is 0 (empty when the left
  // one lies past the right one): clearing the board touches only what was drawn.
  std::array<std::int16_t, kBoardHeight> ink_left_;
  std::array<std::int16_t, kBoardHeight> ink_right_;
  std::uint64_t generation_ = 0;
  bool recording_ = false;
  std::uint64_t damage_count_ = 0;
  // Region i at i % kDamageKept; empty until recording starts.
  std::vector<Damage> damage_;
  // The graphic texts kept, the one counted i at i % kTextsKept.
  std::vector<GraphicText> texts_;
  std::uint64_t text_count_ = 0;
  BoardIdentity identity_;
};

// Inline, as nearly every printed string ends here.
inline TextRun BoardSurface::PutRun(int col, int row, std::string_view text, int colour) {
  if (col < 0 || col >= kTextColumns || row < 0 || row >= kTextRows || colour < 0 ||
      colour >= kTextColours) {
    return {};
  }
  return WriteRun(col, row, text, colour);
}

inline TextRun BoardSurface::WriteRun(int col, int row, std::string_view text, int colour) {
  const auto index = static_cast<std::size_t>(row * kTextColumns + col);
  TextCell* out = &cells_[index];
  const auto room = static_cast<std::size_t>(kTextColumns - col);
  // Only the halves at the ends can reach outside the run, and every full-width character
  // has both halves: a right half first, or one just after the run, lost its other half.
  const bool first_was_right_half = out[0].part == TextCell::Part::kRightHalf;
  const std::size_t limit = std::min(text.size(), room);
  const std::size_t ascii = WriteAsciiCells(out, text.data(), limit, colour);
  TextRun run{ascii, static_cast<int>(ascii)};
  if (ascii < limit && static_cast<unsigned char>(text[ascii]) >= 0x80) [[unlikely]] {
    run = WriteMixedCells(out, text, room, colour, run);
  }
  if (run.cells == 0) return run;
  if (first_was_right_half) cells_[index - 1] = TextCell{};
  const auto cells = static_cast<std::size_t>(run.cells);
  if (cells < room && out[cells].part == TextCell::Part::kRightHalf) out[cells] = TextCell{};
  // The halves cleared at either end lie one cell outside the run.
  TextChanged(col - 1, col + run.cells, row);
  return run;
}

inline std::size_t BoardSurface::WriteAsciiCells(TextCell* out, const char* text, std::size_t limit,
                                                 int colour) const {
  // Keeps every bit of a cell's word but those of the colour not in `colour`.
  const std::uint64_t keep = ~(std::uint64_t{0xFF} << kColourShift) |
                             std::uint64_t{static_cast<std::uint8_t>(colour)} << kColourShift;
  const AsciiCells& cells = *ascii_cells_;
  std::size_t n = 0;
  for (; n < limit; ++n) {
    const std::uint64_t cell = cells[static_cast<unsigned char>(text[n])];
    if (cell == 0) break;
    out[n] = BitCopy<TextCell>(cell & keep);
  }
  return n;
}

inline int BoardSurface::CellsOfCode(char32_t code) const {
  if (code < kWidthTableSize && widths_ != nullptr) return widths_[code] == 16 ? 2 : 1;
  return CellsOf(code);
}

inline void BoardSurface::PlaceChar(int col, int row, char32_t code, int colour, int cells) {
  ClearHalvesOutside(col, col + cells - 1, row);
  const auto index = static_cast<std::size_t>(row * kTextColumns + col);
  const auto stored_colour = static_cast<std::uint8_t>(colour);
  if (code == U' ') {
    cells_[index] = TextCell{};
  } else if (cells == 1) {
    cells_[index] = TextCell{code, stored_colour, TextCell::Part::kSingle};
  } else {
    cells_[index] = TextCell{code, stored_colour, TextCell::Part::kLeftHalf};
    cells_[index + 1] = TextCell{code, stored_colour, TextCell::Part::kRightHalf};
  }
  TextChanged(col - 1, col + cells, row);
}

inline void BoardSurface::BlankCells(int col, int row, int cells) {
  if (row < 0 || row >= kTextRows) return;
  const int first = std::max(col, 0);
  const int end = std::min(kTextColumns, col + std::max(cells, 0));
  if (first >= end) return;
  BlankSpan(first, row, end - first);
}

inline void BoardSurface::BlankSpan(int col, int row, int cells) {
  ClearHalvesOutside(col, col + cells - 1, row);
  // Spans are short: a few fixed-size copies, the last of each size overlapping the one
  // before it, blank any length without a loop over single cells. None is larger than four
  // cells: GCC makes a larger one a string instruction wherever it guesses the code cold, and
  // on some processors that costs more than the whole span.
  TextCell* out = &cells_[static_cast<std::size_t>(row * kTextColumns + col)];
  const auto n = static_cast<std::size_t>(cells);
  if (n >= 4) {
    std::size_t done = 0;
    for (; n - done > 4; done += 4)
      std::memcpy(out + done, kBlankCells.data(), 4 * sizeof(TextCell));
    std::memcpy(out + n - 4, kBlankCells.data(), 4 * sizeof(TextCell));
  } else if (n >= 2) {
    std::memcpy(out, kBlankCells.data(), 2 * sizeof(TextCell));
    std::memcpy(out + n - 2, kBlankCells.data(), 2 * sizeof(TextCell));
  } else {
    std::memcpy(out, kBlankCells.data(), sizeof(TextCell));
  }
  TextChanged(col - 1, col + cells, row);
}

inline void BoardSurface::ClearHalvesOutside(int first, int last, int row) {
  const auto index = static_cast<std::size_t>(row * kTextColumns + first);
  const auto last_index = index + static_cast<std::size_t>(last - first);
  if (cells_[index].part == TextCell::Part::kRightHalf ||
      cells_[last_index].part == TextCell::Part::kLeftHalf) [[unlikely]] {
    ClearOtherHalf(first, row);
    ClearOtherHalf(last, row);
  }
}

template <class Draw>
void BoardSurface::DrawAlike(std::span<BoardSurface* const> boards, int top, int bottom,
                             Draw draw) {
  const int first = std::max(top, 0) / kBandLines;
  const int last = std::min(bottom, kBoardHeight - 1) / kBandLines;
  if (boards.size() < 2 || first > last) {
    for (BoardSurface* board : boards)
      draw(*board);
    return;
  }
  const std::span<BoardSurface* const> alike =
      boards.first(std::min(boards.size(), kMostBoardsAlike));
  Writers writers;
  LendBands(alike, first, last, writers);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    BoardSurface& board = *boards[i];
    if (i < alike.size()) board.TakeLentBands(alike, writers[i]);
    draw(board);
    board.lent_ = 0;
  }
  ShareBandsAlike(alike, first, last);
}

// Plain-text views of the text layer as written by --text-dump and --colour-dump.
std::string TextDump(const BoardSurface& board);
std::string ColourDump(const BoardSurface& board);
// Writes the composed board as a PNG file; returns false (with errno-style text in
// `error`) when the file cannot be written.
bool WritePng(const BoardSurface& board, const std::string& path, std::string& error);
// Encodes a whole board's RGB pixels (as ComposeRgb gives them) as a PNG into `file` and
// closes it; false with the reason in `error` when encoding, writing or closing failed.
bool WriteRgbPng(const std::vector<std::uint8_t>& rgb, std::FILE* file, std::string& error);

}  // namespace display
