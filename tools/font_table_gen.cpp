// Turns the program's typefaces into a C++ table, so the program reads no font file at run
// time. GNU Unifont's hex file ("XXXX:bitmap", 32 hex digits for an 8 x 16 glyph, 64 for
// 16 x 16) gives every glyph; the Shinonome bitmap faces (PCF, gzip-compressed) replace
// Unifont's glyph wherever they have one of the same width: 16-dot Mincho with its 8 x 16
// half-width companion for graphic text, and for the text layer either 16-dot Gothic with the
// same half-width face or Unifont itself. Keeping Unifont's widths keeps every text's layout
// whatever face draws it. Only the blocks the game can print are kept: Latin and Greek,
// general punctuation and symbols, the CJK symbols and kana, the unified ideographs, the
// full-width forms and the replacement character that stands for malformed text. A list of
// code points, when given, keeps only its own of those (the browser build's board, which
// downloads the table, draws a few hundred of them).
#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Range {
  unsigned first, last;
};
constexpr Range kKeptRanges[] = {
    {0x0020, 0x04FF}, {0x2000, 0x2BFF}, {0x3000, 0x30FF},
    {0x4E00, 0x9FFF}, {0xFF00, 0xFFEF}, {0xFFFD, 0xFFFD},
};

bool IsKept(unsigned code) {
  for (const Range& r : kKeptRanges) {
    if (code >= r.first && code <= r.last) return true;
  }
  return false;
}

constexpr int kGlyphRows = 16;

// A glyph as kGlyphRows rows of width / 8 bytes, the leftmost pixel in the top bit.
using Bitmap = std::vector<int>;
// The glyphs of one face by code point.
using Face = std::map<unsigned, Bitmap>;

int WidthOf(const Bitmap& bits) {
  return static_cast<int>(bits.size()) / kGlyphRows * 8;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseLine(const std::string& line, unsigned& code, Bitmap& bytes) {
  const auto colon = line.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 6) return false;
  code = static_cast<unsigned>(std::stoul(line.substr(0, colon), nullptr, 16));
  std::string bits = line.substr(colon + 1);
  while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' '))
    bits.pop_back();
  if (bits.size() != 32 && bits.size() != 64) return false;
  bytes.clear();
  for (std::size_t i = 0; i < bits.size(); i += 2) {
    const int hi = HexDigit(bits[i]), lo = HexDigit(bits[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(hi * 16 + lo);
  }
  return true;
}

// The code points of a list, one in hexadecimal a line; false when it cannot be read or holds
// anything else.
bool ReadCodeList(const char* path, std::set<unsigned>& codes) {
  std::ifstream in(path);
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    std::size_t used = 0;
    try {
      codes.insert(static_cast<unsigned>(std::stoul(line, &used, 16)));
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != line.size()) {
      std::cerr << "font_table_gen: " << path << ":" << line_number << ": not a code point\n";
      return false;
    }
  }
  if (!in.eof() || codes.empty()) {
    std::cerr << "font_table_gen: cannot read a code point from " << path << "\n";
    return false;
  }
  return true;
}

// Reads the Unifont hex file, keeping the glyphs of `wanted` (every kept one when it is empty);
// the code points must ascend.
bool ReadUnifont(const char* path, const std::set<unsigned>& wanted, Face& face) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "font_table_gen: cannot read " << path << "\n";
    return false;
  }
  std::string line;
  int line_number = 0;
  unsigned previous = 0;
  while (std::getline(in, line)) {
    ++line_number;
    unsigned code = 0;
    Bitmap bytes;
    if (!ParseLine(line, code, bytes)) {
      std::cerr << "font_table_gen: " << path << ":" << line_number << ": not a glyph line\n";
      return false;
    }
    if (line_number > 1 && code <= previous) {
      std::cerr << "font_table_gen: code points are not in ascending order\n";
      return false;
    }
    previous = code;
    if (IsKept(code) && (wanted.empty() || wanted.count(code) != 0))
      face.emplace(code, std::move(bytes));
  }
  return true;
}

// --- PCF faces ------------------------------------------------------------------------------

