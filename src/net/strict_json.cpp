#include "net/strict_json.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "common/message_text.h"

namespace net {
namespace {

using nlohmann::json;

// Watches the parser's events: notes the first value nested too deep (which the parser then
// leaves out of the tree) and the first member name an object has twice (the library would
// keep the last and drop the first unseen), and keeps numbers signed.
class EventCheck {
 public:
  explicit EventCheck(int depth_limit) : depth_limit_(depth_limit) {}

  // Whether the parser keeps what the event made.
  bool operator()(int depth, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        names_.emplace_back();
        if (event == json::parse_event_t::object_start) names_.back().emplace();
        if (depth < depth_limit_) return true;
        Refuse("arrays and objects nested deeper than " + std::to_string(depth_limit_));
        return false;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        names_.pop_back();
        return true;
      case json::parse_event_t::key:
        if (!names_.back()->insert(parsed.get<std::string>()).second)
          Refuse("the member " + QuotedName(parsed.get<std::string>()) + " appears twice");
        return true;
      case json::parse_event_t::value:
        break;
    }
    // A number beyond 64 signed bits becomes a fraction, which no whole-number member takes,
    // so that no reader sees it wrap round.
    if (parsed.is_number_unsigned() &&
        parsed.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      parsed = static_cast<double>(parsed.get<std::uint64_t>());
    return true;
  }
  const std::string& refusal() const { return refusal_; }

 private:
  void Refuse(std::string reason) {
    if (refusal_.empty()) refusal_ = std::move(reason);
  }

  int depth_limit_;
  // For each open array (nothing) and object (its member names so far), innermost last.
  std::vector<std::optional<std::set<std::string>>> names_;
  std::string refusal_;
};

}  // namespace

Parsed<json> ReadJsonObject(std::string_view text, std::size_t size_limit, int depth_limit) {
  using Result = Parsed<json>;
  if (text.size() > size_limit)
    return Result::Refused("a message of " + std::to_string(text.size()) + " bytes, more than " +
                           std::to_string(size_limit));
  // The library takes a NUL byte for the end of the text and would ignore what follows it.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    return Result::Refused("not JSON: a NUL byte at byte " + std::to_string(nul));
  EventCheck check(depth_limit);
  json root;
  try {
    root = json::parse(
        text.begin(), text.end(),
        [&check](int depth, json::parse_event_t event, json& parsed) {
          return check(depth, event, parsed);
        },
        false);
  } catch (const std::exception&) {
    // The parser reports bad text by a discarded value; only a failed allocation lands here.
    return Result::Refused("not JSON");
  }
  if (!check.refusal().empty()) return Result::Refused(check.refusal());
  if (root.is_discarded()) return Result::Refused("not JSON");
  if (!root.is_object()) return Result::Refused("a message must be a JSON object");
  return Result::Of(std::move(root));
}

std::string QuotedName(std::string_view name) {
  std::string shown = MessageText(name.substr(0, kQuotedNameLimit));
  return "\"" + shown + "\"" + (name.size() > kQuotedNameLimit ? "..." : "");
}

}  // namespace net
