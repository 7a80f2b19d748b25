// The save file on the disk: written through a temporary file no other program can plant,
// read only when it is a regular file, taken by one copy of the game at a time, cleared of
// what killed copies left, and removed at the game's end only while it is this game's.
#include "saves/save_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/headless_backend.h"
#include "flow/course.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "program/program.h"
#include "support/test_game.h"

namespace {

namespace fs = std::filesystem;

// Puts SaveFile and the functions around it to work on real files, links, FIFOs and folders, and
// judges them by what the disk holds afterwards and what the error stream says. The order for a
// SaveFile is Claim to take the lock, AtTurnStart to write or GoOnFrom to adopt a file already
// there, then AtGameEnd to remove it; destruction gives the lock up. MakeReadOnly and MakeWritable
// stage a folder in which saving and removing fail.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Whether the folder can no longer gain or lose entries: made immutable where the file system
// and the user's rights allow (the superuser ignores permissions), else left without write
// permission. False when neither takes.
bool MakeReadOnly(const fs::path& folder) {
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, ignored);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags |= FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  if (fd >= 0) close(fd);
  const fs::path probe = folder / "probe";
  // Failures above are passed over, because only a real attempt to create settles the matter: an
  // ordinary user is refused by the missing write permission, the superuser by the immutable flag.
  const int created = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (created < 0) return true;
  close(created);
  unlink(probe.c_str());
  return false;
}

// Undoes MakeReadOnly, and may be called on a folder that was never locked. The immutable flag has
// to go first: the mode of an immutable folder cannot be changed, and fs::permissions would throw.
void MakeWritable(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0) {
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  if (fd >= 0) close(fd);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
}

class SaveFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("save_file_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Runs after a failed assertion or a skip too; in a folder still read-only, remove_all would
    // fail.
    MakeWritable(folder_);
    fs::remove_all(folder_);
  }
  fs::path Path(const std::string& name) const { return folder_ / name; }
  std::string Save() const { return Path("game.json").string(); }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Three computers and a person played to the person's first question, saved at every turn
  // start as the program saves.
  void PlayToThePersonsQuestion(const std::string& path) const {
    // The backend is given the setup's events and nothing more, so no answer is left at the
    // person's first question and the run ends with status 3.
    SetupAnswers answers;
    display::HeadlessBackend backend(SetupEvents(answers));
    std::ostringstream err;
    // The lock is held only within this helper, so the caller may claim the save afterwards. A
    // failed ASSERT here leaves the helper but not the calling test.
    SaveFile save(path, err);
    ASSERT_TRUE(save.Claim());
    ASSERT_EQ(RunProgram(backend, Options{}, nullptr, err,
                         [&save](Game& g, auto) {
                           g.keeper = &save;
                           ProgramFlow(g, 5);
                         }),
              3);
    ASSERT_EQ(err.str(), "");
  }

  fs::path folder_;
};

TEST_F(SaveFileTest, ALinkPlantedAtAForeseeableTemporaryNameIsNeverFollowed) {
  // The name a save's temporary file once had: the save's name, the process id and ".tmp".
  const fs::path victim = Path("victim");
  WriteText(victim, "precious\n");
  const fs::path planted = Save() + "." + std::to_string(getpid()) + ".tmp";
  fs::create_symlink(victim, planted);
  std::string error;
  std::optional<FileIdentity> written;
  ASSERT_TRUE(WriteFileAtomically(Save(), "saved\n", error, &written)) << error;
  EXPECT_EQ(ReadText(victim), "precious\n");
  EXPECT_EQ(ReadText(Save()), "saved\n");
  // Still a link, so the write neither went through it nor replaced it.
  EXPECT_TRUE(fs::is_symlink(planted));
  // Nothing of the write is left beside the save.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"game.json", planted.filename().string(), "victim"}));
  struct stat st {};
  ASSERT_EQ(stat(Save().c_str(), &st), 0);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->inode, st.st_ino);
}

