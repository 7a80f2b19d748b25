#include "saves/saved_game.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/message_text.h"
#include "game/game.h"
#include "game/state_fields.h"
#include "game/state_json.h"
#include "saves/json_document.h"

namespace {

using nlohmann::json;

struct Range {
  int low, high;
};

// The range of every whole-number field, by its name; an array's elements take the array's.
// What the rules leave open ("signed", "0 and up") is bounded far beyond any game, so that no
// loaded value can overflow the arithmetic that uses it.
struct FieldRange {
  std::string_view name;
  Range range;
};
constexpr FieldRange kFieldRanges[] = {
    // Ships and cards.
    {"Holder", {0, 9}},
    {"Value", {-999, 999}},
    {"Hits", {0, 72}},
    {"PlayedOn", {0, kShipCount}},
    // Players.
    {"Control", {0, 1}},
    {"TypeCount", {0, 7}},
    {"FleetSize", {0, 7}},
    {"Points", {-99999, 99999}},
    {"Mines", {0, 999}},
    {"Smoke", {0, 1}},
    {"Squadron", {0, 4}},
    {"Reinforcements", {0, 99}},
    {"MineLayer", {0, kMaxPlayers}},
    {"Temperament", {0, 2}},
    // Other tables.
    {"GrudgeTable", {0, 99999}},
    {"CarrierRest", {0, 3}},
    {"RankScore", {-9999999, 9999999}},
    {"RankOrder", {0, kMaxPlayers}},
    {"RankTaken", {0, 1}},
    // Game-wide values; a turn starts with cards in the deck.
    {"PlayerCount", {4, kMaxPlayers}},
    {"CurrentPlayer", {1, kMaxPlayers}},
    {"LeadPlayer", {1, kMaxPlayers}},
    {"TurnIndex", {1, 2 * kMaxPlayers - 1}},
    {"DeckCount", {1, kCardCount}},
    {"SquadronCount", {0, kMaxPlayers}},
    {"AirAttackDone", {0, 1}},
    // Settings.
    {"MessageTime", {0, 9}},
    {"OpenMode", {0, 3}},
    {"RankingDisplay", {0, 1}},
    {"StartingPoints", {0, 99}},
    {"TemperamentLevel", {1, 9}},
    {"ComputerCount", {0, kMaxPlayers}},
    // Layout values, which must besides follow from PlayerCount.
    {"BandRows", {3, 6}},
    {"BandOffset", {0, 1}},
    {"HandRowOffset", {0, 1}},
    // Input model.
    {"ClickX", {0, 639}},
    {"ClickY", {0, 431}},
    {"ClickFlag", {0, 1}},
    // Working values.
    {"DrawnCard", {0, kCardCount}},
    {"PlayCard", {0, kCardCount}},
    {"TargetPlayer", {0, 9}},
    {"TargetShip", {0, kShipCount}},
    {"TargetSlot", {0, 7}},
    {"PanelPlayer", {0, kMaxPlayers}},
    {"NoticeShip", {0, kShipCount}},
    {"CardSlot", {0, 6}},
    {"PickedPlayer", {0, 9}},
    {"HitShip", {0, kShipCount}},
    {"HitSlot", {0, 7}},
    {"PlayersInBattle", {0, kMaxPlayers}},
    {"TopScore", {-99999, 99999}},
    {"NearTop", {0, 1}},
    {"FocusTarget", {0, kMaxPlayers}},
    {"PreferredTarget", {0, kMaxPlayers}},
    {"ArrivingShip", {0, kShipCount}},
};

// The fields whose values come from the game's tables: a file must hold them as they are.
constexpr std::string_view kTableFields[] = {"Type", "Strength", "Code", "GunfireOrder",
                                             "ShipOrder"};

constexpr std::size_t kKeyTextLimit = 64;

bool IsTableField(std::string_view name) {
  for (const std::string_view field : kTableFields)
    if (name == field) return true;
  return false;
}

const Range* RangeOf(std::string_view name) {
  for (const FieldRange& field : kFieldRanges)
    if (name == field.name) return &field.range;
  return nullptr;
}

// Text from the file, quoted in a message.
std::string Quoted(std::string_view text) {
  return "\"" + MessageText(text) + "\"";
}

// Reads the members of one JSON object into the fields VisitFields names, each checked as it
// is read; the first problem stops the reading and stays in `error`.
class FieldReader {
 public:
  FieldReader(const json& object, std::string path, bool unused_row, std::string& error)
      : object_(object), path_(std::move(path)), unused_row_(unused_row), error_(error) {}

