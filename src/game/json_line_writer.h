// JSON written straight into one string, for the lines the program writes often (a save at
// every turn start): no tree of values is built, and a string kept from one line to the next
// has room for the next one, so a line allocates nothing once the string has grown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class JsonLineWriter {
 public:
  // Appends to `line`, which must outlive the writer.
  explicit JsonLineWriter(std::string& line) : line_(line) {}

  void OpenObject() { line_ += '{'; }
  void CloseObject() { Close('}'); }
  void OpenArray() { line_ += '['; }
  void CloseArray() { Close(']'); }
  // The name of the object's next member, whose value follows.
  void Name(std::string_view name);
  void Number(std::int64_t value);
  void NumberOrNull(const std::optional<std::int64_t>& value);
  // UTF-8 as it stands; quotes, backslashes and control characters escaped, every control
  // character as \u00XX. A byte that is not UTF-8 (only a state set by hand holds one) is
  // written as U+FFFD, one for each longest run that begins no well-formed sequence.
  void String(std::string_view text);
  void Null();
  // After the outermost value: the line is done.
  void EndLine();

 private:
  // Every value, an array or object too, is followed by a comma; the one after the last
  // element gives way to the bracket, and the one after the outermost value to nothing.
  void Close(char bracket);
  void Escaped(std::string_view text);

  std::string& line_;
};
