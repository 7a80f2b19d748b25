// The two text operations nearly every prompt and notice starts with.
#pragma once

#include <string_view>

struct Game;

// `text` at cell (col, row) in text colour `colour`; the colour stays set afterwards.
void PrintAt(Game& g, int col, int row, int colour, std::string_view text);
// PrintNumber(value) at cell (col, row) in text colour `colour`: sign cell, digits, a blank.
void PrintNumberAt(Game& g, int col, int row, int colour, int value);
// n blanks from cell (col, row); the text colour is not changed.
void BlanksAt(Game& g, int col, int row, int n);
// BlanksAt for each row first_row..last_row.
void BlanksOnRows(Game& g, int col, int first_row, int last_row, int n);
// The three-line instruction of a ship choice, "point at a frame and click", at (68, 16) to
// (68, 18) in text colour `colour`.
void PrintPointingInstruction(Game& g, int colour);
