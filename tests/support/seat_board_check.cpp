#include "support/seat_board_check.h"

#include <string_view>

#include "board/panels.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game_state.h"

namespace {

constexpr int kHandSlots = 6;
constexpr int kListLabelColour = 13;
constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};

int CellsOf(std::string_view text) {
  int cells = 0;
  for (const char32_t code : display::DecodeUtf8(text))
    cells += display::BoardSurface::CellsOf(code);
  return cells;
}

bool ShowsTextAt(const display::BoardSurface& board, int col, int row, std::string_view text) {
  return board.TextAt(col, row, CellsOf(text)) == text;
}

// A gunfire card's label without the blanks around it, which a blank line shows too.
std::string_view LabelCore(const GunfireLabel& label) {
  std::string_view text = label.Text();
  text.remove_prefix(1);
  text.remove_suffix(1);
  return text;
}

std::string CardShown(int seat, int card, const char* where) {
  return "seat " + std::to_string(seat) + "'s card " + std::to_string(card) + " " + where;
}

// Whether a hand line's row holds no more than a face-down hand shows: a slot number in
// each slot at most, so that most rows are passed over at once.
bool ShowsSlotNumbersAtMost(const display::BoardSurface& board, int row) {
  for (int col = 1; col <= 9 * kHandSlots; ++col) {
    const display::TextCell& cell = board.CellAt(col, row);
    const bool slot_digit = (col + 6) % 9 == 0 && cell.code == U'0' + (col + 6) / 9;
    if (cell.part != display::TextCell::Part::kBlank && !slot_digit) return false;
  }
  return true;
}

// A card of seat q's on q's hand line: its name in a slot, or its gunfire label.
std::string OnHandLine(const display::BoardSurface& board, const GameState& state, int q,
                       int card) {
  if (ShowsSlotNumbersAtMost(board, HandRow(state, q)) &&
      ShowsSlotNumbersAtMost(board, CodeRow(state, q))) {
    return "";
  }
  const int code = state.CardTable[card].Code;
  for (int k = 1; k <= kHandSlots; ++k) {
    for (const Language language : kLanguages) {
      if (ShowsTextAt(board, 9 * k - 7, HandRow(state, q),
                      TextsOf(language).card_names[static_cast<std::size_t>(card)])) {
        return CardShown(q, card, "named on its hand line");
      }
    }
    if (IsGunfireCode(code) &&
        ShowsTextAt(board, 9 * k - 7, CodeRow(state, q), LabelCore(GunfireLabel(code)))) {
      return CardShown(q, card, "labelled on its hand line");
    }
  }
  return "";
}

// Whether graphic text drawn in the list's label colour at (x, y) stands whole on the board.
bool ShowsGraphicTextAt(const display::BoardSurface& board, std::string_view text, int x, int y) {
  // Drawn on a board of its own, so that the test follows the board's own drawing rules.
  thread_local display::BoardSurface scratch;
  const int right = std::min(display::kBoardWidth - 1, x + 8 * CellsOf(text));
  const int bottom = std::min(display::kBoardHeight - 1, y + display::kCellHeight);
  scratch.DrawGraphicText(display::DecodeUtf8(text), x, y, 1, 1, kListLabelColour);
  bool drawn = true, any = false;
  for (int py = y; py <= bottom; ++py) {
    for (int px = x; px <= right; ++px) {
      if (scratch.PixelAt(px, py) != kListLabelColour) continue;
      any = true;
      drawn = drawn && board.PixelAt(px, py) == kListLabelColour;
    }
  }
  scratch.FillRect(x, y, right, bottom, 0);
  return any && drawn;
}

// Whether list button k holds any pixel of a label at all, so that most boards are passed
// over at once.
bool ListSlotHasLabelColour(const display::BoardSurface& board, int k) {
  for (int py = 221 + 25 * k; py < 240 + 25 * k; ++py) {
    for (int px = 535; px < 630; ++px) {
      if (board.PixelAt(px, py) == kListLabelColour) return true;
    }
  }
  return false;
}

std::string OnHandList(const display::BoardSurface& board, const GameState& state, int q, int card,
                       const bool (&labelled)[kHandSlots + 1]) {
  const int code = state.CardTable[card].Code;
  for (int k = 1; k <= kHandSlots; ++k) {
    if (!labelled[k]) continue;
    for (const Language language : kLanguages) {
      if (ShowsGraphicTextAt(board, TextsOf(language).card_names[static_cast<std::size_t>(card)],
                             535, 221 + 25 * k)) {
        return CardShown(q, card, "named in the hand list");
      }
    }
    if (IsGunfireCode(code)) {
      const std::string label = display::Runtime::NumberText(GunClass(code)) + " -" +
                                display::Runtime::NumberText(GunfireDamage(code));
      if (ShowsGraphicTextAt(board, label, 567, 221 + 25 * k)) {
        return CardShown(q, card, "labelled in the hand list");
      }
    }
  }
  return "";
}

std::string AimedFromHand(const display::BoardSurface& board, int q, int card) {
  if (IsForcedCard(card)) return "";  // played whatever the target choice does
  for (const Language language : kLanguages) {
    if (ShowsTextAt(board, 68, 12, TextsOf(language).card_names[static_cast<std::size_t>(card)]))
      return CardShown(q, card, "named in the status column");
  }
  return "";
}

// The first card of the current player's hand the list labels, as HiddenCardsShown tells it.
std::string LabelledInHandList(const display::BoardSurface& board, const GameState& state) {
  bool labelled[kHandSlots + 1] = {};
  bool any_labelled = false;
  for (int k = 1; k <= kHandSlots; ++k) {
    labelled[k] = ListSlotHasLabelColour(board, k);
    any_labelled = any_labelled || labelled[k];
  }
  if (!any_labelled) return "";
  const int p = state.CurrentPlayer;
  for (int card = 1; card <= kCardCount; ++card) {
    if (state.CardTable[card].Holder != p) continue;
    if (std::string shown = OnHandList(board, state, p, card, labelled); !shown.empty())
      return shown;
  }
  return "";
}

}  // namespace

std::string HiddenCardsShown(const display::BoardSurface& board, const GameState& state,
                             int viewer) {
  const bool closed = state.OpenMode == 0 || state.OpenMode == 2;
  for (int card = 1; closed && card <= kCardCount; ++card) {
    const int q = state.CardTable[card].Holder;
    if (q < 1 || q > state.PlayerCount || q == viewer) continue;
    std::string shown = OnHandLine(board, state, q, card);
    // The aimed card is the current player's; other seats' cards may bear the same names.
    if (shown.empty() && q == state.CurrentPlayer) shown = AimedFromHand(board, q, card);
    if (!shown.empty()) return shown;
  }
  const int p = state.CurrentPlayer;
  if (p < 1 || p > state.PlayerCount || p == viewer) return "";
  return LabelledInHandList(board, state);
}

bool ShowsHandListLabels(const display::BoardSurface& board, const GameState& state) {
  return state.CurrentPlayer >= 1 && state.CurrentPlayer <= state.PlayerCount &&
         !LabelledInHandList(board, state).empty();
}
