// The language the board speaks. It is a setting of one run of the program, like the window's
// scale: the game's state, its saves and its course are the same in every language.
#pragma once

enum class Language : unsigned char { kJapanese, kEnglish };
