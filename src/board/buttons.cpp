/*
 * Draws the buttons and target frames that players click on the board, works out which one a click
 * hit, and lists the same rectangles as click areas for a wait. Drawing, hit tests and area lists
 * each work from the same pixel positions, often written out again, so a button that moves has to
 * move in all three. Hand and player buttons follow the game state and the offer passed in.
 * Offered frames are kept here only as pixels: OfferedFrameAreas reads their corners back from the
 * board, so frames must be drawn before their areas are asked for.
 */
#include "board/buttons.h"

#include <algorithm>
#include <string>

#include "board/messages.h"
#include "board/seat_views.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"

namespace {

constexpr int kWithdrawColour = 0;

// The hand list: button k spans y 218 + 25k to 240 + 25k.
constexpr int kHandLeft = 526;
constexpr int kHandRight = 630;
// Top of button 1 (218 + 25) and bottom of button 6 (240 + 150); these bounds change with the row
// formula or the button count.
constexpr int kHandTop = 243;
constexpr int kHandBottom = 390;
constexpr int kHandButtons = 6;

// The player buttons: two columns of four, 50 pixels apart across and 42 down.
constexpr int kPlayerLeft = 530;
constexpr int kPlayerRight = 620;
constexpr int kPlayerTop = 260;
constexpr int kPlayerBottom = 426;
constexpr int kPlayerSplit = 575;
constexpr int kPlayerRowPitch = 42;

// The squadron marker's frame spans these columns of pixels.
constexpr int kMarkerRight = 521;
constexpr int kFrameHeight = 36;

// Meant for gunfire codes alone; DrawHandButton tests the code before asking for this label.
std::string HandButtonLabel(int code) {
  return display::Runtime::NumberText(GunClass(code)) + " -" +
         display::Runtime::NumberText(GunfireDamage(code));
}

void DrawHandButton(Game& g, int k, int card, bool usable) {
  const int y1 = 218 + 25 * k;
  const int y2 = 240 + 25 * k;
  const Card& entry = g.state.CardTable[card];
  if (usable) {
    DrawButton(g, kHandLeft, y1, kHandRight, y2, CardName(g, card), 535, 221 + 25 * k);
  } else {
    DrawUnusableOutline(g, kHandLeft, y1, kHandRight, y2);
    g.screen.DrawGraphicText(CardName(g, card), 535, 221 + 25 * k, 1, 1, kButtonLabel);
  }
  if (IsGunfireCode(entry.Code)) {
    g.screen.DrawGraphicText(HandButtonLabel(entry.Code), 567, 221 + 25 * k, 1, 1, kButtonLabel);
  }
}

// The hand list as the boards that may not see the hand show it: every card's button alike,
// without its name or label.
void DrawUnlabelledHandButtons(Game& g, int hand) {
  for (int k = 1; k <= hand; ++k)
    DrawButtonFace(g, kHandLeft, 218 + 25 * k, kHandRight, 240 + 25 * k);
}

// Stops at the first empty slot, so the hand must fill its slots from 1 without gaps. Outside a
// card choice every card counts as usable and gets a full button.
void DrawLabelledHandButtons(Game& g, bool for_card_choice) {
  const int p = g.state.CurrentPlayer;
  for (int k = 1; k <= kHandButtons; ++k) {
    const int card = CardInSlot(g.state, p, k);
    if (card == 0) break;
    DrawHandButton(g, k, card, !for_card_choice || CardUsable(g, card));
  }
}

// Frames are 64 pixels wide at a pitch of 72: ship 1 spans x 0 to 64, ship 2 spans 72 to 136,
// leaving a gap between neighbours.
display::BoardRect ShipFrameBox(const Game& g, int q, int k) {
  const int top = FrameTop(g, q);
  return {72 * k - 72, top, 72 * k - 8, top + kFrameHeight};
}

display::BoardRect MarkerFrameBox(const Game& g, int q) {
  const int top = FrameTop(g, q);
  return {kMarkerLeft, top, kMarkerRight, top + kFrameHeight};
}

void DrawFrameBox(Game& g, const display::BoardRect& box, int colour) {
  g.screen.DrawBox(box.x1, box.y1, box.x2, box.y2, colour, false);
}

void DrawShipFrameBox(Game& g, int q, int k, int colour) {
  DrawFrameBox(g, ShipFrameBox(g, q, k), colour);
}

void DrawMarkerFrameBox(Game& g, int q, int colour) {
  DrawFrameBox(g, MarkerFrameBox(g, q), colour);
}

// Whether the desk shows an offered frame around `box`: its four corners in the frame's colour.
bool FrameOffered(const Game& g, const display::BoardRect& box) {
  const display::BoardSurface& board = g.screen.Board();
  for (const int x : {box.x1, box.x2}) {
    for (const int y : {box.y1, box.y2}) {
      if (board.PixelAt(x, y) != kOfferColour) return false;
    }
  }
  return true;
}

}  // namespace

