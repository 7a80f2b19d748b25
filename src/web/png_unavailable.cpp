// The page has no files to keep a picture in, so the browser build is made without libpng and
// a requested screenshot is reported as not written.
#include <string>

#include "display/board_surface.h"

namespace display {

bool WritePng(const BoardSurface& /*board*/, const std::string& /*path*/, std::string& error) {
  error = "PNG screenshots are not available in the browser build";
  return false;
}

}  // namespace display