  template <typename T>
  void operator()(std::string_view name, T& field) {
    if (!error_.empty()) return;
    visited_.push_back(name);
    const auto value = object_.find(name);
    if (value == object_.end()) {
      Fail("the field " + Path(name) + " is missing");
      return;
    }
    Read(*value, Path(name), name, unused_row_, field);
  }

  // After the fields: a member that names none of them nor any of `also_known` (which may be
  // missing).
  void RefuseUnknown(std::initializer_list<std::string_view> also_known) {
    if (!error_.empty()) return;
    // Member names are unique, so with every field present a count tells whether there is more.
    const auto present = std::count_if(also_known.begin(), also_known.end(),
                                       [this](auto name) { return object_.contains(name); });
    if (object_.size() == visited_.size() + static_cast<std::size_t>(present)) return;
    for (const auto& member : object_.items()) {
      const std::string& name = member.key();
      const auto is_name = [&name](std::string_view known) { return known == name; };
      if (std::none_of(visited_.begin(), visited_.end(), is_name) &&
          std::none_of(also_known.begin(), also_known.end(), is_name)) {
        Fail("the field " + Path(MessageText(name)) + " is not one this program knows");
        return;
      }
    }
  }

 private:
  std::string Path(std::string_view name) const {
    return path_.empty() ? std::string(name) : std::string(path_).append(".").append(name);
  }
  void Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }
  bool IsKind(const json& value, json::value_t kind, const std::string& path) {
    if (value.type() == kind) return true;
    Fail(path + " is " + JsonKindName(value.type()) + ", not " + JsonKindName(kind));
    return false;
  }

  // Every number of the tree is a whole number of 64 bits.
  void Read(const json& value, const std::string& path, std::string_view name, bool unused_row,
            int& field) {
    if (!IsKind(value, json::value_t::number_integer, path)) return;
    const std::int64_t number = value.get<std::int64_t>();
    Range range{0, 0};
    if (IsTableField(name)) {
      range = {field, field};  // the table's value, loaded before the reading
    } else if (!unused_row) {
      const Range* known = RangeOf(name);
      // Every field has its range above: a field added to the state without one is a fault
      // of the program, found by the first file that is read.
      if (known == nullptr) {
        Fail("the program knows no range for " + path);
        return;
      }
      range = *known;
    }
    if (number < range.low || number > range.high) {
      Fail(path + " is " + std::to_string(number) +
           (range.low == range.high
                ? ", not " + std::to_string(range.low)
                : ", not from " + std::to_string(range.low) + " to " + std::to_string(range.high)));
      return;
    }
    field = static_cast<int>(number);
  }

  // The static names: the table's, as loaded before the reading.
  void Read(const json& value, const std::string& path, std::string_view, bool,
            std::string_view& field) {
    if (!IsKind(value, json::value_t::string, path)) return;
    const std::string& text = value.get_ref<const std::string&>();
    if (text != field) Fail(path + " is " + Quoted(text) + ", not " + Quoted(field));
  }

  void Read(const json& value, const std::string& path, std::string_view, bool unused_row,
            std::string& field) {
    if (!IsKind(value, json::value_t::string, path)) return;
    const std::string& text = value.get_ref<const std::string&>();
    const std::size_t limit = unused_row ? 0 : kKeyTextLimit;
    if (text.size() > limit) {
      Fail(path + " is longer than " + std::to_string(limit) + " bytes");
      return;
    }
    field = text;
  }