// The face goes first because its fill would cover the label.
void DrawButton(Game& g, int x1, int y1, int x2, int y2, std::string_view label, int label_x,
                int label_y, int sx, int sy) {
  DrawButtonFace(g, x1, y1, x2, y2);
  g.screen.DrawGraphicText(label, label_x, label_y, sx, sy, kButtonLabel);
}

void DrawButtonFace(Game& g, int x1, int y1, int x2, int y2) {
  g.screen.DrawBox(x1, y1, x2, y2, kButtonOutline, false);
  g.screen.DrawBox(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kButtonFace, true);
}

// Fills the whole rectangle with colour 0, outline included, so it needs the same corners the
// button was drawn with, or wider ones.
void RemoveButton(Game& g, int x1, int y1, int x2, int y2) {
  g.screen.DrawBox(x1, y1, x2, y2, 0, true);
}

void DrawUnusableOutline(Game& g, int x1, int y1, int x2, int y2) {
  g.screen.DrawBox(x1, y1, x2, y2, kOfferColour, false);
}

void DrawYesNoButtons(Game& g) {
  DrawButton(g, 550, 290, 620, 324, Text(g, TextId::kYesButton), 562, 298);
  DrawButton(g, 550, 340, 620, 374, Text(g, TextId::kNoButton), 569, 348);
}

// The strict bounds take in the outline: x 550 to 620 and y 290 to 324, exactly the rectangle
// drawn and the one YesNoAreas lists.
bool OnYesButton(int x, int y) {
  return 549 < x && x < 621 && 289 < y && y < 325;
}

bool OnNoButton(int x, int y) {
  return 549 < x && x < 621 && 339 < y && y < 375;
}

void DrawBackButton(Game& g) {
  DrawButton(g, 526, 370, 630, 404, Text(g, TextId::kBackButton), 562, 378);
}

void DrawWideBackButton(Game& g) {
  DrawButton(g, 520, 370, 630, 404, Text(g, TextId::kBackButton), 559, 378);
}

// The rectangle is that of the wide back button, which also covers the narrower one starting at x
// 526. Seven ship frames are withdrawn for each player whatever the fleet size, so the caller need
// not know which were offered.
void ClearTargetFrames(Game& g) {
  RemoveButton(g, 520, 370, 630, 404);
  BlanksOnRows(g, 68, 16, 18, 12);
  for (int r = 1; r <= g.state.PlayerCount; ++r) {
    for (int k = 1; k <= 7; ++k)
      WithdrawShipFrame(g, r, k);
    WithdrawMarkerFrame(g, r);
  }
}

// A gunfire card needs at least one ship of the matching type in the current player's own fleet;
// any other card is always usable.
bool CardUsable(const Game& g, int card) {
  const int code = g.state.CardTable[card].Code;
  if (!IsGunfireCode(code)) return true;
  return g.state.PlayerTable[g.state.CurrentPlayer].TypeCount[GunTypeNeeded(code)] >= 1;
}

