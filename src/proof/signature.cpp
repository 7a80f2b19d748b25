#include "proof/signature.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "game/state_fields.h"

namespace {

// One multiply-xorshift step per value: cheap enough to run over the whole state after every
// turn, and every bit of the value reaches the high half of the hash.
void MixInto(std::uint64_t& hash, std::uint64_t value) {
  hash = (hash ^ value) * 0x9e3779b97f4a7c15u;
  hash ^= hash >> 29;
}

// Walks the state field by field and hands every value to the mixer; the static names are
// the same in every game and are left out.
template <typename MixValue>
struct StateMixer {
  MixValue& mix;

  void operator()(std::string_view, int value) const { mix(static_cast<std::uint32_t>(value)); }
  void operator()(std::string_view, std::string_view) const {}
  void operator()(std::string_view, const std::string& text) const {
    mix(text.size());
    for (const char c : text)
      mix(static_cast<unsigned char>(c));
  }
  template <typename Record>
  void operator()(std::string_view, const Record& record) const {
    VisitFields(record, *this);
  }
  template <typename T, std::size_t N>
  void operator()(std::string_view name, const std::array<T, N>& table) const {
    for (const T& element : table)
      (*this)(name, element);
  }
};

}  // namespace

void SignatureWatch::Mix(std::uint64_t value) {
  MixInto(hash_, value);
}

void SignatureWatch::MixState(const GameState& state) {
  auto mix = [this](std::uint64_t value) { Mix(value); };
  VisitFields(state, StateMixer<decltype(mix)>{mix});
}

void SignatureWatch::AfterOperation(const GameState& state, Operation operation) {
  Mix(static_cast<std::uint64_t>(operation));
  if (operation == Operation::kTurn || operation == Operation::kBattleEnd ||
      operation == Operation::kVictory)
    MixState(state);
}

void SignatureWatch::OnSinking(const GameState&, int ship, SinkCause cause) {
  Mix(static_cast<std::uint64_t>(ship));
  Mix(static_cast<std::uint64_t>(cause));
}

void SignatureWatch::OnAttack(const GameState&, Attack attack, bool hit) {
  Mix(static_cast<std::uint64_t>(attack) * 2 + (hit ? 1 : 0));
}

std::uint64_t CombineSignatures(std::uint64_t so_far, std::uint64_t next) {
  MixInto(so_far, next);
  return so_far;
}
