// The program's icon: the first character of the title, "ザ", as the title screen draws it
// (graphic text in colour 5 on the black board), so the icon follows the board's typeface.
// The icon files of the desktop and the window's own icon are both made from it.
#pragma once

#include <cstdint>
#include <vector>

namespace display {

// The icon sizes the desktop files install, in pixels.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon as size x size RGBA pixels, row-major, 4 bytes each, fully opaque. The 16 x 16
// glyph is magnified by the largest whole factor that fits (nearest neighbour, so the pixels
// stay sharp) and centred; sizes below 16 are empty.
std::vector<std::uint8_t> IconRgba(int size);

}  // namespace display
