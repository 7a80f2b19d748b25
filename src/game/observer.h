// What happens in a game, told to whoever watches it: the invariant check of the soak, the
// statistics of a simulation, the determinism signature and the battle log. The game never
// depends on what a watcher does, and with no watcher each note is one test of a null pointer.
#pragma once

#include <vector>

#include "game/game.h"

enum class Operation {
  kDealShip,
  kDrawCard,
  kFireGun,
  kTorpedoBoatAttack,
  kSubmarineAttack,
  kLayMines,
  kSweepMines,
  kLaySmoke,
  kLaunchSquadron,
  kReinforce,
  kRepairShip,
  kInduceExplosion,
  kSquadronStrike,
  kAirAttack,
  kAirRaid,
  kDiscard,
  kWait,
  kTurn,
  kBattleStart,
  kBattleEnd,
  kVictory,
};
const char* OperationName(Operation operation);

// Why a ship went down.
enum class SinkCause {
  kGunfire,
  kMinesLaid,       // on mines just laid under its fleet
  kMinesOnArrival,  // dealt into mined waters
  kTorpedoBoat,
  kSubmarine,
  kExplosion,
  kAirRaid,
  kKamikaze,
  kSquadronStrike,
};
inline constexpr int kSinkCauseCount = 9;
const char* SinkCauseName(SinkCause cause);

// The attacks that hit by chance, each with its nominal rate.
enum class Attack { kTorpedoBoat, kSubmarine, kAirRaid, kKamikaze };
inline constexpr int kAttackCount = 4;
const char* AttackName(Attack attack);

class GameObserver {
 public:
  virtual ~GameObserver() = default;
  // After every operation has changed the state and drawn it; kWait before each wait.
  virtual void AfterOperation(const GameState& state, Operation operation) = 0;
  // When a ship sinks, before the state records it (a ship dealt into mines, which was never
  // counted in its fleet, has been taken out of it already).
  virtual void OnSinking(const GameState&, int /*ship*/, SinkCause) {}
  // When an attack that hits by chance has drawn its chance, before a hit sinks anything.
  virtual void OnAttack(const GameState&, Attack, bool /*hit*/) {}
  // When a ship has been dealt to CurrentPlayer, its Value set, before mines may sink it.
  virtual void OnShipDealt(const GameState&, int /*ship*/) {}
  // When a repair has given a ship back its largest hit.
  virtual void OnRepair(const GameState&, int /*ship*/) {}
  // When a turn of CurrentPlayer begins, once the battle is known to go on.
  virtual void OnTurnStart(const GameState&) {}
  // When a battle's end has changed a seat's points for its fleet: -10 for a seat without
  // ships, +10 for the sole survivor.
  virtual void OnBattleScore(const GameState&, int /*seat*/, int /*change*/) {}
  // When the players have chosen to play again, before the next game's first screen.
  virtual void OnReplay(const GameState&) {}
};

inline void NoteOperation(const Game& g, Operation operation) {
  if (g.observer != nullptr) g.observer->AfterOperation(g.state, operation);
}
inline void NoteSinking(const Game& g, int ship, SinkCause cause) {
  if (g.observer != nullptr) g.observer->OnSinking(g.state, ship, cause);
}
inline void NoteAttack(const Game& g, Attack attack, bool hit) {
  if (g.observer != nullptr) g.observer->OnAttack(g.state, attack, hit);
}
inline void NoteShipDealt(const Game& g, int ship) {
  if (g.observer != nullptr) g.observer->OnShipDealt(g.state, ship);
}
inline void NoteRepair(const Game& g, int ship) {
  if (g.observer != nullptr) g.observer->OnRepair(g.state, ship);
}
inline void NoteTurnStart(const Game& g) {
  if (g.observer != nullptr) g.observer->OnTurnStart(g.state);
}
inline void NoteBattleScore(const Game& g, int seat, int change) {
  if (g.observer != nullptr) g.observer->OnBattleScore(g.state, seat, change);
}
inline void NoteReplay(const Game& g) {
  if (g.observer != nullptr) g.observer->OnReplay(g.state);
}

// Tells each of several watchers, in order.
class ObserverList : public GameObserver {
 public:
  void Add(GameObserver& observer) { observers_.push_back(&observer); }
  void AfterOperation(const GameState& state, Operation operation) override {
    for (GameObserver* observer : observers_)
      observer->AfterOperation(state, operation);
  }
  void OnSinking(const GameState& state, int ship, SinkCause cause) override {
    for (GameObserver* observer : observers_)
      observer->OnSinking(state, ship, cause);
  }
  void OnAttack(const GameState& state, Attack attack, bool hit) override {
    for (GameObserver* observer : observers_)
      observer->OnAttack(state, attack, hit);
  }
  void OnShipDealt(const GameState& state, int ship) override {
    for (GameObserver* observer : observers_)
      observer->OnShipDealt(state, ship);
  }
  void OnRepair(const GameState& state, int ship) override {
    for (GameObserver* observer : observers_)
      observer->OnRepair(state, ship);
  }
  void OnTurnStart(const GameState& state) override {
    for (GameObserver* observer : observers_)
      observer->OnTurnStart(state);
  }
  void OnBattleScore(const GameState& state, int seat, int change) override {
    for (GameObserver* observer : observers_)
      observer->OnBattleScore(state, seat, change);
  }
  void OnReplay(const GameState& state) override {
    for (GameObserver* observer : observers_)
      observer->OnReplay(state);
  }

 private:
  std::vector<GameObserver*> observers_;
};
