#include "log/log_words.h"

namespace {

std::string_view JapanesePattern(LogPattern pattern) {
  switch (pattern) {
    case LogPattern::kBattleStart:
      return "== 戦闘開始 ==";
    case LogPattern::kBattleEnd:
      return "== 戦闘終了 ==";
    case LogPattern::kPoints:
      return "得点 {list}";
    case LogPattern::kSeatPoints:
      return "{seat}:{points}";
    case LogPattern::kVictory:
      return "{seat} {victory}";
    case LogPattern::kPlay:
      return "{by} {card}";
    case LogPattern::kPlayAtSeat:
      return "{by} {card} → {at}";
    case LogPattern::kPlayAtShip:
      return "{by} {card} → {at} {ship}";
    case LogPattern::kPlayAtShipResult:
      return "{by} {card} → {at} {ship} {result}";
    case LogPattern::kPlayAtSquadron:
      return "{by} {card} → {at} DD 残り {strength}";
    case LogPattern::kPlayForShip:
      return "{by} {card} {ship}";
    case LogPattern::kSquadronStrike:
      return "{by} {strike} → {at}";
    case LogPattern::kSinking:
      return "{at} {ship} {sunk} {by} +{points}";
    case LogPattern::kSinkingUncredited:
      return "{at} {ship} {sunk}";
    case LogPattern::kSearchingSeats:
      return "強いコンピューター {list}";
  }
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
    case LogPattern::kPlay:
      return "{by} {card}";
    case LogPattern::kPlayAtSeat:
      return "{by} {card} → {at}";
    case LogPattern::kPlayAtShip:
      return "{by} {card} → {at} {ship}";
    case LogPattern::kPlayAtShipResult:
      return "{by} {card} → {at} {ship} {result}";
    case LogPattern::kPlayAtSquadron:
      return "{by} {card} → {at} DD {strength} left";
    case LogPattern::kPlayForShip:
      return "{by} {card} {ship}";
    case LogPattern::kSquadronStrike:
      return "{by} {strike} → {at}";
    case LogPattern::kSinking:
      return "{at} {ship} {sunk} {by} +{points}";
    case LogPattern::kSinkingUncredited:
      return "{at} {ship} {sunk}";
    case LogPattern::kSearchingSeats:
      return "Strong computer {list}";
  }
  return "";
}

}  // namespace

std::string_view PatternText(Language language, LogPattern pattern) {
  return language == Language::kEnglish ? EnglishPattern(pattern) : JapanesePattern(pattern);
}

std::string_view WordText(Language language, LogWord word) {
  switch (word) {
    case LogWord::kMiss:
      return language == Language::kEnglish ? "missed" : "外れ";
  }
  return "";
}
