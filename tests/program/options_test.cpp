/*
 * Passes argument lists to ParseOptions and compares the action, the filled options and the error
 * line it returns with what is expected, and checks the version text and the layout of the help.
 * Larger groups of arguments stand in tables that pair them with the exact error, where an empty
 * string means the arguments are accepted. The tests share no state, so they can run in any order;
 * the one about clashing files builds its files and links in a temporary folder and removes it at
 * the end. Because messages are compared character for character, a changed wording or range in
 * the parser has to be changed here too.
 */
#include "program/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Action = OptionParse::Action;

// The scale of 0 lies outside the 1 to 16 that --scale accepts, so it can only mean that no scale
// was given. An empty seed likewise stays distinct from every seed a user can type, 0 included.
TEST(Options, NoArgumentsOpensTheWindowSeededByTheClock) {
  const OptionParse parsed = ParseOptions({});
  EXPECT_EQ(parsed.action, Action::kRun);
  EXPECT_FALSE(parsed.options.headless);
  EXPECT_FALSE(parsed.options.seed.has_value());
  EXPECT_EQ(parsed.options.scale, 0);
}

// Runs the same options twice, once as two arguments and once joined by an equals sign, so that
// both spellings have to fill the same fields.
TEST(Options, EveryOptionReachesItsField) {
  for (const bool with_equals : {false, true}) {
    Args args = {"--headless"};
    const Args valued = {"--script",     "s.txt",        "--text-dump", "t.txt",   "--colour-dump",
                         "c.txt",        "--screenshot", "p.png",       "--trace", "tr.txt",
                         "--state-dump", "st.json",      "--log",       "l.txt",   "--seed",
                         "-42",          "--lang",       "en"};
    // The list alternates option and value, hence the step of 2: the pair at i = 14 becomes
    // "--seed=-42" in one pass and "--seed", "-42" in the other. An option added here needs its
    // value right after it, or all later pairs shift.
    for (std::size_t i = 0; i < valued.size(); i += 2) {
      if (with_equals) {
        args.push_back(valued[i] + "=" + valued[i + 1]);
      } else {
        // As an argument of its own, "-42" begins with a hyphen and must still be read as the
        // seed's value, not as another option.
        args.push_back(valued[i]);
        args.push_back(valued[i + 1]);
      }
    }
    const OptionParse parsed = ParseOptions(args);
    // An assertion rather than an expectation: after a refusal the fields mean nothing, and the
    // parser's own message says more than a row of mismatches would.
    ASSERT_EQ(parsed.action, Action::kRun) << parsed.error;
    const Options& o = parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.text_dump, "t.txt");
    EXPECT_EQ(o.colour_dump, "c.txt");
    EXPECT_EQ(o.screenshot, "p.png");
    EXPECT_EQ(o.trace, "tr.txt");
    EXPECT_EQ(o.state_dump, "st.json");
    EXPECT_EQ(o.log, "l.txt");
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.language, Language::kEnglish);
  }
  // The default differs from the "en" given above, so the check in the loop cannot pass merely
  // because --lang was ignored.
  EXPECT_EQ(ParseOptions({}).options.language, Language::kJapanese);
  // The window's settings are tried apart from the loop because --headless refuses them.
  const OptionParse window = ParseOptions({"--fullscreen", "--scale=16"});
  ASSERT_EQ(window.action, Action::kRun) << window.error;
  EXPECT_TRUE(window.options.fullscreen);
  EXPECT_EQ(window.options.scale, 16);
}

// A lone hyphen is a value here, neither an unknown option nor a missing file name, and it reaches
// the script field unchanged for the caller to interpret.
TEST(Options, ScriptFromStandardInput) {
  const OptionParse parsed = ParseOptions({"--headless", "--script", "-"});
  EXPECT_EQ(parsed.action, Action::kRun);
  EXPECT_EQ(parsed.options.script, "-");
}

