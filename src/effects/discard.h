// The discard dialog: a person throws one card of the hand away instead of playing one.
#pragma once

struct Game;

enum class DiscardResult {
  kDiscarded,  // CardSlot and PlayCard name the card; the turn closes by the card entry
  kBack,       // "戻る": back to the card choice, nothing thrown away
};

DiscardResult DiscardDialog(Game& g);
