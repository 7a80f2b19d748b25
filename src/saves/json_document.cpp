#include "saves/json_document.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "common/message_text.h"

namespace {

using nlohmann::json;

// An iterator over the text that notes in `mark` how far the parser has read, so that a
// refusal made between two of the parser's steps can say where in the text it stands.
class MarkingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  MarkingIterator(const char* at, const char** mark) : at_(at), mark_(mark) {}
  reference operator*() const { return *at_; }
  MarkingIterator& operator++() {
    *mark_ = ++at_;
    return *this;
  }
  MarkingIterator operator++(int) {
    MarkingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const MarkingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** mark_;
};

// Builds the tree from the parser's events, refusing what the tree must not hold as soon as
// the parser meets it. Each event answers whether the parser goes on.
class TreeBuilder {
 public:
  TreeBuilder(const char* start, const char* const& read, json& root, std::string& error)
      : start_(start), read_(read), root_(root), error_(error) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(json::number_integer_t value) { return Put(value); }
  bool number_unsigned(json::number_unsigned_t value) {
    // The library reads a number without a sign as unsigned; the tree holds signed ones only.
    if (value > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return RefuseNumber(std::to_string(value));
    return Put(static_cast<std::int64_t>(value));
  }
  // A fraction, an exponent or a whole number beyond 64 bits: the library would round it.
  bool number_float(json::number_float_t, const std::string& text) { return RefuseNumber(text); }
  bool string(std::string& text) { return Put(std::move(text)); }
  bool binary(json::binary_t&) { return true; }  // JSON text holds none
  bool start_object(std::size_t) { return Open(json::object()); }
  bool key(std::string& name) {
    // The library would keep the last of two members of one name and drop the first unseen.
    if (open_.back().value->contains(name))
      return RefuseAtMark("the member \"" + MessageText(name) + "\" appears twice");
    key_ = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t read, const std::string& last_read,
                   const nlohmann::detail::exception& fault) {
    Refuse(read, Described(fault.what(), last_read));
    return false;
  }

 private:
  // An array or object being filled, and the path of its place in the tree.
  struct OpenValue {
    json* value;
    std::string path;
  };

  // The library's message after its position ("...parse error at line 1, column 5: "), with
  // the text it last read made fit for a message.
  static std::string Described(const std::string& what, const std::string& last_read) {
    const std::size_t colon = what.find(": ");
    std::string description = colon == std::string::npos ? what : what.substr(colon + 2);
    const std::string quoted = "last read: '" + last_read + "'";
    const std::size_t at = description.find(quoted);
    if (at == std::string::npos) return MessageText(description);
    return description.replace(at, quoted.size(), "last read: '" + MessageText(last_read) + "'");
  }

  // `read` bytes have been read; the last of them is where the problem was found.
  bool Refuse(std::size_t read, const std::string& what) {
    error_ = "not JSON at byte " + std::to_string(read > 0 ? read - 1 : 0) + ": " + what;
    return false;
  }
  bool RefuseAtMark(const std::string& what) {
    return Refuse(static_cast<std::size_t>(read_ - start_), what);
  }

  bool RefuseNumber(const std::string& text) {
    const std::string path = NextPath();
    const bool whole = text.find_first_not_of("-0123456789") == std::string::npos;
    error_ = (path.empty() ? std::string("the file's value") : MessageText(path)) + " is " +
             MessageText(text) +
             (whole ? ", beyond any number this program reads" : ", not a whole number");
    return false;
  }

  // The path of the next value: the member name or the element's index in the open value.
  std::string NextPath() const {
    if (open_.empty()) return "";
    const OpenValue& open = open_.back();
    if (open.value->is_array()) return open.path + "[" + std::to_string(open.value->size()) + "]";
    return open.path.empty() ? key_ : open.path + "." + key_;
  }

  // Places `value` as the next member or element, or as the root. An open value is always the
  // last one placed in its own, so the pointers of open_ stay good.
  json* Place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& open = *open_.back().value;
    if (open.is_array()) {
      open.push_back(std::move(value));
      return &open.back();
    }
    return &(open[key_] = std::move(value));
  }
  bool Put(json value) {
    Place(std::move(value));
    return true;
  }

  bool Open(json empty) {
    if (open_.size() == static_cast<std::size_t>(kJsonDepthLimit))
      return RefuseAtMark("arrays and objects nested deeper than " +
                          std::to_string(kJsonDepthLimit));
    std::string path = NextPath();
    open_.push_back({Place(std::move(empty)), std::move(path)});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  const char* start_;
  const char* const& read_;
  json& root_;
  std::string& error_;
  std::vector<OpenValue> open_;
  std::string key_;  // the name of the member whose value comes next
};

}  // namespace

bool ParseJsonDocument(std::string_view text, nlohmann::json& tree, std::string& error) {
  // The library takes a NUL byte for the end of the text and would ignore what follows it.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = "not JSON at byte " + std::to_string(nul) + ": a NUL byte";
    return false;
  }
  const char* const start = text.data();
  const char* read = start;
  json root;
  std::string problem;
  TreeBuilder builder(start, read, root, problem);
  if (!json::sax_parse(MarkingIterator(start, &read), MarkingIterator(start + text.size(), &read),
                       &builder)) {
    error = problem.empty() ? "not JSON" : problem;
    return false;
  }
  tree = std::move(root);
  return true;
}

const char* JsonKindName(nlohmann::json::value_t kind) {
  switch (kind) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a truth value";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::binary:
    case json::value_t::discarded:
      break;
  }
  return "a value";
}