TEST_F(SaveFileTest, OnlyARegularFileIsReadAndNothingElseIsOpened) {
  PlayToThePersonsQuestion(Save());
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  fs::create_symlink(Save(), Path("link to the save"));
  fs::create_symlink(Path("fifo"), Path("link to the fifo"));
  struct Case {
    std::string path;
    bool follow_links;
    std::string kind;  // "" read
  };
  // One link gives two answers: followed, the link to the save reads as the save; not followed, it
  // is refused as a symbolic link. The link to the FIFO is refused both ways, but as a different
  // kind.
  const Case cases[] = {
      {Save(), false, ""},
      {Path("fifo"), true, "a FIFO"},
      {Path("fifo"), false, "a FIFO"},
      {Path("folder"), true, "a folder"},
      {"/dev/null", true, "a device"},
      {Path("link to the save"), true, ""},
      {Path("link to the save"), false, "a symbolic link"},
      {Path("link to the fifo"), true, "a FIFO"},
      {Path("link to the fifo"), false, "a symbolic link"},
  };
  // Opening a FIFO for reading blocks until a writer comes: the alarm ends the test instead.
  alarm(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.follow_links ? " (links followed)" : ""));
    EXPECT_EQ(NotRegularFile(c.path, c.follow_links), c.kind);
    SavedGame saved;
    // Starts as true so that the check below proves the call cleared it: a file of the wrong kind
    // is there, not missing. The absent file after the loop starts from false for the same reason.
    bool missing = true;
    std::string error;
    EXPECT_EQ(ReadSavedGame(c.path, saved, missing, error, c.follow_links), c.kind.empty());
    EXPECT_FALSE(missing);
    if (!c.kind.empty()) {
      EXPECT_EQ(error, "cannot read " + c.path + ": it is " + c.kind + ", not a regular file");
    }
  }
  // A pending alarm would otherwise kill a later test of the same process.
  alarm(0);
  EXPECT_EQ(fs::status(Path("fifo")).type(), fs::file_type::fifo);
  SavedGame saved;
  bool missing = false;
  std::string error;
  EXPECT_FALSE(ReadSavedGame(Path("none").string(), saved, missing, error));
  EXPECT_TRUE(missing);
  // An absent path gives the same empty answer as a regular file, so an empty answer alone does
  // not prove that there is something to read.
  EXPECT_EQ(NotRegularFile(Path("none").string(), false), "");
}

TEST_F(SaveFileTest, ASaveNotReadIsToldApartByWhetherItsContentWasRefused) {
  // Only a refused content may be moved aside as a backup: a file that could not be read may
  // hold a good game.
  PlayToThePersonsQuestion(Save());
  WriteText(Path("refused.json"), "{\"version\": 1}\n");
  WriteText(Path("too long.json"), std::string(kSavedGameSizeLimit + 1, ' '));
  fs::create_directory(Path("folder"));
  struct Case {
    std::string path;
    SaveReadFault fault;
  };
  const Case cases[] = {
      {Save(), SaveReadFault::kNone},
      {Path("none").string(), SaveReadFault::kMissing},
      {Path("none/below").string(), SaveReadFault::kMissing},
      {Path("folder").string(), SaveReadFault::kUnreadable},
      {Path("refused.json").string(), SaveReadFault::kRefused},
      {Path("too long.json").string(), SaveReadFault::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SavedGame saved;
    SaveReadFault fault = SaveReadFault::kRefused;
    std::string error;
    EXPECT_EQ(ReadSavedGame(c.path, saved, fault, error), c.fault == SaveReadFault::kNone);
    EXPECT_EQ(fault, c.fault);
  }
}

TEST_F(SaveFileTest, OneCopyAtATimeTakesTheSave) {
  std::ostringstream first_err, second_err, third_err;
  // Held by a pointer so that its lock can be given up in mid-test. The copies here live in one
  // process, so the lock has to exclude a second SaveFile and not merely a second process.
  auto first = std::make_unique<SaveFile>(Save(), first_err);
  ASSERT_TRUE(first->Claim());
  SaveFile second(Save(), second_err);
  EXPECT_FALSE(second.Claim());
  EXPECT_EQ(second_err.str(), "zarubatosu: another copy of the game is saving to " + Save() +
                                  ": this one plays without saving\n");
  // The lock goes with the copy that held it.
  first.reset();
  SaveFile third(Save(), third_err);
  // Succeeds while the refused second copy still exists, so a failed Claim leaves no lock behind.
  EXPECT_TRUE(third.Claim());
  EXPECT_EQ(first_err.str() + third_err.str(), "");
}

TEST_F(SaveFileTest, TakingTheSaveRemovesOnlyItsOwnLeftoverTemporaryFiles) {
  struct Case {
    std::string name;
    fs::file_type type;
    bool removed;
  };
  // A leftover is the save's name, a dot, exactly six letters or digits and .tmp: a1B2c has five,
  // a1B2c3d seven and a1-2c3 a hyphen, so those stay. A link or a folder stays even when its name
  // fits.
  const Case cases[] = {
      {"game.json.a1B2c3.tmp", fs::file_type::regular, true},
      {"game.json.123456.tmp", fs::file_type::regular, true},
      {"game.json.a1B2c.tmp", fs::file_type::regular, false},
      {"game.json.a1B2c3d.tmp", fs::file_type::regular, false},
      {"game.json.a1-2c3.tmp", fs::file_type::regular, false},
      {"game.json.a1B2c3.tmpx", fs::file_type::regular, false},
      {"game.json.a1B2c3", fs::file_type::regular, false},
      {"other.json.a1B2c3.tmp", fs::file_type::regular, false},
      {"game.json.bak", fs::file_type::regular, false},
      {"game.json.zzzzzz.tmp", fs::file_type::symlink, false},
      {"game.json.yyyyyy.tmp", fs::file_type::directory, false},
  };
  std::ostringstream err;
  auto holder = std::make_unique<SaveFile>(Save(), err);
  // Claimed before the leftovers are made, otherwise this Claim would already sweep them away.
  ASSERT_TRUE(holder->Claim());
  WriteText(Path("target"), "kept\n");
  for (const Case& c : cases) {
    if (c.type == fs::file_type::regular) WriteText(Path(c.name), "left\n");
    if (c.type == fs::file_type::symlink) fs::create_symlink(Path("target"), Path(c.name));
    if (c.type == fs::file_type::directory) fs::create_directory(Path(c.name));
  }
  // While another copy holds the save, its temporary files may be in use: none goes.
  SaveFile second(Save(), err);
  EXPECT_FALSE(second.Claim());
  for (const Case& c : cases)
    EXPECT_TRUE(fs::exists(fs::symlink_status(Path(c.name)))) << c.name;
  holder.reset();
  SaveFile save(Save(), err);
  ASSERT_TRUE(save.Claim());
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(fs::symlink_status(Path(c.name))), !c.removed) << c.name;
  EXPECT_EQ(ReadText(Path("target")), "kept\n");
}

