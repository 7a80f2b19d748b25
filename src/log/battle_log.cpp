#include "log/battle_log.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "board/texts.h"
#include "display/display_runtime.h"
#include "display/font.h"
#include "effects/gunfire.h"
#include "flow/victory.h"
#include "game/game_state.h"
#include "log/log_words.h"

namespace {

constexpr int kWordColour = 7;
constexpr int kPersonColour = 1;
constexpr int kComputerColour = 2;
constexpr int kShipColour = 6;
constexpr int kCardColour = 3;
constexpr int kSunkColour = 2;
constexpr int kSeatsOnPointsLine = 4;
constexpr char32_t kFullWidthBlank = U'\u3000';

using display::SideRun;

// What a {name} of a pattern stands for: one run, or a whole list of them.
struct Argument {
  Argument(std::string_view n, SideRun run) : name(n), runs{std::move(run)} {}
  Argument(std::string_view n, LogLine list) : name(n), runs(std::move(list)) {}
  std::string_view name;
  LogLine runs;
};

// The pattern of the language with each {name} replaced by its argument's runs; the text
// between stands in the colour of plain words.
LogLine Fill(Language language, LogPattern pattern, std::initializer_list<Argument> arguments) {
  const std::string_view text = PatternText(language, pattern);
  LogLine line;
  auto plain = [&line](std::string_view words) {
    if (words.empty()) return;
    if (!line.empty() && line.back().colour == kWordColour) {
      line.back().text += words;
    } else {
      line.push_back({std::string(words), kWordColour});
    }
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == text.npos ? open : text.find('}', open);
    if (close == text.npos) break;
    plain(text.substr(at, open - at));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    for (const Argument& argument : arguments) {
      if (argument.name == name)
        line.insert(line.end(), argument.runs.begin(), argument.runs.end());
    }
    at = close + 1;
  }
  if (at < text.size()) plain(text.substr(at));
  return line;
}

// A seat's number in the colour of its label; a number that is no seat in plain colour.
SideRun Seat(const GameState& state, int seat) {
  if (seat < 1 || seat > kMaxPlayers) return {std::to_string(seat), kWordColour};
  const bool person = state.PlayerTable[seat].Control == 1;
  return {std::to_string(seat), person ? kPersonColour : kComputerColour};
}

// The bytes of the blank the text starts (or ends) with, 0 for none: the board's blank or the
// full-width one, with which the catalogue pads a word to its place.
std::size_t LeadingBlank(std::string_view text) {
  if (text.starts_with(' ')) return 1;
  std::size_t i = 0;
  return !text.empty() && display::DecodeUtf8At(text, i) == kFullWidthBlank ? i : 0;
}
std::size_t TrailingBlank(std::string_view text) {
  if (text.ends_with(' ')) return 1;
  constexpr std::size_t kBytes = 3;  // U+3000 in UTF-8
  if (text.size() < kBytes) return 0;
  std::size_t i = text.size() - kBytes;
  return display::DecodeUtf8At(text, i) == kFullWidthBlank ? kBytes : 0;
}

// A text of the catalogue without the blanks that place it on the board.
std::string Trimmed(std::string_view text) {
  while (const std::size_t blank = LeadingBlank(text))
    text.remove_prefix(blank);
  while (const std::size_t blank = TrailingBlank(text))
    text.remove_suffix(blank);
  return std::string(text);
}

SideRun ShipName(Language language, int ship) {
  return {Trimmed(TextsOf(language).ship_names[static_cast<std::size_t>(ship)]), kShipColour};
}

// A card as the board names it; a gunfire card with its gun class and damage, "砲撃 14-2".
SideRun CardName(Language language, const GameState& state, int card) {
  std::string name = Trimmed(TextsOf(language).card_names[static_cast<std::size_t>(card)]);
  const int code = state.CardTable[card].Code;
  if (IsGunfireCode(code)) {
    // Appended piece by piece: GCC 12 optimising under the sanitizers takes " " + a string for
    // an overlapping copy (-Wrestrict).
    name.append(" ").append(std::to_string(GunClass(code))).append("-");
    name.append(std::to_string(GunfireDamage(code)));
  }
  return {name, kCardColour};
}

// A word the board shows, as the board's catalogue has it.
SideRun BoardWord(Language language, TextId id, int colour) {
  return {Trimmed(Text(language, id)), colour};
}

SideRun Word(Language language, LogWord word, int colour) {
  return {std::string(WordText(language, word)), colour};
}

SideRun Number(int value) {
  return {std::to_string(value), kWordColour};
}

// A change of points with its sign, "+10" or "-10".
SideRun Change(int value) {
  return {(value > 0 ? "+" : "") + std::to_string(value), kWordColour};
}

// A gunfire shot: at the squadron, at a ship with the damage it did, or at a ship when the
// shot sank it (the sinking's own line follows) or did nothing (a carrier its fleet covers).
LogLine ShotLine(Language language, const GameState& state) {
  const SideRun by = Seat(state, state.CurrentPlayer);
  const SideRun card = CardName(language, state, state.PlayCard);
  const int t = state.TargetPlayer;
  if (state.TargetSlot == 0) {
    const int strength = state.PlayerTable[t].Squadron;
    return Fill(
        language, strength < 1 ? LogPattern::kSquadronWipedOut : LogPattern::kPlayAtSquadron,
        {{"by", by}, {"card", card}, {"at", Seat(state, t)}, {"strength", Number(strength)}});
  }
  const int ship = state.TargetShip;
  const Ship& target = state.ShipTable[ship];
  const bool damaged = state.CardTable[state.PlayCard].PlayedOn == ship && target.Value >= 1;
  if (!damaged) {
    return Fill(
        language, LogPattern::kPlayAtShip,
        {{"by", by}, {"card", card}, {"at", Seat(state, t)}, {"ship", ShipName(language, ship)}});
  }
  return Fill(language, LogPattern::kPlayAtShipResult,
              {{"by", by},
               {"card", card},
               {"at", Seat(state, t)},
               {"ship", ShipName(language, ship)},
               {"result", BoardWord(language, DamageGrade(target.Value), kCardColour)}});
}

bool IsChanceAttack(SinkCause cause) {
  return cause == SinkCause::kTorpedoBoat || cause == SinkCause::kSubmarine ||
         cause == SinkCause::kAirRaid || cause == SinkCause::kKamikaze;
}

// The operation whose card makes a sinking by gunfire, mines just laid or an explosion; a
// squadron's strike writes its own line, and a chance attack and a deal have written theirs.
Operation PlayOfSinking(SinkCause cause) {
  switch (cause) {
    case SinkCause::kGunfire:
      return Operation::kFireGun;
    case SinkCause::kMinesLaid:
      return Operation::kLayMines;
    case SinkCause::kExplosion:
      return Operation::kInduceExplosion;
    default:
      return Operation::kSquadronStrike;
  }
}

// Before a battle start only the deal of the first battle and the waits of the setup come; any
// other operation is the play of a game taken up from a save.
bool BeforeFirstBattle(Operation operation) {
  return operation == Operation::kWait || operation == Operation::kDealShip ||
         operation == Operation::kDrawCard;
}

}  // namespace

