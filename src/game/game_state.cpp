#include "game/game_state.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kMaxSquadron = 4;
constexpr int kMaxCarrierRest = 3;
constexpr int kMaxTemperament = 2;
constexpr int kMaxOpenMode = 3;
constexpr int kMaxMessageTime = 9;

bool IsSeat(int player) {
  return player >= 1 && player <= kMaxPlayers;
}

// The seats in play, kept inside the tables even when PlayerCount itself is corrupt.
int SeatsInPlay(const GameState& state) {
  return std::clamp(state.PlayerCount, 0, kMaxPlayers);
}

// The ships counted in the player's fleet: those held, but for a ship arriving into mines,
// which stands in the band for its notice without ever being counted.
int ShipsHeldBy(const GameState& state, int player, int type = 0) {
  int count = 0;
  for (int row = 1; row <= kShipCount; ++row) {
    const Ship& ship = state.ShipTable[row];
    if (row != state.ArrivingShip && ship.Holder == player && (type == 0 || ship.Type == type)) {
      ++count;
    }
  }
  return count;
}

bool IsAfloat(const Ship& ship) {
  return IsSeat(ship.Holder);
}

using Problems = std::vector<std::string>;

std::string Num(int value) {
  return std::to_string(value);
}

void CheckFleetSizes(const GameState& state, Problems& problems) {
  for (int player = 1; player <= kMaxPlayers; ++player) {
    const int fleet_size = state.PlayerTable[player].FleetSize;
    const int held = ShipsHeldBy(state, player);
    if (fleet_size != held) {
      problems.push_back("FleetSize of player " + Num(player) + " is " + Num(fleet_size) + " but " +
                         Num(held) + " ships are held");
    }
  }
}

void CheckFleetLimit(const GameState& state, Problems& problems) {
  for (int player = 1; player <= kMaxPlayers; ++player) {
    const int fleet_size = state.PlayerTable[player].FleetSize;
    if (fleet_size > kMaxFleet) {
      problems.push_back("FleetSize of player " + Num(player) + " is " + Num(fleet_size) +
                         ", more than " + Num(kMaxFleet));
    }
  }
}

void CheckTypeCounts(const GameState& state, Problems& problems) {
  for (int player = 1; player <= kMaxPlayers; ++player) {
    for (int type = 1; type <= 8; ++type) {
      const int type_count = state.PlayerTable[player].TypeCount[type];
      const int held = ShipsHeldBy(state, player, type);
      if (type_count != held) {
        problems.push_back("TypeCount " + Num(type) + " of player " + Num(player) + " is " +
                           Num(type_count) + " but " + Num(held) + " ships of Type " + Num(type) +
                           " are held");
      }
    }
  }
}

void CheckDeckCount(const GameState& state, Problems& problems) {
  int in_deck = 0;
  for (int row = 1; row <= kCardCount; ++row) {
    if (state.CardTable[row].Holder == 0) ++in_deck;
  }
  if (state.DeckCount != in_deck) {
    problems.push_back("DeckCount is " + Num(state.DeckCount) + " but " + Num(in_deck) +
                       " cards are in the deck");
  }
}

void CheckShipValues(const GameState& state, Problems& problems) {
  for (int row = 1; row <= kShipCount; ++row) {
    const Ship& ship = state.ShipTable[row];
    if (row == state.ArrivingShip) continue;  // its Value is below 1: that is why it goes down
    if (IsAfloat(ship) && (ship.Value < 1 || ship.Value > ship.Strength)) {
      problems.push_back("Value of afloat ship " + Num(row) + " is " + Num(ship.Value) +
                         ", not from 1 to its Strength " + Num(ship.Strength));
    }
  }
}

// Every ship of a seat has lost the seat's Mines, which sweeping them gives back; a ship
// holding more would go above its Strength then.
void CheckMinesLost(const GameState& state, Problems& problems) {
  for (int row = 1; row <= kShipCount; ++row) {
    const Ship& ship = state.ShipTable[row];
    if (ship.Holder < 1 || ship.Holder > kMaxPlayers) continue;
    const int mines = state.PlayerTable[ship.Holder].Mines;
    if (ship.Value + mines > ship.Strength) {
      problems.push_back("Value of ship " + Num(row) + " is " + Num(ship.Value) +
                         ", more than its Strength " + Num(ship.Strength) + " less the Mines " +
                         Num(mines) + " of player " + Num(ship.Holder));
    }
  }
}