  template <typename Record>
  requires requires(Record& r) {
    VisitFields(r, [](std::string_view, auto&) {});
  }
  void Read(const json& value, const std::string& path, std::string_view, bool unused_row,
            Record& record) {
    if (!IsKind(value, json::value_t::object, path)) return;
    FieldReader reader(value, path, unused_row, error_);
    VisitFields(record, reader);
    reader.RefuseUnknown({});
  }

  // Row 0 of every table is unused and holds zeros, as does column 0 of the grudges.
  template <typename T, std::size_t N>
  void Read(const json& value, const std::string& path, std::string_view name, bool unused_row,
            std::array<T, N>& table) {
    if (!IsKind(value, json::value_t::array, path)) return;
    if (value.size() != N) {
      Fail(path + " has " + std::to_string(value.size()) + " entries, not " + std::to_string(N));
      return;
    }
    for (std::size_t i = 0; i < N && error_.empty(); ++i) {
      Read(value[i], path + "[" + std::to_string(i) + "]", name, unused_row || i == 0, table[i]);
    }
  }

  const json& object_;
  std::string path_;
  bool unused_row_;
  std::string& error_;
  std::vector<std::string_view> visited_;  // the names VisitFields gave, which outlive the reader
};

bool ReadRandomState(const json& root, std::uint64_t& random_state, std::string& error) {
  const auto value = root.find("RandomState");
  if (value == root.end()) {
    error = "the field RandomState is missing";
    return false;
  }
  const std::string text = value->is_string() ? value->get<std::string>() : "";
  const auto [stop, fault] =
      std::from_chars(text.data(), text.data() + text.size(), random_state, 16);
  if (text.size() != 16 || fault != std::errc() || stop != text.data() + text.size()) {
    error = "RandomState is not a string of 16 hex digits";
    return false;
  }
  return true;
}

// A seed member: a whole number in the range --seed takes, or null for none.
bool ReadSeedValue(const json& value, std::string_view name, std::optional<std::int64_t>& seed,
                   std::string& error) {
  if (value.is_null()) {
    seed.reset();
    return true;
  }
  if (!value.is_number_integer()) {
    error = std::string(name) + " is neither null nor a whole number";
    return false;
  }
  const std::int64_t number = value.get<std::int64_t>();
  if (!IsSeedInRange(number)) {
    error = std::string(name) + " is " + std::to_string(number) + ", not from " +
            std::to_string(-kSeedLimit) + " to " + std::to_string(kSeedLimit);
    return false;
  }
  seed = number;
  return true;
}

bool ReadNextSetupSeed(const json& root, std::optional<std::int64_t>& seed, std::string& error) {
  const auto value = root.find("NextSetupSeed");
  if (value == root.end()) {
    error = "the field NextSetupSeed is missing";
    return false;
  }
  return ReadSeedValue(*value, "NextSetupSeed", seed, error);
}

// The game's own seed, which saves written before it was kept leave out: then it is unknown.
bool ReadGameSeed(const json& root, std::optional<std::int64_t>& seed, std::string& error) {
  const auto value = root.find("Seed");
  if (value == root.end()) {
    seed.reset();
    return true;
  }
  return ReadSeedValue(*value, "Seed", seed, error);
}

bool ReadVersion(const json& root, std::string& error) {
  const auto version = root.find("version");
  if (version == root.end()) {
    error = "the field version is missing";
    return false;
  }
  const bool whole = version->is_number_integer();
  if (!whole || version->get<std::int64_t>() != kStateJsonVersion) {
    error = "version " + (whole ? std::to_string(version->get<std::int64_t>()) : "?") +
            " is not the version " + std::to_string(kStateJsonVersion) + " this program reads";
    return false;
  }
  return true;
}