bool ReadGzip(const char* path, std::string& out) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  const bool ok = n == 0;
  gzclose(file);
  return ok;
}

// The parts of a PCF file the generator reads: the charset, the font's ascent, and each
// glyph's metrics, bitmap and encoding. Every table states its own byte and bit order.
class PcfFile {
 public:
  explicit PcfFile(std::string data) : data_(std::move(data)) {}

  bool Parse(std::string& error);
  const std::string& registry() const { return registry_; }
  // The glyph of an encoding (byte1 * 256 + byte2), normalised to kGlyphRows rows; empty
  // when the face has none.
  Bitmap GlyphOf(unsigned encoding) const;
  // Every encoding the face has a glyph for.
  std::vector<unsigned> Encodings() const;

 private:
  enum TableType {
    kProperties = 1,
    kAccelerators = 2,
    kMetrics = 4,
    kBitmaps = 8,
    kEncodings = 32,
    kBdfAccelerators = 256
  };
  struct Metrics {
    int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
  };

  bool Has(std::size_t offset, std::size_t bytes) const {
    return offset <= data_.size() && bytes <= data_.size() - offset;
  }
  // An integer of `bytes` bytes at `offset`, most significant byte first when `msb`.
  std::int64_t Int(std::size_t offset, int bytes, bool msb, bool is_signed) const;
  bool ParseProperties(std::size_t at, std::string& error);
  bool ParseAccelerators(std::size_t at, std::string& error);
  bool ParseMetrics(std::size_t at, std::string& error);
  bool ParseBitmaps(std::size_t at, std::string& error);
  bool ParseEncodings(std::size_t at, std::string& error);

  std::string data_;
  std::string registry_;
  int font_ascent_ = -1, font_descent_ = -1;
  std::vector<Metrics> metrics_;
  std::vector<std::size_t> bitmap_offsets_;
  std::size_t bitmap_data_ = 0;
  std::uint32_t bitmap_format_ = 0;
  std::map<unsigned, std::size_t> glyph_of_encoding_;
};

std::int64_t PcfFile::Int(std::size_t offset, int bytes, bool msb, bool is_signed) const {
  std::uint64_t value = 0;
  for (int k = 0; k < bytes; ++k) {
    const int index = msb ? k : bytes - 1 - k;
    value =
        value << 8 | static_cast<unsigned char>(data_[offset + static_cast<std::size_t>(index)]);
  }
  const std::uint64_t sign = std::uint64_t{1} << (8 * bytes - 1);
  if (is_signed && (value & sign) != 0)
    return static_cast<std::int64_t>(value) - 2 * static_cast<std::int64_t>(sign);
  return static_cast<std::int64_t>(value);
}

constexpr std::uint32_t kByteOrderMsb = 1 << 2;
constexpr std::uint32_t kBitOrderMsb = 1 << 3;
constexpr std::uint32_t kCompressedMetrics = 0x100;

bool PcfFile::Parse(std::string& error) {
  if (!Has(0, 8) || data_.compare(0, 4, "\1fcp") != 0) {
    error = "not a PCF file";
    return false;
  }
  const auto tables = Int(4, 4, false, false);
  if (tables < 0 || !Has(8, static_cast<std::size_t>(tables) * 16)) {
    error = "truncated table of contents";
    return false;
  }
  std::map<std::int64_t, std::size_t> offsets;
  for (std::int64_t t = 0; t < tables; ++t) {
    const auto entry = 8 + static_cast<std::size_t>(t) * 16;
    offsets[Int(entry, 4, false, false)] =
        static_cast<std::size_t>(Int(entry + 12, 4, false, false));
  }
  // The accelerators of a BDF source are the exact ones, the others may be approximate.
  if (offsets.count(kBdfAccelerators) != 0) offsets[kAccelerators] = offsets[kBdfAccelerators];
  for (const TableType type : {kProperties, kAccelerators, kMetrics, kBitmaps, kEncodings}) {
    if (offsets.count(type) == 0) {
      error = "a table is missing";
      return false;
    }
  }
  return ParseProperties(offsets[kProperties], error) &&
         ParseAccelerators(offsets[kAccelerators], error) &&
         ParseMetrics(offsets[kMetrics], error) && ParseBitmaps(offsets[kBitmaps], error) &&
         ParseEncodings(offsets[kEncodings], error);
}

