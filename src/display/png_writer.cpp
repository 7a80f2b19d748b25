#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/message_text.h"
#include "display/board_surface.h"

namespace display {

bool WriteRgbPng(const std::vector<std::uint8_t>& rgb, std::FILE* file, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kBoardWidth;
  image.height = kBoardHeight;
  image.format = PNG_FORMAT_RGB;
  const bool encoded = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
  const std::string png_message = image.message;
  png_image_free(&image);
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (encoded && flushed && closed) return true;
  error = !encoded ? png_message : std::strerror(flushed ? errno : flush_errno);
  return false;
}

// A half-written file would look like a screenshot but be unreadable, so a failure removes
// it (a regular file only: never a device such as /dev/full) and reports why.
bool WritePng(const BoardSurface& board, const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot open " + MessageText(path) + ": " + std::strerror(errno);
    return false;
  }
  if (WriteRgbPng(board.ComposeRgb(), file, error)) return true;
  error = "cannot write " + MessageText(path) + ": " + error;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
  return false;
}

}  // namespace display