// Views that may not see the hand get plain faces, which give away the number of cards but not
// which are usable. The size is capped at six because the list has no room for more.
void DrawHandButtons(Game& g, bool for_card_choice) {
  const int p = g.state.CurrentPlayer;
  DrawSeatViews(g, true, SeatsSeeingList(p), [&](bool labelled) {
    if (labelled) {
      DrawLabelledHandButtons(g, for_card_choice);
    } else {
      DrawUnlabelledHandButtons(g, std::min(HandSize(g.state, p), kHandButtons));
    }
  });
}

// Returns the slot under the click, or 0 for a miss or a slot beyond the hand. It does not ask
// whether the card is usable, so a caller offering a card choice must check that itself.
int HandButtonAt(const Game& g, int x, int y) {
  if (y < kHandTop || y > kHandBottom || x < kHandLeft || x > kHandRight) return 0;
  for (int k = 1; k <= kHandButtons; ++k) {
    if (217 + 25 * k < y && y < 241 + 25 * k) {
      return k <= HandSize(g.state, g.state.CurrentPlayer) ? k : 0;
    }
  }
  return 0;  // the two-pixel gap between buttons
}

void DrawPlayerButtons(Game& g, const PlayerOffer& offer) {
  for (int q = 1; q <= kMaxPlayers; ++q) {
    if (!offer.offered[q]) continue;
    const int c = (q - 1) / 4;
    const int r = (q - 1) % 4;
    DrawButton(g, 530 + 50 * c, 260 + 42 * r, 570 + 50 * c, 300 + 42 * r,
               display::Runtime::NumberText(q), 504 + 50 * c, 263 + 42 * r, 4, 2);
  }
}

// Returns 0 unless the click falls on a player who is in the game and offered. For example, y 301
// gives 41 / 42 = 0, the first row, while y 302 gives the second; x 576 and beyond adds 4 for the
// right column.
int PlayerButtonAt(const Game& g, const PlayerOffer& offer, int x, int y) {
  if (y < kPlayerTop || y > kPlayerBottom || x < kPlayerLeft || x > kPlayerRight) return 0;
  // The one-pixel gaps between rows fall to the button above; the column gap splits at 575.
  int q = (y - kPlayerTop) / kPlayerRowPitch + 1;
  if (x > kPlayerSplit) q += 4;
  if (q < 1 || q > g.state.PlayerCount || !offer.offered[q]) return 0;
  return q;
}

void RemovePlayerButtons(Game& g) {
  RemoveButton(g, kPlayerLeft, kPlayerTop, kPlayerRight, kPlayerBottom);
}

// Clicks that hit no offered player just wait again, so the offer must hold at least one player in
// the game or the loop cannot finish by a pick. The buttons are cleared only after a valid pick.
int PickPlayerButton(Game& g, const PlayerOffer& offer) {
  int q = 0;
  while (q == 0) {
    ClickWait(g, PlayerButtonAreas(g, offer));
    q = PlayerButtonAt(g, offer, g.state.ClickX, g.state.ClickY);
  }
  BlanksAt(g, 65, 13, 15);
  RemovePlayerButtons(g);
  return q;
}

// Pixel row of the top edge of player q's frames, at 18 pixels to a text row. With BandRows 3 and
// BandOffset 1, player 1 gets 18 * 4 - 72 = 0 and player 2 gets 54.
int FrameTop(const Game& g, int q) {
  return 18 * (q * g.state.BandRows + g.state.BandOffset) - 72;
}

