#include "log/log_words.h"

// The board's own words where it has them: the damage grades, the sunk and hit notices and
// the labels of an air attack as the board prints them, without their blanks.
std::string_view PatternText(LogPattern pattern) {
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
      return "{seat} VICTORY";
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
      return "{by} 水雷戦隊の攻撃 → {at}";
    case LogPattern::kSinking:
      return "{at} {ship} {sunk} {by} +{points}";
    case LogPattern::kSinkingUncredited:
      return "{at} {ship} {sunk}";
  }
  return "";
}

std::string_view WordText(LogWord word) {
  switch (word) {
    case LogWord::kSunk:
      return "撃沈 !!";
    case LogWord::kHit:
      return "命中!!";
    case LogWord::kMiss:
      return "外れ";
    case LogWord::kLightDamage:
      return "被弾 小破";
    case LogWord::kMediumDamage:
      return "被弾 中破";
    case LogWord::kHeavyDamage:
      return "被弾 大破";
    case LogWord::kAirRaid:
      return "空襲";
    case LogWord::kKamikaze:
      return "神風 !";
  }
  return "";
}
