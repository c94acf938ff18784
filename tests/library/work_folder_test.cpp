// The start-up choice of the folder the program works in, and the sequence of starts
// of an installed program: the first creates the user's folder and puts the sample
// library in, later ones keep whatever library the user put there.
#include "library/work_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using kestro::ChooseWorkFolder;
using kestro_test::ReadBytes;
using kestro_test::ScratchDir;
using kestro_test::WriteBytes;

// <root>/prefix/bin and <root>/prefix/share/kestroplay holding a sample library and pages.
struct Installed {
  explicit Installed(const fs::path& root) : bin(root / "prefix" / "bin"), data(root / "prefix" / "share" / "kestroplay") {
    fs::create_directories(bin);
    fs::create_directories(data / "pages");
    WriteBytes(data / "Library.bin", std::string(26 * 3, '\x11'));
  }
  fs::path bin, data;
};

TEST(WorkFolder, AFolderThatCanHoldTheResultsIsUsedAsItIs) {
  ScratchDir scratch;
  const fs::path program = scratch.Sub("program");
  WriteBytes(program / "KestroPlay.txt", "old summary\r\n");
  const kestro::WorkFolder work = ChooseWorkFolder(program, {}, (scratch.path() / "xdg").string(), "/nonexistent");
  EXPECT_TRUE(work.status.ok());
  EXPECT_FALSE(work.userFolder);
  EXPECT_EQ(work.folder, program);
  EXPECT_EQ(work.pages, program / "pages");
  EXPECT_FALSE(fs::exists(scratch.path() / "xdg"));
}

TEST(WorkFolder, FoldersThatCannotHoldTheResultsSendTheProgramToTheUsersFolder) {
  ScratchDir scratch;
  // DataFiles taken by a plain file, and a program folder that is not there at all.
  const fs::path blocked = scratch.Sub("blocked");
  WriteBytes(blocked / "DataFiles", "");
  EXPECT_FALSE(kestro::CanHoldResults(blocked));
  EXPECT_FALSE(kestro::CanHoldResults(scratch.path() / "missing"));
  // Permissions bind everyone but root.
  if (::geteuid() != 0) {
    const fs::path readOnly = scratch.Sub("readonly");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(kestro::CanHoldResults(readOnly));
    fs::permissions(readOnly, fs::perms::owner_all);
  }
  // A library beside such a program is what the user's folder gets.
  WriteBytes(blocked / "Library.asc", std::string(89, 'x'));
  const kestro::WorkFolder work = ChooseWorkFolder(blocked, {}, (scratch.path() / "xdg").string(), "");
  ASSERT_TRUE(work.status.ok()) << work.status.message();
  EXPECT_TRUE(work.userFolder);
  EXPECT_EQ(work.folder, scratch.path() / "xdg" / "KestroPlay");
  EXPECT_TRUE(work.copiedLibrary);
  EXPECT_EQ(ReadBytes(work.folder / "Library.asc"), std::string(89, 'x'));
}

TEST(WorkFolder, TheUsersFolderFollowsXdgDataHomeOrHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/KestroPlay"},
      {"", "/home/me", "/home/me/.local/share/KestroPlay"},
      {"relative/dir", "/home/me", "/home/me/.local/share/KestroPlay"},  // not absolute: ignored
      {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kestro::UserDataFolder(c.xdg, c.home), fs::path(c.folder)) << c.xdg << " " << c.home;

  ScratchDir scratch;
  const Installed installed(scratch.path());
  const kestro::WorkFolder nowhere = ChooseWorkFolder(installed.bin, installed.data, "", "");
  EXPECT_FALSE(nowhere.status.ok());
  EXPECT_NE(nowhere.status.message().find("HOME"), std::string::npos);
}

