/*
 * Tests how a command line becomes an action and a set of option values. The tests hand
 * ParseOptions the arguments without the program's name, then look at the action, the fields or
 * the error text. Accepted lines, the precedence of help and version, and refused lines are tried
 * apart, and the limits of the scale are tried from both sides.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Action = OptionParse::Action;

TEST(Options, NoArgumentsOpensTheWindowSeededByTheClock) {
  const OptionParse parsed = ParseOptions({});
  EXPECT_EQ(parsed.action, Action::kRun);
  EXPECT_FALSE(parsed.options.headless);
  EXPECT_FALSE(parsed.options.seed.has_value());
  // 0 means that no scale was given. It cannot be mistaken for a chosen one, since "--scale 0" is
  // refused below.
  EXPECT_EQ(parsed.options.scale, 0);
}

TEST(Options, EveryOptionReachesItsField) {
  // Runs the same options twice, first as "--seed -42" and then as "--seed=-42". The negative
  // number also shows that a value may begin with a dash.
  for (const bool with_equals : {false, true}) {
    Args args = {"--headless", "--fullscreen"};
    const Args valued = {"--script",      "s.txt",  "--text-dump",  "t.txt",
                         "--colour-dump", "c.txt",  "--screenshot", "p.png",
                         "--trace",       "tr.txt", "--state-dump", "st.json",
                         "--seed",        "-42",    "--scale",      "16"};
    // Names and values alternate in the list, so it must keep an even length.
    for (std::size_t i = 0; i < valued.size(); i += 2) {
      if (with_equals) {
        args.push_back(valued[i] + "=" + valued[i + 1]);
      } else {
        args.push_back(valued[i]);
        args.push_back(valued[i + 1]);
      }
    }
    const OptionParse parsed = ParseOptions(args);
    ASSERT_EQ(parsed.action, Action::kRun) << parsed.error;
    const Options& o = parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.text_dump, "t.txt");
    EXPECT_EQ(o.colour_dump, "c.txt");
    EXPECT_EQ(o.screenshot, "p.png");
    EXPECT_EQ(o.trace, "tr.txt");
    EXPECT_EQ(o.state_dump, "st.json");
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.scale, 16);
  }
}

TEST(Options, ScriptFromStandardInput) {
  const OptionParse parsed = ParseOptions({"--headless", "--script", "-"});
  EXPECT_EQ(parsed.action, Action::kRun);
  // The parser hands "-" on unchanged as the script's name.
  EXPECT_EQ(parsed.options.script, "-");
}

TEST(Options, HelpAndVersionWinWhereverTheyStand) {
  EXPECT_EQ(ParseOptions({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseOptions({"--seed", "3", "--version"}).action, Action::kVersion);
  // Help wins even over an unknown option that follows it, so the line is not an error.
  EXPECT_EQ(ParseOptions({"--headless", "--help", "--bogus"}).action, Action::kHelp);
  EXPECT_EQ(std::string(kVersionText), "zarubatosu 3.0");
  EXPECT_NE(UsageText().find("--script FILE"), std::string::npos);
}

// Covers unknown or stray words, missing or empty values, numbers with trailing characters or
// beyond 64 bits, and a value given to a switch. The last case fails because --script comes
// without --headless; the same option is accepted above when both are given.
TEST(Options, BadArgumentsAreUsageErrors) {
  const Args cases[] = {
      {"--bogus"},
      {"plain"},
      {"-h"},
      {"--seed"},
      {"--seed", "x"},
      {"--seed", "12x"},
      {"--seed", ""},
      {"--seed", "99999999999999999999999"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "2.5"},
      {"--scale=-1"},
      {"--headless=yes"},
      {"--headless", "--text-dump"},
      {"--headless", "--text-dump="},
      {"--script", "events.txt"},
  };
  for (const Args& args : cases) {
    const OptionParse parsed = ParseOptions(args);
    EXPECT_EQ(parsed.action, Action::kError) << ::testing::PrintToString(args);
    EXPECT_FALSE(parsed.error.empty()) << ::testing::PrintToString(args);
  }
}

// 1 and 16 are the ends of the range; their neighbours 0 and 17 are among the refused cases above.
TEST(Options, ScaleBoundsAreAccepted) {
  EXPECT_EQ(ParseOptions({"--scale", "1"}).options.scale, 1);
  EXPECT_EQ(ParseOptions({"--scale", "16"}).options.scale, 16);
}

}  // namespace