// The pool holds a ship for every reinforcement still to come: those banked by seats whose
// fleets were full and the reinforcement cards not yet played. Nothing returns a ship to the
// pool within a battle, so dealing one more would find none.
void CheckPoolCoversReinforcements(const GameState& state, Problems& problems) {
  int pool = 0;
  for (int row = 1; row <= kShipCount; ++row) {
    if (state.ShipTable[row].Holder == 0) ++pool;
  }
  int banked = 0;
  for (int player = 1; player <= kMaxPlayers; ++player)
    banked += state.PlayerTable[player].Reinforcements;
  int cards = 0;
  for (int row = 1; row <= kCardCount; ++row) {
    if (IsReinforcementCard(row) && state.CardTable[row].Holder != kSunkOrUsed) ++cards;
  }
  if (banked + cards > pool) {
    problems.push_back("Reinforcements " + Num(banked) + " and reinforcement cards to come " +
                       Num(cards) + " need more than the " + Num(pool) + " ships in the pool");
  }
}

void CheckSquadronCount(const GameState& state, Problems& problems) {
  int with_squadron = 0;
  for (int player = 1; player <= kMaxPlayers; ++player) {
    if (state.PlayerTable[player].Squadron > 0) ++with_squadron;
  }
  if (state.SquadronCount != with_squadron) {
    problems.push_back("SquadronCount is " + Num(state.SquadronCount) + " but the Squadron of " +
                       Num(with_squadron) + " players is above 0");
  }
}

void CheckMineLayers(const GameState& state, Problems& problems) {
  for (int player = 1; player <= kMaxPlayers; ++player) {
    const Player& record = state.PlayerTable[player];
    if (record.Mines > 0 && record.MineLayer == 0) {
      problems.push_back("Mines of player " + Num(player) + " is " + Num(record.Mines) +
                         " but there is no MineLayer");
    }
  }
}

// Every gunfire card on the ship counts, whoever holds it: during a shot the fired card stays
// in the hand until the close of the turn puts it away.
void CheckHits(const GameState& state, Problems& problems) {
  std::array<int, kShipCount + 1> played_on{};
  for (int row = 1; row <= kGunfireCards; ++row) {
    const int ship = state.CardTable[row].PlayedOn;
    if (ship >= 1 && ship <= kShipCount) ++played_on[ship];
  }
  for (int row = 1; row <= kShipCount; ++row) {
    const Ship& ship = state.ShipTable[row];
    if (IsAfloat(ship) && ship.Hits != played_on[row]) {
      problems.push_back("Hits of ship " + Num(row) + " is " + Num(ship.Hits) + " but " +
                         Num(played_on[row]) + " played gunfire cards are on it");
    }
  }
}

// "Smoke of player 3" names a field of a table row; row 0 names a game-wide value.
std::string FieldName(std::string_view name, int row) {
  std::string text(name);
  if (row > 0) text.append(" ").append(Num(row));
  return text;
}

void CheckRange(std::string_view name, int row, int value, int low, int high, Problems& problems) {
  if (value >= low && value <= high) return;
  problems.push_back(FieldName(name, row) + " is " + Num(value) + ", not from " + Num(low) +
                     " to " + Num(high));
}

void CheckNotNegative(std::string_view name, int row, int value, Problems& problems) {
  if (value >= 0) return;
  problems.push_back(FieldName(name, row) + " is " + Num(value) + ", below 0");
}

void CheckPlayerRanges(const GameState& state, Problems& problems) {
  for (int player = 1; player <= kMaxPlayers; ++player) {
    const Player& record = state.PlayerTable[player];
    CheckNotNegative("Mines of player", player, record.Mines, problems);
    CheckRange("Smoke of player", player, record.Smoke, 0, 1, problems);
    CheckRange("Squadron of player", player, record.Squadron, 0, kMaxSquadron, problems);
    CheckNotNegative("Reinforcements of player", player, record.Reinforcements, problems);
    CheckRange("MineLayer of player", player, record.MineLayer, 0, kMaxPlayers, problems);
    CheckRange("Temperament of player", player, record.Temperament, 0, kMaxTemperament, problems);
    CheckRange("CarrierRest of player", player, state.CarrierRest[player], 0, kMaxCarrierRest,
               problems);
  }
}

void CheckTableRanges(const GameState& state, Problems& problems) {
  for (int row = 1; row <= kShipCount; ++row)
    CheckNotNegative("Hits of ship", row, state.ShipTable[row].Hits, problems);
  for (int row = 1; row <= kCardCount; ++row)
    CheckRange("PlayedOn of card", row, state.CardTable[row].PlayedOn, 0, kShipCount, problems);
}