bool PcfFile::ParseProperties(std::size_t at, std::string& error) {
  if (!Has(at, 8)) return error = "truncated properties", false;
  const bool msb = (Int(at, 4, false, false) & kByteOrderMsb) != 0;
  const auto count = static_cast<std::size_t>(Int(at + 4, 4, msb, false));
  std::size_t strings = at + 8 + count * 9;
  if (count % 4 != 0) strings += 4 - count % 4;
  if (!Has(strings, 4)) return error = "truncated properties", false;
  const auto strings_size = static_cast<std::size_t>(Int(strings, 4, msb, false));
  strings += 4;
  if (!Has(strings, strings_size)) return error = "truncated property strings", false;
  const auto text = [&](std::int64_t offset) {
    const std::size_t start = strings + static_cast<std::size_t>(offset);
    const std::size_t end = data_.find('\0', start);
    return data_.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t p = at + 8 + i * 9;
    const std::string name = text(Int(p, 4, msb, false));
    const bool is_string = data_[p + 4] != 0;
    const std::int64_t value = Int(p + 5, 4, msb, true);
    if (name == "CHARSET_REGISTRY" && is_string) registry_ = text(value);
  }
  return true;
}

bool PcfFile::ParseAccelerators(std::size_t at, std::string& error) {
  if (!Has(at, 20)) return error = "truncated accelerators", false;
  const bool msb = (Int(at, 4, false, false) & kByteOrderMsb) != 0;
  font_ascent_ = static_cast<int>(Int(at + 12, 4, msb, true));
  font_descent_ = static_cast<int>(Int(at + 16, 4, msb, true));
  if (font_ascent_ < 0 || font_descent_ < 0 || font_ascent_ + font_descent_ != kGlyphRows) {
    return error = "not a face of 16 pixel lines", false;
  }
  return true;
}

bool PcfFile::ParseMetrics(std::size_t at, std::string& error) {
  if (!Has(at, 6)) return error = "truncated metrics", false;
  const auto format = static_cast<std::uint32_t>(Int(at, 4, false, false));
  const bool msb = (format & kByteOrderMsb) != 0;
  const bool compressed = (format & kCompressedMetrics) != 0;
  const auto count = static_cast<std::size_t>(Int(at + 4, compressed ? 2 : 4, msb, false));
  const std::size_t first = at + (compressed ? 6 : 8);
  const std::size_t size = compressed ? 5 : 12;
  if (!Has(first, count * size)) return error = "truncated metrics", false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t p = first + i * size;
    const auto field = [&](int k) {
      if (compressed)
        return static_cast<int>(Int(p + static_cast<std::size_t>(k), 1, msb, false)) - 0x80;
      return static_cast<int>(Int(p + 2 * static_cast<std::size_t>(k), 2, msb, true));
    };
    metrics_.push_back({field(0), field(1), field(2), field(3), field(4)});
  }
  return true;
}

bool PcfFile::ParseBitmaps(std::size_t at, std::string& error) {
  if (!Has(at, 8)) return error = "truncated bitmaps", false;
  bitmap_format_ = static_cast<std::uint32_t>(Int(at, 4, false, false));
  const bool msb = (bitmap_format_ & kByteOrderMsb) != 0;
  const auto count = static_cast<std::size_t>(Int(at + 4, 4, msb, false));
  if (count != metrics_.size() || !Has(at + 8, count * 4 + 16)) {
    return error = "bitmaps do not match the metrics", false;
  }
  for (std::size_t i = 0; i < count; ++i)
    bitmap_offsets_.push_back(static_cast<std::size_t>(Int(at + 8 + i * 4, 4, msb, false)));
  const std::size_t sizes = at + 8 + count * 4;
  const auto data_size =
      static_cast<std::size_t>(Int(sizes + 4 * (bitmap_format_ & 3), 4, msb, false));
  bitmap_data_ = sizes + 16;
  if (!Has(bitmap_data_, data_size)) return error = "truncated bitmap data", false;
  return true;
}

