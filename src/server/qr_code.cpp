#include "server/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace server {

std::string QrModules(const std::string& text) {
  // Level M: a link read off a screen needs little correction, and a smaller code has larger
  // modules on a small screen.
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!code) return "";
  const int side = code->width;
  std::string modules(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), '0');
  for (std::size_t i = 0; i < modules.size(); ++i) {
    // The lowest bit of each byte is the module's colour; the others say what part it is of.
    if ((code->data[i] & 1) != 0) modules[i] = '1';
  }
  return modules;
}

}  // namespace server