void OfferShipFrame(Game& g, int q, int k) {
  DrawShipFrameBox(g, q, k, kOfferColour);
}
// Redraws the outline in colour 0, which also takes the frame out of OfferedFrameAreas, since its
// corners no longer match.
void WithdrawShipFrame(Game& g, int q, int k) {
  DrawShipFrameBox(g, q, k, kWithdrawColour);
}
void OfferMarkerFrame(Game& g, int q) {
  DrawMarkerFrameBox(g, q, kOfferColour);
}
void WithdrawMarkerFrame(Game& g, int q) {
  DrawMarkerFrameBox(g, q, kWithdrawColour);
}

// Leaves out the frame's top and bottom lines; InFrameRowsWide counts them as hits.
bool InFrameRowsStrict(const Game& g, int q, int y) {
  const int top = FrameTop(g, q);
  return top < y && y < top + kFrameHeight;
}

bool InFrameRowsWide(const Game& g, int q, int y) {
  const int top = FrameTop(g, q);
  return top - 1 < y && y < top + kFrameHeight + 1;
}

// Both side lines and the gaps between frames give 0: for ship 1 only x 1 to 63 counts. Slots
// beyond the fleet's size are never returned.
int FrameSlotAt(const Game& g, int q, int x) {
  const int fleet_size = g.state.PlayerTable[q].FleetSize;
  for (int k = 1; k <= fleet_size; ++k) {
    if (72 * k - 72 < x && x < 72 * k - 8) return k;
  }
  return 0;
}

display::ClickArea ButtonArea(int x1, int y1, int x2, int y2) {
  return {{x1, y1, x2, y2}, false};
}

display::ClickArea BackArea(int x1, int y1, int x2, int y2) {
  return {{x1, y1, x2, y2}, true};
}

std::vector<display::ClickArea> YesNoAreas() {
  return {ButtonArea(550, 290, 620, 324), ButtonArea(550, 340, 620, 374)};
}

// Unlike HandButtonAt, this leaves out unusable cards during a card choice. Skipped cards keep
// their place, so the areas below them do not move up.
std::vector<display::ClickArea> HandButtonAreas(const Game& g, bool for_card_choice) {
  std::vector<display::ClickArea> areas;
  for (int k = 1; k <= kHandButtons; ++k) {
    const int card = CardInSlot(g.state, g.state.CurrentPlayer, k);
    if (card == 0) break;
    if (for_card_choice && !CardUsable(g, card)) continue;
    areas.push_back(ButtonArea(kHandLeft, 218 + 25 * k, kHandRight, 240 + 25 * k));
  }
  return areas;
}

std::vector<display::ClickArea> PlayerButtonAreas(const Game& g, const PlayerOffer& offer) {
  std::vector<display::ClickArea> areas;
  for (int q = 1; q <= g.state.PlayerCount; ++q) {
    if (!offer.offered[q]) continue;
    const int c = (q - 1) / 4;
    const int r = (q - 1) % 4;
    areas.push_back(ButtonArea(530 + 50 * c, 260 + 42 * r, 570 + 50 * c, 300 + 42 * r));
  }
  return areas;
}

// With nothing drawn there are no pixels to read, so the list is empty. Anything painted over one
// corner of a frame in another colour drops that frame from the list.
std::vector<display::ClickArea> OfferedFrameAreas(const Game& g) {
  std::vector<display::ClickArea> areas;
  if (!g.screen.Drawn()) return areas;
  for (int q = 1; q <= g.state.PlayerCount; ++q) {
    for (int k = 1; k <= g.state.PlayerTable[q].FleetSize; ++k) {
      if (FrameOffered(g, ShipFrameBox(g, q, k))) areas.push_back({ShipFrameBox(g, q, k), false});
    }
    if (FrameOffered(g, MarkerFrameBox(g, q))) areas.push_back({MarkerFrameBox(g, q), false});
  }
  return areas;
}

// Takes the first list by value, so the caller's own list stays as it was; its areas come before
// the others.
std::vector<display::ClickArea> AreasThen(std::vector<display::ClickArea> first,
                                          const std::vector<display::ClickArea>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}
