// What the course of a game tells whoever keeps it across runs (a save file, the page's
// storage): the keeper only reads the game, so a game plays the same with or without one.
#pragma once

#include <cstdint>
#include <optional>

#include "game/keeper_faults.h"

struct Game;

class GameKeeper {
 public:
  virtual ~GameKeeper() = default;
  // A game under new conditions has begun (or has been loaded); the setup after it takes
  // `next_setup_seed` (none: a FreshSeed).
  virtual void NextSetupSeed(std::optional<std::int64_t> next_setup_seed) = 0;
  // A turn is about to be played: CurrentPlayer and TurnIndex are set, nothing of it has run.
  virtual void AtTurnStart(const Game& g) = 0;
  // "REPLAY ?" has been answered: the game that was kept is over.
  virtual void AtGameEnd() = 0;
  // Who hears how keeping the game goes from now on, as KeeperFaultTeller tells it (null:
  // nobody). A keeper that cannot fail tells nothing.
  virtual void TellFaultsTo(KeeperFaultListener* /*listener*/) {}
};