// CurrentPlayer stays 0 from the start of the program until the first deal sets it.
void CheckGameWideRanges(const GameState& state, Problems& problems) {
  CheckRange("CurrentPlayer", 0, state.CurrentPlayer, 0, SeatsInPlay(state), problems);
  CheckRange("OpenMode", 0, state.OpenMode, 0, kMaxOpenMode, problems);
  CheckRange("MessageTime", 0, state.MessageTime, 0, kMaxMessageTime, problems);
  CheckRange("ArrivingShip", 0, state.ArrivingShip, 0, kShipCount, problems);
}

// A Holder is 0 (pool or deck), 9 (sunk or used) or a seat in play.
bool IsValidHolder(const GameState& state, int holder) {
  return holder == 0 || holder == kSunkOrUsed || (holder >= 1 && holder <= SeatsInPlay(state));
}

template <typename Row, std::size_t N>
void CheckHolders(const GameState& state, const std::array<Row, N>& table, const char* what,
                  Problems& problems) {
  for (int row = 1; row < static_cast<int>(N); ++row) {
    const int holder = table[row].Holder;
    if (!IsValidHolder(state, holder)) {
      problems.push_back("Holder of " + std::string(what) + " " + Num(row) + " is " + Num(holder) +
                         ", not 0, 9 or a seat from 1 to " + Num(SeatsInPlay(state)));
    }
  }
}

void CheckHandSize(const GameState& state, int player, InvariantMoment moment, Problems& problems) {
  const int size = HandSize(state, player);
  if (moment == InvariantMoment::kBetweenTurns && size != kHandBetweenTurns) {
    problems.push_back("Hand of player " + Num(player) + " holds " + Num(size) +
                       " cards between turns, not " + Num(kHandBetweenTurns));
  } else if (size > kHandDuringTurn) {
    problems.push_back("Hand of player " + Num(player) + " holds " + Num(size) +
                       " cards, more than " + Num(kHandDuringTurn));
  }
}

void CheckNoForcedCards(const GameState& state, int player, Problems& problems) {
  for (int row = 1; row <= kCardCount; ++row) {
    if (IsForcedCard(row) && state.CardTable[row].Holder == player) {
      problems.push_back("Hand of player " + Num(player) + " holds forced card " + Num(row) +
                         " between turns");
    }
  }
}

void CheckHands(const GameState& state, InvariantMoment moment, Problems& problems) {
  for (int player = 1; player <= SeatsInPlay(state); ++player) {
    CheckHandSize(state, player, moment, problems);
    if (moment == InvariantMoment::kBetweenTurns) CheckNoForcedCards(state, player, problems);
  }
}

bool IsHolderValue(int holder) {
  return holder >= 1 && holder < HeldRows::kHolders;
}

std::uint64_t Bit(int row) {
  return std::uint64_t{1} << (row % 64);
}

// Flips `row` out of the set of `from` and into the set of `to`.
void MoveShipBit(HeldRows& held, int row, int from, int to) {
  if (IsHolderValue(from)) held.ships[static_cast<std::size_t>(from)] &= ~Bit(row);
  if (IsHolderValue(to)) held.ships[static_cast<std::size_t>(to)] |= Bit(row);
}

void MoveCardBit(HeldRows& held, int row, int from, int to) {
  const auto word = static_cast<std::size_t>(row / 64);
  if (IsHolderValue(from)) held.cards[static_cast<std::size_t>(from)][word] &= ~Bit(row);
  if (IsHolderValue(to)) held.cards[static_cast<std::size_t>(to)][word] |= Bit(row);
}

HeldRows HeldRowsOf(const GameState& state) {
  HeldRows held;
  for (int row = 1; row <= kShipCount; ++row)
    MoveShipBit(held, row, 0, state.ShipTable[row].Holder);
  for (int row = 1; row <= kCardCount; ++row)
    MoveCardBit(held, row, 0, state.CardTable[row].Holder);
  return held;
}

// Appends the rows of the set bits of `bits`, lowest first, each offset by `base`.
int AppendRows(std::uint64_t bits, int base, int* rows) {
  int count = 0;
  for (; bits != 0; bits &= bits - 1)
    rows[count++] = base + std::countr_zero(bits);
  return count;
}

// The row of the `nth` set bit of `bits` (from 1, lowest first) offset by `base`, or 0 when
// there are fewer: no table's row 0 is ever held.
int RowOfSetBit(std::uint64_t bits, int nth, int base) {
  for (int skip = 1; skip < nth && bits != 0; ++skip)
    bits &= bits - 1;
  return bits == 0 ? 0 : base + std::countr_zero(bits);
}

}  // namespace

void SetShipHolder(GameState& state, int ship, int holder) {
  MoveShipBit(state.Held, ship, state.ShipTable[ship].Holder, holder);
  state.ShipTable[ship].Holder = holder;
}