// In the third case the unknown option after --help would be an error by itself, yet help is still
// what comes back. A user who asks for help therefore gets it even with a mistake later in the
// line.
TEST(Options, HelpAndVersionWinWhereverTheyStand) {
  EXPECT_EQ(ParseOptions({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseOptions({"--seed", "3", "--version"}).action, Action::kVersion);
  EXPECT_EQ(ParseOptions({"--headless", "--help", "--bogus"}).action, Action::kHelp);
  // The conversion to std::string makes this a comparison of the characters, whatever string type
  // the constant has. A new version number has to be entered here as well.
  EXPECT_EQ(std::string(kVersionText), "zarubatosu 3.0");
  EXPECT_NE(UsageText().find("--script FILE"), std::string::npos);
}

// Columns count from 0, so the text begins at the 22nd character. The usage line is read first and
// is exempt from the column and width rules; every later line must either name an option or carry
// text at that column, which also rules out blank lines.
TEST(Options, EveryLineOfTheHelpKeepsItsTextInOneColumn) {
  // An option's text starts at one column for every option, an option too long for the space
  // before it putting its text on the next line, and no line is wider than the help keeps.
  constexpr std::size_t kTextColumn = 21;
  constexpr std::size_t kWidestLine = 84;
  std::istringstream lines(UsageText());
  std::string line;
  std::getline(lines, line);
  EXPECT_TRUE(line.starts_with("usage: ")) << line;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    // The size is in bytes, so a character outside ASCII would count more than once towards the
    // limit of 84.
    EXPECT_LE(line.size(), kWidestLine);
    const bool names_option = line.starts_with("  --");
    // The search starts at 4 to pass the two leading blanks and the two hyphens. In "  --seed N"
    // the name ends at 8. A line that continues an earlier text has no name, so its end is 0 and
    // the checks below measure from the start of the line.
    const std::size_t option_end = names_option ? line.find(' ', 4) : 0;
    // An option line that stops right after its name has no blank to find and fails here. So only
    // an option followed by a value's name may leave its text to the next line.
    ASSERT_NE(option_end, std::string::npos);
    // The option and its value's name, then blanks up to the text, if any on this line.
    const std::size_t value_end =
        names_option && option_end < line.size() && line[option_end + 1] != ' '
            ? std::min(line.find(' ', option_end + 1), line.size())
            : option_end;
    // With "  --seed N" followed by blanks, the name ends at 8, a letter stands at 9 and the value
    // ends at 10, so text follows. If the value runs to the end of the line, the search finds no
    // blank and std::min turns that into the line's size, which means no text.
    const bool text_follows = value_end < line.size();
    if (names_option && !text_follows) continue;
    ASSERT_GT(line.size(), kTextColumn);
    // The end must lie strictly before the text column, which leaves at least one blank between
    // the value's name and the text. An option that reaches column 21 has to move its text to the
    // next line.
    EXPECT_LT(value_end, kTextColumn);
    EXPECT_EQ(line.find_first_not_of(' ', value_end), kTextColumn);
  }
}

// Only the kind of result and the presence of a message are checked here; the exact wording of
// many refusals is compared in the tests further down.
TEST(Options, BadArgumentsAreUsageErrors) {
  // Numbers must be whole from first to last character, so "12x", "2.5" and an empty text fail, as
  // does one too long for any integer type. The ranges are tried one step outside: 0 and 17 for
  // the scale, 3 and 9 for the players, 0 and 10 for the level. Flags refuse a value, --script
  // alone is refused because it lacks --headless, and language codes are case-sensitive.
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
      {"--simulate", "0"},
      {"--simulate", "x"},
      {"--simulate", "10", "--players", "3"},
      {"--simulate", "10", "--players", "9"},
      {"--simulate", "10", "--level", "0"},
      {"--simulate", "10", "--level", "10"},
      {"--simulate", "10", "--jobs", "0"},
      {"--simulate", "10", "--check=yes"},
      {"--players", "5"},  // simulation values without --simulate
      {"--check"},
      {"--signature"},
      {"--simulate", "10", "--headless"},  // the simulation takes no program options
      {"--simulate", "10", "--screenshot", "p.png"},
      {"--lang"},
      {"--lang", "fr"},
      {"--lang", "EN"},
      {"--lang="},
  };
  for (const Args& args : cases) {
    const OptionParse parsed = ParseOptions(args);
    EXPECT_EQ(parsed.action, Action::kError) << ::testing::PrintToString(args);
    EXPECT_FALSE(parsed.error.empty()) << ::testing::PrintToString(args);
  }
}

