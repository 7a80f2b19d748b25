// Every word of the battle log and the pattern of every kind of its lines, in one table: the
// one place where the log's language lives. A pattern's {names} are filled by the log with the
// seat numbers, ship and card names and the words below, each in its own colour; the rest of
// a pattern is written as it stands.
#pragma once

#include <string_view>

enum class LogPattern {
  kBattleStart,
  kBattleEnd,
  kPoints,             // {list}: kSeatPoints of some seats, one blank between
  kSeatPoints,         // {seat} {points}
  kVictory,            // {seat}
  kPlay,               // {by} plays {card} on its own fleet
  kPlayAtSeat,         // {by} plays {card} at seat {at}
  kPlayAtShip,         // {by} plays {card} at ship {ship} of seat {at}
  kPlayAtShipResult,   // the same, and what it did: {result}
  kPlayAtSquadron,     // {by} fires {card} at the torpedo squadron of {at}: {strength} left
  kPlayForShip,        // {by} plays {card} for its own {ship} (a repair, a reinforcement)
  kSquadronStrike,     // the torpedo squadron of {by} strikes at {at}
  kSinking,            // {ship} of {at} is sunk: {sunk}, and {by} gains {points}
  kSinkingUncredited,  // {ship} of {at} is sunk, and nobody gains anything
};

enum class LogWord {
  kSunk,
  kHit,
  kMiss,
  kLightDamage,
  kMediumDamage,
  kHeavyDamage,
  kAirRaid,
  kKamikaze,
};

std::string_view PatternText(LogPattern pattern);
std::string_view WordText(LogWord word);
