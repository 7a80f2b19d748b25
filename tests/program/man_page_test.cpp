// The manual page is written by hand beside the program; these checks keep it in step with
// the options the program takes and the script lines it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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

// `text` with every `from` replaced by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

constexpr std::string_view kBlanks = " \t";

// The arguments of a macro line: blank-separated words, a quoted one without its quotes.
std::vector<std::string> Arguments(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = text.find_first_not_of(kBlanks, at)) {
    const std::size_t close = text[at] == '"' ? text.find('"', at + 1) : std::string_view::npos;
    if (close != std::string_view::npos) {
      words.emplace_back(text.substr(at + 1, close - at - 1));
      at = close + 1;
    } else {
      const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
      words.emplace_back(text.substr(at, end - at));
      at = end;
    }
  }
  return words;
}

// A roff line as the reader sees it: a font macro's arguments (quoted ones unquoted) joined,
// without blanks for the macros that alternate fonts (".BI \-\-seed " N"" is "--seed N"),
// and the font and hyphen escapes gone.
std::string Plain(const std::string& roff) {
  static const std::set<std::string, std::less<>> kFontMacros = {"B",  "I",  "BI", "IB",
                                                                 "BR", "RB", "IR", "RI"};
  std::string text = roff;
  const std::size_t end = roff.find_first_of(kBlanks);
  if (roff.starts_with('.') && end != std::string::npos &&
      kFontMacros.contains(std::string_view(roff).substr(1, end - 1))) {
    const std::string separator = end == 2 ? " " : "";
    text.clear();
    for (const std::string& word : Arguments(std::string_view(roff).substr(end))) {
      if (!text.empty()) text += separator;
      text += word;
    }
  }
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"})
    text = ReplaceAll(text, font, "");
  return ReplaceAll(ReplaceAll(text, "\\-", "-"), "\\ ", " ");
}

// The leading run of `text` whose characters `belongs` takes.
std::string_view LeadingRun(std::string_view text, bool (*belongs)(char)) {
  std::size_t n = 0;
  while (n < text.size() && belongs(text[n]))
    ++n;
  return text.substr(0, n);
}

bool IsLowerOrHyphen(char c) {
  return (c >= 'a' && c <= 'z') || c == '-';
}

// The letters of a value's name, and the colon of ADDR:PORT.
bool IsValueName(char c) {
  return (c >= 'A' && c <= 'Z') || c == ':';
}

bool IsLowerOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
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
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  --")) continue;
    const std::string_view name = LeadingRun(std::string_view(line).substr(4), IsLowerOrHyphen);
    if (name.empty()) continue;
    std::string option = "--" + std::string(name);
    const std::string_view rest = std::string_view(line).substr(4 + name.size());
    if (rest.starts_with(' ')) {
      const std::string_view value = LeadingRun(rest.substr(1), IsValueName);
      if (!value.empty()) option += " " + std::string(value);
    }
    options.insert(option);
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
  while (std::getline(lines, line)) {
    const std::size_t macro = line.starts_with(".B ") ? 3 : line.starts_with(".BR ") ? 4 : 0;
    // A name may join a modifier to its key: "shift+tab".
    const std::string name(LeadingRun(std::string_view(line).substr(macro),
                                      [](char c) { return IsLowerOrDigit(c) || c == '+'; }));
    if (macro == 0 || name.empty()) continue;
    ++names;
    const display::ScriptLine read = display::ReadScriptLine("key " + name, 1);
    EXPECT_TRUE(read.error.empty()) << "key " << name << ": " << read.error;
    EXPECT_TRUE(read.event.has_value()) << "key " << name;
  }
  EXPECT_GE(names, 12);
}

}  // namespace