// The limit is 18 nines in either direction. Text from the command line appears in messages with
// its control characters spelled out, so that an escape sequence cannot act on the terminal that
// shows the error.
TEST(Options, TheSeedStaysInItsRangeAndOutsideTextIsQuotedSafely) {
  const std::string range =
      "--seed needs a whole number from -999999999999999999 to "
      "999999999999999999, not '";
  // 9223372036854775807 still fits a signed 64-bit integer, so its refusal comes from the range
  // and not from a failed conversion. The escape character must come out as the four characters
  // \x1b and the line break as \n, keeping the message on one line. The last case has ten million
  // letters, of which the message keeps 100 and then three dots.
  const std::pair<Args, std::string> cases[] = {
      {{"--seed", "999999999999999999"}, ""},
      {{"--seed=-999999999999999999"}, ""},
      {{"--seed", "1000000000000000000"}, range + "1000000000000000000'"},
      {{"--seed", "-1000000000000000000"}, range + "-1000000000000000000'"},
      {{"--seed", "9223372036854775807"}, range + "9223372036854775807'"},
      {{"--seed", "\x1b[2J"}, range + "\\x1b[2J'"},
      {{"--scale", "1\n2"}, "--scale needs a whole number from 1 to 16, not '1\\n2'"},
      {{"--bogus\a"}, "unknown option '--bogus\\x07'"},
      {{"--lang", "e\x1bn"}, "--lang needs ja (Japanese) or en (English), not 'e\\x1bn'"},
      {{std::string(10'000'000, 'x')}, "unknown option '" + std::string(100, 'x') + "...'"},
  };
  for (const auto& [args, message] : cases) {
    const OptionParse parsed = ParseOptions(args);
    // The arguments are cut to 80 characters here because the longest case would otherwise fill
    // the failure report with ten million letters.
    EXPECT_EQ(parsed.error, message) << ::testing::PrintToString(args).substr(0, 80);
  }
  EXPECT_EQ(ParseOptions({"--seed", "999999999999999999"}).options.seed, kSeedLimit);
}

