// One 64-bit value over the whole course of a game, so that two builds can show in one line
// that a seed plays the same game: the order of every operation, every sinking with its
// cause, every chance attack with its outcome, and the whole state after every turn and at
// the end of every battle. The arithmetic is fixed-width and the order of fields is that of
// VisitFields, so the value is the same under every compiler and optimisation.
#pragma once

#include <cstdint>

#include "game/observer.h"

// The signature of nothing, and where a fold of several begins.
inline constexpr std::uint64_t kSignatureStart = 0xcbf29ce484222325u;

class SignatureWatch : public GameObserver {
 public:
  void AfterOperation(const GameState& state, Operation operation) override;
  void OnSinking(const GameState& state, int ship, SinkCause cause) override;
  void OnAttack(const GameState& state, Attack attack, bool hit) override;
  std::uint64_t Value() const { return hash_; }

 private:
  void Mix(std::uint64_t value);
  void MixState(const GameState& state);

  std::uint64_t hash_ = kSignatureStart;
};

// The signatures of games in their order, folded into one.
std::uint64_t CombineSignatures(std::uint64_t so_far, std::uint64_t next);
