/*
 * Puts text, numbers and blanks on the screen at a given cell, setting position and any colour
 * itself, so callers rely on no earlier cursor or colour.
 */
#include "board/text.h"

#include "board/texts.h"

#include "display/display_runtime.h"
#include "game/game.h"

void PrintAt(Game& g, int col, int row, int colour, std::string_view text) {
  g.screen.MoveTextCursor(col, row);
  g.screen.SetTextColour(colour);
  g.screen.PrintText(text);
}

void PrintNumberAt(Game& g, int col, int row, int colour, int value) {
  g.screen.MoveTextCursor(col, row);
  g.screen.SetTextColour(colour);
  g.screen.PrintNumber(value);
}

void BlanksAt(Game& g, int col, int row, int n) {
  g.screen.MoveTextCursor(col, row);
  g.screen.Blanks(n);
}

void BlanksOnRows(Game& g, int col, int first_row, int last_row, int n) {
  g.screen.BlankRows(col, first_row, last_row, n);
}

void PrintPointingInstruction(Game& g, int colour) {
  PrintAt(g, 68, 16, colour, Text(g, TextId::kPointAt));
  PrintAt(g, 68, 17, colour, Text(g, TextId::kFrame));
  // ClickOrKeyWait prints this same catalogue text at row 23, so rewording it changes both
  // prompts.
  PrintAt(g, 68, 18, colour, Text(g, TextId::kLeftClick));
}