// What would be lost or would do nothing: two outputs in one file, or an output over a file
// that is read, a second value for an option, window settings without a window.
TEST(Options, RefusesCombinationsThatLoseOrIgnoreSomething) {
  // Two names for one file can only be told apart from two files by looking at the disk, so real
  // files and links are needed here besides plain path names.
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "options_test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "file.txt").string();
  const std::string link = (dir / "link.txt").string();
  // The unnamed stream is closed at the end of this statement, so the file exists with its content
  // before the link to it is made and the options are parsed.
  std::ofstream(file) << "x";
  // A run that ended early can leave its links behind, and create_symlink throws when the name is
  // taken. Removing a name that does not exist is no error, and removing a link leaves its target
  // alone.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(file, link);
  // Links that lead nowhere yet: writing through one creates what it names.
  const std::string missing = (dir / "missing.txt").string();
  const std::string dangling = (dir / "dangling.txt").string();
  const std::string relative = (dir / "relative.txt").string();
  const std::string chain = (dir / "chain.txt").string();
  const std::string folder_link = (dir / "folder").string();
  const std::string loop = (dir / "loop.txt").string();
  const std::string loop_back = (dir / "loop_back.txt").string();
  for (const std::string& name : {dangling, relative, chain, folder_link, loop, loop_back})
    std::filesystem::remove(name);
  // This file has to be absent, otherwise the links to it would no longer dangle and the cases
  // below would test ordinary links.
  std::filesystem::remove(missing);
  std::filesystem::create_symlink(missing, dangling);
  // A relative target counts from the folder that holds the link, not from the working directory.
  // Resolved the other way, this link would not meet the dangling one in the table.
  std::filesystem::create_symlink("missing.txt", relative);
  // Two steps lead to the missing file, chain to dangling and dangling to missing, so following
  // only one link would not reveal the clash.
  std::filesystem::create_symlink("dangling.txt", chain);
  // Here the link is the folder and the file in it does not exist: folder/new.txt and new.txt in
  // the directory itself are one place, which shows only when the parent is resolved.
  std::filesystem::create_directory_symlink(dir, folder_link);
  // The two links point at each other and lead to no file. The parser has to give up following
  // them instead of running forever, and the table expects no clash to be reported.
  std::filesystem::create_symlink(loop_back, loop);
  std::filesystem::create_symlink(loop, loop_back);
  // The order of the two names belongs to the parser and not to the command line: "--save g.json
  // --record g.json" is reported as --record and --save. A new case has to name them in the
  // parser's order.
  const auto same = [](const char* first, const char* second) {
    return std::string(first) + " and " + second +
           " name the same file: give each a file of its own";
  };
  const std::string window = "--scale and --fullscreen set up the window: --headless takes neither";
  // Paths are compared after resolving, so "./g.json" equals "g.json" and "d/../t.txt" equals
  // "t.txt", while equal file names in different folders do not clash. Loading and saving may
  // share a file, and two outputs may share /dev/stdout. An option given twice is refused even
  // with the same value, in either spelling, since one of the two would be dropped silently.
  const std::pair<Args, std::string> cases[] = {
      {{"--save", "g.json", "--record", "g.json"}, same("--record", "--save")},
      {{"--save", "g.json", "--trace", "./g.json"}, same("--trace", "--save")},
      {{"--headless", "--text-dump", "d/../t.txt", "--colour-dump", "t.txt"},
       same("--text-dump", "--colour-dump")},
      {{"--headless", "--state-dump", file, "--screenshot", link},
       same("--screenshot", "--state-dump")},
      {{"--headless", "--script", "s.txt", "--record", "s.txt"}, same("--script", "--record")},
      {{"--replay", "r.txt", "--trace", "r.txt"}, same("--trace", "--replay")},
      {{"--log", "g.log", "--trace", "g.log"}, same("--trace", "--log")},
      {{"--load-state", file, "--text-dump", link}, same("--text-dump", "--load-state")},
      {{"--headless", "--text-dump", dangling, "--colour-dump", missing},
       same("--text-dump", "--colour-dump")},
      {{"--headless", "--screenshot", relative, "--state-dump", dangling},
       same("--screenshot", "--state-dump")},
      {{"--headless", "--text-dump", chain, "--screenshot", missing},
       same("--text-dump", "--screenshot")},
      {{"--headless", "--colour-dump", folder_link + "/new.txt", "--state-dump",
        (dir / "new.txt").string()},
       same("--colour-dump", "--state-dump")},
      {{"--headless", "--text-dump", loop, "--colour-dump", missing}, ""},
      {{"--load-state", "g.json", "--save", "g.json"}, ""},  // saved on where it was loaded
      {{"--headless", "--trace", "/dev/stdout", "--state-dump", "/dev/stdout"}, ""},
      {{"--save", "a/g.json", "--record", "b/g.json"}, ""},
      {{"--headless", "--script", "-", "--record", "-"}, ""},  // standard input, and a file "-"
      {{"--seed", "5", "--seed", "6"}, "--seed is given twice: give it once"},
      {{"--seed=5", "--seed", "5"}, "--seed is given twice: give it once"},
      {{"--headless", "--headless"}, "--headless is given twice: give it once"},
      {{"--lang=en", "--lang", "ja"}, "--lang is given twice: give it once"},
      {{"--trace=a", "--trace", "b"}, "--trace is given twice: give it once"},
      {{"--simulate", "2", "--jobs", "1", "--jobs=1"}, "--jobs is given twice: give it once"},
      {{"--headless", "--fullscreen"}, window},
      {{"--headless", "--scale", "3"}, window},
      {{"--fullscreen", "--scale", "3"}, ""},
  };
  for (const auto& [args, message] : cases) {
    const OptionParse parsed = ParseOptions(args);
    EXPECT_EQ(parsed.error, message) << ::testing::PrintToString(args);
    // The empty message decides the expected action too, so a refusal without a message or a
    // message on an accepted line fails one of the two checks.
    EXPECT_EQ(parsed.action, message.empty() ? Action::kRun : Action::kError)
        << ::testing::PrintToString(args);
  }
  // remove_all deletes links without following them, so the folder link that leads back into this
  // directory does not send it round in circles.
  std::filesystem::remove_all(dir);
}

// Both ends belong to the range; their outer neighbours 0 and 17 are among the refused arguments
// above.
TEST(Options, ScaleBoundsAreAccepted) {
  EXPECT_EQ(ParseOptions({"--scale", "1"}).options.scale, 1);
  EXPECT_EQ(ParseOptions({"--scale", "16"}).options.scale, 16);
}

