// Every mutable field of a game, named as the rules name it. Tables keep the rules'
// numbering: rows from 1, index 0 present, unused and zero, so a read of "seat 0" yields 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/tables.h"

struct Ship {
  std::string_view ShipNames;  // static
  int Type = 0;                // static
  int Strength = 0;            // static
  int Holder = 0;              // 0 pool, 1-8 that player's fleet, 9 sunk
  int Value = 0;
  int Hits = 0;
};

struct Card {
  std::string_view CardNames;  // static
  int Code = 0;                // static
  int Holder = 0;              // 0 deck, 1-8 that player's hand, 9 used
  int PlayedOn = 0;
};

struct Player {
  int Control = 0;                 // 1 a person, 0 the computer
  std::array<int, 9> TypeCount{};  // index 1..8 by ship Type
  int FleetSize = 0;
  int Points = 0;
  int Mines = 0;
  int Smoke = 0;
  int Squadron = 0;
  int Reinforcements = 0;
  int MineLayer = 0;
  int Temperament = 0;  // 0 passive, 1 middle, 2 aggressive
};

// The rows of each Holder value from 1 to 9, one bit a row: derived from the tables' Holder
// fields so that a seat's ships or cards are found without scanning whole tables. Rows of
// Holder 0 are in no set, so a fresh state is in step. Not saved; every Holder change goes
// through SetShipHolder or SetCardHolder, and RebuildHeldRows makes it again from the tables
// after they were written otherwise.
struct HeldRows {
  static constexpr int kHolders = 10;
  std::array<std::uint64_t, kHolders> ships{};                 // bit s: ship row s
  std::array<std::array<std::uint64_t, 2>, kHolders> cards{};  // bit c % 64 of word c / 64
  friend bool operator==(const HeldRows&, const HeldRows&) = default;
};

struct GameState {
  std::array<Ship, kShipCount + 1> ShipTable{};
  std::array<Card, kCardCount + 1> CardTable{};
  std::array<Player, kMaxPlayers + 1> PlayerTable{};
  std::array<std::array<int, kMaxPlayers + 1>, kMaxPlayers + 1> GrudgeTable{};
  std::array<int, kMaxPlayers + 1> CarrierRest{};
  std::array<int, kMaxPlayers + 1> RankScore{};
  std::array<int, kMaxPlayers + 1> RankOrder{};
  std::array<int, kMaxPlayers + 1> RankTaken{};
  std::array<int, kGunfireCards + 1> GunfireOrder{};
  std::array<int, kShipCount + 1> ShipOrder{};

  // Game-wide values.
  int PlayerCount = 0;
  int CurrentPlayer = 0;
  int LeadPlayer = 0;
  int TurnIndex = 0;
  int DeckCount = 0;
  int SquadronCount = 0;
  int AirAttackDone = 0;

  // Settings.
  int MessageTime = 0;
  int OpenMode = 0;
  int RankingDisplay = 0;
  int StartingPoints = 0;
  int TemperamentLevel = 0;
  int ComputerCount = 0;

  // Layout values derived from PlayerCount.
  int BandRows = 0;
  int BandOffset = 0;
  int HandRowOffset = 0;

  // Input model.
  int ClickX = 0;
  int ClickY = 0;
  int ClickFlag = 0;
  std::string KeyText;

  // Working values of a turn.
  int DrawnCard = 0;
  int PlayCard = 0;
  int TargetPlayer = 0;
  int TargetShip = 0;
  int TargetSlot = 0;
  int PanelPlayer = 0;
  int NoticeShip = 0;
  int CardSlot = 0;         // the hand slot of the card chosen or thrown away
  int PickedPlayer = 0;     // the opening target choice's answer; 9 when nobody can be chosen
  int HitShip = 0;          // the ship a torpedo boat or submarine attacks
  int HitSlot = 0;          // its slot among the target's afloat ships
  int PlayersInBattle = 0;  // players with ships or banked reinforcements, at each turn start
  // The computer's standing and aim. Game-wide: each keeps the value it was last given, by any
  // computer seat, until it is set again.
  int TopScore = 0;
  int NearTop = 0;
  int FocusTarget = 0;
  int PreferredTarget = 0;
  // A ship dealt into mines stands in its band, with Holder set but never counted in the
  // fleet, for the length of one notice; 0 at every other moment.
  int ArrivingShip = 0;

  HeldRows Held;

  // The seed the setup of this game's conditions seeded the random source with, so that
  // --seed can deal the game again from its title; none for a game loaded from a save that
  // does not tell it. Only written out, in the state's JSON: no rule reads it.
  std::optional<std::int64_t> Seed;
};

// Sets the Holder of a ship or a card row and keeps Held in step.
void SetShipHolder(GameState& state, int ship, int holder);
void SetCardHolder(GameState& state, int card, int holder);
// Makes Held again from the tables' Holder fields; a Holder outside 1-9 is in no set.
void RebuildHeldRows(GameState& state);
// Whether Held matches the tables' Holder fields.
bool HeldRowsInStep(const GameState& state);
// Puts the ship rows (card rows) player p holds into `rows` in table order and returns how
// many there are.
int ShipRowsHeldBy(const GameState& state, int player, std::array<int, kShipCount + 1>& rows);
int CardRowsHeldBy(const GameState& state, int player, std::array<int, kCardCount + 1>& rows);
// The ship rows `holder` holds, one bit a row (bit s: row s); none for a value outside 1-9.
inline std::uint64_t ShipBitsOf(const GameState& state, int holder) {
  return holder >= 1 && holder < HeldRows::kHolders
             ? state.Held.ships[static_cast<std::size_t>(holder)]
             : 0;
}
// The lowest card row from `first` to `last` that `player` holds, or 0.
int FirstCardHeld(const GameState& state, int player, int first, int last);

// Sets the layout values BandRows, BandOffset and HandRowOffset from PlayerCount.
void SetLayoutValues(GameState& state);

// Fleet slot k (from 1) of player p: the k-th ship row held by p; 0 when there is none.
int ShipInSlot(const GameState& state, int player, int slot);
// The slot of an afloat ship in its holder's fleet: its position among the holder's ships in
// row order.
int SlotOfShip(const GameState& state, int ship);
// Hand slot k (from 1) of player p: the k-th card row held by p; 0 when there is none.
int CardInSlot(const GameState& state, int player, int slot);
int HandSize(const GameState& state, int player);
// Player p's afloat ships that are not carriers. Carriers cannot be fired at while it is above 0.
int GunShips(const GameState& state, int player);

// When the invariants are checked: between turns every hand holds exactly 5 cards and no
// forced card; during a turn at most 6.
enum class InvariantMoment { kAny, kBetweenTurns, kDuringTurn };
// The names of every broken invariant, empty when all hold.
std::vector<std::string> CheckInvariants(const GameState& state,
                                         InvariantMoment moment = InvariantMoment::kAny);
