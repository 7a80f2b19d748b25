/*
 * Plays single cards, battle ends and turns on a prepared game and compares the lines the battle
 * log tells about them. The log is the game's observer, so effects run through the game reach it
 * by themselves, while some tests call its handlers directly to choose what it hears. It delivers
 * lines through one callback and has them cleared through another; both work on the fixture's
 * list, which Lines reads as plain text and Runs with its colours. A test that goes on to another
 * scenario calls Start again, which renews game, log and list together.
 */
#include "log/battle_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "board/dealing.h"
#include "effects/combat_fixture.h"
#include "effects/explosion.h"
#include "effects/fleet_cards.h"
#include "effects/gunfire.h"
#include "effects/repair.h"
#include "effects/torpedo.h"
#include "flow/battle.h"
#include "flow/victory.h"
#include "turn/squadron_strike.h"

namespace {

// These are rows of CardTable, and kTexas to kArkRoyal are rows of ShipTable; the tests index the
// tables with them directly.
constexpr int kGunfire11x2 = 9, kGunfire14x3 = 37;
constexpr int kSweeper = 73, kSquadron = 75, kSmoke = 77, kRepair = 83;
constexpr int kMine2 = 89, kTorpedoBoat = 91, kSubmarine = 93, kReinforcement = 95;
constexpr int kExplosion2 = 107;
constexpr int kTexas = 10, kNevada = 11, kBismarck = 35, kYamato = 49, kArkRoyal = 51;

// The random value that makes a deal pick the given ship row.
double PickShip(int row) {
  // Aims at the middle of the row's slice out of 54 equal ones, away from the edges where rounding
  // could pick a neighbour. NEVADA, row 11, gives 10.5 / 54, about 0.194.
  return (row - 0.5) / 54;
}

// Seat 1 aims at slot `slot` of seat 2, holding `ship`: the gunfire and torpedo targets.
void AimAt(GameState& s, int slot, int ship) {
  // Fills the target and the hit fields alike, as the tests run an effect without the choice of
  // target before it. Slot 0 with ship 0 stands for the squadron.
  s.TargetPlayer = 2;
  s.TargetSlot = slot;
  s.TargetShip = ship;
  s.HitSlot = slot;
  s.HitShip = ship;
}

// Four seats, seat 1 a computer playing against seat 2, a person, whose fleet is TEXAS,
// BISMARCK and 大和; seat 1 holds ARKROYAL and, for its turn, the card played and four more.
class BattleLogTest : public CombatTest {
 protected:
  BattleLogTest() { Start(); }

  void Start(Language language = Language::kJapanese) {
    // The game is reset before the observer is set, and the observer is set once the new log
    // exists. emplace destroys the log of the previous Start and builds one with the wanted
    // language; its callbacks capture the fixture, so they work on the list cleared here.
    Reset();
    lines_.clear();
    log_.emplace(
        language, [this](const LogLine& line) { lines_.push_back(line); },
        [this] { lines_.clear(); });
    T().game.observer = &*log_;
    // Slots follow the order of the list: TEXAS is in slot 1, BISMARCK in 2 and 大和 in 3.
    Build(4).Ships(1, {kArkRoyal}).Ships(2, {kTexas, kBismarck, kYamato}).Control(2, 1);
  }
  // Seat 1 plays `card`, held with the first free cards of the deck so that its hand is as
  // full as at a turn start.
  void Hold(int card) {
    // Held before the filling, so that it counts among the five and is not picked as a filler.
    // With the deck otherwise free the fillers are rows 1 to 4; a card that already has a holder
    // is passed over.
    SetCardHolder(S(), card, 1);
    for (int filler = 1; HandSize(S(), 1) < 5; ++filler) {
      if (S().CardTable[filler].Holder == 0) SetCardHolder(S(), filler, 1);
    }
    Play(1, card);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> text;
    for (const LogLine& line : lines_)
      text.push_back(display::SideLineText(line));
    return text;
  }
  const std::vector<LogLine>& Runs() const { return lines_; }
  BattleLog& Log() { return *log_; }

