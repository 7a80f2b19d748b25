// Whole games in which persons leave their prompts while they are under way, as a server room
// leaves them when a seat goes to its stand-in: the computer takes each decision up from the
// state as it stands, the game plays to its end with the invariants holding, and a seat given
// back to its person is asked again from its next decision on.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "flow/course.h"
#include "flow/function_keys.h"
#include "program/program.h"
#include "support/game_driver.h"
#include "turn/prompt_left.h"

namespace {

// The prompts of a person's own decisions in a battle, which a stand-in may take over.
bool IsDecisionPrompt(Prompt prompt) {
  switch (prompt) {
    case Prompt::kAirOffer:
    case Prompt::kAirTarget:
    case Prompt::kSquadronPlayer:
    case Prompt::kSquadronShip:
    case Prompt::kCardChoice:
    case Prompt::kForcedMinePlayer:
    case Prompt::kTargetShip:
    case Prompt::kOpeningMinePlayer:
    case Prompt::kOpeningShip:
    case Prompt::kRepair:
    case Prompt::kDiscard:
      return true;
    default:
      return false;
  }
}

// Plays persons as the driver does, but at some of their prompts gives the seat to the
// computer and leaves the prompt, and gives every seat so taken back at a later turn's wait.
class LeavingDriver : public GameDriver {
 public:
  LeavingDriver(Policy policy, double leave_chance)
      : GameDriver(std::move(policy)), rng_(policy.seed), leave_chance_(leave_chance) {}

  void Attach(Game& g) {
    game_ = &g;
    GameDriver::Attach(g);
  }

  display::BlockResult WaitEvent(display::WaitKind kind, int timeout_ms) override {
    Game& g = *game_;
    GiveSeatsBack(g);
    const Prompt prompt = PromptOnBoard(g, kind);
    const int current = g.state.CurrentPlayer;
    const bool person =
        current >= 1 && current <= g.state.PlayerCount && g.state.PlayerTable[current].Control == 1;
    if (kind == display::WaitKind::kClick && g.screen.FunctionKeyEnabled(1) && person &&
        IsDecisionPrompt(prompt) && given_back_.contains(current))
      ++asked_again;
    if (kind == display::WaitKind::kClick && g.screen.FunctionKeyEnabled(1) && person &&
        IsDecisionPrompt(prompt) && std::bernoulli_distribution(leave_chance_)(rng_)) {
      ++left[prompt];
      SwitchControl(g, current);
      taken_.insert(current);
      throw PromptLeft{};
    }
    return GameDriver::WaitEvent(kind, timeout_ms);
  }

  std::map<Prompt, int> left;
  // Decision prompts met by seats given back to their persons.
  int asked_again = 0;

 private:
  void GiveSeatsBack(Game& g) {
    for (auto it = taken_.begin(); it != taken_.end();) {
      if (*it == g.state.CurrentPlayer) {
        ++it;
        continue;
      }
      SwitchControl(g, *it);
      given_back_.insert(*it);
      it = taken_.erase(it);
    }
  }

  Game* game_ = nullptr;
  std::mt19937 rng_;
  double leave_chance_;
  std::set<int> taken_;
  std::set<int> given_back_;
};

TEST(PromptLeft, EveryKindOfPromptLeftIsDecidedByTheComputerAndTheGameGoesOn) {
  std::map<Prompt, int> left;
  int asked_again = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GameDriver::Policy policy;
    policy.seed = seed;
    policy.replay_answers = {false};
    policy.function_key_chance = 0;
    LeavingDriver driver(policy, 0.25);
    driver.Script(AllPersonSetup(4 + static_cast<int>(seed % 5), 1));
    Options options;
    options.seed = seed;
    std::ostringstream err;
    const int status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
      driver.Attach(g);
      ProgramFlow(g, given);
    });
    EXPECT_EQ(status, 0) << driver.Fatal() << err.str();
    EXPECT_EQ(driver.Fatal(), "");
    EXPECT_TRUE(driver.Broken().empty()) << testing::PrintToString(driver.Broken());
    EXPECT_EQ(driver.PromptsSeen().count(Prompt::kReplay), 1u);
    for (const auto& [prompt, count] : driver.left)
      left[prompt] += count;
    asked_again += driver.asked_again;
  }
  for (const Prompt prompt :
       {Prompt::kAirOffer, Prompt::kAirTarget, Prompt::kSquadronPlayer, Prompt::kSquadronShip,
        Prompt::kCardChoice, Prompt::kForcedMinePlayer, Prompt::kTargetShip,
        Prompt::kOpeningMinePlayer, Prompt::kOpeningShip, Prompt::kRepair, Prompt::kDiscard}) {
    EXPECT_GT(left[prompt], 0) << PromptName(prompt) << " was never left";
  }
  EXPECT_GT(asked_again, 0);
}

}  // namespace
