#include "log/battle_log.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "display/display_runtime.h"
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
constexpr int kFirstReinforcementCard = 95;
constexpr int kFullHand = 5;
constexpr int kSeatsOnPointsLine = 4;

using display::SideRun;

// What a {name} of a pattern stands for: one run, or a whole list of them.
struct Argument {
  Argument(std::string_view n, SideRun run) : name(n), runs{std::move(run)} {}
  Argument(std::string_view n, LogLine list) : name(n), runs(std::move(list)) {}
  std::string_view name;
  LogLine runs;
};

// The pattern with each {name} replaced by its argument's run; the text between stands in
// the colour of plain words.
LogLine Fill(LogPattern pattern, std::initializer_list<Argument> arguments) {
  const std::string_view text = PatternText(pattern);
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

SideRun ShipName(const GameState& state, int ship) {
  return {std::string(state.ShipTable[ship].ShipNames), kShipColour};
}

// A card as the board names it; a gunfire card with its gun class and damage, "砲撃 14-2".
SideRun CardName(const GameState& state, int card) {
  const Card& played = state.CardTable[card];
  std::string name(played.CardNames);
  if (IsGunfireCode(played.Code)) {
    name += " " + std::to_string(GunClass(played.Code)) + "-" +
            std::to_string(GunfireDamage(played.Code));
  }
  return {name, kCardColour};
}

SideRun Word(LogWord word, int colour) {
  return {std::string(WordText(word)), colour};
}

SideRun Number(int value) {
  return {std::to_string(value), kWordColour};
}

LogWord GradeWord(DamageGrade grade) {
  switch (grade) {
    case DamageGrade::kLight:
      return LogWord::kLightDamage;
    case DamageGrade::kMedium:
      return LogWord::kMediumDamage;
    case DamageGrade::kHeavy:
      break;
  }
  return LogWord::kHeavyDamage;
}

// A gunfire shot: at the squadron, at a ship with the damage it did, or at a ship when the
// shot sank it (the sinking's own line follows) or did nothing (a carrier its fleet covers).
LogLine ShotLine(const GameState& state) {
  const SideRun by = Seat(state, state.CurrentPlayer);
  const SideRun card = CardName(state, state.PlayCard);
  const int t = state.TargetPlayer;
  if (state.TargetSlot == 0) {
    return Fill(LogPattern::kPlayAtSquadron, {{"by", by},
                                              {"card", card},
                                              {"at", Seat(state, t)},
                                              {"strength", Number(state.PlayerTable[t].Squadron)}});
  }
  const int ship = state.TargetShip;
  const Ship& target = state.ShipTable[ship];
  const bool damaged = state.CardTable[state.PlayCard].PlayedOn == ship && target.Value >= 1;
  if (!damaged) {
    return Fill(
        LogPattern::kPlayAtShip,
        {{"by", by}, {"card", card}, {"at", Seat(state, t)}, {"ship", ShipName(state, ship)}});
  }
  return Fill(LogPattern::kPlayAtShipResult,
              {{"by", by},
               {"card", card},
               {"at", Seat(state, t)},
               {"ship", ShipName(state, ship)},
               {"result", Word(GradeWord(GradeOf(target.Value)), kCardColour)}});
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

}  // namespace

void BattleLog::WritePlay(const GameState& state, Operation operation) {
  if (play_written_) return;
  const SideRun by = Seat(state, state.CurrentPlayer);
  switch (operation) {
    case Operation::kFireGun:
      write_(ShotLine(state));
      break;
    case Operation::kLayMines:
      if (state.TargetPlayer < 1) return;
      write_(Fill(LogPattern::kPlayAtSeat, {{"by", by},
                                            {"card", CardName(state, state.PlayCard)},
                                            {"at", Seat(state, state.TargetPlayer)}}));
      break;
    case Operation::kInduceExplosion: {
      const int ship = state.CardTable[state.PlayCard].PlayedOn;
      if (ship < 1 || ship > kShipCount) return;
      write_(Fill(LogPattern::kPlayAtShip, {{"by", by},
                                            {"card", CardName(state, state.PlayCard)},
                                            {"at", Seat(state, state.ShipTable[ship].Holder)},
                                            {"ship", ShipName(state, ship)}}));
      break;
    }
    case Operation::kSweepMines:
    case Operation::kLaySmoke:
    case Operation::kLaunchSquadron:
      write_(Fill(LogPattern::kPlay, {{"by", by}, {"card", CardName(state, state.PlayCard)}}));
      break;
    default:
      return;
  }
  play_written_ = true;
}

void BattleLog::AfterOperation(const GameState& state, Operation operation) {
  switch (operation) {
    case Operation::kBattleStart:
      write_(Fill(LogPattern::kBattleStart, {}));
      break;
    case Operation::kBattleEnd:
      WriteBattleEnd(state);
      break;
    case Operation::kVictory:
      write_(Fill(LogPattern::kVictory, {{"seat", Seat(state, Winner(state))}}));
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

void BattleLog::OnSinking(const GameState& state, int ship, SinkCause cause) {
  // A ship dealt into mines has left its fleet already: it was the current player's.
  const bool arrival = cause == SinkCause::kMinesOnArrival;
  const int owner = arrival ? state.CurrentPlayer : state.ShipTable[ship].Holder;
  const int gainer = arrival ? state.PlayerTable[owner].MineLayer : state.CurrentPlayer;
  if (cause == SinkCause::kSquadronStrike && !play_written_) {
    write_(Fill(LogPattern::kSquadronStrike,
                {{"by", Seat(state, state.CurrentPlayer)}, {"at", Seat(state, owner)}}));
    play_written_ = true;
  } else if (!arrival && !IsChanceAttack(cause)) {
    WritePlay(state, PlayOfSinking(cause));
  }
  const SideRun at = Seat(state, owner);
  const SideRun sunk = Word(LogWord::kSunk, kSunkColour);
  if (gainer < 1 || gainer > kMaxPlayers) {
    write_(Fill(LogPattern::kSinkingUncredited,
                {{"at", at}, {"ship", ShipName(state, ship)}, {"sunk", sunk}}));
    return;
  }
  write_(Fill(LogPattern::kSinking, {{"at", at},
                                     {"ship", ShipName(state, ship)},
                                     {"sunk", sunk},
                                     {"by", Seat(state, gainer)},
                                     {"points", Number(state.ShipTable[ship].Strength)}}));
}

void BattleLog::OnAttack(const GameState& state, Attack attack, bool hit) {
  const bool by_air = attack == Attack::kAirRaid || attack == Attack::kKamikaze;
  const int t = state.TargetPlayer;
  // A carrier strikes the ship in the slot clicked or chosen, a torpedo the ship chosen.
  const int ship = by_air ? ShipInSlot(state, t, state.TargetSlot) : state.HitShip;
  const SideRun card =
      by_air
          ? Word(attack == Attack::kKamikaze ? LogWord::kKamikaze : LogWord::kAirRaid, kCardColour)
          : CardName(state, state.PlayCard);
  write_(Fill(
      LogPattern::kPlayAtShipResult,
      {{"by", Seat(state, state.CurrentPlayer)},
       {"card", card},
       {"at", Seat(state, t)},
       {"ship", ShipName(state, ship)},
       {"result", hit ? Word(LogWord::kHit, kSunkColour) : Word(LogWord::kMiss, kWordColour)}}));
  play_written_ = true;
}

void BattleLog::OnShipDealt(const GameState& state, int ship) {
  // The deal of a battle's first hands, ship and card in turn, is nobody's card.
  const int p = state.CurrentPlayer;
  if (HandSize(state, p) < kFullHand) return;
  // Banked reinforcements arrive at a turn start, long after their card: every reinforcement
  // card bears the same name.
  write_(Fill(LogPattern::kPlayForShip, {{"by", Seat(state, p)},
                                         {"card", CardName(state, kFirstReinforcementCard)},
                                         {"ship", ShipName(state, ship)}}));
}

void BattleLog::OnRepair(const GameState& state, int ship) {
  write_(Fill(LogPattern::kPlayForShip, {{"by", Seat(state, state.CurrentPlayer)},
                                         {"card", CardName(state, state.PlayCard)},
                                         {"ship", ShipName(state, ship)}}));
}

void BattleLog::WriteBattleEnd(const GameState& state) {
  write_(Fill(LogPattern::kBattleEnd, {}));
  for (int first = 1; first <= state.PlayerCount; first += kSeatsOnPointsLine) {
    LogLine list;
    for (int p = first; p < first + kSeatsOnPointsLine && p <= state.PlayerCount; ++p) {
      if (!list.empty()) list.push_back({" ", kWordColour});
      const LogLine seat =
          Fill(LogPattern::kSeatPoints,
               {{"seat", Seat(state, p)}, {"points", Number(state.PlayerTable[p].Points)}});
      list.insert(list.end(), seat.begin(), seat.end());
    }
    write_(Fill(LogPattern::kPoints, {{"list", list}}));
  }
}

std::function<void(const LogLine&)> LogWriter(display::Runtime& screen, std::ostream* file) {
  return [&screen, file](const LogLine& line) {
    if (file != nullptr) *file << display::SideLineText(line) << '\n' << std::flush;
    if (screen.ShowsSideText()) screen.AddSideLine(line);
  };
}
