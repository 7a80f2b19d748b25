/*
 * Writes a game state as one JSON object on a single line. StateJson names the fields in a fixed
 * order, and JsonWriter picks a Put overload for each value; arrays, ships, cards and players call
 * back into the writer for their parts. The writer keeps just the text so far and one flag for
 * commas, so the order of its calls decides whether the result is well formed.
 */
#include "app/state_json.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// Appends JSON to a string; commas go in front of every member and element but the first.
class JsonWriter {
 public:
  // The text is complete only after the Close that matches the first Open.
  const std::string& Text() const { return out_; }

  // The bracket itself gets no comma here; Field or the array loop has already called Separate
  // where one is due.
  void Open(char bracket) {
    out_ += bracket;
    first_ = true;
  }
  void Close(char bracket) {
    out_ += bracket;
    // The table or object just closed was itself an element of the one around it, so what follows
    // needs a comma, even after an empty one. One flag therefore serves every depth: in
    // {"A":[1,2],"B":3} the 1 follows an Open and gets no comma, while B follows a Close and gets
    // one.
    first_ = false;
  }
  template <typename T>
  void Field(std::string_view name, const T& value) {
    // The comma belongs before the name; Put adds none before the value, or it would land after
    // the colon.
    Separate();
    PutString(name);
    out_ += ':';
    Put(value);
  }

 private:
  void Separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void Put(int value) { out_ += std::to_string(value); }
  void Put(std::string_view text) { PutString(text); }
  void Put(const std::string& text) { PutString(text); }
  // Each element goes back through Put, so tables of tables need no code of their own. Entry 0 is
  // written too, although players count from 1, so a position in the JSON equals the index in the
  // table.
  template <typename T, std::size_t N>
  void Put(const std::array<T, N>& table) {
    Open('[');
    for (const T& element : table) {
      Separate();
      Put(element);
    }
    Close(']');
  }
  // Fields are listed by hand here and in the overloads below: one added to the struct stays out
  // of the JSON until it is added here.
  void Put(const Ship& ship) {
    Open('{');
    Field("ShipNames", ship.ShipNames);
    Field("Type", ship.Type);
    Field("Strength", ship.Strength);
    Field("Holder", ship.Holder);
    Field("Value", ship.Value);
    Field("Hits", ship.Hits);
    Close('}');
  }
  void Put(const Card& card) {
    Open('{');
    Field("CardNames", card.CardNames);
    Field("Code", card.Code);
    Field("Holder", card.Holder);
    Field("PlayedOn", card.PlayedOn);
    Close('}');
  }
  void Put(const Player& player) {
    Open('{');
    Field("Control", player.Control);
    Field("TypeCount", player.TypeCount);
    Field("FleetSize", player.FleetSize);
    Field("Points", player.Points);
    Field("Mines", player.Mines);
    Field("Smoke", player.Smoke);
    Field("Squadron", player.Squadron);
    Field("Reinforcements", player.Reinforcements);
    Field("MineLayer", player.MineLayer);
    Field("Temperament", player.Temperament);
    Close('}');
  }
  // UTF-8 passes as it stands; quotes, backslashes and control characters are escaped.
  void PutString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    for (const char c : text) {
      // Where char is signed, a UTF-8 byte such as 0xe3 would be negative, pass for a control
      // character below and give a bad index into kHex.
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (byte < 0x20) {
        out_ += "\\u00";
        out_ += kHex[byte >> 4];
        out_ += kHex[byte & 0xf];
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }

  std::string out_;
  // True only between an Open and the first member or element after it.
  bool first_ = true;
};

}  // namespace

// InvariantCheck ends its failure message with this text, so it must cope with a state that breaks
// the rules; it writes values as they are and looks nothing up by them.
std::string StateJson(const GameState& state) {
  JsonWriter json;
  json.Open('{');
  // The version comes first, ahead of the fields whose layout it describes.
  json.Field("version", kStateJsonVersion);
  json.Field("ShipTable", state.ShipTable);
  json.Field("CardTable", state.CardTable);
  json.Field("PlayerTable", state.PlayerTable);
  json.Field("GrudgeTable", state.GrudgeTable);
  json.Field("CarrierRest", state.CarrierRest);
  json.Field("RankScore", state.RankScore);
  json.Field("RankOrder", state.RankOrder);
  json.Field("RankTaken", state.RankTaken);
  json.Field("GunfireOrder", state.GunfireOrder);
  json.Field("ShipOrder", state.ShipOrder);
  json.Field("PlayerCount", state.PlayerCount);
  json.Field("CurrentPlayer", state.CurrentPlayer);
  json.Field("LeadPlayer", state.LeadPlayer);
  json.Field("TurnIndex", state.TurnIndex);
  json.Field("DeckCount", state.DeckCount);
  json.Field("SquadronCount", state.SquadronCount);
  json.Field("AirAttackDone", state.AirAttackDone);
  json.Field("MessageTime", state.MessageTime);
  json.Field("OpenMode", state.OpenMode);
  json.Field("RankingDisplay", state.RankingDisplay);
  json.Field("StartingPoints", state.StartingPoints);
  json.Field("TemperamentLevel", state.TemperamentLevel);
  json.Field("ComputerCount", state.ComputerCount);
  json.Field("BandRows", state.BandRows);
  json.Field("BandOffset", state.BandOffset);
  json.Field("HandRowOffset", state.HandRowOffset);
  json.Field("ClickX", state.ClickX);
  json.Field("ClickY", state.ClickY);
  json.Field("ClickFlag", state.ClickFlag);
  json.Field("KeyText", state.KeyText);
  json.Field("DrawnCard", state.DrawnCard);
  json.Field("PlayCard", state.PlayCard);
  json.Field("TargetPlayer", state.TargetPlayer);
  json.Field("TargetShip", state.TargetShip);
  json.Field("TargetSlot", state.TargetSlot);
  json.Field("PanelPlayer", state.PanelPlayer);
  json.Field("NoticeShip", state.NoticeShip);
  json.Field("CardSlot", state.CardSlot);
  json.Field("PickedPlayer", state.PickedPlayer);
  json.Field("HitShip", state.HitShip);
  json.Field("HitSlot", state.HitSlot);
  json.Field("PlayersInBattle", state.PlayersInBattle);
  json.Field("TopScore", state.TopScore);
  json.Field("NearTop", state.NearTop);
  json.Field("FocusTarget", state.FocusTarget);
  json.Field("PreferredTarget", state.PreferredTarget);
  json.Field("ArrivingShip", state.ArrivingShip);
  json.Close('}');
  return json.Text();
}
