// The start-up and the setup questions: title, seeding, handlers, then one function per
// question, each drawing its buttons, waiting for clicks and testing them in a fixed order.
#pragma once

#include <cstdint>
#include <optional>

struct Game;

// The whole setup from the title to the drawn temperaments, seeded with `seed`, or without it
// with a FreshSeed.
void Setup(Game& g, std::optional<std::int64_t> seed);

// Title, seeding (the seed kept in the state's Seed), tables, then the handlers.
void StartUp(Game& g, std::int64_t seed);
// "ザ ル バ ト ス", "for WINDOWS 95" and "Ver. 3.0".
void DrawTitle(Game& g);
// Before the setup, when an unfinished game is saved: "前回のゲームを続けますか ?" under the
// title with a large YES and NO, where the setup's first question will stand. True for YES;
// NO erases the question and its buttons for the setup. The handlers are installed first.
bool AskToGoOn(Game& g);
// The click handler and the (inactive) function-key handlers.
void InstallHandlers(Game& g);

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