void SetCardHolder(GameState& state, int card, int holder) {
  MoveCardBit(state.Held, card, state.CardTable[card].Holder, holder);
  state.CardTable[card].Holder = holder;
}

void RebuildHeldRows(GameState& state) {
  state.Held = HeldRowsOf(state);
}

bool HeldRowsInStep(const GameState& state) {
  return state.Held == HeldRowsOf(state);
}

int ShipRowsHeldBy(const GameState& state, int player, std::array<int, kShipCount + 1>& rows) {
  if (!IsHolderValue(player)) return 0;
  return AppendRows(state.Held.ships[static_cast<std::size_t>(player)], 0, rows.data());
}

int CardRowsHeldBy(const GameState& state, int player, std::array<int, kCardCount + 1>& rows) {
  if (!IsHolderValue(player)) return 0;
  const auto& words = state.Held.cards[static_cast<std::size_t>(player)];
  const int count = AppendRows(words[0], 0, rows.data());
  return count + AppendRows(words[1], 64, rows.data() + count);
}

int FirstCardHeld(const GameState& state, int player, int first, int last) {
  if (!IsHolderValue(player) || first > last) return 0;
  const auto& words = state.Held.cards[static_cast<std::size_t>(player)];
  for (int word = first / 64; word <= last / 64; ++word) {
    const int base = word * 64;
    // The bits of rows first..last that lie in this word.
    const int low = std::max(first - base, 0);
    const int high = std::min(last - base, 63);
    const std::uint64_t span = (~std::uint64_t{0} >> (63 - high)) & (~std::uint64_t{0} << low);
    const std::uint64_t held = words[static_cast<std::size_t>(word)] & span;
    if (held != 0) return base + std::countr_zero(held);
  }
  return 0;
}

void SetLayoutValues(GameState& state) {
  const int players = state.PlayerCount;
  // Eight players would leave two rows a band, too few for it, so they keep three.
  state.BandRows = players == 8 ? 3 : 10 - players;
  state.BandOffset = players > 5 ? 1 : 0;
  state.HandRowOffset = players > 6 ? 1 : 0;
}

int ShipInSlot(const GameState& state, int player, int slot) {
  if (!IsSeat(player) || slot < 1) return 0;
  return RowOfSetBit(state.Held.ships[static_cast<std::size_t>(player)], slot, 0);
}

int SlotOfShip(const GameState& state, int ship) {
  const std::uint64_t up_to_ship = (std::uint64_t{2} << ship) - 1;
  return std::popcount(ShipBitsOf(state, state.ShipTable[ship].Holder) & up_to_ship);
}

int CardInSlot(const GameState& state, int player, int slot) {
  if (!IsSeat(player) || slot < 1) return 0;
  const auto& words = state.Held.cards[static_cast<std::size_t>(player)];
  const int in_first_word = std::popcount(words[0]);
  if (slot <= in_first_word) return RowOfSetBit(words[0], slot, 0);
  return RowOfSetBit(words[1], slot - in_first_word, 64);
}

int HandSize(const GameState& state, int player) {
  if (!IsSeat(player)) return 0;
  const auto& words = state.Held.cards[static_cast<std::size_t>(player)];
  return std::popcount(words[0]) + std::popcount(words[1]);
}

int GunShips(const GameState& state, int player) {
  if (!IsSeat(player)) return 0;
  const Player& record = state.PlayerTable[player];
  return record.FleetSize - record.TypeCount[3] - record.TypeCount[7];
}

std::vector<std::string> CheckInvariants(const GameState& state, InvariantMoment moment) {
  Problems problems;
  CheckHolders(state, state.ShipTable, "ship", problems);
  CheckHolders(state, state.CardTable, "card", problems);
  CheckFleetSizes(state, problems);
  CheckFleetLimit(state, problems);
  CheckTypeCounts(state, problems);
  CheckDeckCount(state, problems);
  CheckShipValues(state, problems);
  // Mines laid go into Mines before the ships lose them one by one, with notices between.
  if (moment == InvariantMoment::kBetweenTurns) CheckMinesLost(state, problems);
  // A reinforcement in play has its ship dealt before its card is put away.
  if (moment == InvariantMoment::kBetweenTurns) CheckPoolCoversReinforcements(state, problems);
  CheckSquadronCount(state, problems);
  CheckMineLayers(state, problems);
  CheckHits(state, problems);
  CheckHands(state, moment, problems);
  CheckPlayerRanges(state, problems);
  CheckTableRanges(state, problems);
  CheckGameWideRanges(state, problems);
  return problems;
}