// The lowest values are given all together, which also shows that the simulation's options, the
// seed and the language combine. The upper ends are 100000 games, 8 players and level 9.
TEST(Options, SimulationValuesAtTheirBounds) {
  const OptionParse low =
      ParseOptions({"--simulate", "1", "--players", "4", "--level", "1", "--jobs", "1", "--seed",
                    "5", "--check", "--signature", "--lang", "en"});
  ASSERT_EQ(low.action, Action::kRun) << low.error;
  EXPECT_EQ(low.options.simulate, 1);
  EXPECT_EQ(low.options.players, 4);
  EXPECT_EQ(low.options.level, 1);
  EXPECT_EQ(low.options.jobs, 1);
  EXPECT_EQ(low.options.seed, 5);
  EXPECT_TRUE(low.options.check);
  EXPECT_TRUE(low.options.signature);
  EXPECT_EQ(low.options.language, Language::kEnglish);
  const OptionParse high = ParseOptions({"--simulate=100000", "--players=8", "--level=9"});
  ASSERT_EQ(high.action, Action::kRun) << high.error;
  EXPECT_EQ(high.options.simulate, 100000);
  EXPECT_EQ(high.options.players, 8);
  EXPECT_EQ(high.options.level, 9);
  // --players stands before --simulate here and the only complaint is about its value, so the
  // order of the two does not matter.
  EXPECT_EQ(ParseOptions({"--players", "9", "--simulate", "2"}).error,
            "--players needs a whole number from 4 to 8, not '9'");
}

// Saving goes with a headless script, with a loaded game and with a recording being made. What is
// refused is a second starting point, a seed for a game that brings its own random sequence, or a
// save while a recording is only watched.
TEST(Options, SavingAndLoadingCombineWithTheModesThatKeepTheirCourse) {
  const OptionParse headless =
      ParseOptions({"--headless", "--script", "s.txt", "--save", "g.json", "--resume"});
  ASSERT_EQ(headless.action, Action::kRun) << headless.error;
  EXPECT_EQ(headless.options.save, "g.json");
  EXPECT_TRUE(headless.options.resume);
  const OptionParse loaded = ParseOptions({"--load-state=g.json", "--save", "next.json"});
  ASSERT_EQ(loaded.action, Action::kRun) << loaded.error;
  EXPECT_EQ(loaded.options.load_state, "g.json");
  EXPECT_EQ(ParseOptions({"--record", "r.txt", "--save", "g.json"}).action, Action::kRun);

  // The simulation answers --resume and --log with one and the same line, which lists what it does
  // take. An option added to the simulation changes that line, and both entries with it.
  const std::pair<Args, std::string> refused[] = {
      {{"--resume", "--load-state", "g.json"},
       "--resume and --load-state both say where the game starts: give one of them"},
      {{"--resume", "--seed", "3"},
       "a loaded game goes on with its own random sequence: --resume and --load-state take no "
       "--seed"},
      {{"--load-state", "g.json", "--record", "r.txt"},
       "a recording plays from the title: --record and --replay take neither --resume nor "
       "--load-state"},
      {{"--replay", "r.txt", "--resume"},
       "a recording plays from the title: --record and --replay take neither --resume nor "
       "--load-state"},
      {{"--replay", "r.txt", "--save", "g.json"},
       "--replay only watches a recording and saves nothing: it takes no --save"},
      {{"--simulate", "3", "--resume"},
       "--simulate plays its own games without a window: it takes only --players, --level, "
       "--seed, --jobs, --check, --signature, --lang, --undrawn and the searching player's "
       "options"},
      {{"--simulate", "3", "--log", "l.txt"},
       "--simulate plays its own games without a window: it takes only --players, --level, "
       "--seed, --jobs, --check, --signature, --lang, --undrawn and the searching player's "
       "options"},
      {{"--resume=yes"}, "--resume takes no value"},
      {{"--load-state"}, "--load-state needs a value"},
  };
  for (const auto& [args, message] : refused) {
    const OptionParse parsed = ParseOptions(args);
    EXPECT_EQ(parsed.action, Action::kError) << ::testing::PrintToString(args);
    EXPECT_EQ(parsed.error, message) << ::testing::PrintToString(args);
  }
}

}  // namespace

