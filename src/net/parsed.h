// What a parser of outside bytes hands back: the value it read, or a one-line reason why it
// refused them. Parsers of this library never throw on what a peer sends.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace net {

template <class T>
struct Parsed {
  std::optional<T> value;
  std::string refusal;  // empty exactly when value holds

  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }

  static Parsed Of(T read) { return Parsed{std::move(read), {}}; }
  static Parsed Refused(std::string reason) { return Parsed{std::nullopt, std::move(reason)}; }
};

}  // namespace net
