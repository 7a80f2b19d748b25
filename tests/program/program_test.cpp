// How the ways the program can end become exit statuses, with the dumps written in every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "common/message_text.h"
#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "game/game.h"
#include "game/state_json.h"
#include "program/program.h"
#include "support/game_driver.h"

namespace {

// Checks how a run of RunProgram ends: the status it returns, what reaches the error stream or the
// fatal report, and which dumps and trace lines are left behind. Small bodies take the place of
// the game, so each test brings about one ending, and a HeadlessBackend supplies the input from
// scripted lines or events. Dumps go to files under the test's temporary folder and are read back
// after the run, so old ones are removed first. The last test hands over to the real ProgramFlow
// and compares the battle logs of two equal runs.
struct EndCase {
  const char* name;
  ProgramBody body;
  int status;
  const char* fatal_mentions;  // nullptr: no fatal report expected
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case shows its name
// and not the raw bytes of the struct.
void PrintTo(const EndCase& end, std::ostream* out) {
  *out << end.name;
}

class RunProgramTest : public testing::TestWithParam<EndCase> {};

TEST_P(RunProgramTest, EndsWithItsStatusAndStillWritesTheTextDump) {
  const EndCase& c = GetParam();
  // The case name becomes a file name, so names must differ for each case to have its own dump.
  const std::filesystem::path dump =
      std::filesystem::path(testing::TempDir()) / (std::string(c.name) + ".txt");
  // A dump left by an earlier run would otherwise pass the checks below even if this run wrote
  // none.
  std::filesystem::remove(dump);
  // With no script there are no events, so the first wait for input already finds the script at
  // its end.
  display::HeadlessBackend backend;
  Options options;
  options.text_dump = dump.string();
  std::ostringstream err;

  EXPECT_EQ(RunProgram(backend, options, nullptr, err, c.body), c.status);

  if (c.fatal_mentions != nullptr) {
    // A substring is enough here, since the report may hold more text around it.
    EXPECT_NE(backend.LastFatal().find(c.fatal_mentions), std::string::npos) << backend.LastFatal();
  } else {
    EXPECT_EQ(backend.LastFatal(), "");
  }
  std::ifstream in(dump);
  std::string first_line;
  ASSERT_TRUE(std::getline(in, first_line)) << "no text dump";
  EXPECT_EQ(first_line, "drawn before the end");
}

// Every body calls this before it ends, and the text starts at the top left, so the first line of
// the dump shows that the board was kept whichever way the run ended.
void DrawSomething(Game& g) {
  g.screen.MoveTextCursor(0, 0);
  g.screen.PrintText("drawn before the end");
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, RunProgramTest,
                         testing::Values(EndCase{"ended",
                                                 [](Game& g, auto) {
                                                   DrawSomething(g);
                                                   g.screen.EndProgram();
                                                 },
                                                 0, nullptr},
                                         EndCase{"script_ran_out",
                                                 [](Game& g, auto) {
                                                   DrawSomething(g);
                                                   g.screen.WaitForInput(display::WaitKind::kClick);
                                                 },
                                                 3, nullptr},
                                         EndCase{"pause_out_of_range",
                                                 [](Game& g, auto) {
                                                   DrawSomething(g);
                                                   g.screen.Pause(65536);
                                                 },
                                                 1, "Pause"},
                                         EndCase{"fault_of_our_own",
                                                 [](Game& g, auto) {
                                                   DrawSomething(g);
                                                   // An exception that is not one of the program's own
                                                   // endings must still come back as status 1, with its
                                                   // text in the fatal report.
                                                   throw std::logic_error(
                                                       "DrawCard: no card left in the deck");
                                                 },
                                                 1, "no card left"}),
                         [](const testing::TestParamInfo<EndCase>& end) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, which limits what a new EndCase may be
                           // called.
                           return std::string(end.param.name);
                         });

// A body that sets a value of the state, then waits for clicks until the script ends.
void WaitForClicks(Game& g, std::optional<std::int64_t>) {
  // The loop has no exit of its own: it is left by the exception from WaitForInput once no event
  // remains.
  for (int wait = 1;; ++wait) {
    // Set before the wait, so that the state traced at the nth wait holds TurnIndex n.
    g.state.TurnIndex = wait;
    g.screen.WaitForInput(display::WaitKind::kClick);
  }
}

TEST(RunProgramLinesTest, TheStateFollowsEachTracedScreenAndIsDumpedAtTheEnd) {
  const std::filesystem::path dump = std::filesystem::path(testing::TempDir()) / "state.json";
  std::filesystem::remove(dump);
  // One click for two waits: wait 1 takes it, wait 2 finds the script at its end, hence status 3
  // and two traced states.
  std::istringstream lines("click 1 1\n");
  display::HeadlessBackend backend(lines);
  Options options;
  options.state_dump = dump.string();
  std::ostringstream trace, err;

  EXPECT_EQ(RunProgram(backend, options, &trace, err, WaitForClicks), 3);

  std::istringstream entries(trace.str());
  std::vector<std::string> states;
  // A state is one line of JSON that opens with a brace; the other trace lines are passed over.
  for (std::string line; std::getline(entries, line);)
    if (line.starts_with('{')) states.push_back(line);
  ASSERT_EQ(states.size(), 2u) << trace.str();
  // The comma closes the number, so 1 cannot match 10 or 12.
  EXPECT_NE(states[0].find("\"TurnIndex\":1,"), std::string::npos);
  EXPECT_NE(states[1].find("\"TurnIndex\":2,"), std::string::npos);
  std::ifstream in(dump);
  std::string dumped;
  ASSERT_TRUE(std::getline(in, dumped)) << "no state dump";
  // Nothing changes the state after the second wait, so the dump must equal the last traced state.
  EXPECT_EQ(dumped, states[1]);
}

TEST(RunProgramLinesTest, NoStateLinesInATraceWithoutTheStateDump) {
  std::istringstream lines("click 1 1\n");
  display::HeadlessBackend backend(lines);
  std::ostringstream trace, err;
  EXPECT_EQ(RunProgram(backend, Options{}, &trace, err, WaitForClicks), 3);
  EXPECT_EQ(trace.str().find('{'), std::string::npos);
}

TEST(RunProgramLinesTest, ABadLineEndsWithStatusTwoWhenItIsReached) {
  std::istringstream lines("click 1 1\nbogus\n");
  display::HeadlessBackend backend(lines);
  std::ostringstream trace, err;
  EXPECT_EQ(RunProgram(backend, Options{}, &trace, err, WaitForClicks), 2);
  EXPECT_EQ(err.str(), "zarubatosu: script standard input: line 2: cannot read 'bogus'\n");
  // Shows that the run got as far as the second wait before it failed, rather than refusing the
  // script at the start.
  EXPECT_NE(trace.str().find("wait 2 click\n"), std::string::npos);
  EXPECT_EQ(backend.LastFatal(), "");
}

// A path and a script line reach a message only as MessageText shows them: no control
// character gets to the terminal, and a long line takes a short stretch of it.
TEST(OutsideTextInMessagesTest, PathsAndScriptLinesAreQuotedSafely) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "quoted";
  std::filesystem::create_directories(dir);
  // The expected messages hold the folder as MessageText shows it, so the test also works where
  // the temporary folder's own name needs escaping.
  const std::string shown_dir = MessageText(dir.string());
  std::ofstream(dir / "long.txt") << std::string(5000, 'x') << "\n";
  std::ofstream(dir / "bad.txt") << "click 1 1\nbogus \x1b]0;title\x07" << std::string(300, 'y')
                                 << "\n";
  // The quoted line is cut after 100 characters of the source, each control character counting as
  // one: "bogus ", the escape, "]0;title" and the bell make 6 + 1 + 8 + 1 = 16, which leaves 84 of
  // the 300 y's.
  const std::pair<std::string, std::string> scripts[] = {
      {"missing\x1b[2J.txt",
       "cannot open the script " + shown_dir + "/missing\\x1b[2J.txt: No such file or directory"},
      {"long.txt", "script " + shown_dir + "/long.txt: line 1: longer than 4096 bytes"},
      {"bad.txt", "script " + shown_dir +
                      "/bad.txt: line 2: cannot read 'bogus \\x1b]0;title\\x07" +
                      std::string(84, 'y') + "...'"},
  };
  for (const auto& [name, message] : scripts) {
    display::ScriptParse script;
    std::string error;
    EXPECT_FALSE(LoadScript((dir / name).string(), script, error)) << name;
    EXPECT_EQ(error, message);
  }

