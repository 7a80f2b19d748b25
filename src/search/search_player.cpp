#include "search/search_player.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

#include "game/game.h"
#include "search/lookahead_state.h"
#include "search/quick_policy.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFewestCandidates = 4;
constexpr int kMostCandidates = 12;
constexpr int kLookaheadsPerCandidate = 80;

// What became of one sample of a round.
constexpr char kNotPlayed = 0;
constexpr char kPlayed = 1;
constexpr char kFaulted = 2;

// SplitMix64's finaliser: every input bit reaches every output bit.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// 64 bits from a source of doubles.
std::uint64_t Draw64(SeededRandom& random) {
  const auto high = static_cast<std::uint64_t>(random.Random() * 0x1.0p32);
  const auto low = static_cast<std::uint64_t>(random.Random() * 0x1.0p32);
  return high << 32 | low;
}

// Two choices alike in everything the rules look at: cards of the same code aimed alike.
bool Alike(const GameState& state, const Choice& a, const Choice& b) {
  const int code_a = a.card == 0 ? 0 : state.CardTable[a.card].Code;
  const int code_b = b.card == 0 ? 0 : state.CardTable[b.card].Code;
  return code_a == code_b && a.player == b.player && a.ship == b.ship && a.discard == b.discard &&
         a.fly == b.fly;
}

// Which kind of play a choice is, for keeping every kind among the candidates.
int KindOf(const GameState& state, const Choice& choice) {
  const int code = choice.card == 0 ? 0 : state.CardTable[choice.card].Code;
  return code * 2 + (choice.discard ? 1 : 0);
}

// The candidates of a decision: one of each set of alike choices, the most promising at a
// glance first; past `limit`, the best of each kind of play, then the most promising of the
// rest.
std::vector<std::size_t> Candidates(const GameState& state, const DecisionPoint& point,
                                    std::span<const Choice> choices, std::size_t limit) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    bool repeated = false;
    for (const std::size_t j : order)
      repeated = repeated || Alike(state, choices[i], choices[j]);
    if (!repeated) order.push_back(i);
  }
  std::vector<int> score(choices.size());
  for (const std::size_t i : order)
    score[i] = ChoiceScore(state, point, choices[i]);
  const auto by_score = [&score](std::size_t a, std::size_t b) { return score[a] > score[b]; };
  std::stable_sort(order.begin(), order.end(), by_score);
  if (order.size() <= limit) return order;
  std::vector<std::size_t> kept;
  std::vector<int> kinds;
  for (const std::size_t i : order) {
    const int kind = KindOf(state, choices[i]);
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
    kinds.push_back(kind);
    kept.push_back(i);
  }
  for (const std::size_t i : order) {
    if (kept.size() >= limit) break;
    if (std::find(kept.begin(), kept.end(), i) == kept.end()) kept.push_back(i);
  }
  std::stable_sort(kept.begin(), kept.end(), by_score);
  kept.resize(std::min(kept.size(), limit));
  return kept;
}

}  // namespace

// The choices looked ahead from, the most promising at a glance first, with the sums of their
// battles' results.
struct SearchArms {
  std::vector<std::size_t> choice;  // index into the decision's choices
  std::vector<std::int64_t> sum;
  std::vector<bool> running;
  std::span<const Choice> choices;
};

namespace {

// Keeps the `count` best candidates running; of equal sums the more promising at a glance.
void KeepBest(SearchArms& arms, std::size_t count) {
  std::vector<std::size_t> ranked;
  for (std::size_t a = 0; a < arms.choice.size(); ++a) {
    if (arms.running[a]) ranked.push_back(a);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [&arms](std::size_t a, std::size_t b) { return arms.sum[a] > arms.sum[b]; });
  for (std::size_t k = count; k < ranked.size(); ++k)
    arms.running[ranked[k]] = false;
}

}  // namespace

double MedianSeconds(const SearchStatistics& statistics) {
  std::int64_t timed = 0;
  for (const std::int64_t n : statistics.by_millisecond)
    timed += n;
  std::int64_t below = 0;
  for (std::size_t ms = 0; ms < statistics.by_millisecond.size(); ++ms) {
    below += statistics.by_millisecond[ms];
    if (2 * below >= timed && timed > 0) return static_cast<double>(ms) / 1000;
  }
  return 0;
}

struct SearchPlayers::Seat {
  Seat(int number, std::int64_t game_seed) : seen(number), own(OwnSeed(game_seed, number)) {}
  static std::int64_t OwnSeed(std::int64_t game_seed, int number) {
    return static_cast<std::int64_t>(
        Mix(static_cast<std::uint64_t>(game_seed) * 0x9E3779B97F4A7C15ULL + number));
  }
  SeatView seen;
  SeededRandom own;
};

