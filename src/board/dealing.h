// The only ways ships and cards reach the players: a random ship from the pool into the
// current player's fleet, a random card from the deck into the current player's hand, and the
// starting deal of a battle. It lives with the board because a ship dealt into mined waters
// is shown sinking before it goes.
#pragma once

struct Game;

// Deals a random pool ship to CurrentPlayer. A ship whose Value would be below 1 is lost to
// the mines on arrival and credited to the player's MineLayer. Throws std::logic_error when
// the pool is empty or the fleet full, instead of searching forever.
void DealShip(Game& g);
// Draws a random deck card into CurrentPlayer's hand and leaves its row in DrawnCard. Throws
// std::logic_error when the deck is empty.
void DrawCard(Game& g);
// Five ships and five cards to every player in seat order, then every Value to Strength.
void DealRound(Game& g);
