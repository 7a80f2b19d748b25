// Whole games with computer seats, from the title to "REPLAY ?": computers only at every seat
// count and at the lowest, middle and highest temperament level, and mixed tables whose person
// seats are played by the driver. The invariants are checked at every wait and every pause.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "program/program.h"
#include "support/game_driver.h"

namespace {

struct Table {
  const char* name;
  SetupAnswers answers;
  std::int64_t seed;
  bool switch_seats = false;  // F1 may switch seats between person and computer
};

void PrintTo(const Table& table, std::ostream* out) {
  *out << table.name;
}

std::string TableName(const testing::TestParamInfo<Table>& param) {
  std::string name = param.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class ComputerGamesTest : public testing::TestWithParam<Table> {};

TEST_P(ComputerGamesTest, PlaysToTheEndWithTheInvariantsHolding) {
  const Table& table = GetParam();
  GameDriver::Policy policy;
  policy.seed = static_cast<std::uint32_t>(table.seed);
  policy.replay_answers = {false};
  policy.function_key_chance = table.switch_seats ? 0.05 : 0.002;
  policy.switch_seats = table.switch_seats;
  GameDriver driver(policy);
  driver.Script(SetupEvents(table.answers));
  Options options;
  options.seed = table.seed;
  std::ostringstream err;
  const int status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
    driver.Attach(g);
    ProgramFlow(g, given);
  });
  EXPECT_EQ(status, 0) << driver.Fatal();
  EXPECT_EQ(driver.Fatal(), "");
  EXPECT_TRUE(driver.Broken().empty()) << testing::PrintToString(driver.Broken());
  EXPECT_EQ(driver.PromptsSeen().count(Prompt::kOther), 0u)
      << testing::PrintToString(driver.Unrecognised());
  ASSERT_EQ(driver.PromptsSeen().count(Prompt::kReplay), 1u);
  if (table.switch_seats) {
    // A seat taken over with F1 was played by a person from its next turn on.
    EXPECT_EQ(driver.PromptsSeen().count(Prompt::kChangePlayerKey), 1u);
    EXPECT_EQ(driver.PromptsSeen().count(Prompt::kCardChoice), 1u);
  }
}

SetupAnswers ComputersOnly(int players, int level) {
  SetupAnswers answers;
  answers.players = players;
  answers.persons.assign(static_cast<std::size_t>(players), false);
  answers.temperament_level = level;
  answers.message_time = 1;  // short pauses, at which the driver checks the invariants
  return answers;
}

std::vector<Table> ComputerTables() {
  static const char* const kNames[] = {"4 seats level 1", "4 seats level 5", "4 seats level 9",
                                       "5 seats level 1", "5 seats level 5", "5 seats level 9",
                                       "6 seats level 1", "6 seats level 5", "6 seats level 9",
                                       "7 seats level 1", "7 seats level 5", "7 seats level 9",
                                       "8 seats level 1", "8 seats level 5", "8 seats level 9"};
  std::vector<Table> tables;
  int i = 0;
  for (int players = 4; players <= 8; ++players) {
    for (int level : {1, 5, 9}) {
      tables.push_back({kNames[i], ComputersOnly(players, level), 100 + i});
      ++i;
    }
  }
  return tables;
}

INSTANTIATE_TEST_SUITE_P(ComputersOnly, ComputerGamesTest, testing::ValuesIn(ComputerTables()),
                         TableName);

INSTANTIATE_TEST_SUITE_P(
    Mixed, ComputerGamesTest,
    testing::Values(
        Table{"closed, notices wait",
              TableAnswers(6, {false, true, false, false, true, false}, 5, 0, 9), 7},
        Table{"open, last seat a person", TableAnswers(5, {}, 9, 1, 0), 8},
        Table{"ranking display",
              TableAnswers(8, {true, false, false, true, false, false, true, false}, 1, 2, 1), 9},
        Table{"one computer", TableAnswers(4, {true, true, false, true}, 3, 0, 0), 10},
        // Computers only, with notices that wait: F1 at a notice hands seats to persons
        // and back, and the driver plays them from their next decision on.
        Table{"F1 takes seats over", TableAnswers(5, {false, false, false, false, false}, 5, 0, 9),
              11, true}),
    TableName);

}  // namespace
