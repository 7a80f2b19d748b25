#include "game/state_json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "game/state_fields.h"

namespace {

using nlohmann::ordered_json;

ordered_json ToJson(int value) {
  return value;
}
ordered_json ToJson(std::string_view text) {
  return std::string(text);
}
ordered_json ToJson(const std::string& text) {
  return text;
}
ordered_json ToJson(const std::optional<std::int64_t>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}
template <typename T, std::size_t N>
ordered_json ToJson(const std::array<T, N>& table);
template <typename Record>
concept FieldRecord = requires(const Record& record) {
  VisitFields(record, [](std::string_view, const auto&) {});
};
template <FieldRecord Record>
ordered_json ToJson(const Record& record);

template <typename T, std::size_t N>
ordered_json ToJson(const std::array<T, N>& table) {
  ordered_json array = ordered_json::array();
  for (const T& element : table)
    array.push_back(ToJson(element));
  return array;
}

// Adds every field of the record to `object`, in its order.
template <typename Record>
void PutFields(ordered_json& object, const Record& record) {
  VisitFields(record, [&object](std::string_view name, const auto& value) {
    object.emplace(std::string(name), ToJson(value));
  });
}

template <FieldRecord Record>
ordered_json ToJson(const Record& record) {
  ordered_json object = ordered_json::object();
  PutFields(object, record);
  return object;
}

// The \u00XX form of a control character the library writes in its short form, or null.
const char* LongEscape(char short_form) {
  switch (short_form) {
    case 'b':
      return "u0008";
    case 't':
      return "u0009";
    case 'n':
      return "u000a";
    case 'f':
      return "u000c";
    case 'r':
      return "u000d";
    default:
      return nullptr;
  }
}

}  // namespace

ordered_json StateJsonObject(const GameState& state) {
  ordered_json object = ordered_json::object();
  object.emplace("version", kStateJsonVersion);
  PutFields(object, state);
  object.emplace("Seed", ToJson(state.Seed));
  return object;
}

std::string JsonLine(const ordered_json& json) {
  // A byte that is not UTF-8 (only a state set by hand holds one) is written as U+FFFD rather
  // than stopping the writing.
  const std::string written = json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  // The library writes \b, \t, \n, \f and \r short; the state's lines have always held every
  // control character in one form. Outside strings no backslash is written, and inside one a
  // backslash always starts an escape.
  std::string line;
  line.reserve(written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    line += written[i];
    if (written[i] != '\\') continue;
    const char escaped = written[++i];
    const char* long_form = LongEscape(escaped);
    if (long_form != nullptr) {
      line += long_form;
    } else {
      line += escaped;
    }
  }
  return line;
}

std::string StateJson(const GameState& state) {
  return JsonLine(StateJsonObject(state));
}