TEST(WorkFolder, AnInstalledProgramWorksInTheUsersFolderOverManyStarts) {
  ScratchDir scratch;
  const Installed installed(scratch.path());
  EXPECT_EQ(kestro::InstalledDataFolder(installed.bin, "../share/kestroplay"), installed.data);
  EXPECT_EQ(kestro::InstalledDataFolder(scratch.Sub("elsewhere"), "../share/kestroplay"), fs::path());
  const std::string home = scratch.Sub("home").string();

  // First start: the folder is made and the sample put in, even though the program's
  // own folder could be written (by root, for instance).
  kestro::WorkFolder work = ChooseWorkFolder(installed.bin, installed.data, "", home);
  ASSERT_TRUE(work.status.ok()) << work.status.message();
  EXPECT_TRUE(work.userFolder);
  EXPECT_TRUE(work.copiedLibrary);
  EXPECT_EQ(work.folder, fs::path(home) / ".local/share/KestroPlay");
  EXPECT_EQ(work.pages, installed.data / "pages");
  EXPECT_EQ(ReadBytes(work.folder / "Library.bin"), ReadBytes(installed.data / "Library.bin"));
  EXPECT_FALSE(fs::exists(work.folder / "Library.bin.part"));

  // The user puts a library of their own there, and results appear: later starts keep all.
  WriteBytes(work.folder / "Library.bin", std::string(26 * 5, '\x22'));
  fs::create_directories(work.folder / "DataFiles");
  WriteBytes(work.folder / "DataFiles" / "(none)Kestro.dat", "results");
  for (int start = 0; start < 2; ++start) {
    work = ChooseWorkFolder(installed.bin, installed.data, "", home);
    EXPECT_TRUE(work.status.ok());
    EXPECT_FALSE(work.copiedLibrary);
    EXPECT_EQ(ReadBytes(work.folder / "Library.bin"), std::string(26 * 5, '\x22'));
    EXPECT_EQ(ReadBytes(work.folder / "DataFiles" / "(none)Kestro.dat"), "results");
  }
  // A user who keeps only the text form is not given the sample beside it.
  fs::remove(work.folder / "Library.bin");
  WriteBytes(work.folder / "Library.asc", std::string(89, 'y'));
  work = ChooseWorkFolder(installed.bin, installed.data, "", home);
  EXPECT_FALSE(work.copiedLibrary);
  EXPECT_FALSE(fs::exists(work.folder / "Library.bin"));

  // A user's folder that cannot be made is reported, not worked in silently.
  WriteBytes(scratch.path() / "file", "");
  work = ChooseWorkFolder(installed.bin, installed.data, (scratch.path() / "file").string(), home);
  EXPECT_FALSE(work.status.ok());
  EXPECT_NE(work.status.message().find("Cannot create"), std::string::npos) << work.status.message();
}

// A home the user cannot write (or a data folder in a place that cannot be a folder):
// the true reason, and a start on the installed sample, read-only.
TEST(WorkFolder, AUsersFolderThatCannotBeMadeGivesItsReasonAndTheSampleReadOnly) {
  ScratchDir scratch;
  const Installed installed(scratch.path());
  const fs::path file = scratch.path() / "file";
  WriteBytes(file, "");
  struct Case {
    std::string name, xdg, reason;
  };
  std::vector<Case> cases = {{"a file in the way", (file / "data").string(), "Not a directory"}};
  // Permissions bind everyone but root.
  const fs::path home = scratch.Sub("readonly-home");
  if (::geteuid() != 0) {
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({"a read-only home", "", "Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kestro::WorkFolder work = ChooseWorkFolder(installed.bin, installed.data, c.xdg, home.string());
    EXPECT_FALSE(work.status.ok());
    EXPECT_NE(work.status.message().find("Cannot create the folder"), std::string::npos) << work.status.message();
    EXPECT_NE(work.status.message().find(c.reason), std::string::npos) << work.status.message();
    EXPECT_TRUE(work.readOnly);
    EXPECT_FALSE(work.userFolder);
    EXPECT_EQ(work.folder, installed.data);
    EXPECT_EQ(work.wanted, kestro::UserDataFolder(c.xdg, home.string()));
    EXPECT_EQ(work.pages, installed.data / "pages");
  }
  // Without a library anywhere it can read, the program stays in the user's folder
  // (and reports the library missing there).
  fs::remove(installed.data / "Library.bin");
  const kestro::WorkFolder none = ChooseWorkFolder(installed.bin, installed.data, (file / "data").string(), home.string());
  EXPECT_FALSE(none.readOnly);
  EXPECT_EQ(none.folder, file / "data" / "KestroPlay");
  fs::permissions(home, fs::perms::owner_all);
}

// The user's folder exists, with a library, but has become read-only: the library is
// used where it is; a folder that cannot take the sample says why.
TEST(WorkFolder, AReadOnlyUsersFolderIsUsedReadOnly) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ScratchDir scratch;
  const Installed installed(scratch.path());
  const fs::path xdg = scratch.Sub("xdg");
  const fs::path user = xdg / "KestroPlay";
  fs::create_directories(user);
  WriteBytes(user / "Library.bin", std::string(26 * 2, '\x33'));
  fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec);
  kestro::WorkFolder work = ChooseWorkFolder(installed.bin, installed.data, xdg.string(), "");
  EXPECT_TRUE(work.readOnly);
  EXPECT_TRUE(work.userFolder);
  EXPECT_EQ(work.folder, user);
  EXPECT_NE(work.status.message().find("Cannot write the results"), std::string::npos) << work.status.message();

  fs::permissions(user, fs::perms::owner_all);
  fs::remove(user / "Library.bin");
  fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec);
  work = ChooseWorkFolder(installed.bin, installed.data, xdg.string(), "");
  EXPECT_TRUE(work.readOnly);
  EXPECT_EQ(work.folder, installed.data);
  EXPECT_NE(work.status.message().find("Cannot copy"), std::string::npos) << work.status.message();
  EXPECT_NE(work.status.message().find("Permission denied"), std::string::npos) << work.status.message();
  EXPECT_FALSE(fs::exists(user / "Library.bin.part"));
  fs::permissions(user, fs::perms::owner_all);
}

}  // namespace
