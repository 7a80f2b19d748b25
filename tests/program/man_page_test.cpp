// The manual page is written by hand beside the program; these checks keep it in step with
// the options the program takes and the script lines it reads.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/script.h"
#include "program/options.h"

namespace {

std::string ManPage() {
  std::ifstream in(std::string(ZARUBATOSU_SOURCE_DIR) + "/packaging/zarubatosu.6");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A roff line as the reader sees it: a font macro's arguments (quoted ones unquoted) joined,
// without blanks for the macros that alternate fonts (".BI \-\-seed " N"" is "--seed N"),
// and the font and hyphen escapes gone.
std::string Plain(const std::string& roff) {
  std::smatch match;
  std::string text = roff;
  if (std::regex_match(roff, match, std::regex(R"(^\.(B|I|BI|IB|BR|RB|IR|RI)\s+(.*)$)"))) {
    const std::string separator = match[1].length() == 1 ? " " : "";
    text.clear();
    const std::string arguments = match[2];
    const std::regex argument(R"re("([^"]*)"|(\S+))re");
    for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), argument);
         it != std::sregex_iterator(); ++it) {
      if (!text.empty()) text += separator;
      text += (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    }
  }
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\ )"), " ");
}

// The tags of the tagged paragraphs (the line after each .TP) of one section.
std::vector<std::string> Tags(const std::string& page, const std::string& section) {
  std::vector<std::string> tags;
  std::istringstream lines(page);
  std::string line, current;
  bool after_tp = false;
  while (std::getline(lines, line)) {
    if (line.starts_with(".SH ")) current = line.substr(4);
    if (after_tp && current == section) tags.push_back(Plain(line));
    after_tp = line == ".TP";
  }
  return tags;
}

// Each option of the usage text with its value's name: "--seed N", "--check".
std::set<std::string> UsageOptions() {
  std::set<std::string> options;
  std::istringstream lines(UsageText());
  std::string line;
  const std::regex option(R"(^  (--[a-z-]+( [A-Z]+)?))");
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, match, option)) options.insert(match[1]);
  }
  return options;
}

TEST(ManPageTest, ListsEveryOptionOfTheUsageWithItsValueAndNoOther) {
  const std::set<std::string> usage = UsageOptions();
  ASSERT_GE(usage.size(), 10u) << "the usage text no longer reads as expected";
  std::set<std::string> documented;
  for (const std::string& tag : Tags(ManPage(), "OPTIONS"))
    documented.insert(tag);
  for (const std::string& option : usage) {
    EXPECT_TRUE(documented.contains(option))
        << "the manual page has no entry \"" << option << "\" under OPTIONS";
  }
  for (const std::string& entry : documented) {
    EXPECT_TRUE(usage.contains(entry))
        << "the manual page lists \"" << entry << "\", which the usage text does not";
  }
}

TEST(ManPageTest, EveryScriptLineItShowsIsOneTheReaderTakes) {
  // The tag with its placeholders filled in as a script would have them.
  const std::vector<std::pair<std::string, std::string>> kExamples = {
      {" X Y", " 10 20"}, {" C", " a"}, {" NAME", " escape"},
      {" TEXT", " 12"},   {" N", " 5"}, {" LINE", " click 10 20"}};
  const std::vector<std::string> tags = Tags(ManPage(), "SCRIPTS");
  ASSERT_GE(tags.size(), 6u);
  for (const std::string& tag : tags) {
    std::vector<std::string> lines;
    if (tag == "f1, f2") {
      lines = {"f1", "f2"};
    } else {
      std::string line = tag;
      for (const auto& [placeholder, value] : kExamples) {
        if (line.ends_with(placeholder))
          line = line.substr(0, line.size() - placeholder.size()) + value;
      }
      lines = {line};
    }
    for (const std::string& line : lines) {
      const display::ScriptLine read = display::ReadScriptLine(line, 1);
      EXPECT_TRUE(read.error.empty())
          << "\"" << line << "\" (from the manual's \"" << tag << "\"): " << read.error;
    }
  }
}

TEST(ManPageTest, EveryKeyNameItListsIsOneTheReaderTakes) {
  const std::string page = ManPage();
  const std::size_t start = page.find("A key that types no character:");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = page.find(".TP", start);
  std::istringstream lines(page.substr(start, end - start));
  std::string line;
  int names = 0;
  const std::regex bold(R"(^\.BR? ([a-z0-9]+))");
  std::smatch match;
  while (std::getline(lines, line)) {
    if (!std::regex_search(line, match, bold)) continue;
    ++names;
    const display::ScriptLine read = display::ReadScriptLine("key " + match[1].str(), 1);
    EXPECT_TRUE(read.error.empty()) << "key " << match[1] << ": " << read.error;
    EXPECT_TRUE(read.event.has_value()) << "key " << match[1];
  }
  EXPECT_GE(names, 12);
}

}  // namespace
