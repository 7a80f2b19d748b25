// The writer that keeps the files of many rooms: only the latest text of a file is written,
// a file at most once a spacing but always at last, everything handed over is on the disk
// once a flush returns, removals keep their order with the writes, failures are told, and a
// file is whole or absent even when the process is killed while it writes.
#include "saves/save_writer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The failures a writer reports, kept for the test to look at.
class Failures {
 public:
  SaveWriter::FailureReport Report() {
    return [this](const std::string& path, const std::string& reason) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(path + ": " + reason);
    };
  }
  std::vector<std::string> Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// What a listener of the writes hears, kept for the test: each path with its fault's kind and
// reason ("written" when it went well).
class Heard : public SaveWriteListener {
 public:
  void Written(const std::string& path, const std::optional<KeeperFault>& fault) override {
    const std::lock_guard lock(mutex_);
    lines_.push_back(path + ": " + (!fault ? "written" : KindName(fault->kind) + fault->reason));
  }
  std::vector<std::string> Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  static std::string KindName(KeeperFault::Kind kind) {
    return kind == KeeperFault::Kind::kUnsaved ? "unsaved, " : "not durable, ";
  }
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Waits, at most 10 s, for `done`.
template <typename Done>
bool Eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class SaveWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("save_writer_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // The names in the folder that are not `expected`: temporary files left, for one.
  std::vector<std::string> OtherNames(const std::vector<std::string>& expected) const {
    std::vector<std::string> others;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
      const std::string name = fs::relative(entry.path(), folder_).string();
      if (entry.is_regular_file() &&
          std::find(expected.begin(), expected.end(), name) == expected.end())
        others.push_back(name);
    }
    return others;
  }

  fs::path folder_;
  Failures failures_;
};

TEST_F(SaveWriterTest, OnlyTheLatestTextOfAFileIsWrittenWithinItsSpacing) {
  SaveWriter writer(failures_.Report(), 1h);
  for (int i = 0; i < 100; ++i)
    writer.Write(Path("room.json"), "turn " + std::to_string(i) + "\n");
  writer.Flush();
  EXPECT_EQ(ReadText(Path("room.json")), "turn 99\n");
  // The first text may have gone at once; every other one waited and gave way to the next.
  EXPECT_LE(writer.Counts().written, 2u);
  for (int i = 100; i < 200; ++i)
    writer.Write(Path("room.json"), "turn " + std::to_string(i) + "\n");
  writer.Flush();
  EXPECT_EQ(ReadText(Path("room.json")), "turn 199\n");
  EXPECT_LE(writer.Counts().written, 3u);
  EXPECT_EQ(failures_.Lines(), std::vector<std::string>{});
}

TEST_F(SaveWriterTest, TheLatestTextIsWrittenOnceItsSpacingHasPassedWithoutAFlush) {
  SaveWriter writer(failures_.Report(), 300ms);
  writer.Write(Path("a.json"), "first\n");
  ASSERT_TRUE(Eventually([&] { return ReadText(Path("a.json")) == "first\n"; }));
  writer.Write(Path("a.json"), "second\n");
  writer.Write(Path("a.json"), "third\n");
  ASSERT_TRUE(Eventually([&] { return ReadText(Path("a.json")) == "third\n"; }));
  // The counts follow the rename: a flush waits for them.
  writer.Flush();
  EXPECT_EQ(writer.Counts().written, 2u);
}

// Many rooms handing over at once, each its own files, with flushes among them: after the last
// flush every file holds its last text, and nothing else is left in the folders.
TEST_F(SaveWriterTest, EverythingHandedOverIsOnTheDiskOnceAFlushReturns) {
  constexpr int kRooms = 8, kFilesEach = 25, kVersions = 20;
  SaveWriter writer(failures_.Report(), 50ms);
  std::vector<std::thread> rooms;
  std::vector<std::string> names;
  for (int room = 0; room < kRooms; ++room) {
    for (int file = 0; file < kFilesEach; ++file)
      names.push_back("room" + std::to_string(room) + "/" + std::to_string(file) + ".json");
    rooms.emplace_back([&, room] {
      for (int version = 0; version < kVersions; ++version) {
        for (int file = 0; file < kFilesEach; ++file) {
          const std::string name = "room" + std::to_string(room) + "/" + std::to_string(file);
          writer.Write(Path(name + ".json"), name + " " + std::to_string(version) + "\n");
        }
        if (version % 5 == 0) writer.Flush();
      }
    });
  }
  for (std::thread& room : rooms)
    room.join();
  writer.Flush();
  for (const std::string& name : names) {
    const std::string stem = name.substr(0, name.size() - 5);
    EXPECT_EQ(ReadText(Path(name)), stem + " " + std::to_string(kVersions - 1) + "\n") << name;
  }
  EXPECT_EQ(OtherNames(names), std::vector<std::string>{});
  EXPECT_EQ(failures_.Lines(), std::vector<std::string>{});
  EXPECT_LT(writer.Counts().groups, writer.Counts().written);
}

TEST_F(SaveWriterTest, AWriterGoingAwayWritesWhatItWasHanded) {
  {
    SaveWriter writer(failures_.Report(), 1h);
    writer.Write(Path("a.json"), "first\n");
    writer.Write(Path("a.json"), "last\n");
  }
  EXPECT_EQ(ReadText(Path("a.json")), "last\n");
}