void BattleLog::WritePlay(const GameState& state, Operation operation) {
  if (play_written_) return;
  const SideRun by = Seat(state, state.CurrentPlayer);
  const SideRun card = CardName(language_, state, state.PlayCard);
  switch (operation) {
    case Operation::kFireGun:
      Write(ShotLine(language_, state));
      break;
    case Operation::kLayMines:
      if (state.TargetPlayer < 1) return;
      Write(Fill(language_, LogPattern::kPlayMines,
                 {{"by", by},
                  {"card", card},
                  {"at", Seat(state, state.TargetPlayer)},
                  {"mines", Number(CardStrength(state.CardTable[state.PlayCard].Code))}}));
      break;
    case Operation::kInduceExplosion: {
      const int ship = state.CardTable[state.PlayCard].PlayedOn;
      if (ship < 1 || ship > kShipCount) return;
      Write(Fill(language_, LogPattern::kPlayAtShip,
                 {{"by", by},
                  {"card", card},
                  {"at", Seat(state, state.ShipTable[ship].Holder)},
                  {"ship", ShipName(language_, ship)}}));
      break;
    }
    case Operation::kSweepMines:
      Write(Fill(language_, mines_at_turn_start_ > 0 ? LogPattern::kSweep : LogPattern::kPlay,
                 {{"by", by}, {"card", card}, {"mines", Number(mines_at_turn_start_)}}));
      break;
    case Operation::kLaySmoke:
      Write(Fill(language_, LogPattern::kPlay, {{"by", by}, {"card", card}}));
      break;
    case Operation::kLaunchSquadron:
      Write(Fill(language_, LogPattern::kLaunch, {{"by", by}, {"card", card}}));
      break;
    default:
      return;
  }
  play_written_ = true;
}

void BattleLog::Write(const LogLine& line) {
  turn_told_ = true;
  write_(line);
}

