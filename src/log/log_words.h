// The battle log's own words, and the pattern of every kind of its lines, in each language, in
// one table: with the board's catalogue (board/texts.h), which gives the names of ships and
// cards and the words the board itself shows, the one place where the log's language lives.
// A pattern's {names} are filled by the log with the seat numbers, names and words, each in
// its own colour; the rest of a pattern is written as it stands.
#pragma once

#include <string_view>

#include "game/language.h"

enum class LogPattern {
  kBattleStart,
  kBattleEnd,
  kPoints,             // {list}: kSeatPoints of some seats, one blank between
  kSeatPoints,         // {seat} {points}
  kVictory,            // {seat} {victory}: the board's word
  kPlay,               // {by} plays {card} on its own fleet
  kPlayAtSeat,         // {by} plays {card} at seat {at}
  kPlayAtShip,         // {by} plays {card} at ship {ship} of seat {at}
  kPlayAtShipResult,   // the same, and what it did: {result}
  kPlayAtSquadron,     // {by} fires {card} at the torpedo squadron of {at}: {strength} left
  kPlayForShip,        // {by} plays {card} for its own {ship} (a repair, a reinforcement)
  kSquadronStrike,     // the torpedo squadron of {by} strikes at {at}: {strike}, the board's
  kSinking,            // {ship} of {at} is sunk, {sunk} in the board's word; {by} gains {points}
  kSinkingUncredited,  // {ship} of {at} is sunk, and nobody gains anything
  kSearchingSeats,     // {list}: the seats the searching player takes, one blank between
};

// The words the board has none for.
enum class LogWord {
  kMiss,
};

std::string_view PatternText(Language language, LogPattern pattern);
std::string_view WordText(Language language, LogWord word);
