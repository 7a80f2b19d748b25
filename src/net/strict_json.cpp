#include "net/strict_json.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "common/message_text.h"

namespace net {
namespace {

using nlohmann::json;

// Builds the tree from the parser's events, stopping at the first thing it must refuse. Each
// event answers whether the parser goes on.
class TreeBuilder {
 public:
  TreeBuilder(json& root, int depth_limit, std::string& refusal)
      : root_(root), depth_limit_(depth_limit), refusal_(refusal) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(json::number_integer_t value) { return Put(value); }
  bool number_unsigned(json::number_unsigned_t value) {
    // Kept signed, so that no reader sees a number beyond 64 signed bits wrap round; one
    // beyond them becomes a fraction, which no whole-number member takes.
    if (value > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return Put(static_cast<double>(value));
    return Put(static_cast<std::int64_t>(value));
  }
  bool number_float(json::number_float_t value, const std::string&) { return Put(value); }
  bool string(std::string& text) { return Put(std::move(text)); }
  bool binary(json::binary_t&) { return true; }  // JSON text holds none
  bool start_object(std::size_t) { return Open(json::object()); }
  bool key(std::string& name) {
    if (open_.back()->contains(name))
      return Refuse("the member " + QuotedName(name) + " appears twice");
    key_ = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t read, const std::string&, const nlohmann::detail::exception&) {
    return Refuse("not JSON (at byte " + std::to_string(read > 0 ? read - 1 : 0) + ")");
  }

 private:
  bool Refuse(std::string reason) {
    if (refusal_.empty()) refusal_ = std::move(reason);
    return false;
  }
  // Places `value` as the next member or element, or as the root. An open value is always the
  // last one placed in its own, so the pointers of open_ stay good.
  json* Place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& open = *open_.back();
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
    if (open_.size() == static_cast<std::size_t>(depth_limit_))
      return Refuse("arrays and objects nested deeper than " + std::to_string(depth_limit_));
    open_.push_back(Place(std::move(empty)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  json& root_;
  int depth_limit_;
  std::string& refusal_;
  std::vector<json*> open_;
  std::string key_;  // the name of the member whose value comes next
};

}  // namespace

Parsed<json> ReadJsonObject(std::string_view text, std::size_t size_limit, int depth_limit) {
  using Result = Parsed<json>;
  if (text.size() > size_limit)
    return Result::Refused("a message of " + std::to_string(text.size()) + " bytes, more than " +
                           std::to_string(size_limit));
  json root;
  std::string refusal;
  TreeBuilder builder(root, depth_limit, refusal);
  bool read = false;
  try {
    read = json::sax_parse(text.data(), text.data() + text.size(), &builder);
  } catch (const std::exception&) {
    // The parser reports bad text through parse_error; only a failed allocation lands here.
    read = false;
  }
  if (!read) return Result::Refused(refusal.empty() ? "not JSON" : refusal);
  if (!root.is_object()) return Result::Refused("a message must be a JSON object");
  return Result::Of(std::move(root));
}

std::string QuotedName(std::string_view name) {
  std::string shown = MessageText(name.substr(0, kQuotedNameLimit));
  return "\"" + shown + "\"" + (name.size() > kQuotedNameLimit ? "..." : "");
}

}  // namespace net
