// The --simulate command: the options turned into a simulation's settings, the run, and its
// summary printed.
#pragma once

#include <ostream>

#include "program/options.h"

// --simulate: runs the games the options ask for and prints the summary on `out` (with
// --signature only the signature, as 16 hex digits); 1 with the report on `err` when a game
// failed.
int RunSimulation(const Options& options, std::ostream& out, std::ostream& err);
