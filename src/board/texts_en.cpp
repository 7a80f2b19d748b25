// The game's texts in English. Each takes the cells of its Japanese counterpart (texts.h):
// the blanks pad, centre or keep a word clear of cells the Japanese text leaves blank.
#include <array>

#include "board/texts_build.h"

namespace {

// The blanks are part of each text: a changed wording must keep the same number of cells, one for
// an ordinary character and two for a full-width one. Person has 6 letters and 8 blanks, Computer
// 8 letters and 6 blanks, so each takes 14 cells and wholly covers the other.
std::string_view EnglishText(TextId id) {
  switch (id) {
    case TextId::kTitleBanner:
      return "  ZARUBATOSU  ";
    case TextId::kForWindows:
      return "for WINDOWS 95";
    case TextId::kVersion:
      return "Ver. 3.0";
    case TextId::kGoOnQuestion:
      return "Go on with the last game ?";
    case TextId::kPlayerCountQuestion:
      return "   How many players ?   ";
    case TextId::kPlayerCountNote:
      return "   (computer players included)    ";
    case TextId::kClickLeftButton:
      return "Click Left Button";
    case TextId::kControlQuestion:
      return " Person or computer for each player ? ";
    case TextId::kSeatLabel:
      return "    Player ";
    case TextId::kPerson:
      return "Person        ";
    case TextId::kComputer:
      return "Computer      ";
    case TextId::kSwitchButton:
      return "Swap ";
    case TextId::kDoneButton:
      return "  Done  ";
    case TextId::kTemperamentQuestion:
      return " Temperament of the computers ?  ";
    case TextId::kTemperamentScale:
      return "<---  passive                aggressive  --->";
    case TextId::kOpenModeQuestion:
      return " OPEN MODE (all hands shown) ?         ";
    case TextId::kYesButton:
      // Full-width letters, two cells each, so this takes six cells and the answer below four;
      // ordinary letters would fill only half of that.
      return "ＹＥＳ";
    case TextId::kNoButton:
      return "ＮＯ";
    case TextId::kStartingPointsQuestion:
      return "  How many points to start with ?   ";
    case TextId::kStartingPointsRange:
      return "Type 0 - 99 ";
    case TextId::kRetryNumber:
      return "Please type it again    ";
    case TextId::kMessageTimeQuestion:
      return "Notice display time ? ";
    case TextId::kMessageTimeNote:
      return "  ( with 9, shown until a click )  ";
    case TextId::kTitle:
      return "ZARUBATOSU";
    case TextId::kPlayer:
      return "PLAYER";
    case TextId::kCardsLeft:
      return "DECK LEFT";
    case TextId::kLeftClick:
      return "L-Click ";
    case TextId::kPointAt:
      return "Point at  ";
    case TextId::kFrame:
      return "a frame,";
    case TextId::kBackButton:
      return "Back";
    case TextId::kDiscardButton:
      return " Discard  ";
    case TextId::kAirAttackQuestion:
      return "Air raid ?";
    case TextId::kCarriersResting:
      return "Carriers rest ";
    case TextId::kAttackWhichShip:
      return "Attack which ?";
    case TextId::kRepairWhichShip:
      return "Repair which ? ";
    case TextId::kCardToPlay:
      return "Card to play ?";
    case TextId::kCardToDiscard:
      return "Discard which?";
    case TextId::kMineWhom:
      return "  Mine whom?   ";
    case TextId::kOpeningMineWhom:
      // As wide as kMineWhom, 15 cells, but with a blank before the question mark. The visible
      // characters lie in different cells, so the two texts cannot stand in for each other.
      return "  Mine whom ?  ";
    case TextId::kSquadronWhom:
      return " Hit whom  ?   ";
    case TextId::kShipToSink:
      return "Ship to sink ?";
    case TextId::kSquadronStrike:
      return "Squadron fires";
    case TextId::kSinkingsLeft:
      return "to sink   ";
    case TextId::kOpeningMine:
      // Ends at the dash without a closing blank, because the mine's strength is printed after it.
      return "Mine -";
    case TextId::kOpeningTorpedoBoat:
      return "T.Boat";
    case TextId::kOpeningSubmarine:
      return "Sub   ";
    case TextId::kHit:
      return "Hit!! ";
    case TextId::kSunk:
      return "    Sunk !!   ";
    case TextId::kLightDamage:
      return "    Light hit  ";
    case TextId::kMediumDamage:
      // Two letters shorter than the light and heavy notices, so it has two more blanks behind:
      // all three take 15 cells.
      return "    Mid hit    ";
    case TextId::kHeavyDamage:
      return "    Heavy hit  ";
    case TextId::kAirRaid:
      return "Raid";
    case TextId::kKamikaze:
      return "Dive !";
    case TextId::kChangeWhom:
      return "Swap whom?";
    case TextId::kHitSeatKeyFrom:
      return "Hit 1 -";
    case TextId::kKey:
      return " Key";
    case TextId::kMessageTime:
      return "Notice time?";
    case TextId::kHitDigitKey:
      return "Press 0 - 9  ";
    case TextId::kVictory:
      return " VICTORY";
    case TextId::kReplay:
      return "REPLAY ?";
    case TextId::kSameConditions:
      return "Same setup ?";
    // Named only so that the switch covers every enumerator without a default; it leaves by the
    // empty text below.
    case TextId::kCount:
      break;
  }
  return "";
}

// The Japanese ships by their romanised names, in capitals as the tables write the others;
// Kirishima loses its h to fit the eight cells.
struct RomanisedShip {
  int row;
  std::string_view name;
};
// The size is written out. One entry too many does not compile; a size too large leaves entries
// with row 0 and an empty name at the end.
constexpr std::array<RomanisedShip, 13> kRomanisedShips = {{
    {12, "KIRISIMA"},
    {13, "HIEI"},
    {14, "KONGO"},
    {15, "HARUNA"},
    {16, "FUSO"},
    {17, "ISE"},
    {18, "HYUGA"},
    {39, "NAGATO"},
    {40, "MUTSU"},
    {49, "YAMATO"},
    {50, "MUSASHI"},
    {53, "AKAGI"},
    {54, "SHOKAKU"},
}};

// The list above goes first, then the table: row 39 gives NAGATO from the list, while row 1 is not
// listed and gives the name in kShipData[0]. Nothing here shortens a name, so a new entry must
// itself fit kShipNameCells.
std::string_view EnglishShipName(int row) {
  for (const RomanisedShip& ship : kRomanisedShips) {
    if (ship.row == row) return ship.name;
  }
  // Rows count from 1, the table from 0. Row 0 must not come here: the cast would turn -1 into a
  // huge index.
  return kShipData[static_cast<std::size_t>(row - 1)].name;
}

// By the card's code: every gunfire card is "Guns", the others name their family.
std::string_view EnglishCardName(int row) {
  const int code = kCardData[static_cast<std::size_t>(row - 1)].code;
  // Has to come before the switch: a gunfire code without a case there would get the empty name.
  if (IsGunfireCode(code)) return "Guns";
  switch (code) {
    case 6:
      return "Sweep ";
    case 7:
      return "Squadron";
    case 8:
      return "Fog ";
    case 9:
      return "Fix ";
    // For the Mine and Expl cards the tens digit of the code is the number in the name: 11 and 21
    // give Mine-1 and Mine-2, 15 and 25 give Expl-1 and Expl-2.
    case 11:
      return "Mine-1";
    case 21:
      return "Mine-2";
    case 2:
      return "T.Boat";
    case 3:
      return "Sub   ";
    case 4:
      return "Aid ";
    case 15:
      return "Expl-1";
    case 25:
      return "Expl-2";
    // The code is a plain number, so a missing case does not stop the build as a missing text
    // does: a card with a new code shows an empty name until it is added here.
    default:
      return "";
  }
}

}  // namespace

// Built on the first call and kept until the program ends, so later calls only return the
// reference. The three functions above run for that building alone, not each time something is
// drawn.
const TextCatalogue& EnglishTexts() {
  static const TextCatalogue catalogue =
      BuildCatalogue(EnglishText, EnglishShipName, EnglishCardName);
  return catalogue;
}