namespace {

// The searching seats are the basis: the budget, the time, the threads and the rotation are
// refused without them. Rotation also needs a simulation, because seats move from one game to the
// next.
TEST(Options, TheSearchingPlayerInTheGameAndInSimulations) {
  const OptionParse game = ParseOptions({"--search-seats", "2,5", "--search-budget=300"});
  ASSERT_EQ(game.action, Action::kRun) << game.error;
  // The outer parentheses keep the comma inside the braces from being read as a separator between
  // the macro's arguments.
  EXPECT_EQ(game.options.search_seats, (std::vector<int>{2, 5}));
  EXPECT_EQ(game.options.search_budget, 300);
  const OptionParse timed =
      ParseOptions({"--search-seats=8", "--search-time", "250", "--search-threads", "4"});
  ASSERT_EQ(timed.action, Action::kRun) << timed.error;
  EXPECT_EQ(timed.options.search_time, 250);
  EXPECT_EQ(timed.options.search_threads, 4);
  const OptionParse simulated =
      ParseOptions({"--simulate", "10", "--players", "4", "--search-seats", "1", "--search-budget",
                    "0", "--rotate-seats"});
  ASSERT_EQ(simulated.action, Action::kRun) << simulated.error;
  EXPECT_TRUE(simulated.options.rotate_seats);
  // A budget of 0 is a valid value, unlike a time of 0, which is refused below.
  EXPECT_EQ(simulated.options.search_budget, 0);

  const std::string seats_needed =
      "--search-seats needs seat numbers from 1 to 8 separated by commas, each once, not '";
  // The list must be clean throughout: "3," fails for the empty place after its comma and "2,2"
  // for the repeated seat. Seat 6 is within the general 1 to 8 but not among the 4 players of that
  // simulation, so it gets a message of its own that names the offending seat, 6, and not 2.
  const std::pair<Args, std::string> refused[] = {
      {{"--search-seats", "0"}, seats_needed + "0'"},
      {{"--search-seats", "2,2"}, seats_needed + "2,2'"},
      {{"--search-seats", "3,"}, seats_needed + "3,'"},
      {{"--search-seats", "9"}, seats_needed + "9'"},
      {{"--search-seats", "two"}, seats_needed + "two'"},
      {{"--search-budget", "100"},
       "--search-budget, --search-time, --search-threads and --rotate-seats need --search-seats"},
      {{"--search-seats", "1", "--search-budget", "10", "--search-time", "5"},
       "--search-budget and --search-time both bound a decision: give one of them"},
      {{"--search-seats", "1", "--rotate-seats"},
       "--rotate-seats moves the searching seats from game to game: it needs --simulate"},
      {{"--simulate", "3", "--players", "4", "--search-seats", "2,6"},
       "--search-seats names seat 6 of simulated games of 4 seats"},
      {{"--search-seats", "1", "--search-time", "0"},
       "--search-time needs a whole number from 1 to 3600000, not '0'"},
  };
  for (const auto& [args, message] : refused) {
    const OptionParse parsed = ParseOptions(args);
    EXPECT_EQ(parsed.action, Action::kError) << ::testing::PrintToString(args);
    EXPECT_EQ(parsed.error, message) << ::testing::PrintToString(args);
  }
}

}  // namespace

