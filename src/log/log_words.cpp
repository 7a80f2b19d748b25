/*
 * Looks up the log's fixed texts by enum value, without state and without filling in any
 * placeholder. PatternText chooses the language first and hands over to one switch per language,
 * while WordText chooses the word first and the language inside each case. The views returned
 * point at string literals, so callers may keep them for as long as the program runs.
 */
#include "log/log_words.h"

namespace {

// A new LogPattern needs a case both here and in EnglishPattern. For each pattern the two tables
// use the same placeholder names, so that one set of filled values serves either language;
// renaming one in a single table would break that.
std::string_view JapanesePattern(LogPattern pattern) {
  switch (pattern) {
    case LogPattern::kBattleStart:
      return "== 戦闘開始 ==";
    case LogPattern::kBattleEnd:
      return "== 戦闘終了 ==";
    case LogPattern::kPoints:
      return "得点 {list}";
    case LogPattern::kSeatPoints:
      // No blank stands inside an entry, since blanks part the entries of a list: seats 1 and 2
      // with 20 and 15 points read "1:20 2:15".
      return "{seat}:{points}";
    case LogPattern::kVictory:
      return "{seat} {victory}";
    case LogPattern::kTurn:
      return "-- {seat} の番 --";
    case LogPattern::kPlay:
      return "{by} {card}";
    case LogPattern::kPlayAtSeat:
      return "{by} {card} → {at}";
    case LogPattern::kPlayMines:
      // The minus belongs to the pattern, so the value filled in carries no sign: 2 reads "-2"
      // here and "+2" in kSweep.
      return "{by} {card} → {at} 全艦 -{mines}";
    case LogPattern::kSweep:
      return "{by} {card} 全艦 +{mines}";
    case LogPattern::kLaunch:
      return "{by} {card} 次の番に攻撃";
    case LogPattern::kPlayAtShip:
      return "{by} {card} → {at} {ship}";
    case LogPattern::kPlayAtShipResult:
      return "{by} {card} → {at} {ship} {result}";
    case LogPattern::kPlayAtSquadron:
      return "{by} {card} → {at} 水雷戦隊 残り {strength}";
    case LogPattern::kSquadronWipedOut:
      return "{by} {card} → {at} 水雷戦隊 全滅";
    case LogPattern::kPlayForShip:
      return "{by} {card} {ship}";
    case LogPattern::kRepairNothing:
      return "{by} {card} 損傷艦なし";
    case LogPattern::kThrowAway:
      return "{by} 捨て札";
    case LogPattern::kNothing:
      return "{by} 何もせず";
    case LogPattern::kSquadronStrike:
      return "{by} {strike} → {at}";
    case LogPattern::kSinking:
      return "{by} → {at} {ship} {sunk} +{points}";
    case LogPattern::kSinkingUncredited:
      return "{at} {ship} {sunk}";
    case LogPattern::kFleetLost:
      // Unlike {points} in kSinking, {change} has no sign before it in the pattern; a sign shows
      // only if the filled text brings it.
      return "{seat} 艦隊全滅 {change}";
    case LogPattern::kSoleSurvivor:
      return "{seat} ただ一人生存 {change}";
    case LogPattern::kSearchingSeats:
      return "強いコンピューター {list}";
  }
  // Reached only by a value that matches no case, which gives an empty pattern instead of an
  // error. The switch has no default, so a compiler that checks enum switches can report a
  // forgotten case.
  return "";
}

std::string_view EnglishPattern(LogPattern pattern) {
  switch (pattern) {
    case LogPattern::kBattleStart:
      return "== Battle starts ==";
    case LogPattern::kBattleEnd:
      return "== Battle ends ==";
    case LogPattern::kPoints:
      return "Points {list}";
    case LogPattern::kSeatPoints:
      return "{seat}:{points}";
    case LogPattern::kVictory:
      return "{seat} {victory}";
    case LogPattern::kTurn:
      // The possessive is joined to the placeholder, so seat 2 reads "-- 2's turn --".
      return "-- {seat}'s turn --";
    case LogPattern::kPlay:
      return "{by} {card}";
    case LogPattern::kPlayAtSeat:
      return "{by} {card} → {at}";
    case LogPattern::kPlayMines:
      return "{by} {card} → {at} every ship -{mines}";
    case LogPattern::kSweep:
      return "{by} {card} every ship +{mines}";
    case LogPattern::kLaunch:
      return "{by} {card}, strikes next turn";
    case LogPattern::kPlayAtShip:
      return "{by} {card} → {at} {ship}";
    case LogPattern::kPlayAtShipResult:
      return "{by} {card} → {at} {ship} {result}";
    case LogPattern::kPlayAtSquadron:
      return "{by} {card} → {at} squadron {strength} left";
    case LogPattern::kSquadronWipedOut:
      return "{by} {card} → {at} squadron wiped out";
    case LogPattern::kPlayForShip:
      return "{by} {card} {ship}";
    case LogPattern::kRepairNothing:
      return "{by} {card}: nothing damaged";
    case LogPattern::kThrowAway:
      return "{by} discards";
    case LogPattern::kNothing:
      return "{by} does nothing";
    case LogPattern::kSquadronStrike:
      return "{by} {strike} → {at}";
    case LogPattern::kSinking:
      return "{by} → {at} {ship} {sunk} +{points}";
    case LogPattern::kSinkingUncredited:
      return "{at} {ship} {sunk}";
    case LogPattern::kFleetLost:
      return "{seat} fleet lost {change}";
    case LogPattern::kSoleSurvivor:
      return "{seat} sole survivor {change}";
    case LogPattern::kSearchingSeats:
      return "Strong computer {list}";
  }
  return "";
}

}  // namespace

std::string_view PatternText(Language language, LogPattern pattern) {
  // Japanese is the fallback: a language added to the enum would get it here, and in WordText,
  // until it is handled.
  return language == Language::kEnglish ? EnglishPattern(pattern) : JapanesePattern(pattern);
}

std::string_view WordText(Language language, LogWord word) {
  switch (word) {
    case LogWord::kMiss:
      return language == Language::kEnglish ? "missed" : "外れ";
    case LogWord::kCannotSave:
      // The colon leads on to the system's reason, which KeepingFailedLines puts right after this
      // text.
      return language == Language::kEnglish ? "Cannot save the game:" : "セーブできません:";
    case LogWord::kGoesOnUnsaved:
      return language == Language::kEnglish ? "going on unsaved" : "セーブせずに続けます";
    case LogWord::kSavedNotDurable:
      return language == Language::kEnglish ? "Saved, but not safely:" : "セーブが確定しません:";
    case LogWord::kCrashCouldLoseIt:
      return language == Language::kEnglish ? "a crash of the system could lose it"
                                            : "システムが落ちると失われます";
    case LogWord::kSavingWorksAgain:
      return language == Language::kEnglish ? "Saving works again" : "セーブを再開しました";
  }
  return "";
}
