// The arrows of docs/design.md are the rule every `#include "..."` under src/ keeps: the page's
// block of arrows is read here, so that the page and the code cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A node of the arrows (a folder of src/, or one file of it such as "program/main.cpp") and
// the folders its files may include besides their own.
using Arrows = std::map<std::string, std::set<std::string>>;

struct ArrowsParse {
  Arrows arrows;
  std::string error;  // empty when the block was read
};

// One `#include "..."`: the including file, relative to src/, and the header as written.
struct Include {
  std::string file;
  std::string header;
};

constexpr std::string_view kBlockStart = "```arrows\n";
constexpr std::string_view kBlockEnd = "```";
constexpr std::string_view kArrow = "→";
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// "a, b, c" as its names; an empty list is none.
std::set<std::string> NameList(std::string_view text) {
  std::set<std::string> names;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view name = Trimmed(text.substr(at, comma - at));
    if (!name.empty()) names.emplace(name);
    at = comma + 1;
  }
  return names;
}

// Reads the page's one block of arrows, a line "node → folder, folder, …" each.
ArrowsParse ParseArrows(std::string_view page) {
  ArrowsParse parse;
  const std::size_t start = page.find(kBlockStart);
  const std::size_t end =
      start == std::string_view::npos ? start : page.find(kBlockEnd, start + kBlockStart.size());
  if (end == std::string_view::npos) {
    parse.error = "the page has no block of arrows (" + std::string(Trimmed(kBlockStart)) + ")";
    return parse;
  }
  std::istringstream lines(
      std::string(page.substr(start + kBlockStart.size(), end - start - kBlockStart.size())));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t arrow = line.find(kArrow);
    const std::string node(Trimmed(std::string_view(line).substr(0, arrow)));
    if (arrow == std::string::npos || node.empty() || parse.arrows.contains(node)) {
      parse.error = "not a line of arrows, or a node given twice: '" + line + "'";
      return parse;
    }
    parse.arrows[node] = NameList(std::string_view(line).substr(arrow + kArrow.size()));
  }
  return parse;
}

std::string FolderOf(std::string_view path) {
  return std::string(path.substr(0, path.find('/')));
}

// The node whose arrows a file keeps: the file's own line if it has one, else its folder's.
std::string NodeOf(const Arrows& arrows, const std::string& file) {
  return arrows.contains(file) ? file : FolderOf(file);
}

// Every include the arrows do not allow, as a sentence.
std::vector<std::string> IncludeFaults(const Arrows& arrows, const std::vector<Include>& includes) {
  std::vector<std::string> faults;
  for (const Include& include : includes) {
    const std::string node = NodeOf(arrows, include.file);
    const std::string target = FolderOf(include.header);
    if (include.header.find('/') == std::string::npos) {
      faults.push_back(include.file + " includes \"" + include.header + "\" without its folder");
    } else if (target != FolderOf(include.file) &&
               (!arrows.contains(node) || !arrows.at(node).contains(target))) {
      faults.push_back(include.file + " includes \"" + include.header +
                       "\", but the page has no arrow " + node + " → " + target);
    }
  }
  return faults;
}

// Every folder of src/ without a line, and every name on the page that is no folder or file.
std::vector<std::string> NodeFaults(const Arrows& arrows, const std::set<std::string>& folders,
                                    const std::set<std::string>& files) {
  std::vector<std::string> faults;
  for (const std::string& folder : folders) {
    if (!arrows.contains(folder)) faults.push_back("the page has no line for src/" + folder);
  }
  for (const auto& [node, targets] : arrows) {
    if (!folders.contains(node) && !files.contains(node)) {
      faults.push_back("the page's " + node + " is nothing under src/");
    }
    for (const std::string& target : targets) {
      if (!folders.contains(target)) {
        faults.push_back("the page's arrow " + node + " → " + target + " leads to no folder");
      }
    }
  }
  return faults;
}

// Depth-first search for a way back to a node on the current path.
bool GoesRound(const Arrows& arrows, const std::string& node, std::vector<std::string>& path,
               std::set<std::string>& done) {
  if (done.contains(node)) return false;
  for (std::size_t k = 0; k < path.size(); ++k) {
    if (path[k] == node) {
      path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k));
      path.push_back(node);
      return true;
    }
  }
  path.push_back(node);
  if (arrows.contains(node)) {
    for (const std::string& target : arrows.at(node)) {
      if (GoesRound(arrows, target, path, done)) return true;
    }
  }
  path.pop_back();
  done.insert(node);
  return false;
}

// The first round of arrows found, "a → b → a", or "" when they all point one way.
std::string RoundOfArrows(const Arrows& arrows) {
  std::set<std::string> done;
  for (const auto& entry : arrows) {
    std::vector<std::string> path;
    if (!GoesRound(arrows, entry.first, path, done)) continue;
    std::string round = path.front();
    for (std::size_t k = 1; k < path.size(); ++k)
      round += " → " + path[k];
    return round;
  }
  return "";
}

