/*
 * Turns the command line's options into a running game server, either run to its end with its exit
 * status returned, or started and handed back to a caller that goes on beside it. Both ways build
 * the same settings and the same runner, which the server is given to play a room's game through
 * RunProgram. Files named by options are checked ahead of the settings only on the way that runs
 * to the end.
 */
#include "program/serve.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "common/message_text.h"
#include "display/backend.h"
#include "program/program.h"
#include "server/server.h"
#include "server/web_files.h"

server::Settings ServerSettings(const Options& options, const std::string& program_path,
                                std::ostream& err) {
  server::Settings settings;
  // The port counts only together with an address; without one both keep the defaults of
  // server::Settings.
  if (!options.listen_address.empty()) {
    settings.address = options.listen_address;
    settings.port = options.listen_port;
  }
  settings.state_dir = options.state_dir;
  // A negative value means not given, so 0 is passed on as a real setting. The product is taken in
  // 64 bits: 3000000 seconds are 3000000000 ms, more than a 32-bit int holds.
  if (options.grace >= 0) settings.grace_ms = std::int64_t{1000} * options.grace;
  if (options.room_idle >= 0) settings.room_idle_ms = std::int64_t{1000} * options.room_idle;
  settings.web_root =
      options.web_root.empty() ? server::DefaultWebRoot(program_path) : options.web_root;
  if (settings.web_root.empty()) {
    err << "zarubatosu: the browser build is not beside this program (scripts/web --build-only "
           "builds it; --web-root names its folder): the page is not served\n";
  }
  settings.tls_cert = options.tls_cert;
  settings.tls_key = options.tls_key;
  settings.allowed_origins = options.allow_origins;
  if (options.max_connections >= 0) settings.limits.connections = options.max_connections;
  if (options.rooms_per_address >= 0) settings.limits.rooms_per_address = options.rooms_per_address;
  return settings;
}

Options RoomOptions(const Options& options, net::Computers computers) {
  Options room = options;
  // RunProgram makes searching players only for a list that is not empty; for other kinds of
  // computers the seats given in the options stay.
  if (computers == net::Computers::kSearching) room.search_seats = {1, 2, 3, 4, 5, 6, 7, 8};
  return room;
}

server::GameRunner ServerRunner(const Options& options, std::ostream& err) {
  // The runner holds its own copy of the options, but `err` by reference, so that stream must
  // outlive the runner and the server that keeps it.
  return [options, &err](display::Backend& backend, net::Computers computers,
                         const server::GameBody& body) {
    return RunProgram(backend, RoomOptions(options, computers), nullptr, err, body);
  };
}

namespace {

// A file the server is to read at its start, named in the message when it cannot be: the TLS
// library's own error names neither the file nor the reason.
bool Readable(const std::string& path, const char* what, std::ostream& err) {
  std::ifstream file(path, std::ios::binary);
  if (file) return true;
  err << "zarubatosu: cannot read the " << what << " " << MessageText(path) << ": "
      << std::strerror(errno) << "\n";
  return false;
}

// What the options name must be there before the server starts: a web root that is no folder
// would serve nothing but 404s.
bool ServedFilesThere(const Options& options, std::ostream& err) {
  std::error_code error;
  // With the error code the check does not throw: a path that cannot be looked up counts as no
  // folder.
  if (!options.web_root.empty() && !std::filesystem::is_directory(options.web_root, error)) {
    err << "zarubatosu: --web-root " << MessageText(options.web_root)
        << " is not a folder: name the folder of the browser build\n";
    return false;
  }
  if (!options.tls_cert.empty() && !Readable(options.tls_cert, "certificate", err)) return false;
  return options.tls_key.empty() || Readable(options.tls_key, "key", err);
}

}  // namespace

// Returns null, with the reason on `err`, when the server cannot start; `root` is then left
// untouched. The port is asked of the server only after Start, for both the printed addresses and
// `root`.
std::unique_ptr<server::Server> StartHostServer(const Options& options,
                                                const std::string& program_path, std::string& root,
                                                std::ostream& out, std::ostream& err) {
  server::Settings settings = ServerSettings(options, program_path, err);
  auto started = std::make_unique<server::Server>(settings, ServerRunner(options, err), err);
  std::string error;
  if (!started->Start(error)) {
    err << "zarubatosu: " << error << "\n";
    return nullptr;
  }
  server::TellPageAddresses(settings, started->Port(), out);
  // On a wildcard address the host's window comes in by loopback.
  server::Settings own = settings;
  if (own.address == "0.0.0.0") own.address = "127.0.0.1";
  if (own.address == "::") own.address = "::1";
  root = server::PageAddress(own, started->Port());
  return started;
}

int RunServer(const Options& options, const std::string& program_path, std::ostream& out,
              std::ostream& err) {
  // Checked first, so that a wrong path ends as a usage error before any server is made.
  if (!ServedFilesThere(options, err)) return kUsageStatus;
  return server::Serve(ServerSettings(options, program_path, err), ServerRunner(options, err), out,
                       err);
}
