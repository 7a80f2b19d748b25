#include "game/state_json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/state_fields.h"

namespace {

// Appends JSON to a string; commas go in front of every member and element but the first.
class JsonWriter {
 public:
  const std::string& Text() const { return out_; }

  void Open(char bracket) {
    out_ += bracket;
    first_ = true;
  }
  void Close(char bracket) {
    out_ += bracket;
    first_ = false;
  }
  template <typename T>
  void Field(std::string_view name, const T& value) {
    Separate();
    PutString(name);
    out_ += ':';
    Put(value);
  }

 private:
  void Separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void Put(int value) { out_ += std::to_string(value); }
  void Put(const std::optional<std::int64_t>& value) {
    out_ += value ? std::to_string(*value) : "null";
  }
  void Put(std::string_view text) { PutString(text); }
  void Put(const std::string& text) { PutString(text); }
  template <typename T, std::size_t N>
  void Put(const std::array<T, N>& table) {
    Open('[');
    for (const T& element : table) {
      Separate();
      Put(element);
    }
    Close(']');
  }
  template <typename Record>
  void PutRecord(const Record& record) {
    Open('{');
    VisitFields(record,
                [this](std::string_view name, const auto& value) { this->Field(name, value); });
    Close('}');
  }
  void Put(const Ship& ship) { PutRecord(ship); }
  void Put(const Card& card) { PutRecord(card); }
  void Put(const Player& player) { PutRecord(player); }
  // UTF-8 passes as it stands; quotes, backslashes and control characters are escaped.
  void PutString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (byte < 0x20) {
        out_ += "\\u00";
        out_ += kHex[byte >> 4];
        out_ += kHex[byte & 0xf];
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }

  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string StateJson(const GameState& state) {
  JsonWriter json;
  json.Open('{');
  json.Field("version", kStateJsonVersion);
  VisitFields(state,
              [&json](std::string_view name, const auto& value) { json.Field(name, value); });
  json.Field("Seed", state.Seed);
  json.Close('}');
  return json.Text();
}
