// The browser build's files over HTTP, who may open a WebSocket, and the log of the sessions'
// faults.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <fstream>
#include <sstream>

#include "server/server_fixture.h"
#include "server/session_log.h"
#include "server/web_files.h"

namespace {

// The member dir is built before the constructor's body runs, so the folder exists when the files
// are written. Each stream is a temporary that closes at the end of its statement, so the contents
// are on disk before a test starts its server.
struct WebRoot {
  WebRoot() {
    std::ofstream(dir.path / "zarubatosu.html") << "<html>page</html>";
    std::ofstream(dir.path / "zarubatosu.js") << "var game;";
    std::ofstream(dir.path / "zarubatosu.wasm") << "\0asm";
    // Beside the page but not one of its files: never served.
    std::ofstream(dir.path / "secret.txt") << "secret";
  }
  TempDir dir;
};

TEST(ServerHttp, ServesThePagesFilesAndNothingElse) {
  WebRoot root;
  server::Settings settings = TestSettings();
  // This has to come before the server is built, because ServerUnderTest takes its settings by
  // value and starts in its constructor. As root is declared first, the folder also outlives the
  // server.
  settings.web_root = root.dir.path.string();
  ServerUnderTest server(settings);
  struct Case {
    std::string target;
    int status;
    std::string type;
    std::string body;
  };
  // secret.txt lies in the web root itself, so its 404 shows that being in the folder is not
  // enough. The other refused targets reach for it by a parent step, plain or percent-encoded, or
  // name a real file after a doubled slash. A query such as ?lang=en does not change which file is
  // found.
  const Case cases[] = {
      {"/", 200, "text/html; charset=utf-8", "<html>page</html>"},
      {"/?lang=en", 200, "text/html; charset=utf-8", "<html>page</html>"},
      {"/zarubatosu.html", 200, "text/html; charset=utf-8", "<html>page</html>"},
      {"/zarubatosu.js", 200, "text/javascript; charset=utf-8", "var game;"},
      {"/zarubatosu.wasm", 200, "application/wasm", ""},
      {"/secret.txt", 404, "", ""},
      {"/../secret.txt", 404, "", ""},
      {"/%2e%2e/secret.txt", 404, "", ""},
      {"//zarubatosu.js", 404, "", ""},
      {"/ws", 404, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const HttpAnswer answer = HttpGet(server.Port(), c.target);
    EXPECT_EQ(answer.status, c.status);
    if (c.status != 200) continue;
    EXPECT_EQ(answer.content_type, c.type);
    // An empty expected body means that the body is not compared, as in the wasm row.
    if (!c.body.empty()) {
      EXPECT_EQ(answer.body, c.body);
    }
  }
  // GET answers 200 for this same target, so the 405 comes from the method alone.
  EXPECT_EQ(HttpGet(server.Port(), "/", "POST").status, 405);
  EXPECT_EQ(HttpGet(server.Port(), "/", "DELETE").status, 405);
  const HttpAnswer head = HttpGet(server.Port(), "/zarubatosu.js", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
}

// A header of an answer, "" when it has none.
std::string HeaderOf(const server::WebAnswer& answer, const std::string& name) {
  for (const auto& [key, value] : answer.headers) {
    if (key == name) return value;
  }
  return "";
}

// The build's compressed copies go to a browser that accepts them, a copy older than its file
// never does, and each answer's tag brings a 304 without the body when sent back.
TEST(ServerHttp, CompressedCopiesAndEntityTags) {
  WebRoot root;
  std::ofstream(root.dir.path / "zarubatosu.js.br") << "brotli";
  std::ofstream(root.dir.path / "zarubatosu.js.gz") << "gzip";
  std::ofstream(root.dir.path / "zarubatosu.wasm.gz") << "stale";
  // The page was built again after its copy was made.
  std::ofstream(root.dir.path / "zarubatosu.html.br") << "old page";
  std::filesystem::last_write_time(
      root.dir.path / "zarubatosu.html.br",
      std::filesystem::last_write_time(root.dir.path / "zarubatosu.html") - std::chrono::hours(1));
  std::filesystem::last_write_time(
      root.dir.path / "zarubatosu.wasm.gz",
      std::filesystem::last_write_time(root.dir.path / "zarubatosu.wasm") - std::chrono::hours(1));
  struct Case {
    std::string target, accept, body, coding;
  };
  const Case cases[] = {
      {"/zarubatosu.js", "gzip, deflate, br", "brotli", "br"},
      {"/zarubatosu.js", "gzip", "gzip", "gzip"},
      {"/zarubatosu.js", "br;q=0, gzip;q=0.5", "gzip", "gzip"},
      {"/zarubatosu.js", "*", "brotli", "br"},
      {"/zarubatosu.js", "*;q=0", "var game;", ""},
      {"/zarubatosu.js", "BR;q=1.0", "brotli", "br"},
      {"/zarubatosu.js", "br;q=0.000, gzip;q=0", "var game;", ""},
      {"/zarubatosu.js", "", "var game;", ""},
      {"/zarubatosu.html", "br, gzip", "<html>page</html>", ""},
      {"/zarubatosu.wasm", "gzip", std::string("\0asm", 0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " accepting " + c.accept);
    const server::WebAnswer first =
        server::AnswerWebFile(root.dir.path.string(), c.target, c.accept, "", 1 << 20);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, c.body);
    EXPECT_EQ(HeaderOf(first, "Content-Encoding"), c.coding);
    EXPECT_EQ(HeaderOf(first, "Vary"), "Accept-Encoding");
    EXPECT_EQ(HeaderOf(first, "Cache-Control"), "no-cache");
    const std::string tag = HeaderOf(first, "ETag");
    ASSERT_GE(tag.size(), 3u);
    const server::WebAnswer again = server::AnswerWebFile(root.dir.path.string(), c.target,
                                                          c.accept, "\"x\", W/" + tag, 1 << 20);
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(HeaderOf(again, "ETag"), tag);
  }
  // Another coding is another representation, with a tag of its own.
  const auto tag_for = [&](const char* accept) {
    return HeaderOf(
        server::AnswerWebFile(root.dir.path.string(), "/zarubatosu.js", accept, "", 1 << 20),
        "ETag");
  };
  EXPECT_NE(tag_for("br"), tag_for("gzip"));
  EXPECT_NE(tag_for("br"), tag_for(""));
  EXPECT_EQ(
      server::AnswerWebFile(root.dir.path.string(), "/zarubatosu.js", "br", "\"other\"", 1 << 20)
          .status,
      200);
  // The page's own references carry the build's version and may be kept.
  EXPECT_EQ(HeaderOf(server::AnswerWebFile(root.dir.path.string(), "/zarubatosu.js?v=1a2b", "", "",
                                           1 << 20),
                     "Cache-Control"),
            "public, max-age=31536000, immutable");
  EXPECT_EQ(HeaderOf(server::AnswerWebFile(root.dir.path.string(), "/zarubatosu.html?v=", "", "",
                                           1 << 20),
                     "Cache-Control"),
            "no-cache");
  EXPECT_EQ(server::AnswerWebFile(root.dir.path.string(), "/secret.txt", "br", "*", 1 << 20).status,
            404);
  EXPECT_EQ(server::AnswerWebFile("", "/", "br", "", 1 << 20).status, 404);
}

TEST(ServerHttp, WithoutTheBrowserBuildThePageIsMissingAndSaysWhy) {
  ServerUnderTest server(TestSettings());
  const HttpAnswer answer = HttpGet(server.Port(), "/");
  EXPECT_EQ(answer.status, 404);
  EXPECT_NE(answer.body.find("scripts/web"), std::string::npos);
}

TEST(ServerHttp, TheWebRootBesideTheProgramIsTheOneScriptsWebBuilds) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "build/test/src/program");
  std::filesystem::create_directories(dir.path / "build/web");
  std::ofstream(dir.path / "build/test/src/program/zarubatosu") << "";
  const std::string program = (dir.path / "build/test/src/program/zarubatosu").string();
  // The folder build/web exists by now, yet without the page in it the answer is empty. Only the
  // page written next makes it a web root.
  EXPECT_EQ(server::DefaultWebRoot(program), "");
  std::ofstream(dir.path / "build/web/zarubatosu.html") << "";
  // The comparison is of strings, so the expected path is made canonical too: the temporary folder
  // may be reached through a symbolic link.
  EXPECT_EQ(server::DefaultWebRoot(program),
            std::filesystem::canonical(dir.path / "build/web").string());
}

TEST(ServerHttp, ABrowserPageOfAnotherOriginCannotConnect) {
  server::Settings settings = TestSettings();
  settings.allowed_origins = {"https://friends.example", "http://School.Example:8000"};
  ServerUnderTest server(settings);
  const std::string port = std::to_string(server.Port());
  const std::string own = "http://127.0.0.1:" + port;
  struct Case {
    std::string origin;
    std::string host;  // the Host header; "" the server's address
    bool connects;
  };
  const Case cases[] = {
      {"", "", true},  // no browser
      {own, "", true},
      {"http://localhost:" + port, "localhost:" + port, true},
      // Scheme and host are compared in any case, as origins are.
      {"HTTP://LocalHost:" + port, "", true},
      {"http://[::1]:" + port, "[::1]:" + port, true},
      {"https://friends.example", "", true},
      {"HTTPS://FRIENDS.example", "", true},
      // Every --allow-origin counts, not only the last.
      {"http://school.example:8000", "", true},
      {"http://school.example", "", false},
      {"http://evil.example", "", false},
      // A page of another site whose name resolves to this server (DNS rebinding) sends its
      // own name as both Origin and Host.
      {"http://evil.example:" + port, "evil.example:" + port, false},
      {own + ".evil.example", "", false},
      {"https://127.0.0.1:" + port, "", false},
      {"http://127.0.0.1:1", "", false},
      {"null", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin + " from " + c.host);
    TestClient client;
    EXPECT_EQ(client.Connect(server.Port(), c.origin, false, c.host), c.connects);
  }
}

// Sends `bytes` on a connection of its own, and nothing more, and reads until the server closes
// it.
void SendRaw(int port, const std::string& bytes) {
  namespace asio = boost::asio;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, error);
  ASSERT_FALSE(error) << error.message();
  asio::write(socket, asio::buffer(bytes), error);
  socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
  std::string answer;
  asio::read(socket, asio::dynamic_buffer(answer), error);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST(ServerHttp, ABrokenRequestIsLoggedAndAFloodOfThemOnlyUpToItsBudget) {
  std::ostringstream log;
  {
    server::Server server(TestSettings(), RunnerWith(Options{}), log);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    for (int k = 0; k < server::SessionLog::kLinesAMinute + 10; ++k)
      SendRaw(server.Port(), "\x01\x02 / HTTP/1.1\r\n\r\n");
    // A client that connects and goes is an ordinary end: nothing is logged of it.
    SendRaw(server.Port(), "");
    server.Stop();
  }
  const std::vector<std::string> lines = LinesOf(log.str());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(server::SessionLog::kLinesAMinute) + 1)
      << log.str();
  for (std::size_t k = 0; k + 1 < lines.size(); ++k)
    EXPECT_EQ(lines[k].rfind("zarubatosu: an HTTP request could not be read (127.0.0.1): ", 0), 0u)
        << lines[k];
  EXPECT_EQ(lines.back(), "zarubatosu: more session errors this minute are not logged");
}

}  // namespace
