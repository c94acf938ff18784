// One writer per program folder: an exclusive lock keeps every other program out and
// names its holder; shared locks admit each other but no writer; a waiter gets the lock
// once its holder lets go.
#include "files/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/test_files.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using kestro_test::ScratchDir;

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(scratch_.path() / "DataFiles"); }
  const fs::path& folder() const { return scratch_.path(); }

  ScratchDir scratch_;
};

TEST_F(FolderLockTest, AWriterKeepsEveryOtherProgramOutAndNamesItself) {
  FolderLock writer;
  ASSERT_TRUE(writer.Acquire(folder(), FolderLockKind::kExclusive, "kestro-scan", false));
  const std::string holder = "kestro-scan (process " + std::to_string(::getpid()) + ")";
  EXPECT_EQ(FolderLockHolder(folder()), holder);
  for (const FolderLockKind kind : {FolderLockKind::kExclusive, FolderLockKind::kShared}) {
    FolderLock other;
    const Status refused = other.Acquire(folder(), kind, "KestroPlay", false);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(other.busy());
    EXPECT_FALSE(other.held());
    EXPECT_EQ(refused.message().rfind(holder + " is using the results in ", 0), 0u) << refused.message();
    EXPECT_NE(refused.message().find("--wait"), std::string::npos) << refused.message();
  }
  writer.Release();
  FolderLock next;
  EXPECT_TRUE(next.Acquire(folder(), FolderLockKind::kExclusive, "KestroPlay", false));
  EXPECT_EQ(FolderLockHolder(folder()), "KestroPlay (process " + std::to_string(::getpid()) + ")");
}

TEST_F(FolderLockTest, ReadersShareTheFolderButKeepAWriterOut) {
  FolderLock first, second, writer;
  ASSERT_TRUE(first.Acquire(folder(), FolderLockKind::kShared, "kestro-compare", false));
  ASSERT_TRUE(second.Acquire(folder(), FolderLockKind::kShared, "kestro-compare", false));
  // Readers moving results at start-up take turns, without keeping each other out.
  first.BeginChanges();
  first.EndChanges();
  second.BeginChanges();
  second.EndChanges();
  EXPECT_FALSE(writer.Acquire(folder(), FolderLockKind::kExclusive, "kestro-scan", false));
  EXPECT_TRUE(writer.busy());
  first.Release();
  EXPECT_FALSE(writer.Acquire(folder(), FolderLockKind::kExclusive, "kestro-scan", false));
  second.Release();
  EXPECT_TRUE(writer.Acquire(folder(), FolderLockKind::kExclusive, "kestro-scan", false));
}

TEST_F(FolderLockTest, AWaiterHearsWhoIsInTheWayAndGetsTheLockWhenItEnds) {
  auto holder = std::make_unique<FolderLock>();
  ASSERT_TRUE(holder->Acquire(folder(), FolderLockKind::kExclusive, "KestroPlay", false));
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.reset();
  });
  std::string heard;
  FolderLock waiter;
  const auto started = std::chrono::steady_clock::now();
  const Status taken = waiter.Acquire(folder(), FolderLockKind::kExclusive, "kestro-scan", true,
                                      [&heard](const std::string& message) { heard = message; });
  const auto waited = std::chrono::steady_clock::now() - started;
  release.join();
  ASSERT_TRUE(taken) << taken.message();
  EXPECT_TRUE(waiter.held());
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_EQ(heard.rfind("waiting: KestroPlay (process ", 0), 0u) << heard;
}

}  // namespace
}  // namespace kestro