// A ship not yet dealt in the battle is as the battle start left it: no hits, and the Value
// its Strength (a deal sets the Value again, so no other value could come from a game).
std::string PoolProblem(const GameState& state) {
  for (int row = 1; row <= kShipCount; ++row) {
    const Ship& ship = state.ShipTable[row];
    if (ship.Holder != 0) continue;
    const std::string name = "ShipTable[" + std::to_string(row) + "]";
    if (ship.Hits != 0) return name + " is in the pool with Hits above 0";
    if (ship.Value != ship.Strength) {
      return name + " is in the pool with Value " + std::to_string(ship.Value) +
             ", not its Strength " + std::to_string(ship.Strength);
    }
  }
  return "";
}

// Between turns only a used card records where it was played, and a card played on a ship was
// played on one that was dealt: a state that breaks this would break the invariants as soon as
// that ship is dealt.
std::string PlayedCardProblem(const GameState& state) {
  for (int row = 1; row <= kCardCount; ++row) {
    const Card& card = state.CardTable[row];
    const std::string name = "CardTable[" + std::to_string(row) + "]";
    if (card.PlayedOn == 0) continue;
    if (card.Holder != 9) return name + " records a PlayedOn but is not used";
    // A mine card records the seat it was laid on; the others the ship.
    const bool on_ship = !IsMineCard(row);
    if (on_ship && state.ShipTable[card.PlayedOn].Holder == 0)
      return name + " was played on ship " + std::to_string(card.PlayedOn) +
             ", which is in the pool";
    if (!on_ship && card.PlayedOn > state.PlayerCount)
      return name + " was laid on seat " + std::to_string(card.PlayedOn) + ", not a seat in play";
  }
  return "";
}

// A seat above PlayerCount holds what a game leaves there: zeros, but for the Control an
// earlier game of more seats may have left it. The first other value, or "".
std::string SeatOutOfPlayProblem(const GameState& state) {
  for (int p = state.PlayerCount + 1; p <= kMaxPlayers; ++p) {
    const std::string seat = "[" + std::to_string(p) + "]";
    std::string found;
    const auto zero = [&found](const std::string& path, int value) {
      if (found.empty() && value != 0) found = path + " is " + std::to_string(value);
    };
    VisitFields(state.PlayerTable[p], [&](std::string_view name, const auto& value) {
      const std::string path = "PlayerTable" + seat + "." + std::string(name);
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>) {
        if (name != "Control") zero(path, value);
      } else {
        for (std::size_t t = 0; t < value.size(); ++t)
          zero(path + "[" + std::to_string(t) + "]", value[t]);
      }
    });
    for (int q = 0; q <= kMaxPlayers; ++q) {
      const std::string other = "[" + std::to_string(q) + "]";
      zero("GrudgeTable" + seat + other, state.GrudgeTable[p][q]);
      zero("GrudgeTable" + other + seat, state.GrudgeTable[q][p]);
    }
    zero("CarrierRest" + seat, state.CarrierRest[p]);
    zero("RankScore" + seat, state.RankScore[p]);
    zero("RankOrder" + seat, state.RankOrder[p]);
    zero("RankTaken" + seat, state.RankTaken[p]);
    if (!found.empty()) return found + ", not 0: seat " + std::to_string(p) + " is not in play";
  }
  return "";
}

