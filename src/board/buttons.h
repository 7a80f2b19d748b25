// The choice elements every prompt shares: the common button look, the hand list, the
// player buttons and the ship frames, each with the click reading next to its drawing so
// that what is drawn and what is accepted cannot drift apart.
#pragma once

#include <string_view>
#include <vector>

#include "board/palette.h"
#include "display/key_focus.h"

struct Game;

// The first column of pixels of the squadron marker's frame, right of every fleet slot.
inline constexpr int kMarkerLeft = 503;

// A clickable button: white outline, grey face, yellow graphic-text label at (label_x,
// label_y) magnified sx by sy. Every button on the board and the setup screens uses this.
void DrawButton(Game& g, int x1, int y1, int x2, int y2, std::string_view label, int label_x,
                int label_y, int sx = 1, int sy = 1);
// The button's look without its label: the outline and the face.
void DrawButtonFace(Game& g, int x1, int y1, int x2, int y2);
// Removes a button (or a whole block of them) by a black filled box.
void RemoveButton(Game& g, int x1, int y1, int x2, int y2);
// A choice that is shown but cannot be taken: the light grey outline, no face.
void DrawUnusableOutline(Game& g, int x1, int y1, int x2, int y2);

// --- The status column's YES / NO and back buttons ----------------------------------------

// YES from (550, 290) to (620, 324) and NO from (550, 340) to (620, 374), labels not
// magnified: the air attack offer and the end of a game share them.
void DrawYesNoButtons(Game& g);
// Whether a click hits them: every pixel of the drawn box, edges included.
bool OnYesButton(int x, int y);
bool OnNoButton(int x, int y);
// "戻る" from (526, 370) to (630, 404), label at (562, 378): the air attack and the target
// choice. Each prompt tests the click against its own accepted area.
void DrawBackButton(Game& g);
// The repair dialog's back button, six pixels wider on the left: (520, 370) to (630, 404),
// label at (559, 378).
void DrawWideBackButton(Game& g);
// Removes the back button area and the three-line instruction of rows 16 to 18, and withdraws
// every ship frame and squadron marker frame of every player.
void ClearTargetFrames(Game& g);

// --- HandButtons: the current player's hand as a list of buttons --------------------------

// Whether the card choice may take this card: a gunfire card needs an afloat ship of its gun
// type; any other card may always be taken.
bool CardUsable(const Game& g, int card);
// Draws the hand of CurrentPlayer as buttons. With for_card_choice set, a gunfire card the
// player cannot fire is shown as the unusable outline (its texts still drawn). The seat
// boards of other seats show every card's button alike, without its texts (board/seat_views.h).
void DrawHandButtons(Game& g, bool for_card_choice);
// The hand slot (1..6) a click at (x, y) picks, or 0 when it picks nothing: outside the list,
// in a gap between buttons, or beyond the number of cards in the hand.
int HandButtonAt(const Game& g, int x, int y);

// --- PlayerButtons: a button for each offered player ---------------------------------------

// offered[q] for q = 1..8 tells whether player q gets a button; index 0 is unused.
struct PlayerOffer {
  bool offered[9] = {};
};
void DrawPlayerButtons(Game& g, const PlayerOffer& offer);
// The player a click at (x, y) picks, or 0 when the click is ignored.
int PlayerButtonAt(const Game& g, const PlayerOffer& offer, int x, int y);
void RemovePlayerButtons(Game& g);
// Waits for a click on an offered player's button, then blanks the question on row 13 (15
// cells from column 65) and removes the block; returns the player.
int PickPlayerButton(Game& g, const PlayerOffer& offer);

// --- Ship frames --------------------------------------------------------------------------

// The top pixel of player q's name row: the top line of q's ship frames.
int FrameTop(const Game& g, int q);
// Offers (colour 14) or withdraws (colour 0) the frame of fleet slot k of player q.
void OfferShipFrame(Game& g, int q, int k);
void WithdrawShipFrame(Game& g, int q, int k);
// The same for player q's torpedo squadron marker "DD".
void OfferMarkerFrame(Game& g, int q);
void WithdrawMarkerFrame(Game& g, int q);
// Row tests for player q: strict T < y < T + 36, wide T - 1 < y < T + 37.
bool InFrameRowsStrict(const Game& g, int q, int y);
bool InFrameRowsWide(const Game& g, int q, int y);
// Column test: the slot k = 1..FleetSize(q) with 72k - 72 < x < 72k - 8, or 0.
int FrameSlotAt(const Game& g, int q, int x);

// --- What a click wait offers the keyboard's focus ------------------------------------------

// A button drawn from (x1, y1) to (x2, y2), and the same as the prompt's "戻る", which Escape
// clicks. Every area's centre is a click its prompt accepts.
display::ClickArea ButtonArea(int x1, int y1, int x2, int y2);
display::ClickArea BackArea(int x1, int y1, int x2, int y2);
// YES, then NO, of the status column.
std::vector<display::ClickArea> YesNoAreas();
// The buttons of the hand list, from the top; with for_card_choice set, only those drawn as a
// button the card choice may take.
std::vector<display::ClickArea> HandButtonAreas(const Game& g, bool for_card_choice);
// The buttons of the offered players, in the players' order.
std::vector<display::ClickArea> PlayerButtonAreas(const Game& g, const PlayerOffer& offer);
// Every ship frame and squadron marker frame standing offered on the board, player by
// player, each player's ships from the left and then its marker: what is framed is what is
// offered, so no prompt keeps a second list of it.
std::vector<display::ClickArea> OfferedFrameAreas(const Game& g);
// The areas of `first`, then those of `then`.
std::vector<display::ClickArea> AreasThen(std::vector<display::ClickArea> first,
                                          const std::vector<display::ClickArea>& then);
