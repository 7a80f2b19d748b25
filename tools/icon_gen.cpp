// Writes the desktop icons, DIR/<N>x<N>/apps/<ID>.png for every size of kIconSizes, from the
// icon the program draws with its own board and glyphs, so that the installed icons and the
// window's icon are one picture.
#include <png.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "display/icon_art.h"

namespace {

bool WriteIcon(int size, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> rgba = display::IconRgba(size);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  if (!written) std::cerr << "icon_gen: cannot write " << path << ": " << image.message << "\n";
  png_image_free(&image);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: icon_gen OUTPUT_DIR ICON_ID\n";
    return 2;
  }
  for (const int size : display::kIconSizes) {
    const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / dimensions / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::cerr << "icon_gen: cannot create " << folder << ": " << error.message() << "\n";
      return 1;
    }
    if (!WriteIcon(size, folder / (std::string(argv[2]) + ".png"))) return 1;
  }
  return 0;
}