// --- The project's own page and sources -----------------------------------------------------

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The header of a line `#include "header"`, or "" for any other line.
std::string IncludedHeader(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with('#')) return "";
  line = Trimmed(line.substr(1));
  if (!line.starts_with("include")) return "";
  line = Trimmed(line.substr(std::string_view("include").size()));
  if (!line.starts_with('"')) return "";
  return std::string(line.substr(1, line.find('"', 1) - 1));
}

struct Sources {
  std::vector<Include> includes;
  std::set<std::string> folders;
  std::set<std::string> files;
};

Sources ReadSources(const fs::path& src) {
  Sources sources;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const std::string file = fs::relative(entry.path(), src).generic_string();
    if (entry.is_directory()) sources.folders.insert(file);
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    sources.files.insert(file);
    std::istringstream lines(ReadText(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      std::string header = IncludedHeader(line);
      if (!header.empty()) sources.includes.push_back({file, std::move(header)});
    }
  }
  return sources;
}

TEST(DesignArrowsTest, EveryIncludeUnderSrcFollowsAnArrowOfTheDesignPage) {
  const fs::path root(ZARUBATOSU_SOURCE_DIR);
  const ArrowsParse parse = ParseArrows(ReadText(root / "docs" / "design.md"));
  ASSERT_EQ(parse.error, "");
  const Sources sources = ReadSources(root / "src");
  ASSERT_GT(sources.includes.size(), 100u) << "no sources found in " << root;

  std::vector<std::string> faults = IncludeFaults(parse.arrows, sources.includes);
  for (std::string& fault : NodeFaults(parse.arrows, sources.folders, sources.files)) {
    faults.push_back(std::move(fault));
  }
  std::string told;
  for (const std::string& fault : faults)
    told += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << "docs/design.md and the sources disagree:" << told;
  EXPECT_EQ(RoundOfArrows(parse.arrows), "") << "the page's arrows do not all point one way";
}

// --- The checks themselves, on a small page ---------------------------------------------------

constexpr std::string_view kSmallPage =
    "Text before.\n"
    "```arrows\n"
    "game → common\n"
    "board → game,  common\n"
    "common →\n"
    "program/main.cpp → board\n"
    "```\n"
    "Text after.\n";

TEST(DesignArrowsTest, TheBlockIsReadAsItsNodesAndTheirArrows) {
  const ArrowsParse parse = ParseArrows(kSmallPage);
  ASSERT_EQ(parse.error, "");
  const Arrows expected{{"game", {"common"}},
                        {"board", {"game", "common"}},
                        {"common", {}},
                        {"program/main.cpp", {"board"}}};
  EXPECT_EQ(parse.arrows, expected);

  const std::string_view bad_pages[] = {"no block at all\n", "```arrows\ngame → common\n",
                                        "```arrows\ngame common\n```\n",
                                        "```arrows\ngame → common\ngame → board\n```\n"};
  for (std::string_view page : bad_pages)
    EXPECT_NE(ParseArrows(page).error, "") << page;
}

TEST(DesignArrowsTest, AnIncludeAgainstOrOutsideTheArrowsIsNamed) {
  const Arrows arrows = ParseArrows(kSmallPage).arrows;
  struct Case {
    Include include;
    std::string fault;  // "" when the include is allowed
  };
  const Case cases[] = {
      {{"board/panels.cpp", "game/game.h"}, ""},
      {{"board/panels.cpp", "board/panels.h"}, ""},
      {{"program/main.cpp", "board/texts.h"}, ""},
      {{"program/main.cpp", "program/options.h"}, ""},
      {{"game/game.cpp", "board/panels.h"},
       "game/game.cpp includes \"board/panels.h\", but the page has no arrow game → board"},
      {{"program/options.cpp", "board/texts.h"},
       "program/options.cpp includes \"board/texts.h\", but the page has no arrow program → board"},
      {{"game/game.cpp", "tables.h"}, "game/game.cpp includes \"tables.h\" without its folder"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = IncludeFaults(arrows, {c.include});
    EXPECT_EQ(faults, c.fault.empty() ? std::vector<std::string>{} : std::vector{c.fault})
        << c.include.file << " → " << c.include.header;
  }
}

TEST(DesignArrowsTest, AFolderLeftOffThePageOrANameOfNothingIsNamed) {
  const Arrows arrows = ParseArrows(kSmallPage).arrows;
  EXPECT_EQ(NodeFaults(arrows, {"game", "board", "common", "program"}, {"program/main.cpp"}),
            std::vector<std::string>{"the page has no line for src/program"});
  EXPECT_EQ(
      NodeFaults(arrows, {"game", "common"}, {}),
      (std::vector<std::string>{"the page's board is nothing under src/",
                                "the page's program/main.cpp is nothing under src/",
                                "the page's arrow program/main.cpp → board leads to no folder"}));
}

TEST(DesignArrowsTest, ArrowsThatGoRoundAreFound) {
  EXPECT_EQ(RoundOfArrows(ParseArrows(kSmallPage).arrows), "");
  const Arrows round{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a", "d"}}, {"d", {}}};
  EXPECT_EQ(RoundOfArrows(round), "a → b → c → a");
  EXPECT_EQ(RoundOfArrows({{"a", {"a"}}}), "a → a");
}

}  // namespace