bool PcfFile::ParseEncodings(std::size_t at, std::string& error) {
  if (!Has(at, 14)) return error = "truncated encodings", false;
  const bool msb = (Int(at, 4, false, false) & kByteOrderMsb) != 0;
  const auto min2 = static_cast<unsigned>(Int(at + 4, 2, msb, false));
  const auto max2 = static_cast<unsigned>(Int(at + 6, 2, msb, false));
  const auto min1 = static_cast<unsigned>(Int(at + 8, 2, msb, false));
  const auto max1 = static_cast<unsigned>(Int(at + 10, 2, msb, false));
  if (max2 < min2 || max1 < min1) return error = "empty encoding range", false;
  const std::size_t columns = max2 - min2 + 1;
  if (!Has(at + 14, (max1 - min1 + 1) * columns * 2)) return error = "truncated encodings", false;
  for (unsigned b1 = min1; b1 <= max1; ++b1) {
    for (unsigned b2 = min2; b2 <= max2; ++b2) {
      const std::size_t slot = (b1 - min1) * columns + (b2 - min2);
      const auto glyph = static_cast<std::size_t>(Int(at + 14 + slot * 2, 2, msb, false));
      if (glyph != 0xFFFF && glyph < metrics_.size()) glyph_of_encoding_[b1 << 8 | b2] = glyph;
    }
  }
  return true;
}

Bitmap PcfFile::GlyphOf(unsigned encoding) const {
  const auto found = glyph_of_encoding_.find(encoding);
  if (found == glyph_of_encoding_.end()) return {};
  const Metrics& m = metrics_[found->second];
  if (m.width != 8 && m.width != 16) return {};
  const std::size_t pad = std::size_t{1} << (bitmap_format_ & 3);
  const std::size_t unit = std::size_t{1} << ((bitmap_format_ >> 4) & 3);
  const bool msb_bytes = (bitmap_format_ & kByteOrderMsb) != 0;
  const bool msb_bits = (bitmap_format_ & kBitOrderMsb) != 0;
  const int ink_width = m.right - m.left;
  const std::size_t stride = (static_cast<std::size_t>(std::max(ink_width, 0)) + 7) / 8;
  const std::size_t row_bytes = (stride + pad - 1) / pad * pad;
  const std::size_t start = bitmap_data_ + bitmap_offsets_[found->second];
  const int rows = m.ascent + m.descent;
  if (rows < 0 || !Has(start, row_bytes * static_cast<std::size_t>(rows))) return {};
  Bitmap out(static_cast<std::size_t>(kGlyphRows * m.width / 8), 0);
  for (int r = 0; r < rows; ++r) {
    const int y = font_ascent_ - m.ascent + r;
    for (int x = 0; x < ink_width; ++x) {
      auto byte = static_cast<std::size_t>(x / 8);
      // Bytes of a scan unit stored least significant first come in reverse.
      if (!msb_bytes && unit > 1) byte = byte / unit * unit + (unit - 1 - byte % unit);
      const auto value =
          static_cast<unsigned char>(data_[start + static_cast<std::size_t>(r) * row_bytes + byte]);
      const int bit = msb_bits ? 7 - x % 8 : x % 8;
      if (((value >> bit) & 1) == 0) continue;
      const int gx = m.left + x;
      if (y < 0 || y >= kGlyphRows || gx < 0 || gx >= m.width) continue;
      out[static_cast<std::size_t>(y * m.width / 8 + gx / 8)] |= 0x80 >> (gx % 8);
    }
  }
  return out;
}

std::vector<unsigned> PcfFile::Encodings() const {
  std::vector<unsigned> out;
  for (const auto& [encoding, glyph] : glyph_of_encoding_)
    out.push_back(encoding);
  return out;
}

