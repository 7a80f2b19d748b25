// The cards that change the standing state of a fleet: mines, minesweepers, smoke screens,
// torpedo squadrons and reinforcements. All act for CurrentPlayer.
#pragma once

struct Game;

// Lays the mines of PlayCard on TargetPlayer; nothing when TargetPlayer is below 1.
void LayMines(Game& g);
void SweepMines(Game& g);
void LaySmoke(Game& g);
void LaunchSquadron(Game& g);
// Deals one more ship, or banks it while the fleet is full.
void Reinforce(Game& g);
// Seat p's mine marker and squadron marker as these cards left them, for a board drawn anew
// in the middle of a battle.
void DrawFleetMarkers(Game& g, int p);
