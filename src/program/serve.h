// `--serve`: the options handed to the server, whose rooms run their games as the program runs
// its own (RunProgram).
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "program/options.h"
#include "server/server.h"
#include "server/settings.h"

// The server's settings for `options`; a line on `err` when the browser build is not found.
// `program_path` is where this program was started from, beside whose build the browser build
// is looked for.
server::Settings ServerSettings(const Options& options, const std::string& program_path,
                                std::ostream& err);
// The options a room's game runs with: the server's, and where the room's computers search,
// every seat searching while it is a computer's (a person's seat only while the computer stands
// in for it).
Options RoomOptions(const Options& options, net::Computers computers);
// Every room's game run as the program runs its own, on the room's backend.
server::GameRunner ServerRunner(const Options& options, std::ostream& err);

// --host: the server of `options` started in this process (on 127.0.0.1:8080 unless --listen
// says), its page's address told on `out`, and in `root` the server's root for the host's
// window to make its room at; null with a line on `err` when it cannot start.
std::unique_ptr<server::Server> StartHostServer(const Options& options,
                                                const std::string& program_path, std::string& root,
                                                std::ostream& out, std::ostream& err);

// Serves until SIGINT or SIGTERM; the exit status.
int RunServer(const Options& options, const std::string& program_path, std::ostream& out,
              std::ostream& err);