bool ReadPcf(const char* path, const char* registry, std::unique_ptr<PcfFile>& out) {
  std::string data;
  if (!ReadGzip(path, data)) {
    std::cerr << "font_table_gen: cannot read " << path << "\n";
    return false;
  }
  out = std::make_unique<PcfFile>(std::move(data));
  std::string error;
  if (!out->Parse(error)) {
    std::cerr << "font_table_gen: " << path << ": " << error << "\n";
    return false;
  }
  if (out->registry() != registry) {
    std::cerr << "font_table_gen: " << path << ": charset " << out->registry() << ", expected "
              << registry << "\n";
    return false;
  }
  return true;
}

// --- from the faces' codes to Unicode -------------------------------------------------------

// One conversion of the C library, to UTF-32 from the given charset.
class Converter {
 public:
  explicit Converter(const char* from) : handle_(iconv_open("UTF-32BE", from)) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  // The one code point the bytes stand for; 0 when they stand for none or for more.
  unsigned Convert(std::string bytes) const {
    unsigned char out[8] = {};
    char* in = bytes.data();
    std::size_t in_left = bytes.size();
    char* to = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(handle_, &in, &in_left, &to, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 || out_left != sizeof out - 4) {
      return 0;
    }
    return unsigned{out[0]} << 24 | unsigned{out[1]} << 16 | unsigned{out[2]} << 8 | out[3];
  }

 private:
  iconv_t handle_;
};

// Adds a glyph under a code point the face has no glyph for yet.
void AddGlyph(Face& face, unsigned code, Bitmap bits) {
  if (code != 0 && !bits.empty()) face.emplace(code, std::move(bits));
}

// A JIS X 0208 face under Unicode. The tables from JIS to Unicode disagree on a few
// characters (the wave dash, the minus, the double vertical line, the cent, pound and not
// signs): the glyph goes under the code point of each table, so text typed with either
// shows it.
bool AddJisX0208(const PcfFile& pcf, Face& face) {
  const Converter euc("EUC-JP"), windows("EUC-JP-MS");
  if (!euc.ok() || !windows.ok()) {
    std::cerr << "font_table_gen: the C library cannot convert from EUC-JP\n";
    return false;
  }
  for (const unsigned encoding : pcf.Encodings()) {
    const std::string bytes{static_cast<char>((encoding >> 8) | 0x80),
                            static_cast<char>((encoding & 0xFF) | 0x80)};
    AddGlyph(face, euc.Convert(bytes), pcf.GlyphOf(encoding));
    AddGlyph(face, windows.Convert(bytes), pcf.GlyphOf(encoding));
  }
  return true;
}

// The printable characters of an ISO 8859-1 face, whose codes are the code points.
void AddLatin1(const PcfFile& pcf, Face& face) {
  for (unsigned code = 0x20; code <= 0xFF; ++code) {
    if (code < 0x7F || code >= 0xA0) AddGlyph(face, code, pcf.GlyphOf(code));
  }
}

// The half-width katakana of a JIS X 0201 face (its roman half differs from ASCII at the yen
// sign and the overline, so the ISO 8859-1 face gives those).
void AddJisX0201Kana(const PcfFile& pcf, Face& face) {
  for (unsigned code = 0xA1; code <= 0xDF; ++code)
    AddGlyph(face, 0xFF61 + (code - 0xA1), pcf.GlyphOf(code));
}

// --- the table ------------------------------------------------------------------------------

// Glyph bits with each distinct bitmap stored once.
class BitPool {
 public:
  std::size_t Add(const Bitmap& bits) {
    const auto [it, added] = offsets_.emplace(bits, bytes_.size());
    if (added) bytes_.insert(bytes_.end(), bits.begin(), bits.end());
    return it->second;
  }
  const std::vector<int>& bytes() const { return bytes_; }

 private:
  std::map<Bitmap, std::size_t> offsets_;
  std::vector<int> bytes_;
};

// The glyph a face shows for a code point: its own where it has one of Unifont's width.
const Bitmap& Pick(const Face& face, unsigned code, const Bitmap& unifont, bool& replaced) {
  const auto found = face.find(code);
  replaced = found != face.end() && WidthOf(found->second) == WidthOf(unifont);
  return replaced ? found->second : unifont;
}

