#include "server/server.h"

#include <sys/resource.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/error.hpp>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>

#include "common/message_text.h"
#include "server/listener.h"
#include "server/room.h"
#include "server/server_state.h"

namespace server {

namespace asio = boost::asio;
namespace ssl = asio::ssl;

// The server's parts in the order they go: the listener first, then the I/O context, whose
// handlers still hold sessions that give their slots back to the state and use the TLS
// context, then those.
struct Server::Impl {
  Impl(Settings settings, GameRunner runner, std::ostream& log)
      : state(std::move(settings), std::move(runner), log) {}

  ServerState state;
  std::optional<ssl::context> tls;
  std::vector<std::thread> threads;
  asio::io_context io;
  std::optional<Listener> listener;
};

Server::Server(Settings settings, GameRunner runner, std::ostream& log)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(runner), log)) {}

Server::~Server() {
  Stop();
}

namespace {

// How long a stopping server waits for its WebSocket clients to take the close it sends.
constexpr auto kStopPatience = std::chrono::seconds(2);

// Raises the process's soft limit of open files to its hard limit, so that the connections the
// server takes are not cut short by a low default; the soft limit now in force.
std::uint64_t RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return RLIM_INFINITY;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur;
}

// The certificate and key of --tls-cert and --tls-key; false with a one-line `error`.
bool LoadCertificate(const Settings& settings, ssl::context& tls, std::string& error) {
  tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                  ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  boost::beast::error_code fault;
  tls.use_certificate_chain_file(settings.tls_cert, fault);
  if (fault) {
    error = "cannot use the certificate " + MessageText(settings.tls_cert) +
            " (a PEM file that can be read): " + fault.message();
    return false;
  }
  tls.use_private_key_file(settings.tls_key, ssl::context::pem, fault);
  if (fault) {
    error = "cannot use the private key " + MessageText(settings.tls_key) +
            " (the PEM key of the certificate): " + fault.message();
    return false;
  }
  return true;
}

}  // namespace

bool Server::Start(std::string& error) {
  Impl& impl = *impl_;
  const Settings& settings = impl.state.settings();
  if (!impl.state.ClaimStateDir(error)) return false;
  impl.state.FitConnectionsTo(RaiseFileLimit());
  if (!settings.tls_cert.empty()) {
    impl.tls.emplace(ssl::context::tls_server);
    if (!LoadCertificate(settings, *impl.tls, error)) return false;
  }
  impl.listener.emplace(impl.state, impl.io, impl.tls ? &*impl.tls : nullptr);
  if (!impl.listener->Open(error)) return false;
  impl.state.SetPort(impl.listener->Port());
  impl.state.BringBackRooms();
  impl.listener->Accept();
  for (int i = 0; i < settings.io_threads; ++i)
    impl.threads.emplace_back([&impl] { impl.io.run(); });
  impl.state.StartReaper();
  return true;
}

int Server::Port() const {
  return impl_->state.Port();
}

void Server::Stop() {
  Impl& impl = *impl_;
  if (impl.listener) impl.listener->Close();
  // Before the rooms stop, while the I/O threads still run the closes.
  if (!impl.threads.empty()) impl.state.CloseSessions(kStopPatience);
  impl.state.Stop();
  impl.io.stop();
  for (std::thread& thread : impl.threads)
    thread.join();
  impl.threads.clear();
}

std::shared_ptr<Room> Server::FindRoom(const std::string& id) const {
  return impl_->state.Find(id);
}

std::vector<std::string> Server::RoomIds() const {
  return impl_->state.RoomIds();
}

void Server::FlushFiles() {
  impl_->state.FlushFiles();
}

std::vector<std::string> PageAddresses(const Settings& settings, int port) {
  std::vector<std::string> hosts = ReachableAddresses(settings.address);
  if (hosts.empty()) hosts.push_back(settings.address);
  std::vector<std::string> pages;
  for (const std::string& host : hosts) {
    pages.push_back(std::string(settings.tls_cert.empty() ? "http://" : "https://") +
                    HostText(host) + ":" + std::to_string(port) + "/");
  }
  return pages;
}

std::string PageAddress(const Settings& settings, int port) {
  return PageAddresses(settings, port).front();
}

void TellPageAddresses(const Settings& settings, int port, std::ostream& out,
                       const std::string& after) {
  const std::vector<std::string> pages = PageAddresses(settings, port);
  out << "zarubatosu: serving at " << pages.front() << after << "\n";
  for (std::size_t k = 1; k < pages.size(); ++k)
    out << "zarubatosu: also at " << pages[k] << "\n";
  out << std::flush;
}

int Serve(const Settings& settings, GameRunner runner, std::ostream& out, std::ostream& err) {
  // The signals that stop the server are taken by this thread alone: every thread started
  // from here on has them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  Server server(settings, std::move(runner), err);
  std::string error;
  if (!server.Start(error)) {
    err << "zarubatosu: " << error << "\n";
    return 1;
  }
  TellPageAddresses(settings, server.Port(), out, " (Ctrl+C stops it)");
  int signal = 0;
  sigwait(&stop_signals, &signal);
  server.Stop();
  return 0;
}

}  // namespace server
