/*
 * Checks which library file is chosen in a folder at startup, and how a later switch changes that
 * choice between the binary and the text form. Each test fills its own scratch folder with files
 * that have a length but no real contents, because the deal count follows from the file size and
 * the record length.
 */
#include "library/library_choice.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kestro {
namespace {

namespace fs = std::filesystem;

class LibraryChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kestro-choice-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears whatever a run that ended before TearDown left behind, since the folder name is the
    // same for each run of a test.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A file of the given length; sparse, so a full-size library costs nothing.
  void MakeFile(const char* name, uintmax_t length) {
    // resize_file needs an existing file, so an empty one is created first.
    std::ofstream(folder_ / name, std::ios::binary).flush();
    fs::resize_file(folder_ / name, length);
  }

  fs::path folder_;
};

TEST_F(LibraryChoiceTest, BothFormsPreferBinaryAndAClickSwitchesTheForm) {
  // Both lengths give the same count: 717,102 records of 26 bytes or of 89 bytes.
  MakeFile("Library.bin", 18'644'652);
  MakeFile("Library.asc", 63'822'078);
  LibraryChoice choice = ChooseLibraryAtStartup(folder_);
  ASSERT_TRUE(choice.found);
  EXPECT_EQ(choice.libraryPath, "Library.bin");
  EXPECT_EQ(choice.recordLength, 26);
  EXPECT_EQ(choice.libraryKind, 1);
  EXPECT_EQ(choice.dealCount, 717'102);

  EXPECT_TRUE(SwitchLibraryForm(folder_, choice));
  EXPECT_EQ(choice.libraryPath, "Library.asc");
  EXPECT_EQ(choice.recordLength, 89);
  EXPECT_EQ(choice.libraryKind, 0);
  EXPECT_EQ(choice.dealCount, 717'102);  // not recomputed

  EXPECT_TRUE(SwitchLibraryForm(folder_, choice));
  EXPECT_EQ(choice.libraryPath, "Library.bin");
}

TEST_F(LibraryChoiceTest, OnlyTheTextForm) {
  MakeFile("Library.asc", 63'822'078 + 1);
  LibraryChoice choice = ChooseLibraryAtStartup(folder_);
  ASSERT_TRUE(choice.found);
  EXPECT_EQ(choice.libraryPath, "Library.asc");
  EXPECT_EQ(choice.recordLength, 89);
  EXPECT_EQ(choice.dealCount, 717'102);
  // With no other form to switch to, the call returns false and the path stays as it was.
  EXPECT_FALSE(SwitchLibraryForm(folder_, choice));
  EXPECT_EQ(choice.libraryPath, "Library.asc");
}

TEST_F(LibraryChoiceTest, DealCountIsAWholeDivision) {
  // 25 bytes is the longest possible incomplete record, and it still does not count as a deal.
  MakeFile("Library.bin", 18'644'652 + 25);
  EXPECT_EQ(ChooseLibraryAtStartup(folder_).dealCount, 717'102);
}

TEST_F(LibraryChoiceTest, NeitherFormNamesTheBinaryFile) {
  const LibraryChoice choice = ChooseLibraryAtStartup(folder_);
  // The path is filled in even when nothing was found, so found is what tells whether a library
  // exists.
  EXPECT_FALSE(choice.found);
  EXPECT_EQ(choice.libraryPath, "Library.bin");
  EXPECT_EQ(choice.dealCount, 0);
}

TEST_F(LibraryChoiceTest, AFolderNamedLikeTheLibraryIsNoLibrary) {
  // Testing only that the name exists would prefer this folder to the text file.
  fs::create_directories(folder_ / "Library.bin");
  MakeFile("Library.asc", 89 * 3);
  const LibraryChoice choice = ChooseLibraryAtStartup(folder_);
  EXPECT_EQ(choice.libraryPath, "Library.asc");
  EXPECT_EQ(choice.dealCount, 3);
}

}  // namespace
}  // namespace kestro