bool WriteTable(const char* path, const std::string& space, const Face& unifont, const Face& text,
                const Face& graphic, const std::string& text_face) {
  BitPool pool;
  std::ofstream out(path);
  out << "// Generated by tools/font_table_gen from GNU Unifont and the Shinonome faces (text\n"
         "// layer: "
      << text_face
      << "). Do not edit.\n"
         "#include <cstddef>\n#include <cstdint>\n\nnamespace "
      << space << " {\n\n";
  out << "extern const bool kShinonomeText = " << (text_face == "gothic" ? "true" : "false")
      << ";\n";
  out << "extern const std::size_t kGlyphCount = " << unifont.size() << ";\n\n";
  out << "// Code point, width in pixels, offsets into kGlyphBits of the text glyph and of the\n"
         "// graphic text glyph, and which of the two are Shinonome's (1 text, 2 graphic text).\n";
  out << "extern const std::uint32_t kGlyphIndex[][5] = {\n";
  int text_replaced = 0, graphic_replaced = 0;
  for (const auto& [code, bits] : unifont) {
    bool text_own = false, graphic_own = false;
    const std::size_t text_offset = pool.Add(Pick(text, code, bits, text_own));
    const std::size_t graphic_offset = pool.Add(Pick(graphic, code, bits, graphic_own));
    text_replaced += text_own;
    graphic_replaced += graphic_own;
    out << "{" << code << "," << WidthOf(bits) << "," << text_offset << "," << graphic_offset << ","
        << (text_own ? 1 : 0) + (graphic_own ? 2 : 0) << "},\n";
  }
  out << "};\n\n// " << text_replaced << " text glyphs and " << graphic_replaced
      << " graphic text glyphs are not Unifont's.\n";
  out << "extern const std::uint8_t kGlyphBits[] = {\n";
  int column = 0;
  for (int b : pool.bytes()) {
    out << b << ',';
    if (++column == 32) {
      out << '\n';
      column = 0;
    }
  }
  out << "};\n\n}  // namespace " << space << "\n";
  if (!out) {
    std::cerr << "font_table_gen: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 8 && argc != 10) ||
      (std::string(argv[6]) != "gothic" && std::string(argv[6]) != "unifont")) {
    std::cerr << "usage: font_table_gen UNIFONT_HEX MINCHO_PCF GOTHIC_PCF LATIN1_PCF JISX0201_PCF "
                 "gothic|unifont OUTPUT_CPP [CODE_LIST NAMESPACE]\n"
                 "  The PCF files are gzip-compressed: a JIS X 0208 Mincho and Gothic face, and\n"
                 "  8 x 16 ISO 8859-1 and JIS X 0201 faces. The sixth argument picks the text\n"
                 "  layer's face. CODE_LIST keeps only the glyphs of its code points (one in\n"
                 "  hexadecimal a line), and the table is then written in NAMESPACE instead of\n"
                 "  display::generated.\n";
    return 2;
  }
  std::set<unsigned> wanted;
  if (argc == 10 && !ReadCodeList(argv[8], wanted)) return 1;
  const std::string space = argc == 10 ? argv[9] : "display::generated";
  Face unifont;
  std::unique_ptr<PcfFile> mincho, gothic, latin1, kana;
  if (!ReadUnifont(argv[1], wanted, unifont) || !ReadPcf(argv[2], "JISX0208.1983", mincho) ||
      !ReadPcf(argv[3], "JISX0208.1983", gothic) || !ReadPcf(argv[4], "ISO8859", latin1) ||
      !ReadPcf(argv[5], "JISX0201.1976", kana)) {
    return 1;
  }
  Face graphic, text;
  if (!AddJisX0208(*mincho, graphic)) return 1;
  AddLatin1(*latin1, graphic);
  AddJisX0201Kana(*kana, graphic);
  const std::string text_face = argv[6];
  if (text_face == "gothic") {
    AddJisX0208(*gothic, text);
    AddLatin1(*latin1, text);
    AddJisX0201Kana(*kana, text);
  }
  return WriteTable(argv[7], space, unifont, text, graphic, text_face) ? 0 : 1;
}