// What holds at the start of every turn beyond the ranges and the invariants: the layout
// follows from PlayerCount, the turn order puts CurrentPlayer at TurnIndex, and the values a
// turn keeps only while it runs are at rest.
std::string TurnStartProblem(const GameState& state) {
  GameState layout;
  layout.PlayerCount = state.PlayerCount;
  SetLayoutValues(layout);
  if (state.BandRows != layout.BandRows || state.BandOffset != layout.BandOffset ||
      state.HandRowOffset != layout.HandRowOffset) {
    return "BandRows, BandOffset and HandRowOffset do not follow from PlayerCount " +
           std::to_string(state.PlayerCount);
  }
  if (state.LeadPlayer > state.PlayerCount)
    return "LeadPlayer " + std::to_string(state.LeadPlayer) + " is not a seat in play";
  if (state.TurnIndex < state.LeadPlayer ||
      state.TurnIndex >= state.LeadPlayer + state.PlayerCount) {
    return "TurnIndex " + std::to_string(state.TurnIndex) + " is not from LeadPlayer to " +
           "LeadPlayer + PlayerCount - 1";
  }
  const int seat = state.TurnIndex % state.PlayerCount;
  if (state.CurrentPlayer != (seat == 0 ? state.PlayerCount : seat))
    return "CurrentPlayer " + std::to_string(state.CurrentPlayer) + " is not the seat of TurnIndex";
  if (state.ComputerCount > state.PlayerCount) return "ComputerCount is above PlayerCount";
  if (state.OpenMode == 2) return "OpenMode is 2, which lasts only within a person's turn";
  if (state.AirAttackDone != 0) return "AirAttackDone is 1, which lasts only within a turn";
  if (state.ArrivingShip != 0) return "ArrivingShip is not 0, as it is between turns";
  if (const std::string out_of_play = SeatOutOfPlayProblem(state); !out_of_play.empty())
    return out_of_play;
  // The battle loop ends a battle when one seat is left in it; with none, turns would pass
  // without end.
  const auto in_battle = [](const Player& player) {
    return player.FleetSize > 0 || player.Reinforcements > 0;
  };
  if (std::none_of(state.PlayerTable.begin() + 1, state.PlayerTable.begin() + 1 + state.PlayerCount,
                   in_battle))
    return "no seat has ships or is owed any, so the battle could not end";
  if (const std::string pool = PoolProblem(state); !pool.empty()) return pool;
  if (const std::string played = PlayedCardProblem(state); !played.empty()) return played;
  const std::vector<std::string> broken = CheckInvariants(state, InvariantMoment::kBetweenTurns);
  return broken.empty() ? "" : "the state breaks an invariant: " + broken.front();
}

// The state's line with the two members of a save after the game's seed.
void WriteSavedGame(const GameState& state, std::uint64_t random_state,
                    std::optional<std::int64_t> next_setup_seed, std::string& line) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random_state));
  JsonLineWriter writer(line);
  writer.OpenObject();
  WriteStateMembers(state, writer);
  writer.Name("RandomState");
  writer.String(hex);
  writer.Name("NextSetupSeed");
  writer.NumberOrNull(next_setup_seed);
  writer.CloseObject();
  writer.EndLine();
}

}  // namespace

SavedGame SaveOf(const Game& g, std::optional<std::int64_t> next_setup_seed) {
  return SavedGame{g.state, g.random.SequenceState(), next_setup_seed};
}

std::string SavedGameJson(const SavedGame& saved) {
  std::string line;
  WriteSavedGame(saved.state, saved.random_state, saved.next_setup_seed, line);
  return line;
}

void AppendSavedGameJson(const Game& g, std::optional<std::int64_t> next_setup_seed,
                         std::string& line) {
  WriteSavedGame(g.state, g.random.SequenceState(), next_setup_seed, line);
}

bool ParseSavedGame(std::string_view text, SavedGame& saved, std::string& error) {
  if (text.size() > kSavedGameSizeLimit) {
    error = "the file is longer than " + std::to_string(kSavedGameSizeLimit) + " bytes";
    return false;
  }
  json root;
  if (!ParseJsonDocument(text, root, error)) return false;
  if (!root.is_object()) {
    error = std::string("the file holds ") + JsonKindName(root.type()) + ", not an object";
    return false;
  }
  if (!ReadVersion(root, error)) return false;
  SavedGame loaded;
  LoadTables(loaded.state);
  FieldReader reader(root, "", false, error);
  VisitFields(loaded.state, reader);
  reader.RefuseUnknown({"version", "Seed", "RandomState", "NextSetupSeed"});
  if (!error.empty()) return false;
  RebuildHeldRows(loaded.state);
  if (!ReadGameSeed(root, loaded.state.Seed, error) ||
      !ReadRandomState(root, loaded.random_state, error) ||
      !ReadNextSetupSeed(root, loaded.next_setup_seed, error))
    return false;
  error = TurnStartProblem(loaded.state);
  if (!error.empty()) return false;
  saved = std::move(loaded);
  return true;
}
