// `zarubatosu --serve` with the server's limits raised for the load benchmark: rooms on the
// server at once, and seats and rooms from one address (every bot connects from 127.0.0.1),
// and connections in all to match.
// With --io-threads N, the server's network I/O runs on N threads instead of its default.
// Usage: net_bench_server --room-limit N --address-limit N [--io-threads N] --serve
//        --listen 127.0.0.1:PORT ...
#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "program/options.h"
#include "program/serve.h"
#include "server/server.h"

namespace {

bool Number(std::string_view text, int& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  int rooms = 0, per_address = 0, io_threads = 0;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if ((name == "--room-limit" || name == "--address-limit" || name == "--io-threads") &&
        i + 1 < argc) {
      int& value = name == "--room-limit"      ? rooms
                   : name == "--address-limit" ? per_address
                                               : io_threads;
      if (!Number(argv[++i], value)) {
        std::cerr << "net_bench_server: " << name << " needs a whole number from 1\n";
        return 2;
      }
      continue;
    }
    rest.emplace_back(name);
  }
  const OptionParse parsed = ParseOptions(rest);
  if (!parsed.error.empty() || !parsed.options.serve || rooms == 0 || per_address == 0) {
    std::cerr << "usage: net_bench_server --room-limit N --address-limit N [--io-threads N] "
                 "--serve [the server's options]"
              << (parsed.error.empty() ? "" : ": " + parsed.error) << "\n";
    return 2;
  }
  server::Settings settings = ServerSettings(parsed.options, "/proc/self/exe", std::cerr);
  settings.limits.rooms = rooms;
  settings.limits.seats_per_address = per_address;
  // Every bench client comes from loopback: one address makes every room.
  settings.limits.rooms_per_address = rooms;
  settings.limits.rooms_per_address_a_minute = rooms * 100;
  settings.limits.connections = std::max(settings.limits.connections, per_address);
  if (io_threads > 0) settings.io_threads = io_threads;
  return server::Serve(settings, ServerRunner(parsed.options, std::cerr), std::cout, std::cerr);
}
