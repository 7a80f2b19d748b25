// What `--serve` needs on disk is there before the server starts, or the run says which file
// it misses and stops with a usage error, having served nothing.
#include "program/serve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// One faulty set of paths with the whole error text that it must bring.
struct ServeCase {
  const char* what;
  std::string web_root, tls_cert, tls_key;
  std::string message;
};

TEST(Serve, AMissingWebRootOrCertificateOrKeyIsNamedAndRefused) {
  const std::string here = testing::TempDir();
  const std::string missing = here + "no-such-file.pem";
  const std::string certificate = here + "certificate.pem";
  // The temporary stream closes at the end of this statement, so the line is on the disk before
  // the server looks. A lone header is no complete certificate: the third case expects the missing
  // key to be named, not this content.
  std::ofstream(certificate) << "-----BEGIN CERTIFICATE-----\n";
  // In the second case both files are missing, yet the message names the certificate alone, which
  // fixes the order of the checks.
  const ServeCase cases[] = {
      {"a web root that is not there", "/nonexistent", "", "",
       "zarubatosu: --web-root /nonexistent is not a folder: name the folder of the browser "
       "build\n"},
      {"a certificate that is not there", "", missing, missing,
       "zarubatosu: cannot read the certificate " + missing + ": No such file or directory\n"},
      {"a key that is not there", "", certificate, missing,
       "zarubatosu: cannot read the key " + missing + ": No such file or directory\n"},
  };
  for (const ServeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    options.serve = true;
    options.listen_address = "127.0.0.1";
    options.listen_port = 0;
    options.web_root = c.web_root;
    options.tls_cert = c.tls_cert;
    options.tls_key = c.tls_key;
    std::ostringstream out, err;
    EXPECT_EQ(RunServer(options, "", out, err), kUsageStatus);
    // The whole text is compared, so a further complaint after the first fails too.
    EXPECT_EQ(err.str(), c.message);
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