void BattleLog::AfterOperation(const GameState& state, Operation operation) {
  if (!searching_written_ && !BeforeFirstBattle(operation) && operation != Operation::kBattleStart)
    WriteSearchingSeats(state);
  NoteTurnOperation(state, operation);
  switch (operation) {
    case Operation::kBattleStart:
      // A battle start that finds a winner ends the game before any battle is fought.
      if (Winner(state) == 0) {
        Write(Fill(language_, LogPattern::kBattleStart, {}));
        WriteSearchingSeats(state);
      }
      break;
    case Operation::kBattleEnd:
      WriteBattleEnd(state);
      break;
    case Operation::kTurn:
      if (turn_open_ && !turn_told_) WriteQuietTurn(state);
      turn_open_ = false;
      break;
    case Operation::kVictory:
      Write(Fill(language_, LogPattern::kVictory,
                 {{"seat", Seat(state, Winner(state))},
                  {"victory", BoardWord(language_, TextId::kVictory, kWordColour)}}));
      break;
    case Operation::kFireGun:
    case Operation::kLayMines:
    case Operation::kInduceExplosion:
    case Operation::kSweepMines:
    case Operation::kLaySmoke:
    case Operation::kLaunchSquadron:
      WritePlay(state, operation);
      break;
    default:
      break;
  }
  // Every line of a card's effect is written by its end; the next card begins afresh.
  if (operation != Operation::kWait && operation != Operation::kDealShip) play_written_ = false;
}

void BattleLog::NoteTurnOperation(const GameState& state, Operation operation) {
  switch (operation) {
    case Operation::kDrawCard:
    case Operation::kDiscard:
      // A card drawn and then nothing told went away unplayed; a discard is one, whatever
      // the person looked at before it.
      quiet_ = Quiet::kThrownAway;
      break;
    case Operation::kRepairShip:
      if (!repaired_) {
        quiet_ = Quiet::kRepairedNothing;
        quiet_card_ = state.PlayCard;
      }
      repaired_ = false;
      break;
    default:
      break;
  }
}

void BattleLog::OnTurnStart(const GameState& state) {
  // A game taken up from a save begins at a turn start: the searching seats are named first.
  if (!searching_written_) WriteSearchingSeats(state);
  const Player& player = state.PlayerTable[state.CurrentPlayer];
  // A seat without ships or ships owed has no turn to tell: its band shows it out.
  turn_open_ = player.FleetSize > 0 || player.Reinforcements > 0;
  if (!turn_open_) return;
  Write(Fill(language_, LogPattern::kTurn, {{"seat", Seat(state, state.CurrentPlayer)}}));
  turn_told_ = false;
  quiet_ = Quiet::kNothing;
  mines_at_turn_start_ = player.Mines;
}

void BattleLog::WriteQuietTurn(const GameState& state) {
  const SideRun by = Seat(state, state.CurrentPlayer);
  switch (quiet_) {
    case Quiet::kNothing:
      Write(Fill(language_, LogPattern::kNothing, {{"by", by}}));
      return;
    case Quiet::kThrownAway:
      Write(Fill(language_, LogPattern::kThrowAway, {{"by", by}}));
      return;
    case Quiet::kRepairedNothing:
      Write(Fill(language_, LogPattern::kRepairNothing,
                 {{"by", by}, {"card", CardName(language_, state, quiet_card_)}}));
      return;
  }
}

void BattleLog::OnBattleScore(const GameState& state, int seat, int change) {
  battle_scores_.push_back(Fill(language_,
                                change < 0 ? LogPattern::kFleetLost : LogPattern::kSoleSurvivor,
                                {{"seat", Seat(state, seat)}, {"change", Change(change)}}));
}

void BattleLog::OnReplay(const GameState&) {
  if (clear_) clear_();
}

void BattleLog::OnSinking(const GameState& state, int ship, SinkCause cause) {
  // A ship dealt into mines has left its fleet already: it was the current player's.
  const bool arrival = cause == SinkCause::kMinesOnArrival;
  const int owner = arrival ? state.CurrentPlayer : state.ShipTable[ship].Holder;
  const int gainer = arrival ? state.PlayerTable[owner].MineLayer : state.CurrentPlayer;
  if (cause == SinkCause::kSquadronStrike && !play_written_) {
    Write(Fill(language_, LogPattern::kSquadronStrike,
               {{"by", Seat(state, state.CurrentPlayer)},
                {"strike", BoardWord(language_, TextId::kSquadronStrike, kWordColour)},
                {"at", Seat(state, owner)}}));
    play_written_ = true;
  } else if (!arrival && !IsChanceAttack(cause)) {
    WritePlay(state, PlayOfSinking(cause));
  }
  const SideRun at = Seat(state, owner);
  const SideRun sunk = BoardWord(language_, TextId::kSunk, kSunkColour);
  if (gainer < 1 || gainer > kMaxPlayers) {
    Write(Fill(language_, LogPattern::kSinkingUncredited,
               {{"at", at}, {"ship", ShipName(language_, ship)}, {"sunk", sunk}}));
    return;
  }
  Write(Fill(language_, LogPattern::kSinking,
             {{"by", Seat(state, gainer)},
              {"at", at},
              {"ship", ShipName(language_, ship)},
              {"sunk", sunk},
              {"points", Number(state.ShipTable[ship].Strength)}}));
}

