// The battle log's own words, and the pattern of every kind of its lines, in each language, in
// one table: with the board's catalogue (board/texts.h), which gives the names of ships and
// cards and the words the board itself shows, the one place where the log's language lives.
// A pattern's {names} are filled by the log with the seat numbers, names and words, each in
// its own colour; the rest of a pattern is written as it stands. Every line of a seat's doing
// starts with that seat's number.
#pragma once

#include <string_view>

#include "game/language.h"

enum class LogPattern {
  kBattleStart,
  kBattleEnd,
  kPoints,            // {list}: kSeatPoints of some seats, one blank between
  kSeatPoints,        // {seat} {points}
  kVictory,           // {seat} {victory}: the board's word
  kTurn,              // the turn of {seat} begins
  kPlay,              // {by} plays {card} on its own fleet
  kPlayAtSeat,        // {by} plays {card} at seat {at}
  kPlayMines,         // {by} lays {card} under seat {at}: each of its ships loses {mines}
  kSweep,             // {by} sweeps with {card}: each of its ships gets {mines} back
  kLaunch,            // {by} launches {card}, which strikes at {by}'s next turn start
  kPlayAtShip,        // {by} plays {card} at ship {ship} of seat {at}
  kPlayAtShipResult,  // the same, and what it did: {result}
  // {by} fires {card} at the torpedo squadron of {at}: {strength} left. The squadron is the
  // log's own word, not a card's name: no card of a hand is named by it.
  kPlayAtSquadron,
  kSquadronWipedOut,   // the same, and the squadron is gone
  kPlayForShip,        // {by} plays {card} for its own {ship} (a repair, a reinforcement)
  kRepairNothing,      // {by} plays {card}, a repair, with no ship damaged
  kThrowAway,          // {by} throws a card away (never named: it was hidden)
  kNothing,            // {by}'s turn does nothing
  kSquadronStrike,     // the torpedo squadron of {by} strikes at {at}: {strike}, the board's
  kSinking,            // {by} sinks {ship} of {at}, {sunk} in the board's word, and gains {points}
  kSinkingUncredited,  // {ship} of {at} is sunk, and nobody gains anything
  kFleetLost,          // {seat} ends the battle without ships: {change} points
  kSoleSurvivor,       // {seat} ends the battle as the only one with ships: {change} points
  kSearchingSeats,     // {list}: the seats the searching player takes, one blank between
};

// The words the board has none for.
enum class LogWord {
  kMiss,
  // The lines beside the board on how the game's save goes (log/save_fault_lines.h), each
  // within display::kSideTextCells.
  kCannotSave,        // followed by the system's reason
  kGoesOnUnsaved,     // what that means for the game
  kSavedNotDurable,   // followed by the system's reason
  kCrashCouldLoseIt,  // what that means for the save
  kSavingWorksAgain,
};

std::string_view PatternText(Language language, LogPattern pattern);
std::string_view WordText(Language language, LogWord word);