  display::HeadlessBackend backend;
  Options options;
  // The folder is never created, so the dump cannot be opened; its tab must appear as \t in the
  // message.
  options.text_dump = (dir / "no\tfolder" / "t.txt").string();
  std::ostringstream err;
  // The body returns at once, so the status 1 comes from the failed dump alone.
  EXPECT_EQ(RunProgram(backend, options, nullptr, err, [](Game&, auto) {}), 1);
  EXPECT_EQ(err.str(), "zarubatosu: cannot write the text dump to " + shown_dir +
                           "/no\\tfolder/t.txt: No such file or directory\n");
  std::filesystem::remove_all(dir);
}

// A dump, recording or log that cannot be written ends the run with status 1, the status of a
// failed write, even when the script ran out first (3).
TEST(RunProgramStatusTest, AFailedWriteGivesStatusOneOverAScriptThatRanOut) {
  const std::string nowhere = "/nonexistent-folder/file";
  struct Case {
    std::string name;
    bool ran_out;
    std::function<void(Options&)> set;
    // Choose which of RunProgram's two stream arguments gets the broken stream; the other stays
    // null.
    bool record, log;
  };
  const Case cases[] = {
      {"a text dump, the script ran out", true, [&](Options& o) { o.text_dump = nowhere; }, false,
       false},
      {"a state dump, the program ended", false, [&](Options& o) { o.state_dump = nowhere; }, false,
       false},
      {"a recording, the script ran out", true, [](Options&) {}, true, false},
      {"a log, the script ran out", true, [](Options&) {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display::HeadlessBackend backend;
    Options options;
    c.set(options);
    // Made anew for each case, because a stream that has failed stays failed.
    std::ofstream broken;  // never opened: every write to it fails
    std::ostringstream err;
    const int status = RunProgram(
        backend, options, nullptr, err,
        [&](Game& g, auto) {
          // The log fails only once something is written to it, so the body writes a line; a
          // recording needs no such help, as RunProgram writes to it itself.
          if (c.log) broken << "a line of the battle log\n";
          if (c.ran_out) g.screen.WaitForInput(display::WaitKind::kClick);
        },
        c.record ? &broken : nullptr, c.log ? &broken : nullptr);
    EXPECT_EQ(status, 1) << err.str();
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
  }
}

}  // namespace

namespace {

// The searching seats the options ask for decide in the game the program runs, and watch it
// beside the battle log; the same seed and budget play the same game.
TEST(RunProgramSearchTest, TheSearchingSeatsPlayTheGameItRuns) {
  std::string dumps[2];
  for (std::string& dump : dumps) {
    // Each run needs its own backend, since a game uses up the events.
    display::HeadlessBackend backend(ComputerGameEvents(4));
    Options options;
    options.seed = 12;
    options.search_seats = {2, 3};
    options.search_budget = 30;
    std::ostringstream err, log;
    // Filled in by the body, because the decider and observer are looked at through the Game of
    // the run; it stays false if the body is never called.
    bool searching = false;
    const int status = RunProgram(
        backend, options, nullptr, err,
        [&](Game& g, auto seed) {
          // Seat 2 was asked for and seat 1 was not, so both answers are needed to show that the
          // decider keeps to the chosen seats.
          searching = g.decider != nullptr && g.decider->Decides(g, 2) &&
                      !g.decider->Decides(g, 1) && g.observer != nullptr;
          ProgramFlow(g, seed);
        },
        nullptr, &log);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_TRUE(searching);
    EXPECT_NE(log.str().find("VICTORY"), std::string::npos) << log.str().substr(0, 300);
    // Each battle start names the searching seats beside the board.
    EXPECT_EQ(log.str().find("== 戦闘開始 ==\n強いコンピューター 2 3\n"), 0u)
        << log.str().substr(0, 300);
    dump = log.str();
  }
  // The whole logs are compared, so a single different move in either game would show.
  EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