void BattleLog::OnAttack(const GameState& state, Attack attack, bool hit) {
  const bool by_air = attack == Attack::kAirRaid || attack == Attack::kKamikaze;
  const int t = state.TargetPlayer;
  // A carrier strikes the ship in the slot clicked or chosen, a torpedo the ship chosen.
  const int ship = by_air ? ShipInSlot(state, t, state.TargetSlot) : state.HitShip;
  const SideRun card =
      by_air
          ? BoardWord(language_, attack == Attack::kKamikaze ? TextId::kKamikaze : TextId::kAirRaid,
                      kCardColour)
          : CardName(language_, state, state.PlayCard);
  const SideRun result = hit ? BoardWord(language_, TextId::kHit, kSunkColour)
                             : Word(language_, LogWord::kMiss, kWordColour);
  Write(Fill(language_, LogPattern::kPlayAtShipResult,
             {{"by", Seat(state, state.CurrentPlayer)},
              {"card", card},
              {"at", Seat(state, t)},
              {"ship", ShipName(language_, ship)},
              {"result", result}}));
  play_written_ = true;
}

void BattleLog::OnShipDealt(const GameState& state, int ship) {
  // The deal of a battle's first hands, ship and card in turn, is nobody's card.
  const int p = state.CurrentPlayer;
  if (HandSize(state, p) < kHandBetweenTurns) return;
  // Banked reinforcements arrive at a turn start, long after their card: every reinforcement
  // card bears the same name.
  Write(Fill(language_, LogPattern::kPlayForShip,
             {{"by", Seat(state, p)},
              {"card", CardName(language_, state, kFirstReinforcementCard)},
              {"ship", ShipName(language_, ship)}}));
}

void BattleLog::OnRepair(const GameState& state, int ship) {
  repaired_ = true;
  Write(Fill(language_, LogPattern::kPlayForShip,
             {{"by", Seat(state, state.CurrentPlayer)},
              {"card", CardName(language_, state, state.PlayCard)},
              {"ship", ShipName(language_, ship)}}));
}

void BattleLog::WriteSearchingSeats(const GameState& state) {
  searching_written_ = true;
  LogLine list;
  for (const int q : searching_) {
    if (q > state.PlayerCount || state.PlayerTable[q].Control != 0) continue;
    if (!list.empty()) list.push_back({" ", kWordColour});
    list.push_back(Seat(state, q));
  }
  if (!list.empty()) write_(Fill(language_, LogPattern::kSearchingSeats, {{"list", list}}));
}

void BattleLog::WriteBattleEnd(const GameState& state) {
  Write(Fill(language_, LogPattern::kBattleEnd, {}));
  for (const LogLine& line : battle_scores_)
    Write(line);
  battle_scores_.clear();
  for (int first = 1; first <= state.PlayerCount; first += kSeatsOnPointsLine) {
    LogLine list;
    for (int p = first; p < first + kSeatsOnPointsLine && p <= state.PlayerCount; ++p) {
      if (!list.empty()) list.push_back({" ", kWordColour});
      const LogLine seat =
          Fill(language_, LogPattern::kSeatPoints,
               {{"seat", Seat(state, p)}, {"points", Number(state.PlayerTable[p].Points)}});
      list.insert(list.end(), seat.begin(), seat.end());
    }
    Write(Fill(language_, LogPattern::kPoints, {{"list", list}}));
  }
}

std::function<void()> LogClearer(display::Runtime& screen) {
  return [&screen] {
    if (screen.ShowsSideText()) screen.ClearSideLines();
  };
}

std::function<void(const LogLine&)> LogWriter(display::Runtime& screen, std::ostream* file) {
  return [&screen, file](const LogLine& line) {
    if (file != nullptr) *file << display::SideLineText(line) << '\n' << std::flush;
    if (screen.ShowsSideText()) screen.AddSideLine(line);
  };
}
