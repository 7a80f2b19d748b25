// The board's colours, each named by what it colours: text colours (0-7) for the text layer
// and graphics palette indices (0-15) for the graphics layer, two separate palettes.
#pragma once

// --- Graphics palette indices of the choice elements, also for whoever reads a board back ---

inline constexpr int kButtonOutline = 15;  // a button's outline
inline constexpr int kButtonFace = 1;      // a button's grey face
inline constexpr int kButtonLabel = 13;    // a button's yellow label
inline constexpr int kOfferColour = 14;    // the frame around a ship or marker offered

// --- Text colours ---------------------------------------------------------------------------

// A question or instruction of the status column that waits for a click.
inline constexpr int kPromptColour = 6;
// A card's name or a damage grade printed as it takes effect.
inline constexpr int kLabelColour = 3;
