#include "display/page_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace display {
namespace {

using Type = InputEvent::Type;

TEST(TranslateBrowserKeyTest, KeysBecomeTheWindowsKindsOfInput) {
  struct Case {
    BrowserKey key;
    std::optional<Type> type;  // nothing: no press of its own
    std::string text;          // kKeys: the key text
    bool prevented;
  };
  const Case cases[] = {
      {{"7"}, Type::kKeys, "7", true},
      {{"-"}, Type::kKeys, "-", true},
      {{" "}, Type::kKeys, " ", true},
      {{"é"}, Type::kKeys, "é", true},  // one character of two UTF-8 bytes
      {{"Enter"}, Type::kKeys, kEnterKey, true},
      {{"Backspace"}, Type::kKeys, kBackspaceKey, true},
      {{"Escape"}, Type::kNonCharacterKey, "", true},
      {{"Tab"}, Type::kNonCharacterKey, "", true},
      {{"ArrowLeft"}, Type::kNonCharacterKey, "", true},
      {{"End"}, Type::kNonCharacterKey, "", true},  // the keypad's 1 with Num Lock off
      {{"F3"}, Type::kFunctionKey, "", true},       // a room's client's own
      {{"F4"}, Type::kNonCharacterKey, "", true},
      {{"Escape", false, false, false, true}, Type::kNonCharacterKey, "", true},  // repeats
      // A letter under Ctrl alone types nothing; the browser keeps its shortcut.
      {{"r", true}, Type::kNonCharacterKey, "", false},
      {{"1", true}, Type::kKeys, "1", false},
      {{"@", true, true}, Type::kKeys, "@", false},  // AltGr as Ctrl+Alt types the layout's
      {{"Shift"}, std::nullopt, "", false},
      {{"CapsLock"}, std::nullopt, "", false},
      {{"Dead"}, std::nullopt, "", false},
      {{"Process"}, std::nullopt, "", false},  // a composition of the input method
      {{"F11"}, std::nullopt, "", false},
      {{"F12"}, std::nullopt, "", false},
      {{"PrintScreen"}, std::nullopt, "", false},
      {{"Enter", false, true}, std::nullopt, "", false},  // Alt+Enter: full screen
      {{""}, std::nullopt, "", false},
  };
  for (const Case& c : cases) {
    const BrowserKeyInput input = TranslateBrowserKey(c.key);
    const std::string name(c.key.key);
    ASSERT_EQ(input.event.has_value(), c.type.has_value()) << name;
    EXPECT_EQ(input.prevent_default, c.prevented) << name;
    if (!input.event) continue;
    EXPECT_EQ(input.event->type, *c.type) << name;
    if (*c.type == Type::kKeys) {
      ASSERT_EQ(input.event->keys.size(), 1u) << name;
      EXPECT_EQ(input.event->keys[0], c.text) << name;
    }
  }
}

TEST(TranslateBrowserKeyTest, FunctionKeysAreTheGamesOncePerPress) {
  for (const int key : {1, 2}) {
    const std::string name = std::string("F").append(std::to_string(key));
    const BrowserKeyInput press = TranslateBrowserKey({name});
    ASSERT_TRUE(press.event);
    EXPECT_EQ(press.event->type, Type::kFunctionKey);
    EXPECT_EQ(press.event->function_key, key);
    EXPECT_TRUE(press.prevent_default);
    // Held down it does not press again, and the browser's help stays away all the same.
    const BrowserKeyInput held = TranslateBrowserKey({name, false, false, false, true});
    EXPECT_FALSE(held.event);
    EXPECT_TRUE(held.prevent_default);
    EXPECT_TRUE(TranslateBrowserKey({name, true}).prevent_default);
  }
}

TEST(CanvasToBoardTest, MapsCssPixelsBackToTheBoardAndDropsDoubleClicks) {
  struct Case {
    int x, y;
    Size css;
    int press_count;
    std::optional<BoardPoint> point;
  };
  const Case cases[] = {
      {0, 0, {640, 432}, 1, BoardPoint{0, 0}},
      {639, 431, {640, 432}, 1, BoardPoint{639, 431}},
      {641, 3, {1280, 864}, 1, BoardPoint{320, 1}},     // 2x
      {959, 647, {960, 648}, 1, BoardPoint{639, 431}},  // 3 device pixels at a ratio of 1.5
      {100, 100, {1280, 432}, 1, BoardPoint{50, 100}},  // stretched by CSS: still the board's
      {1280, 10, {1280, 864}, 1, std::nullopt},         // off the canvas
      {-1, 10, {1280, 864}, 1, std::nullopt},
      {10, 10, {1280, 864}, 2, std::nullopt},  // the second press of a double click
      {10, 10, {1280, 864}, 3, BoardPoint{5, 5}},
      {10, 10, {0, 0}, 1, std::nullopt},  // a canvas not shown
  };
  for (const Case& c : cases) {
    const std::optional<BoardPoint> point = CanvasToBoard(c.x, c.y, c.css, c.press_count);
    ASSERT_EQ(point.has_value(), c.point.has_value()) << c.x << "," << c.y;
    if (!point) continue;
    EXPECT_EQ(point->x, c.point->x) << c.x << "," << c.y;
    EXPECT_EQ(point->y, c.point->y) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace display
