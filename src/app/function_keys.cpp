#include "app/function_keys.h"

// The dialogs themselves come with the end of a game and its replay; until then both keys are
// installed and enabled as the rules say, and do nothing.
void ChangePlayerKey(Game&) {}
void MessageTimeKey(Game&) {}
