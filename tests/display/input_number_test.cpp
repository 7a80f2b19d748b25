#include <climits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless_screen.h"

namespace display {
namespace {

constexpr const char* kRetry = "もう一度入力してください";

class InputNumberTest : public ::testing::Test, public HeadlessScreen {
 protected:
  // Starts the read at (48, 13) in colour 6, as the starting-points question does.
  int ReadAt(int col, int row) {
    screen.SetTextColour(6);
    screen.MoveTextCursor(col, row);
    return screen.InputNumber(kRetry);
  }
};

TEST_F(InputNumberTest, WhatCountsAsANumber) {
  struct Case {
    std::string line;
    std::optional<int> value;  // nothing: not a number, read again
  };
  const std::vector<Case> cases = {
      {"42", 42},
      {"0", 0},
      {"+7", 7},
      {" -3 ", -3},
      {"007", 7},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"--1", std::nullopt},
      {"+", std::nullopt},
      {"- 3", std::nullopt},
      {"1 2", std::nullopt},
      {"１２", std::nullopt},
  };
  for (const Case& c : cases) {
    HeadlessScreen run;
    run.backend.PushLine(c.line);
    run.backend.PushLine("5");  // answers the re-prompt of a non-number
    int value = 0;
    run.screen.MoveTextCursor(48, 13);
    EXPECT_EQ(run.RunToEnd([&] { value = run.screen.InputNumber(kRetry); }), -1) << c.line;
    EXPECT_EQ(value, c.value.value_or(5)) << "'" << c.line << "'";
    EXPECT_EQ(run.backend.Remaining(), c.value ? 1u : 0u) << c.line;
    EXPECT_EQ(run.Text(48, 14, 24) == kRetry, !c.value) << c.line;
  }
}

TEST_F(InputNumberTest, EchoesInTheTextColourAndEndsOnTheNextRow) {
  backend.PushLine("37");
  EXPECT_EQ(ReadAt(48, 13), 37);
  EXPECT_EQ(Text(48, 13, 3), "37 ");
  EXPECT_EQ(screen.Board().ColourAt(48, 13), '6');
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 14);
}

TEST_F(InputNumberTest, KeysThatTypeNoCharacterAreTakenAndIgnored) {
  backend.PushNonCharacterKey();
  backend.PushKeys("1");
  backend.PushNonCharacterKey();
  backend.PushLine("2");
  EXPECT_EQ(ReadAt(48, 13), 12);
  EXPECT_EQ(Text(48, 13, 3), "12 ");
  EXPECT_FALSE(screen.TakeNonCharacterKey());  // the next notice wait does not end at once
}

TEST_F(InputNumberTest, BackspaceTakesBackTheLastCharacterAndItsCells) {
  backend.PushKeys("1x");
  backend.PushKeys(kBackspaceKey);
  backend.PushKeys("あ");
  backend.PushKeys(kBackspaceKey);
  backend.PushKeys(kBackspaceKey);
  backend.PushKeys(kBackspaceKey);  // nothing left to take back
  std::ostringstream trace;
  screen.SetTrace(&trace);
  backend.PushLine("23");
  EXPECT_EQ(ReadAt(10, 5), 23);
  EXPECT_EQ(screen.Board().RowText(5), "          23");
  EXPECT_EQ(screen.Board().RowText(6), "");
  // Before the first backspace after it, the full-width character stood echoed in the field.
  const std::string entry = "wait 4 input\n" + std::string(5, '\n') + "          1あ\n";
  EXPECT_NE(trace.str().find(entry), std::string::npos) << trace.str();
}

TEST_F(InputNumberTest, KeysBeyondColumn79AreIgnored) {
  backend.PushKeys("12345あ6");  // five cells at column 75: the rest does not fit
  backend.PushLine("");
  EXPECT_EQ(ReadAt(75, 2), 12345);
  EXPECT_EQ(screen.Board().RowText(2).substr(75), "12345");
  EXPECT_EQ(screen.Board().RowText(3), "");

  // A full-width key that would straddle the edge is ignored, a half-width one after it fits.
  backend.PushKeys("1あ");
  backend.PushLine("2");
  EXPECT_EQ(ReadAt(78, 4), 12);
}

TEST_F(InputNumberTest, NonNumberIsRepromptedOnTheNextRowAndReadAgainInABlankField) {
  screen.MoveTextCursor(48, 13);
  screen.PrintText("old text here");
  std::ostringstream trace;
  screen.SetTrace(&trace);
  backend.PushLine("abc");
  backend.PushLine("9");
  EXPECT_EQ(ReadAt(48, 13), 9);
  const std::string rows = trace.str();
  // First read: the field was blanked before the first key arrived.
  EXPECT_EQ(rows.find("wait 1 input\n" + std::string(13, '\n') + "\n"), 0u);
  // Second read: the prompt below, the field blank again.
  const std::string second = rows.substr(rows.find("wait 2 input\n"));
  EXPECT_NE(second.find(std::string(13, '\n') + "\n" + std::string(48, ' ') + kRetry + "\n"),
            std::string::npos);
  EXPECT_EQ(Text(48, 13, 3), "9  ");
  EXPECT_EQ(screen.Board().ColourAt(48, 14), '6');
}

TEST_F(InputNumberTest, OnTheLastRowThePromptStandsInTheFieldUntilTheNextKey) {
  backend.PushLine("x");
  EXPECT_EQ(RunToEnd([&] { ReadAt(40, 23); }), 3);
  EXPECT_EQ(Text(40, 23, 24), kRetry);
  EXPECT_EQ(screen.Board().RowText(22), "");

  backend.PushLine("x");
  backend.PushLine("7");
  EXPECT_EQ(ReadAt(40, 23), 7);
  EXPECT_EQ(screen.Board().RowText(23), std::string(40, ' ') + "7");
}

TEST_F(InputNumberTest, CursorAfterAFullRowReadsOnTheNextRow) {
  screen.MoveTextCursor(0, 7);
  screen.PrintText(std::string(80, '-'));
  backend.PushLine("4");
  EXPECT_EQ(screen.InputNumber(kRetry), 4);
  EXPECT_EQ(Text(0, 8, 1), "4");

  screen.MoveTextCursor(70, 23);
  screen.PrintText(std::string(10, '-'));
  EXPECT_THROW(screen.InputNumber(kRetry), FatalError);
}

}  // namespace
}  // namespace display
