// The start-up and the setup questions: title, seeding, handlers, then one function per
// question, each drawing its buttons, waiting for clicks and testing them in a fixed order.
#pragma once

#include <cstdint>
#include <optional>

struct Game;

// The whole setup from the title to the drawn temperaments. `seed` replaces the seconds of
// the clock when given.
void Setup(Game& g, std::optional<std::int64_t> seed);

// Title, seeding, tables, then the handlers.
void StartUp(Game& g, std::int64_t seed);
// The click handler and the (inactive) function-key handlers.
void InstallHandlers(Game& g);
// The seconds field (0-59) of the current local clock time.
int ClockSeconds();

// Each question leaves its answer in the game state.
void AskPlayerCount(Game& g);
void AskControls(Game& g);
void AskTemperamentLevel(Game& g);
enum class OpenModeAnswer { kDone, kStartingPoints };
OpenModeAnswer AskOpenMode(Game& g);
void AskStartingPoints(Game& g);
void AskMessageTime(Game& g);

// Erases every temperament button except the chosen one and blanks text rows 10 to 15.
void ClearTemperamentQuestion(Game& g);
// The open-mode question with its hidden detour through the starting points, which leads back
// to it; skipped (open mode on) when no person plays.
void AskOpenModeAndPoints(Game& g);
// The temperament a seat draws at `temperament_level` with r uniform in [0, 30).
int TemperamentFor(int temperament_level, double r);
// Draws each seat's Temperament from TemperamentLevel.
void DrawTemperaments(Game& g);
