// `--serve`: the options handed to the server, whose rooms run their games as the program runs
// its own (RunProgram).
#pragma once

#include <ostream>
#include <string>

#include "program/options.h"

// Serves until SIGINT or SIGTERM; the exit status. `program_path` is where this program was
// started from, beside whose build the browser build is looked for.
int RunServer(const Options& options, const std::string& program_path, std::ostream& out,
              std::ostream& err);