TEST(Options, TheServersOptionsTakeTheirValuesAndNeedServe) {
  const OptionParse good = ParseOptions({"--serve",
                                         "--listen",
                                         "[::1]:9000",
                                         "--state-dir",
                                         "/tmp/rooms",
                                         "--grace",
                                         "0",
                                         "--room-idle",
                                         "30",
                                         "--web-root",
                                         "/srv/web",
                                         "--tls-cert",
                                         "c.pem",
                                         "--tls-key",
                                         "k.pem",
                                         "--allow-origin",
                                         "https://friends.example:8443",
                                         "--allow-origin",
                                         "http://school.example",
                                         "--max-connections",
                                         "300",
                                         "--rooms-per-address",
                                         "40"});
  ASSERT_EQ(good.action, Action::kRun) << good.error;
  EXPECT_TRUE(good.options.serve);
  // The brackets only separate an IPv6 address from its port, so "[::1]:9000" is stored as "::1"
  // and 9000.
  EXPECT_EQ(good.options.listen_address, "::1");
  EXPECT_EQ(good.options.listen_port, 9000);
  EXPECT_EQ(good.options.state_dir, "/tmp/rooms");
  // A grace of 0 is allowed and must arrive as 0, whereas --room-idle starts at 1.
  EXPECT_EQ(good.options.grace, 0);
  EXPECT_EQ(good.options.room_idle, 30);
  EXPECT_EQ(good.options.web_root, "/srv/web");
  // Every origin counts, not only the last one given.
  EXPECT_EQ(good.options.allow_origins,
            (std::vector<std::string>{"https://friends.example:8443", "http://school.example"}));
  EXPECT_EQ(good.options.max_connections, 300);
  EXPECT_EQ(good.options.rooms_per_address, 40);
  const std::string listen =
      "--listen needs ADDR:PORT (an IPv4 address, or an IPv6 address in brackets, and a port "
      "from 1 to 65535), not '";
  // "::1:80" is refused because without brackets the last colon could belong to the address, and
  // host names are refused because only numeric addresses are taken. Ports 0 and 65536 lie just
  // outside the range. An origin ends after its port, so one with a path fails. Certificate and
  // key are useful only as a pair.
  const std::pair<Args, std::string> cases[] = {
      {{"--serve", "--listen", "0.0.0.0:8080"}, ""},
      {{"--serve", "--listen", "127.0.0.1"}, listen + "127.0.0.1'"},
      {{"--serve", "--listen", "127.0.0.1:0"}, listen + "127.0.0.1:0'"},
      {{"--serve", "--listen", "127.0.0.1:65536"}, listen + "127.0.0.1:65536'"},
      {{"--serve", "--listen", "::1:80"}, listen + "::1:80'"},
      {{"--serve", "--listen", "example.org:80"}, listen + "example.org:80'"},
      {{"--serve", "--grace", "-1"}, "--grace needs a whole number from 0 to 86400, not '-1'"},
      {{"--serve", "--room-idle", "0"},
       "--room-idle needs a whole number from 1 to 604800, not '0'"},
      {{"--serve", "--state-dir", ""}, "--state-dir needs a path"},
      {{"--serve", "--allow-origin", "https://a.example/page"},
       "--allow-origin needs an origin such as https://example.org:8443, not "
       "'https://a.example/page'"},
      {{"--serve", "--tls-cert", "c.pem"},
       "--tls-cert and --tls-key go together: give both or "
       "neither"},
      {{"--grace", "5"},
       "--listen, --state-dir, --grace, --room-idle, --max-connections, --rooms-per-address, "
       "--web-root, --tls-cert, --tls-key and --allow-origin need --serve or --host"},
      {{"--rooms-per-address", "5"},
       "--listen, --state-dir, --grace, --room-idle, --max-connections, --rooms-per-address, "
       "--web-root, --tls-cert, --tls-key and --allow-origin need --serve or --host"},
      {{"--serve", "--max-connections", "0"},
       "--max-connections needs a whole number from 1 to 1000000, not '0'"},
      {{"--serve", "--headless"},
       "--serve runs the games of its rooms: it takes only --lang, the server's and the "
       "searching player's options"},
      {{"--serve", "--seed", "4"},
       "--serve runs the games of its rooms: it takes only --lang, the server's and the "
       "searching player's options"},
      {{"--serve", "--lang", "en"}, ""},
  };
  for (const auto& [args, message] : cases) {
    const OptionParse parsed = ParseOptions(args);
    EXPECT_EQ(parsed.error, message) << ::testing::PrintToString(args);
  }
}