TEST_F(SaveFileTest, TheGameEndRemovesTheSaveOnlyWhileItIsThisGames) {
  struct Case {
    std::string name;
    std::function<void(SaveFile&, TestGame&)> play;
    bool removed;
  };
  const auto write_other = [this](const std::string& text) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(Save(), text, error)) << error;
  };
  const Case cases[] = {
      {"saved by this game", [](SaveFile& save, TestGame& t) { save.AtTurnStart(t.game); }, true},
      {"gone on from",
       [this](SaveFile& save, TestGame&) {
         std::optional<FileIdentity> written;
         std::string error;
         ASSERT_TRUE(WriteFileAtomically(Save(), "{}\n", error, &written));
         // This game has written nothing through the SaveFile; adopting the identity is enough to
         // make the file its own at the end.
         save.GoOnFrom(*written);
       },
       true},
      {"saved over by another program",
       [&](SaveFile& save, TestGame& t) {
         save.AtTurnStart(t.game);
         write_other("another game\n");
       },
       false},
      {"rewritten in place by another program",
       [this](SaveFile& save, TestGame& t) {
         save.AtTurnStart(t.game);
         // Appending keeps the inode and changes the size, so comparing inodes alone would take
         // the file for this game's.
         std::ofstream(Save(), std::ios::app) << "more\n";
       },
       false},
      {"never saved nor gone on from", [&](SaveFile&, TestGame&) { write_other("{}\n"); }, false},
      {"kept as the backup",
       [](SaveFile& save, TestGame& t) {
         save.AtTurnStart(t.game);
         std::string error;
         ASSERT_TRUE(save.KeepAsBackup(error)) << error;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Save());
    // Clears the backup of an earlier row too, so the row that makes one has to be the last: the
    // check after the loop looks for its backup.
    fs::remove(BackupPath(Save()));
    std::ostringstream err;
    TestGame t;
    SaveFile save(Save(), err);
    ASSERT_TRUE(save.Claim());
    c.play(save, t);
    // Noted just before the game's end, so that a row whose save is not to be removed expects no
    // change: a file there stays, and one already gone stays gone.
    const bool there = fs::exists(Save());
    save.AtGameEnd();
    EXPECT_EQ(fs::exists(Save()), there && !c.removed);
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_TRUE(fs::exists(BackupPath(Save())));
}

TEST_F(SaveFileTest, AFinishedGameWhoseSaveCannotBeRemovedIsTold) {
  // The save is written, then the folder turns read-only: the next save fails (told once) and
  // the finished game's save stays, which --resume would play again.
  for (const bool resumed : {false, true}) {
    SCOPED_TRACE(resumed ? "resumed" : "saved");
    MakeWritable(folder_);
    std::ostringstream err;
    TestGame t;
    SaveFile save(Save(), err);
    save.Claim();
    std::optional<FileIdentity> written;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(Save(), "{}\n", error, &written)) << error;
    if (resumed) save.GoOnFrom(*written);
    // Either way the file now counts as this game's; without that AtGameEnd would not try to
    // remove it, and the second message would not come.
    if (!resumed) save.AtTurnStart(t.game);
    if (!MakeReadOnly(folder_)) GTEST_SKIP() << "the folder cannot be made read-only here";
    save.AtTurnStart(t.game);
    // Fails like the call before it; the end of the lines checked below proves that it adds no
    // message.
    save.AtTurnStart(t.game);
    save.AtGameEnd();
    EXPECT_TRUE(fs::exists(Save()));
    std::istringstream lines(err.str());
    std::string first, second, more;
    std::getline(lines, first);
    std::getline(lines, second);
    // Only the start is compared, as the text after the colon may differ with the way the folder
    // was locked.
    EXPECT_TRUE(first.starts_with("zarubatosu: cannot save the game to " + Save() + ": ")) << first;
    EXPECT_TRUE(
        second.starts_with("zarubatosu: cannot remove the finished game's save " + Save() + ": "))
        << second;
    EXPECT_FALSE(std::getline(lines, more)) << more;
  }
}

