// Every field of the state under its name in the code, in one order, for whatever walks the
// whole state: the JSON writer, the determinism signature. A field added to the state is added
// here, and every walker then sees it.
#pragma once

#include <concepts>
#include <type_traits>

#include "game/game_state.h"

// visit(name, value) for each field; value is an int, a string, a string_view (the static
// names), a record, or an array of these. A record given without const hands its fields over
// to be changed (the loader of a saved game).
template <typename Record, typename Base>
concept RecordOf = std::same_as<std::remove_const_t<Record>, Base>;

template <RecordOf<Ship> R, typename Visit>
void VisitFields(R& ship, Visit&& visit) {
  visit("ShipNames", ship.ShipNames);
  visit("Type", ship.Type);
  visit("Strength", ship.Strength);
  visit("Holder", ship.Holder);
  visit("Value", ship.Value);
  visit("Hits", ship.Hits);
}

template <RecordOf<Card> R, typename Visit>
void VisitFields(R& card, Visit&& visit) {
  visit("CardNames", card.CardNames);
  visit("Code", card.Code);
  visit("Holder", card.Holder);
  visit("PlayedOn", card.PlayedOn);
}

template <RecordOf<Player> R, typename Visit>
void VisitFields(R& player, Visit&& visit) {
  visit("Control", player.Control);
  visit("TypeCount", player.TypeCount);
  visit("FleetSize", player.FleetSize);
  visit("Points", player.Points);
  visit("Mines", player.Mines);
  visit("Smoke", player.Smoke);
  visit("Squadron", player.Squadron);
  visit("Reinforcements", player.Reinforcements);
  visit("MineLayer", player.MineLayer);
  visit("Temperament", player.Temperament);
}

template <RecordOf<GameState> R, typename Visit>
void VisitFields(R& state, Visit&& visit) {
  visit("ShipTable", state.ShipTable);
  visit("CardTable", state.CardTable);
  visit("PlayerTable", state.PlayerTable);
  visit("GrudgeTable", state.GrudgeTable);
  visit("CarrierRest", state.CarrierRest);
  visit("RankScore", state.RankScore);
  visit("RankOrder", state.RankOrder);
  visit("RankTaken", state.RankTaken);
  visit("GunfireOrder", state.GunfireOrder);
  visit("ShipOrder", state.ShipOrder);
  visit("PlayerCount", state.PlayerCount);
  visit("CurrentPlayer", state.CurrentPlayer);
  visit("LeadPlayer", state.LeadPlayer);
  visit("TurnIndex", state.TurnIndex);
  visit("DeckCount", state.DeckCount);
  visit("SquadronCount", state.SquadronCount);
  visit("AirAttackDone", state.AirAttackDone);
  visit("MessageTime", state.MessageTime);
  visit("OpenMode", state.OpenMode);
  visit("RankingDisplay", state.RankingDisplay);
  visit("StartingPoints", state.StartingPoints);
  visit("TemperamentLevel", state.TemperamentLevel);
  visit("ComputerCount", state.ComputerCount);
  visit("BandRows", state.BandRows);
  visit("BandOffset", state.BandOffset);
  visit("HandRowOffset", state.HandRowOffset);
  visit("ClickX", state.ClickX);
  visit("ClickY", state.ClickY);
  visit("ClickFlag", state.ClickFlag);
  visit("KeyText", state.KeyText);
  visit("DrawnCard", state.DrawnCard);
  visit("PlayCard", state.PlayCard);
  visit("TargetPlayer", state.TargetPlayer);
  visit("TargetShip", state.TargetShip);
  visit("TargetSlot", state.TargetSlot);
  visit("PanelPlayer", state.PanelPlayer);
  visit("NoticeShip", state.NoticeShip);
  visit("CardSlot", state.CardSlot);
  visit("PickedPlayer", state.PickedPlayer);
  visit("HitShip", state.HitShip);
  visit("HitSlot", state.HitSlot);
  visit("PlayersInBattle", state.PlayersInBattle);
  visit("TopScore", state.TopScore);
  visit("NearTop", state.NearTop);
  visit("FocusTarget", state.FocusTarget);
  visit("PreferredTarget", state.PreferredTarget);
  visit("ArrivingShip", state.ArrivingShip);
}