TEST_F(SaveWriterTest, ARemovalKeepsItsPlaceAmongTheWrites) {
  const struct {
    const char* name;
    std::vector<std::string> steps;  // a text to write, "-" to remove, "flush"
    bool present;
    std::string text;
  } cases[] = {
      {"written, then removed", {"one", "-"}, false, ""},
      {"written, flushed, removed", {"one", "flush", "-"}, false, ""},
      {"removed, then written", {"one", "flush", "-", "two"}, true, "two"},
      {"nothing there to remove", {"-"}, false, ""},
      {"removed twice, written", {"-", "-", "three"}, true, "three"},
  };
  SaveWriter writer(failures_.Report(), 1h);
  for (const auto& c : cases) {
    const std::string path = Path(std::string(c.name) + ".json");
    for (const std::string& step : c.steps) {
      if (step == "-") {
        writer.Remove(path);
      } else if (step == "flush") {
        writer.Flush();
      } else {
        writer.Write(path, step);
      }
    }
    writer.Flush();
    EXPECT_EQ(fs::exists(path), c.present) << c.name;
    EXPECT_EQ(ReadText(path), c.text) << c.name;
  }
  EXPECT_EQ(failures_.Lines(), std::vector<std::string>{});
}

// What cannot be written is told with its path and why, leaves nothing behind, and keeps
// neither the other files of its group nor the later texts of its own path from the disk.
TEST_F(SaveWriterTest, AFailureIsToldAndTheRestIsStillWritten) {
  std::ofstream(Path("a file")) << "not a folder\n";
  fs::create_directories(Path("a folder.json/inside"));
  const struct {
    std::string path, reason, heard;
  } cases[] = {
      {Path("a file/room.json"), "cannot create a file beside it: Not a directory",
       "unsaved, Not a directory"},
      {Path("a folder.json"), "cannot put it in place: Is a directory", "unsaved, Is a directory"},
  };
  auto heard = std::make_shared<Heard>();
  SaveWriter writer(failures_.Report(), 1h);
  for (const auto& c : cases)
    writer.Write(c.path, "text\n", heard);
  writer.Write(Path("good.json"), "good\n", heard);
  writer.Flush();
  std::vector<std::string> expected, expected_heard{Path("good.json") + ": written"};
  for (const auto& c : cases) {
    expected.push_back(c.path + ": " + c.reason);
    expected_heard.push_back(c.path + ": " + c.heard);
  }
  std::vector<std::string> told = failures_.Lines(), listened = heard->Lines();
  std::sort(told.begin(), told.end());
  std::sort(expected.begin(), expected.end());
  std::sort(listened.begin(), listened.end());
  std::sort(expected_heard.begin(), expected_heard.end());
  EXPECT_EQ(told, expected);
  // The listener hears the system's reason alone, which names no path of the server's.
  EXPECT_EQ(listened, expected_heard);
  EXPECT_EQ(ReadText(Path("good.json")), "good\n");
  EXPECT_EQ(writer.Counts().failed, 2u);
  EXPECT_EQ(OtherNames({"a file", "good.json"}), std::vector<std::string>{});
  // The folder is out of the way now: the next text of that path goes to the disk.
  fs::remove_all(Path("a folder.json"));
  writer.Write(Path("a folder.json"), "later\n", heard);
  writer.Flush();
  EXPECT_EQ(ReadText(Path("a folder.json")), "later\n");
  EXPECT_EQ(heard->Lines().back(), Path("a folder.json") + ": written");
  // A listener gone before its text is written is told nothing, and the text is written.
  writer.Write(Path("good.json"), "again\n", heard);
  heard.reset();
  writer.Flush();
  EXPECT_EQ(ReadText(Path("good.json")), "again\n");
}

// A text that tells whether it is whole: its length, then that many bytes of its version.
std::string CheckedText(int file, int version) {
  const std::string body(20'000 + 97 * file + version % 13, static_cast<char>('a' + version % 26));
  return std::to_string(body.size()) + "\n" + body;
}
bool IsWhole(const std::string& text) {
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos) return false;
  const std::string body = text.substr(newline + 1);
  return std::to_string(body.size()) == text.substr(0, newline) &&
         body.find_first_not_of(body.front()) == std::string::npos;
}

// A child hands over texts without pause and is killed at a random moment, over and over:
// every file left is one whole text. Bounded: 30 kills, each within 60 ms.
TEST_F(SaveWriterTest, AKillWhileWritingLeavesEveryFileWholeOrAbsent) {
  constexpr int kFiles = 40, kKills = 30;
  std::mt19937 random(11);
  int whole_files = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveWriter writer(nullptr, 0ms);
      for (int version = 0; version < 1'000'000; ++version)
        writer.Write(Path(std::to_string(version % kFiles) + ".json"),
                     CheckedText(version % kFiles, version));
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 55));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int file = 0; file < kFiles; ++file) {
      const std::string path = Path(std::to_string(file) + ".json");
      if (!fs::exists(path)) continue;
      ASSERT_TRUE(IsWhole(ReadText(path))) << "kill " << kill << " tore " << path;
      ++whole_files;
    }
  }
  // The kills came while there was something on the disk to tear.
  EXPECT_GT(whole_files, 0);
}

}  // namespace
