// The game's texts in Japanese, and the tables' own ship and card names.
#include "board/texts_build.h"

namespace {

// These widths are the measure for the other language: a full-width character counts two cells, a
// half-width one counts one. After a change of width here, the same id in texts_en.cpp must be
// brought to the same count.
std::string_view JapaneseText(TextId id) {
  switch (id) {
    case TextId::kTitleBanner:
      return "ザ ル バ ト ス";
    case TextId::kForWindows:
      return "for WINDOWS 95";
    case TextId::kVersion:
      return "Ver. 3.0";
    case TextId::kGoOnQuestion:
      return "前回のゲームを続けますか ?";
    case TextId::kPlayerCountQuestion:
      return "プレイヤーは何人ですか ?";
    case TextId::kPlayerCountNote:
      return "（コンピュータプレイヤーも含めて）";
    case TextId::kClickLeftButton:
      return "Click Left Button";
    case TextId::kControlQuestion:
      return "各プレイヤーの操作はどちらにしますか ?";
    case TextId::kSeatLabel:
      return "プレイヤー ";
    // Two full-width characters and ten blanks, 4 + 10 = 14 cells, match the seven full-width
    // characters of kComputer, so nothing of the longer word is left over.
    case TextId::kPerson:
      return "人間          ";
    case TextId::kComputer:
      return "コンピューター";
    case TextId::kSwitchButton:
      return "変 更";
    case TextId::kDoneButton:
      return "選択終了";
    // The blank before the question mark is a full-width one: 15 x 2 + 2 + 1 = 33 cells, which the
    // English text reaches with half-width blanks.
    case TextId::kTemperamentQuestion:
      return "コンピュ－タプレイヤーの性格は　?";
    case TextId::kTemperamentScale:
      return "<---  消極的                     積極的  --->";
    case TextId::kOpenModeQuestion:
      return " ＯＰＥＮ　ＭＯＤＥ にしますか ?       ";
    case TextId::kYesButton:
      return "ＹＥＳ";
    case TextId::kNoButton:
      return "ＮＯ";
    case TextId::kStartingPointsQuestion:
      return "何ポイントからゲームを開始しますか ?";
    case TextId::kStartingPointsRange:
      return "Input 0 - 99";
    case TextId::kRetryNumber:
      return "もう一度入力してください";
    case TextId::kMessageTimeQuestion:
      return "メッセージ表示時間は ?";
    case TextId::kMessageTimeNote:
      return "（ ９では Click するまで継続表示 ）";
    // Five characters take ten cells but 15 bytes in UTF-8, so the size() of a view does not tell
    // its width on the board.
    case TextId::kTitle:
      return "ザルバトス";
    case TextId::kPlayer:
      return "PLAYER";
    case TextId::kCardsLeft:
      return "CARD 残り";
    case TextId::kLeftClick:
      return "左 Click";
    case TextId::kPointAt:
      return "カーソルを";
    case TextId::kFrame:
      return "合わせて";
    case TextId::kBackButton:
      return "戻る";
    case TextId::kDiscardButton:
      return "捨て札する";
    case TextId::kAirAttackQuestion:
      return "航空攻撃 ?";
    case TextId::kCarriersResting:
      return "日本空母不参加";
    case TextId::kAttackWhichShip:
      return "どの艦を攻撃 ?";
    case TextId::kRepairWhichShip:
      return "どの艦を修理 ? ";
    case TextId::kCardToPlay:
      return "どの札を使う ?";
    case TextId::kCardToDiscard:
      return "どの札捨てる ?";
    // Half-width and full-width blanks are mixed: 2 + 8 + 1 + 1 + 2 + 1 = 15 cells. Putting one
    // half-width blank for the full-width one would make the text a cell short.
    case TextId::kMineWhom:
      return "  誰を攻撃 ?　 ";
    case TextId::kOpeningMineWhom:
      return "  誰を攻撃  ?  ";
    case TextId::kSquadronWhom:
      return " 誰を攻撃  ?   ";
    case TextId::kShipToSink:
      return "どの艦沈める ?";
    case TextId::kSquadronStrike:
      return "水雷戦隊の攻撃";
    case TextId::kSinkingsLeft:
      return "隻　沈没  ";
    case TextId::kOpeningMine:
      return "機雷 -";
    case TextId::kOpeningTorpedoBoat:
      return "魚雷艇";
    case TextId::kOpeningSubmarine:
      return "潜水艦";
    case TextId::kHit:
      return "命中!!";
    case TextId::kSunk:
      return "    撃沈 !!   ";
    case TextId::kLightDamage:
      return "    被弾 小破　";
    case TextId::kMediumDamage:
      return "    被弾 中破　";
    case TextId::kHeavyDamage:
      return "    被弾 大破　";
    case TextId::kAirRaid:
      return "空襲";
    case TextId::kKamikaze:
      return "神風 !";
    case TextId::kChangeWhom:
      return "誰を変更 ?";
    case TextId::kHitSeatKeyFrom:
      return "Hit 1 -";
    case TextId::kKey:
      return " Key";
    case TextId::kMessageTime:
      return "表示時間は ?";
    case TextId::kHitDigitKey:
      return "Hit 0 - 9 Key";
    case TextId::kVictory:
      return " VICTORY";
    case TextId::kReplay:
      return "REPLAY ?";
    case TextId::kSameConditions:
      return "条件は同じ ?";
    case TextId::kCount:
      break;
  }
  return "";
}

// Needs a row from 1 to kShipCount: row 1 reads index 0, and row 0 would wrap round to a huge
// index. EnglishShipName falls back on the same table.
std::string_view TableShipName(int row) {
  return kShipData[static_cast<std::size_t>(row - 1)].name;
}

// Takes the name by row, not by code as EnglishCardName does, so cards of one code could bear
// different names here.
std::string_view TableCardName(int row) {
  return kCardData[static_cast<std::size_t>(row - 1)].name;
}

}  // namespace

// TextsOf calls only the function of the language asked for, so a game shown in English alone need
// not build this catalogue.
const TextCatalogue& JapaneseTexts() {
  static const TextCatalogue catalogue = BuildCatalogue(JapaneseText, TableShipName, TableCardName);
  return catalogue;
}
