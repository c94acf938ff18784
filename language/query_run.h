// One run of a dealer input file over a sequence of deals, as dealer would run it over
// the deals it generates: the condition picks the deals, produce and generate stop the
// run, and the actions print in dealer's layouts (printall, print, printew, printpbn,
// printcompact, printoneline, printes) or gather what they print at the end (average,
// frequency, and print's pages, which dealer prints after the last deal).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "language/query_file.h"
#include "library/deal.h"

namespace kestro::language {

struct QueryRunSettings {
  std::string fileName;   // named in printpbn's Event tag
  // printpbn's Event tag; empty: "Deal of the library, file " and the file's name.
  std::string event;
  std::string date;       // printpbn's Date tag, "YYYY.MM.DD"
  bool seedGiven = false;  // print dealer's "Initial random seed" line with this seed
  unsigned long long seed = 0;
  // Deals to produce, in place of the file's produce (dealer's -p, kestro-simulate's
  // --deals); -1: the file's.
  int64_t produce = -1;
};

class QueryRun {
 public:
  QueryRun(const QueryFile& file, QueryRunSettings settings);
  ~QueryRun();
  QueryRun(const QueryRun&) = delete;
  QueryRun& operator=(const QueryRun&) = delete;

  // Whether another deal is wanted (neither limit reached).
  bool WantsMore() const;

  // Takes the next deal: counts it as generated, and when it meets the condition runs
  // the actions, appending what they print now to `out`. Returns false on a run-time
  // fault of an expression; `error` then says where and on which deal.
  bool Take(const Deal& deal, std::string& out, SourceError& error);
  // The same with the condition already judged (meets: whether the deal met it).
  bool TakeJudged(const Deal& deal, bool meets, std::string& out, SourceError& error);
  // Counts deals judged elsewhere that did not meet the condition.
  void TakeLeftOut(int64_t deals) { generated_ += deals; }

  // The condition, absent when every deal is taken.
  const Expression* condition() const { return file_.condition ? &*file_.condition : nullptr; }
  // Deals the generate limit still lets the run look at.
  int64_t DealsStillWanted() const { return generateLimit_ - generated_; }
  int64_t generateLimit() const { return generateLimit_; }
  int64_t produceLimit() const { return produceLimit_; }

  // What is printed after the last deal: print's pages, the averages and frequencies in
  // the order of the actions, then the counts of deals generated and produced. Returns
  // false when a page cannot be read back (error set to the reason).
  bool Finish(std::string& out, double seconds, std::string& error);

  int64_t generated() const { return generated_; }
  int64_t produced() const { return produced_; }

 private:
  struct ActionState;
  bool RunActions(const Deal& deal, std::string& out, SourceError& error);

  const QueryFile& file_;
  QueryRunSettings settings_;
  int64_t generateLimit_, produceLimit_;
  int64_t generated_ = 0, produced_ = 0;
  std::vector<std::unique_ptr<ActionState>> states_;
};

// The four hands of a deal as printoneline writes them: "n S.H.D.C e ... s ... w ...".
std::string OneLineDeal(const Deal& deal);

}  // namespace kestro::language
