/*
 * Turns operations, causes of sinking and attacks into fixed English text, one switch each; the
 * results are string literals, valid for the whole run and not to be freed.
 */
#include "game/observer.h"

// InvariantCheck::Fail builds its report with this, so a rule broken after kTurn reads "after
// PlayTurn: " and then the problems.
const char* OperationName(Operation operation) {
  switch (operation) {
    case Operation::kDealShip:
      return "DealShip";
    case Operation::kDrawCard:
      return "DrawCard";
    case Operation::kFireGun:
      return "FireGun";
    case Operation::kTorpedoBoatAttack:
      return "TorpedoBoatAttack";
    case Operation::kSubmarineAttack:
      return "SubmarineAttack";
    case Operation::kLayMines:
      return "LayMines";
    case Operation::kSweepMines:
      return "SweepMines";
    case Operation::kLaySmoke:
      return "LaySmoke";
    case Operation::kLaunchSquadron:
      return "LaunchSquadron";
    case Operation::kReinforce:
      return "Reinforce";
    case Operation::kRepairShip:
      return "RepairShip";
    case Operation::kInduceExplosion:
      return "InduceExplosion";
    case Operation::kSquadronStrike:
      return "SquadronStrike";
    case Operation::kAirAttack:
      return "AirAttack";
    // Here, as for kDiscard and kTurn, the text differs from the enumerator, so look up a reported
    // name by its string.
    case Operation::kAirRaid:
      return "ComputerAirRaid";
    case Operation::kDiscard:
      return "DiscardDialog";
    case Operation::kWait:
      return "wait";
    case Operation::kTurn:
      return "PlayTurn";
    case Operation::kBattleStart:
      return "BattleStart";
    case Operation::kBattleEnd:
      return "BattleEnd";
    case Operation::kVictory:
      return "Victory";
  }
  // Reached when no case matches, as with an enumerator added without one; Fail appends the result
  // to a std::string, which a null pointer would break.
  return "?";
}

const char* SinkCauseName(SinkCause cause) {
  switch (cause) {
    case SinkCause::kGunfire:
      return "gunfire";
    // Mines count as two causes: laid under a fleet, or met by a ship as it is dealt.
    case SinkCause::kMinesLaid:
      return "mines when laid";
    case SinkCause::kMinesOnArrival:
      return "mines on arrival";
    case SinkCause::kTorpedoBoat:
      return "torpedo boats";
    case SinkCause::kSubmarine:
      return "submarines";
    case SinkCause::kExplosion:
      return "induced explosions";
    case SinkCause::kAirRaid:
      return "air raids";
    case SinkCause::kKamikaze:
      return "kamikaze";
    case SinkCause::kSquadronStrike:
      return "squadron strikes";
  }
  return "?";
}

// These four texts equal those SinkCauseName gives the causes of the same names; reword both
// together to keep them matching.
const char* AttackName(Attack attack) {
  switch (attack) {
    case Attack::kTorpedoBoat:
      return "torpedo boats";
    case Attack::kSubmarine:
      return "submarines";
    case Attack::kAirRaid:
      return "air raids";
    case Attack::kKamikaze:
      return "kamikaze";
  }
  return "?";
}