// What a listener of the save's faults heard, one entry each.
class HeardFaults : public KeeperFaultListener {
 public:
  std::vector<std::string> heard;
  void KeepingFailed(const KeeperFault& fault) override {
    heard.push_back((fault.kind == KeeperFault::Kind::kUnsaved ? "unsaved: " : "not durable: ") +
                    fault.reason);
  }
  void KeepingWorksAgain() override { heard.push_back("works again"); }
};

TEST_F(SaveFileTest, AFailingSaveIsToldOnceAndSoIsSavingAgain) {
  // Whatever stands in the save's way, the listener hears of it at the first turn start it
  // fails, not at the next ones, and hears that saving works again once it is out of the way;
  // standard error keeps its one line.
  struct Case {
    std::string name;
    fs::path save;
    std::function<void()> block, unblock;
  };
  const fs::path under_file = Path("blocker") / "game.json";
  const Case cases[] = {
      {"a regular file where its folder goes", under_file,
       [this] { WriteText(Path("blocker"), "not a folder\n"); },
       [this] { fs::remove_all(Path("blocker")); }},
      {"a folder where the file goes", Path("game.json"),
       [this] { fs::create_directories(Path("game.json") / "inside"); },
       [this] { fs::remove_all(Path("game.json")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.block();
    std::ostringstream err;
    TestGame t;
    HeardFaults listener;
    SaveFile save(c.save.string(), err);
    save.TellFaultsTo(&listener);
    for (int turn = 0; turn < 3; ++turn)
      save.AtTurnStart(t.game);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(listener.heard[0].starts_with("unsaved: ")) << listener.heard[0];
    EXPECT_GT(listener.heard[0].size(), std::string("unsaved: ").size());
    const std::string told = err.str();
    EXPECT_TRUE(told.starts_with("zarubatosu: cannot save the game to " + c.save.string() + ": "))
        << told;
    EXPECT_TRUE(told.ends_with("; the game goes on unsaved\n")) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1);

    c.unblock();
    save.AtTurnStart(t.game);
    save.AtTurnStart(t.game);
    EXPECT_TRUE(fs::is_regular_file(c.save));
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1], "works again");

    // A fault after saving worked again is news again; a game's end forgets what was told, so
    // that the next game's lines tell a fault that lasts.
    c.unblock();
    c.block();
    save.AtTurnStart(t.game);
    save.AtTurnStart(t.game);
    save.AtGameEnd();
    save.AtTurnStart(t.game);
    EXPECT_EQ(listener.heard.size(), 4u);
    EXPECT_EQ(listener.heard[2], listener.heard[0]);
    EXPECT_EQ(listener.heard[3], listener.heard[0]);
    save.TellFaultsTo(nullptr);
    c.unblock();
  }
}

}  // namespace
