/*
 * Turns a game state into one line of JSON by walking its fields with VisitFields. WriteFields
 * names each field and hands its value to the WriteValue overload for its type; arrays and records
 * call back into WriteValue until numbers and strings are reached.
 */
#include "game/state_json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/state_fields.h"

namespace {

void WriteValue(JsonLineWriter& writer, int value) {
  writer.Number(value);
}
void WriteValue(JsonLineWriter& writer, std::string_view text) {
  writer.String(text);
}
// Declared ahead of the bodies because records hold arrays and arrays can hold records, so each
// body must already see the other overload.
template <typename T, std::size_t N>
void WriteValue(JsonLineWriter& writer, const std::array<T, N>& table);
template <typename Record>
concept FieldRecord = requires(const Record& record) {
  VisitFields(record, [](std::string_view, const auto&) {});
};
template <FieldRecord Record>
void WriteValue(JsonLineWriter& writer, const Record& record);

template <typename T, std::size_t N>
void WriteValue(JsonLineWriter& writer, const std::array<T, N>& table) {
  writer.OpenArray();
  for (const T& element : table)
    WriteValue(writer, element);
  writer.CloseArray();
}

// Writes every field of the record as a member of the open object, in its order.
template <typename Record>
void WriteFields(JsonLineWriter& writer, const Record& record) {
  VisitFields(record, [&writer](std::string_view name, const auto& value) {
    writer.Name(name);
    WriteValue(writer, value);
  });
}

template <FieldRecord Record>
void WriteValue(JsonLineWriter& writer, const Record& record) {
  writer.OpenObject();
  WriteFields(writer, record);
  writer.CloseObject();
}

}  // namespace

void WriteStateMembers(const GameState& state, JsonLineWriter& writer) {
  writer.Name("version");
  writer.Number(kStateJsonVersion);
  WriteFields(writer, state);
  // VisitFields does not visit Seed, so it is added here; an unset seed becomes null.
  writer.Name("Seed");
  writer.NumberOrNull(state.Seed);
}

std::string StateJson(const GameState& state) {
  std::string line;
  JsonLineWriter writer(line);
  writer.OpenObject();
  WriteStateMembers(state, writer);
  writer.CloseObject();
  // Drops the comma that CloseObject leaves after the brace.
  writer.EndLine();
  return line;
}
