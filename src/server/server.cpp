#include "server/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/error.hpp>
#include <csignal>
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
  impl.state.Stop();
  if (impl.listener) impl.listener->Close();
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

std::string PageAddress(const Settings& settings, int port) {
  return std::string(settings.tls_cert.empty() ? "http://" : "https://") +
         HostText(settings.address) + ":" + std::to_string(port) + "/";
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
  out << "zarubatosu: serving at " << PageAddress(settings, server.Port()) << " (Ctrl+C stops it)"
      << std::endl;
  int signal = 0;
  sigwait(&stop_signals, &signal);
  server.Stop();
  return 0;
}

}  // namespace server
