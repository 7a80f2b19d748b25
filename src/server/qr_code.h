// An invitation link as a QR code, so that a phone beside the host joins by its camera. The
// server makes it (Debian's libqrencode) and sends its modules with the link: both clients
// draw it, and the page has no encoder of its own.
#pragma once

#include <string>

namespace server {

// The modules of `text`'s QR code row by row, '1' dark and '0' light (net::QrSide reads the
// square back); "" when the library cannot encode it.
std::string QrModules(const std::string& text);

}  // namespace server
