// How a turn ends. Every turn ends in exactly one close, made by the turn frame; the person's
// part of the turn and the computer's turn return the entry to close by.
#pragma once

enum class CloseEntry {
  kCard,   // PlayCard was played or thrown away: it is put away
  kScore,  // nothing to put away (an air attack, a forced card already put away)
  kQuiet,  // a player without ships sat the turn out
};
