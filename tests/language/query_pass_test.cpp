// A query's pass gives the same output on one thread and on several, the actions in
// library order.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "tests/support/test_files.h"
#include "language/query_file.h"
#include "language/query_pass.h"
#include "language/query_run.h"
#include "library/deal_pass.h"

namespace {

std::string RunOn(int threads, const std::string& text) {
  auto compiled = kestro::language::CompileQueryFile(text, "q.dl");
  const auto* query = std::get_if<kestro::language::QueryFile>(&compiled);
  if (query == nullptr) {
    ADD_FAILURE() << std::get<kestro::language::SourceError>(compiled).Format();
    return {};
  }
  kestro::DealLibrary library;
  library.files = {kestro_test::TestData("first200.bin")};
  kestro::language::QueryRunSettings settings;
  settings.fileName = "q.dl";
  settings.date = "2026.01.01";
  kestro::language::QueryRun run(*query, settings);
  kestro::language::QueryPassOptions options;
  options.threads = threads;
  options.allThreads = true;
  std::string out;
  const kestro::language::QueryPassResult result = kestro::language::RunQueryPass(library, run, options, out);
  EXPECT_EQ(result.outcome, kestro::language::QueryPassResult::Outcome::kDone) << result.message;
  const kestro::Status finished = run.Finish(out, 0.0);
  EXPECT_TRUE(finished) << finished.message();
  return out;
}

TEST(QueryPass, SeveralThreadsGiveTheOutputOfOne) {
  const std::string text =
      "produce 30\ncondition hcp(north) + hcp(south) >= 20 && loser(north) < 8\n"
      "action printoneline, printes (cccc(south), \" \", tricks(south, hearts), \\n), "
      "average hcp(west), frequency (spades(north), 2, 5, hcp(east), 5, 15)\n";
  const std::string one = RunOn(1, text);
  EXPECT_NE(one.find("Produced 30 hands"), std::string::npos) << one;
  for (const int threads : {2, 3, 7}) EXPECT_EQ(RunOn(threads, text), one) << threads << " threads";
}

}  // namespace