// --join takes a seat's link and the window's own options; a link of any other form, or an
// option of a game of its own, is one line before any window opens.
TEST(Options, JoinTakesASeatsLinkAndTheWindowsOptions) {
  // The parts have fixed forms: the token is 32 hex digits, and the case that cuts off the last
  // character leaves 31 and must fail.
  const std::string link =
      "http://127.0.0.1:8080/#room=0123456789abcdef&seat=2&token=0123456789abcdef0123456789abcdef";
  // This is only the beginning of the message; each case adds the reason that its own link fails.
  const std::string bad =
      "--join needs a seat's link (http://HOST:PORT/#room=R&seat=S&token=T) or a server's "
      "address to make a room at (http://HOST:PORT/): ";
  const std::string alone =
      "--join plays a seat of the server's game in the window: it takes only --scale, "
      "--fullscreen, --text-dump and --screenshot (and, making a room, --computers)";
  const std::string no_room =
      "--computers chooses who plays the computer seats of a new room: it needs --host or "
      "--join with a server's address";
  // When several rules are broken, these cases also fix which message wins. With a seat's link,
  // --search-budget gets the line about --join and not the one about missing search seats, and
  // --simulate is refused in the name of --join too. --computers is the exception: beside a seat's
  // link or --serve it gets its own line, because no new room is made there.
  const std::pair<Args, std::string> cases[] = {
      {{"--join", link}, ""},
      {{"--join=" + link, "--scale", "2", "--fullscreen", "--text-dump", "t.txt", "--screenshot",
        "p.png"},
       ""},
      {{"--join", "https://[::1]:8443/#room=0123456789abcdef&seat=8&token=" + std::string(32, 'f')},
       ""},
      {{"--join"}, "--join needs a value"},
      {{"--join", "ftp://127.0.0.1:8080/"},
       bad + "the link does not start with http:// or https://"},
      // A server's root makes a room there, whose host this window becomes.
      {{"--join", "http://127.0.0.1:8080/"}, ""},
      {{"--join", "https://example.org:8443"}, ""},
      {{"--join", "http://127.0.0.1:8080/x"},
       bad + "the link's port is not followed by /# and the seat it invites to"},
      {{"--join", link.substr(0, link.size() - 1)},
       bad + "the link's token is not 32 hex digits with nothing after them"},
      {{"--join", link, "--join", link}, "--join is given twice: give it once"},
      {{"--join", link, "--headless"}, alone},
      {{"--join", link, "--seed", "3"}, alone},
      {{"--join", link, "--save", "g.json"}, alone},
      {{"--join", link, "--lang", "en"}, alone},
      {{"--join", link, "--simulate", "3"}, alone},
      {{"--join", link, "--search-budget", "3"}, alone},
      {{"--join", link, "--serve"}, alone},
      {{"--join", link, "--host"}, alone},
      // --host: the server's options and the window's, nothing of a game of its own.
      {{"--host"}, ""},
      {{"--host", "--listen", "0.0.0.0:8080", "--room-idle", "60", "--lang", "en", "--scale", "2",
        "--allow-origin", "https://example.org"},
       ""},
      {{"--host", "--seed", "3"},
       "--host serves the rooms and plays its host's seat in the window: it takes only --lang, "
       "the server's options, the searching player's, --computers and --scale, --fullscreen, "
       "--text-dump and --screenshot"},
      // Who plays a new room's computer seats: chosen where a room is made, and only there.
      {{"--host", "--computers", "searching"}, ""},
      {{"--host", "--computers=rules"}, ""},
      {{"--join", "http://127.0.0.1:8080/", "--computers", "searching"}, ""},
      {{"--join", link, "--computers", "searching"}, no_room},
      {{"--computers", "searching"}, no_room},
      {{"--serve", "--computers", "searching"}, no_room},
      {{"--host", "--computers", "strong"},
       "--computers needs rules (the rules' computer) or searching (the searching player), not "
       "'strong'"},
      {{"--host", "--computers"}, "--computers needs a value"},
      {{"--host", "--tls-cert", "c.pem"},
       "--tls-cert and --tls-key go together: give both or neither"},
  };
  for (const auto& [args, message] : cases) {
    const OptionParse parsed = ParseOptions(args);
    EXPECT_EQ(parsed.error, message) << ::testing::PrintToString(args);
    EXPECT_EQ(parsed.action, message.empty() ? Action::kRun : Action::kError)
        << ::testing::PrintToString(args);
  }
  // The link is checked while parsing but kept whole, so whoever opens the connection still has to
  // take it apart.
  EXPECT_EQ(ParseOptions({"--join", link}).options.join, link);
  EXPECT_EQ(ParseOptions({"--host", "--computers", "searching"}).options.computers,
            net::Computers::kSearching);
  // Without --computers the field stays empty instead of holding a default, so the caller can tell
  // no choice from an explicit one.
  EXPECT_EQ(ParseOptions({"--host"}).options.computers, std::nullopt);
}