 private:
  std::optional<BattleLog> log_;
  std::vector<LogLine> lines_;
};

using Strings = std::vector<std::string>;

// One card play with the state it needs, the effect run for it, the random values that effect
// draws and the lines expected, none where the card finds nothing to do.
struct PlayCase {
  const char* what;
  std::function<void(GameState&)> set_up;  // before seat 1's card is held
  int card;
  std::function<void(Game&)> effect;
  std::vector<double> random;
  Strings lines;
};

TEST_F(BattleLogTest, EachCardSaysWhatItDidAndEverySinkingFollowsItsCard) {
  const auto at_yamato = [](GameState& s) { AimAt(s, 3, kYamato); };
  const PlayCase cases[] = {
      {"gunfire that damages",
       at_yamato,
       kGunfire14x3,
       FireGun,
       {},
       {"1 砲撃 14-3 → 2 大和 被弾 小破"}},
      {"gunfire that sinks",
       [](GameState& s) {
         AimAt(s, 3, kYamato);
         // The 14-3 shot uses up a Value of 3, so the first line leaves out the damage words and a
         // second line tells the sinking.
         s.ShipTable[kYamato].Value = 3;
       },
       kGunfire14x3,
       FireGun,
       {},
       {"1 砲撃 14-3 → 2 大和", "1 → 2 大和 撃沈 !! +9"}},
      {"gunfire at the squadron",
       [](GameState& s) {
         AimAt(s, 0, 0);
         // The 11-2 shot takes 2 of these 4, which leaves the 2 in the line. SquadronCount is set
         // to match the one squadron at sea.
         s.PlayerTable[2].Squadron = 4;
         s.SquadronCount = 1;
       },
       kGunfire11x2,
       FireGun,
       {},
       {"1 砲撃 11-2 → 2 水雷戦隊 残り 2"}},
      {"a torpedo boat that misses",
       at_yamato,
       kTorpedoBoat,
       TorpedoBoatAttack,
       {0.5},
       {"1 魚雷艇 → 2 大和 外れ"}},
      {"a submarine that hits",
       at_yamato,
       kSubmarine,
       SubmarineAttack,
       {0.1},
       {"1 潜水艦 → 2 大和 命中!!", "1 → 2 大和 撃沈 !! +9"}},
      {"a torpedo boat with nobody to aim at",
       [](GameState&) {},
       kTorpedoBoat,
       TorpedoBoatAttack,
       {},
       {}},
      {"mines that sink as they are laid",
       [](GameState& s) {
         AimAt(s, 1, kTexas);
         // The mines take 2 from the whole fleet, and TEXAS is the ship brought down to that, so
         // one sinking follows.
         s.ShipTable[kTexas].Value = 2;
       },
       kMine2,
       LayMines,
       {},
       {"1 機雷-2 → 2 全艦 -2", "1 → 2 TEXAS 撃沈 !! +4"}},
      {"an induced explosion that sinks",
       [](GameState& s) {
         AimAt(s, 1, kTexas);
         s.ShipTable[kTexas].Value = 2;
         s.ShipTable[kTexas].Hits = 1;
       },
       kExplosion2,
       [](Game& g) { InduceExplosion(g, kTexas); },
       {},
       {"1 誘爆-2 → 2 TEXAS", "1 → 2 TEXAS 撃沈 !! +4"}},
      {"an induced explosion with nothing to strike",
       [](GameState&) {},
       kExplosion2,
       [](Game& g) { InduceExplosion(g, 0); },
       {},
       {}},
      {"smoke", [](GameState&) {}, kSmoke, LaySmoke, {}, {"1 煙幕"}},
      {"a squadron", [](GameState&) {}, kSquadron, LaunchSquadron, {}, {"1 水雷戦隊 次の番に攻撃"}},
      {"a minesweeper",
       [](GameState& s) {
         // No turn start is reported in this test, so the line carries no number of mines given
         // back; the turn cases further down show it with one.
         s.PlayerTable[1].Mines = 1;
         s.PlayerTable[1].MineLayer = 2;
       },
       kSweeper,
       SweepMines,
       {},
       {"1 掃海艇"}},
      {"a reinforcement",
       [](GameState&) {},
       kReinforcement,
       Reinforce,
       {PickShip(kNevada)},
       {"1 増援 NEVADA"}},
      {"a reinforcement into mines, the points to the mine layer",
       [](GameState& s) {
         s.PlayerTable[1].Mines = 5;
         // The sinking line begins with this seat, although seat 1 played the card that brought
         // the ship in.
         s.PlayerTable[1].MineLayer = 2;
       },
       kReinforcement,
       Reinforce,
       {PickShip(kNevada)},
       {"1 増援 NEVADA", "2 → 1 NEVADA 撃沈 !! +5"}},
      {"a computer's repair",
       [](GameState& s) {
         s.ShipTable[kArkRoyal].Value = 1;
         s.ShipTable[kArkRoyal].Hits = 1;
         // Accounts for the hit set above: the card lies on ARKROYAL, under holder 9, which is no
         // seat number.
         SetCardHolder(s, kGunfire11x2, 9);
         s.CardTable[kGunfire11x2].PlayedOn = kArkRoyal;
       },
       kRepair,
       [](Game& g) { RepairShip(g, Chooser::kComputer); },
       {},
       {"1 修理 ARKROYAL"}},
      {"a computer's repair with nothing to repair",
       [](GameState&) {},
       kRepair,
       [](Game& g) { RepairShip(g, Chooser::kComputer); },
       {},
       {}},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: Start wipes the state that set_up then changes, Hold fills the hand from
    // the cards set_up left free, and the random values are queued last for the effect to draw.
    Start();
    c.set_up(S());
    Hold(c.card);
    for (const double r : c.random)
      T().random.Push(r);
    ASSERT_EQ(T().Run(c.effect), -1);
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(BattleLogTest, DealsThatAreNobodysCardAndBankedShipsAreNotTold) {
  // The deal of the first hands: ship and card in turn, the hand not yet full.
  S().CurrentPlayer = 3;
  // Picks a real ship for the deal, so the empty log below is not for want of one.
  T().random.Push(PickShip(kNevada));
  ASSERT_EQ(T().Run(DealShip), -1);
  EXPECT_EQ(Lines(), Strings{});
  // A reinforcement for a full fleet only banks a ship; it comes later, with its line then.
  Start();
  // Seven ships fill the fleet. No random value is queued, because a banked ship is not drawn yet.
  StateBuilder(S(), 4).Ships(1, {1, 2, 3, 4, 5, 6, 7});
  Hold(kReinforcement);
  ASSERT_EQ(T().Run(Reinforce), -1);
  EXPECT_EQ(S().PlayerTable[1].Reinforcements, 1);
  EXPECT_EQ(Lines(), Strings{});
}

TEST_F(BattleLogTest, AStrikeNamesItsVictimBeforeItsSinkingsAndACarrierItsTarget) {
  Hold(kGunfire11x2);
  // Two ships of seat 2 go down in order of strength, 大和 for 9 points and BISMARCK for 8, while
  // TEXAS stays afloat.
  ASSERT_EQ(T().Run([](Game& g) { SinkStrongestFirst(g, 2, 2); }), -1);
  EXPECT_EQ(Lines(), (Strings{"1 水雷戦隊の攻撃 → 2", "1 → 2 大和 撃沈 !! +9",
                              "1 → 2 BISMARCK 撃沈 !! +8"}));
  // A carrier strikes the ship in the slot aimed at; its line comes with the chance drawn.
  Start();
  Hold(kGunfire11x2);
  // The ship is given as 0 and BISMARCK is named all the same, so the name comes from slot 2.
  AimAt(S(), 2, 0);
  Log().OnAttack(S(), Attack::kKamikaze, false);
  Log().OnAttack(S(), Attack::kAirRaid, true);
  EXPECT_EQ(Lines(), (Strings{"1 神風 ! → 2 BISMARCK 外れ", "1 空襲 → 2 BISMARCK 命中!!"}));
}

TEST_F(BattleLogTest, SeatsShowInTheColoursOfTheirLabelsAndTheWordsInTheBoardsOwn) {
  S().ShipTable[kYamato].Value = 3;
  AimAt(S(), 3, kYamato);
  Hold(kGunfire14x3);
  ASSERT_EQ(T().Run(FireGun), -1);
  // The division into runs is compared along with the colours. Seat 1, a computer, has colour 2
  // and seat 2, a person, colour 1; the plus sign and the points are separate runs although both
  // have colour 7.
  const std::vector<LogLine> expected = {
      {{"1", 2}, {" ", 7}, {"砲撃 14-3", 3}, {" → ", 7}, {"2", 1}, {" ", 7}, {"大和", 6}},
      {{"1", 2},
       {" → ", 7},
       {"2", 1},
       {" ", 7},
       {"大和", 6},
       {" ", 7},
       {"撃沈 !!", 2},
       {" +", 7},
       {"9", 7}},
  };
  EXPECT_EQ(Runs(), expected);
}

TEST_F(BattleLogTest, ABattlesEndGivesEverySeatsPointsFourToALineAndTheWinnerFollows) {
  StateBuilder(S(), 6).Control(5, 1);
  for (int p = 1; p <= 6; ++p)
    S().PlayerTable[p].Points = 10 * p - 5;
  // Replaces the 55 from the loop with a total past the 100 points that decide the game, on which
  // the untold battle start below depends.
  S().PlayerTable[6].Points = 120;
  Log().AfterOperation(S(), Operation::kBattleEnd);
  // The battle start that finds the winner fights no battle: it is not told.
  Log().AfterOperation(S(), Operation::kBattleStart);
  Log().AfterOperation(S(), Operation::kVictory);
  EXPECT_EQ(Lines(),
            (Strings{"== 戦闘終了 ==", "得点 1:5 2:15 3:25 4:35", "得点 5:45 6:120", "6 VICTORY"}));
  EXPECT_EQ(Runs()[2][1], (display::SideRun{"5", 1}));  // seat 5 is a person
  EXPECT_EQ(Runs()[2][5], (display::SideRun{"6", 2}));
  // Below 100 points the battle is fought, and its start told.
  S().PlayerTable[6].Points = 99;
  Log().AfterOperation(S(), Operation::kBattleStart);
  EXPECT_EQ(Lines().back(), "== 戦闘開始 ==");
}

TEST_F(BattleLogTest, TheFleetsEndTellsTheSeatsThatLostTenAndTheSurvivorThatGainedTen) {
  Reset();
  Start();
  Build(4).Ships(2, {kTexas});
  // Leaves seat 2 as the one seat with a ship. The other three lose 10 and it gains 10, and the
  // points line comes last with these changes already in it.
  for (int p = 1; p <= 4; ++p)
    S().PlayerTable[p].FleetSize = p == 2 ? 1 : 0;
  ASSERT_EQ(T().Run(BattleEnd), -1);
  EXPECT_EQ(Lines(),
            (Strings{"== 戦闘終了 ==", "1 艦隊全滅 -10", "3 艦隊全滅 -10", "4 艦隊全滅 -10",
                     "2 ただ一人生存 +10", "得点 1:-10 2:10 3:-10 4:-10"}));
  // Two survivors: only the seats without ships are told.
  Start(Language::kEnglish);
  Build(4).Ships(2, {kTexas}).Ships(3, {kNevada});
  // With two survivors nobody gains, so seats 2 and 3 stay at 0.
  ASSERT_EQ(T().Run(BattleEnd), -1);
  EXPECT_EQ(Lines(), (Strings{"== Battle ends ==", "1 fleet lost -10", "4 fleet lost -10",
                              "Points 1:-10 2:0 3:0 4:-10"}));
}

TEST_F(BattleLogTest, AReplayTakesTheLastGamesLinesAway) {
  Log().AfterOperation(S(), Operation::kBattleEnd);
  // Makes sure there is something to take away, so the empty list at the end means that the replay
  // cleared it.
  ASSERT_FALSE(Lines().empty());
  S().PlayerTable[1].Points = 120;
  // "REPLAY ?" YES, then "条件は同じ ?" YES.
  T().backend.PushClick(580, 300);
  T().backend.PushClick(580, 300);
  ASSERT_EQ(T().Run([](Game& g) { Victory(g); }), -1);
  EXPECT_EQ(Lines(), Strings{});
}

// One turn as the log hears it: the turn's start, what the seat does, the turn's end.
struct TurnCase {
  const char* what;
  std::function<void(GameState&)> set_up;
  // Gets the log along with the game, so a case can report operations to it without carrying them
  // out.
  std::function<void(Game&, BattleLog&)> turn;
  Strings lines;
};

TEST_F(BattleLogTest, EveryTurnIsMarkedAndATurnThatShowsNothingElseSaysWhatItDid) {
  // The operations are copied: an initializer list's array ends with the call that made it.
  const auto note = [](std::initializer_list<Operation> list) {
    return [operations = std::vector<Operation>(list)](Game& g, BattleLog& log) {
      for (const Operation operation : operations)
        log.AfterOperation(g.state, operation);
    };
  };
  // Seat 1 plays `card`.
  const auto holding = [](int card) {
    // The log needs the card in PlayCard to name it when the turn has told nothing else, as with
    // the repair that finds no damaged ship.
    return [card](GameState& s) {
      SetCardHolder(s, card, 1);
      s.PlayCard = card;
    };
  };
  const auto drawing_then = [](std::function<void(Game&)> effect) {
    return [effect](Game& g, BattleLog& log) {
      // A turn that has drawn and told nothing more ends as a discard or with the name of its
      // card; one that has not drawn ends as 何もせず.
      log.AfterOperation(g.state, Operation::kDrawCard);
      effect(g);
    };
  };
  const TurnCase cases[] = {
      {"a person's discard: the card is not named",
       [](GameState&) {},
       note({Operation::kDrawCard, Operation::kDiscard}),
       {"-- 1 の番 --", "1 捨て札"}},
      {"a computer's card thrown away, which tells nothing itself",
       [](GameState&) {},
       note({Operation::kDrawCard}),
       {"-- 1 の番 --", "1 捨て札"}},
      {"a repair taken back, then a discard",
       [](GameState&) {},
       note({Operation::kDrawCard, Operation::kRepairShip, Operation::kDiscard}),
       {"-- 1 の番 --", "1 捨て札"}},
      {"a computer's repair with nothing damaged: the card played is named",
       holding(kRepair),
       drawing_then([](Game& g) { RepairShip(g, Chooser::kComputer); }),
       {"-- 1 の番 --", "1 修理 損傷艦なし"}},
      {"an air raid that found nothing to strike",
       [](GameState&) {},
       note({Operation::kAirRaid}),
       {"-- 1 の番 --", "1 何もせず"}},
      {"a turn that tells its card has no other line",
       holding(kSmoke),
       drawing_then(LaySmoke),
       {"-- 1 の番 --", "1 煙幕"}},
      {"a sweep gives back the mines on the fleet at the turn's start",
       [](GameState& s) {
         // OnTurnStart sees these 3 mines on the fleet, and the sweep's line gives them back as
         // +3.
         s.PlayerTable[1].Mines = 3;
         s.PlayerTable[1].MineLayer = 2;
         SetCardHolder(s, kSweeper, 1);
         s.PlayCard = kSweeper;
       },
       [](Game& g, BattleLog&) { SweepMines(g); },
       {"-- 1 の番 --", "1 掃海艇 全艦 +3"}},
      {"a seat without ships or ships owed: no turn to tell",
       [](GameState& s) {
         // Takes away the seat's one ship; with no reinforcement owed either, even the turn marker
         // is left out.
         SetShipHolder(s, kArkRoyal, 0);
         s.PlayerTable[1].FleetSize = 0;
       },
       [](Game&, BattleLog&) {},
       {}},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    S().CurrentPlayer = 1;
    c.set_up(S());
    // Has to follow set_up, as the log looks at the seat's ships and mines at this moment. The
    // kTurn report after the run is its cue to add a line for a turn that told nothing.
    Log().OnTurnStart(S());
    ASSERT_EQ(T().Run([&](Game& g) { c.turn(g, Log()); }), -1);
    Log().AfterOperation(S(), Operation::kTurn);
    EXPECT_EQ(Lines(), c.lines);
  }
  // The marker in the seat's colour, in English too.
  Start(Language::kEnglish);
  S().CurrentPlayer = 2;
  Log().OnTurnStart(S());
  Log().AfterOperation(S(), Operation::kDrawCard);
  Log().AfterOperation(S(), Operation::kTurn);
  EXPECT_EQ(Lines(), (Strings{"-- 2's turn --", "2 discards"}));
  EXPECT_EQ(Runs()[0][1], (display::SideRun{"2", 1}));
}

TEST_F(BattleLogTest, AShotThatWipesOutASquadronSaysSo) {
  AimAt(S(), 0, 0);
  // The 11-2 shot uses up both, 2 - 2 = 0, so 全滅 stands where the remaining number would.
  S().PlayerTable[2].Squadron = 2;
  S().SquadronCount = 1;
  Hold(kGunfire11x2);
  ASSERT_EQ(T().Run(FireGun), -1);
  EXPECT_EQ(Lines(), Strings{"1 砲撃 11-2 → 2 水雷戦隊 全滅"});
}

TEST_F(BattleLogTest, TheEnglishLogSpeaksTheEnglishBoardsWordsAndNames) {
  Start(Language::kEnglish);
  AimAt(S(), 1, kTexas);
  Hold(kTorpedoBoat);
  // A draw of 0.5 makes the torpedo boat miss, as in the Japanese case above.
  T().random.Push(0.5);
  ASSERT_EQ(T().Run(TorpedoBoatAttack), -1);
  Log().AfterOperation(S(), Operation::kBattleEnd);
  EXPECT_EQ(Lines(),
            (Strings{"1 T.Boat → 2 TEXAS missed", "== Battle ends ==", "Points 1:0 2:0 3:0 4:0"}));
  // Begins again with an empty list and hand, so the expected lines are those of the second card
  // alone.
  Start(Language::kEnglish);
  S().ShipTable[kYamato].Value = 3;
  AimAt(S(), 3, kYamato);
  Hold(kGunfire14x3);
  ASSERT_EQ(T().Run(FireGun), -1);
  EXPECT_EQ(Lines(), (Strings{"1 Guns 14-3 → 2 YAMATO", "1 → 2 YAMATO Sunk !! +9"}));
}

}  // namespace