SearchPlayers::SearchPlayers(std::vector<int> seats, SearchSettings settings, std::int64_t seed)
    : settings_(settings) {
  for (const int seat : seats)
    seats_.push_back(std::make_unique<Seat>(seat, seed));
}

SearchPlayers::~SearchPlayers() = default;

bool SearchPlayers::Searches(int seat) const {
  return std::any_of(seats_.begin(), seats_.end(),
                     [seat](const auto& s) { return s->seen.Seat() == seat; });
}

SearchPlayers::Seat* SearchPlayers::SeatOf(int seat) {
  for (const auto& s : seats_) {
    if (s->seen.Seat() == seat) return s.get();
  }
  return nullptr;
}

bool SearchPlayers::Decides(const Game&, int seat) {
  return Searches(seat);
}

void SearchPlayers::Resumed(const Game& g) {
  for (const auto& seat : seats_) {
    seat->seen.Resumed();
    // From the saved game's seed, so that every resume of one save with the same options
    // plays the same game.
    if (g.state.Seed) seat->own.SeedRandom(Seat::OwnSeed(*g.state.Seed, seat->seen.Seat()));
  }
}

void SearchPlayers::AfterOperation(const GameState& state, Operation operation) {
  for (const auto& seat : seats_)
    seat->seen.AfterOperation(state, operation);
}

void SearchPlayers::OnAttack(const GameState& state, Attack attack, bool hit) {
  for (const auto& seat : seats_)
    seat->seen.OnAttack(state, attack, hit);
}

Lookahead& SearchPlayers::Workspace(std::size_t thread) {
  while (workspaces_.size() <= thread)
    workspaces_.push_back(std::make_unique<Lookahead>());
  return *workspaces_[thread];
}

std::size_t SearchPlayers::Choose(const Game& g, const DecisionPoint& point,
                                  std::span<const Choice> choices) {
  ++statistics_.decisions;
  if (choices.size() == 1) return 0;
  Seat* seat = SeatOf(point.seat);
  if (seat == nullptr || settings_.budget == 0) return BestScored(g.state, point, choices);
  const Clock::time_point start = Clock::now();
  const std::size_t chosen = Search(g.state, *seat, point, choices);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  statistics_.seconds += seconds;
  statistics_.longest = std::max(statistics_.longest, seconds);
  const auto milliseconds = static_cast<std::size_t>(seconds * 1000);
  ++statistics_.by_millisecond[std::min(milliseconds, statistics_.by_millisecond.size() - 1)];
  return chosen;
}

std::size_t SearchPlayers::CandidateLimit() const {
  if (settings_.candidates > 0) return static_cast<std::size_t>(std::max(2, settings_.candidates));
  // A few candidates share a small budget better: at 500 look-aheads a decision, 6 of them
  // won more games than 12, at 2000 not fewer.
  int budget = settings_.budget;
  if (settings_.time_ms > 0) {
    budget = seconds_per_lookahead_ > 0
                 ? static_cast<int>(settings_.time_ms / 1000.0 / seconds_per_lookahead_)
                 : kMostCandidates * kLookaheadsPerCandidate;
  }
  return static_cast<std::size_t>(
      std::clamp(budget / kLookaheadsPerCandidate, kFewestCandidates, kMostCandidates));
}

