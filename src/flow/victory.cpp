/*
 * Closes a finished game: it shows the winner, asks whether to replay and, after a YES, whether to
 * keep the conditions. The state is emptied between the two questions, so the winner has to be
 * worked out first. The returned answer tells the caller how much of the setup to run again.
 */
#include "flow/victory.h"

#include "game/game_keeper.h"

#include "board/buttons.h"
#include "board/messages.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

enum class YesNo { kYes, kNo };

// Waits until a click lands on YES or NO; every other click is ignored.
YesNo WaitForYesOrNo(Game& g) {
  for (;;) {
    ClickWait(g, YesNoAreas());
    if (OnYesButton(g.state.ClickX, g.state.ClickY)) return YesNo::kYes;
    if (OnNoButton(g.state.ClickX, g.state.ClickY)) return YesNo::kNo;
  }
}

// Everything of the old game but the seats' Control, the settings and the layout.
void ClearGame(GameState& state) {
  for (int p = 1; p <= kMaxPlayers; ++p) {
    // Resetting the whole Player would zero Control too, so it is carried across.
    const int control = state.PlayerTable[p].Control;
    state.PlayerTable[p] = Player{};
    state.PlayerTable[p].Control = control;
  }
  state.ShipTable = {};
  state.CardTable = {};
  // Emptied along with both tables: every Holder is now 0, and such rows belong in no set.
  state.Held = {};
  state.GrudgeTable = {};
  state.RankScore = {};
  state.RankOrder = {};
  state.RankTaken = {};
  state.GunfireOrder = {};
  state.ShipOrder = {};
  state.CarrierRest = {};
}

void RestartWithSameConditions(Game& g) {
  GameState& state = g.state;
  // ClearGame wiped the static names, types and strengths as well, so they are needed again before
  // a deal.
  LoadTables(state);
  for (int p = 1; p <= state.PlayerCount; ++p)
    state.PlayerTable[p].Points = state.StartingPoints;
  g.screen.ClearScreen();
}

}  // namespace

int Winner(const GameState& state) {
  int winner = 0;
  // Points of 120, 150 and 150 give player 2; 99 and 80 give 0.
  int best = 99;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    if (state.PlayerTable[p].Points > best) {
      winner = p;
      best = state.PlayerTable[p].Points;
    }
  }
  return winner;
}

ReplayAnswer Victory(Game& g) {
  NoteOperation(g, Operation::kVictory);
  PrintAt(g, 67, 6, 5, "");
  g.screen.PrintNumber(Winner(g.state));
  g.screen.PrintText(Text(g, TextId::kVictory));
  PrintAt(g, 69, 12, 7, Text(g, TextId::kReplay));
  DrawYesNoButtons(g);
  const YesNo replay = WaitForYesOrNo(g);
  // Told before NO is acted on, as the program ends there.
  if (g.keeper != nullptr) g.keeper->AtGameEnd();
  if (replay == YesNo::kNo) {
    g.screen.ClearScreen();
    g.screen.EndProgram();
  }
  ClearGame(g.state);
  // Over the earlier question, in the text colour still set.
  g.screen.MoveTextCursor(67, 12);
  g.screen.PrintText(Text(g, TextId::kSameConditions));
  // The buttons drawn for the first question serve again here.
  const YesNo same = WaitForYesOrNo(g);
  NoteReplay(g);
  if (same == YesNo::kYes) {
    RestartWithSameConditions(g);
    return ReplayAnswer::kSameConditions;
  }
  g.screen.ClearScreen();
  return ReplayAnswer::kNewConditions;
}
