// Every text the game shows, from the catalogue of the game's language: one catalogue per
// language (texts_ja.cpp, texts_en.cpp), each text under its id, plus the ship and card
// names by table row. The Japanese catalogue holds the game's own texts; every other text
// takes exactly the cells its Japanese counterpart takes (a full-width character takes two),
// blanks included, and shows its characters only where the Japanese text shows some, so the
// layout, the buttons, the click areas and what later blanks erase are the same in every
// language. Ship names are the exception: each fills at most the band's name field, as the
// names in Latin letters of the tables do.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "game/game.h"
#include "game/language.h"
#include "game/tables.h"

enum class TextId : unsigned char {
  // The title, the question whether to go on with an unfinished save, and the setup's
  // questions.
  kTitleBanner,  // graphic text, magnified 2 x 2
  kForWindows,
  kVersion,
  kGoOnQuestion,
  kPlayerCountQuestion,
  kPlayerCountNote,
  kClickLeftButton,  // graphic text
  kControlQuestion,  // graphic text
  kSeatLabel,        // followed by the seat's number
  kPerson,           // padded to cover kComputer, which it replaces
  kComputer,
  kSwitchButton,         // graphic text
  kDoneButton,           // graphic text
  kTemperamentQuestion,  // graphic text
  kTemperamentScale,
  kOpenModeQuestion,
  kYesButton,  // graphic text, also on the status column
  kNoButton,   // graphic text, also on the status column
  kStartingPointsQuestion,
  kStartingPointsRange,
  kRetryNumber,          // the number input's own prompt
  kMessageTimeQuestion,  // graphic text
  kMessageTimeNote,      // graphic text
  // The status column.
  kTitle,
  kPlayer,
  kCardsLeft,
  kLeftClick,      // the click prompt of a notice, and the last line of the pointing instruction
  kPointAt,        // the pointing instruction's first line
  kFrame,          // and its second
  kBackButton,     // graphic text
  kDiscardButton,  // graphic text
  kAirAttackQuestion,
  kCarriersResting,
  kAttackWhichShip,
  kRepairWhichShip,
  kCardToPlay,
  kCardToDiscard,
  kMineWhom,
  kOpeningMineWhom,
  kSquadronWhom,
  kShipToSink,
  kSquadronStrike,
  kSinkingsLeft,  // after their number
  kOpeningMine,   // followed by the mine's strength
  kOpeningTorpedoBoat,
  kOpeningSubmarine,
  // Notices on the bands and the status column.
  kHit,
  kSunk,
  kLightDamage,
  kMediumDamage,
  kHeavyDamage,
  kAirRaid,
  kKamikaze,
  // The F-key dialogs.
  kChangeWhom,
  kHitSeatKeyFrom,  // followed by the number of seats
  kKey,
  kMessageTime,
  kHitDigitKey,
  // The end of a game.
  kVictory,
  kReplay,
  kSameConditions,
  kCount  // the number of texts, not a text
};
inline constexpr int kTextCount = static_cast<int>(TextId::kCount);

// A ship's name field on its band: up to eight cells, the ninth of its slot stays blank.
inline constexpr int kShipNameCells = 8;

struct TextCatalogue {
  std::array<std::string_view, kTextCount> texts;
  std::array<std::string_view, kShipCount + 1> ship_names;  // by ship row; row 0 is ""
  std::array<std::string_view, kCardCount + 1> card_names;  // by card row; row 0 is ""
  std::array<bool, kShipCount + 1> ship_name_is_ascii;
};

// The language's catalogues, each made once.
const TextCatalogue& JapaneseTexts();
const TextCatalogue& EnglishTexts();

inline const TextCatalogue& TextsOf(Language language) {
  return language == Language::kEnglish ? EnglishTexts() : JapaneseTexts();
}

inline std::string_view Text(Language language, TextId id) {
  return TextsOf(language).texts[static_cast<std::size_t>(id)];
}

// The text, or the name of ship or card row `row`, in the game's language.
inline std::string_view Text(const Game& g, TextId id) {
  return Text(g.language, id);
}
inline std::string_view ShipName(const Game& g, int row) {
  return TextsOf(g.language).ship_names[static_cast<std::size_t>(row)];
}
inline std::string_view CardName(const Game& g, int row) {
  return TextsOf(g.language).card_names[static_cast<std::size_t>(row)];
}