std::size_t SearchPlayers::Search(const GameState& state, Seat& seat, const DecisionPoint& point,
                                  std::span<const Choice> choices) {
  const std::vector<std::size_t> candidates = Candidates(state, point, choices, CandidateLimit());
  if (candidates.size() == 1) return candidates.front();
  SearchArms arms{candidates, std::vector<std::int64_t>(candidates.size(), 0),
                  std::vector<bool>(candidates.size(), true), choices};
  const std::uint64_t decision_seed = Draw64(seat.own);
  const Clock::time_point start = Clock::now();
  const bool timed = settings_.time_ms > 0;
  const Clock::time_point deadline =
      timed ? start + std::chrono::milliseconds(settings_.time_ms) : Clock::time_point::max();
  // With a time limit, the look-aheads the time allows at the speed measured so far; a first
  // decision starts with a few of each candidate and measures.
  int budget = settings_.budget;
  if (timed) {
    budget = seconds_per_lookahead_ > 0
                 ? static_cast<int>(settings_.time_ms / 1000.0 / seconds_per_lookahead_)
                 : static_cast<int>(8 * candidates.size());
  }

  // Sequential halving: each round shares its part of the budget among the candidates still
  // running, all of them played on the same deals and chances, and keeps the better half.
  const int rounds = static_cast<int>(std::ceil(std::log2(candidates.size())));
  int played = 0;
  std::int64_t lookaheads = 0;
  for (int round = 0, running = static_cast<int>(candidates.size()); round < rounds; ++round) {
    const int per_arm = std::max(1, budget / (running * rounds));
    const int samples =
        PlaySamples(state, seat, point, arms, decision_seed, played, played + per_arm, deadline);
    played += per_arm;
    lookaheads += static_cast<std::int64_t>(samples) * running;
    if (Clock::now() >= deadline || round + 1 == rounds) break;
    running = (running + 1) / 2;
    KeepBest(arms, static_cast<std::size_t>(running));
  }
  statistics_.lookaheads += lookaheads;
  ++statistics_.searched;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (lookaheads > 0) seconds_per_lookahead_ = seconds / static_cast<double>(lookaheads);
  KeepBest(arms, 1);
  for (std::size_t a = 0; a < arms.choice.size(); ++a) {
    if (arms.running[a]) return arms.choice[a];
  }
  return candidates.front();
}

bool SearchPlayers::PlaySample(Lookahead& lookahead, const GameState& state, const Seat& seat,
                               const DecisionPoint& point, const SearchArms& arms,
                               SeededRandom& random, std::span<std::int64_t> results) const {
  try {
    const GameState start = LookaheadState(state, seat.seen, point, random);
    const DecisionPoint taken_up = LookaheadPoint(start, seat.seen, point, random);
    for (std::size_t a = 0; a < results.size(); ++a) {
      if (!arms.running[a]) continue;
      results[a] =
          lookahead.PlayOut(start, taken_up, arms.choices[arms.choice[a]], random,
                            settings_.own_seat, settings_.win_bonus, settings_.past_points);
    }
    return true;
  } catch (const std::exception&) {
    // A battle the guesses made impossible is no reason to end the real game.
    return false;
  }
}

int SearchPlayers::PlaySamples(const GameState& state, const Seat& seat, const DecisionPoint& point,
                               SearchArms& arms, std::uint64_t decision_seed, int first, int last,
                               Clock::time_point deadline) {
  const std::size_t count = arms.choice.size();
  // Each sample's results, kept apart so that threads never share a sum.
  std::vector<std::int64_t> results(static_cast<std::size_t>(last - first) * count, 0);
  std::vector<char> done(static_cast<std::size_t>(last - first), kNotPlayed);
  std::atomic<int> next{first};
  auto work = [&](Lookahead& lookahead) {
    for (int j = next++; j < last; j = next++) {
      if (j > first && Clock::now() >= deadline) break;
      SeededRandom random(static_cast<std::int64_t>(
          Mix(decision_seed ^ (static_cast<std::uint64_t>(j) * 0x9E3779B97F4A7C15ULL))));
      const std::span<std::int64_t> row(&results[static_cast<std::size_t>(j - first) * count],
                                        count);
      done[static_cast<std::size_t>(j - first)] =
          PlaySample(lookahead, state, seat, point, arms, random, row) ? kPlayed : kFaulted;
    }
  };
#if defined(__EMSCRIPTEN__)
  // The page has no threads of its own.
  work(Workspace(0));
#else
  const auto threads = static_cast<std::size_t>(std::max(1, settings_.threads));
  if (threads == 1) {
    work(Workspace(0));
  } else {
    // A fault in a look-ahead is the game's, as it would be on one thread.
    std::vector<std::exception_ptr> faults(threads);
    {
      std::vector<std::jthread> workers;
      for (std::size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&work, &fault = faults[t], &lookahead = Workspace(t)] {
          try {
            work(lookahead);
          } catch (...) {
            fault = std::current_exception();
          }
        });
      }
    }
    for (const std::exception_ptr& fault : faults) {
      if (fault) std::rethrow_exception(fault);
    }
  }
#endif
  // A sample cut short by the time limit, or one that met a fault, counts for no candidate, so
  // every candidate still running has the same samples.
  int samples = 0;
  for (std::size_t k = 0; k < done.size(); ++k) {
    if (done[k] == kFaulted) ++statistics_.dropped;
    if (done[k] != kPlayed) continue;
    ++samples;
    for (std::size_t a = 0; a < count; ++a)
      arms.sum[a] += results[k * count + a];
  }
  return samples;
}
