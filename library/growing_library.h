// A library file that grows deal by deal while a long run goes on (the deals a
// simulation keeps), in any of the four forms by its extension. Each deal is written
// to the file as soon as it is given, so a run that is stopped or killed leaves every
// deal before the last whole; continued, the file is cut back to its whole records
// (the torn last one dropped, and said so), its deals are read back in order, and new
// deals are added after them. The fixed-length forms hold every count of a deal; a
// PBN board holds the counts known (DoubleDummyTricks only when all twenty are) and
// is made in one run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/status.h"
#include "library/deal_source.h"
#include "library/record_writer.h"
#include "library/trick_request.h"

namespace kestro {

class GrowingLibrary {
 public:
  enum class Start {
    kNew,        // the file must not exist
    kOverwrite,  // an existing file is replaced
    kContinue,   // an existing file is continued (a missing one is begun)
  };

  GrowingLibrary();
  ~GrowingLibrary();
  GrowingLibrary(const GrowingLibrary&) = delete;
  GrowingLibrary& operator=(const GrowingLibrary&) = delete;

  // Opens the file; the form comes from its extension. A continued file must be of a
  // fixed-length form; its whole records are kept and the rest cut off.
  Status Open(const std::filesystem::path& path, Start start);

  LibraryForm form() const { return form_; }
  // Whether every deal written must come with all twenty counts.
  bool needsEveryCount() const { return form_ != LibraryForm::kPbn; }
  const std::filesystem::path& path() const { return path_; }
  // Deals in the file: those found when it was continued, then those added.
  int64_t deals() const { return deals_; }
  // Deals found in a continued file.
  int64_t kept() const { return kept_; }
  // What opening a continued file cut off, as a sentence; empty when nothing.
  const std::string& repair() const { return repair_; }

  // The deals found in a continued file, in order: false after the last (or with
  // status set when one cannot be read).
  bool NextKept(CardHolders& cards, TrickTable& tricks, Status& status);

  // Adds a deal with the counts known (all twenty for a fixed-length form).
  Status Add(const CardHolders& cards, const TrickTable& tricks, const TrickRequest& known);

  // Closes the file; what was added is in it.
  Status Close();

 private:
  std::filesystem::path path_;
  LibraryForm form_ = LibraryForm::kBinary;
  int fd_ = -1;
  int64_t deals_ = 0, kept_ = 0, keptRead_ = 0;
  std::string repair_;
  std::unique_ptr<DealSource> keptDeals_;
};

}  // namespace kestro
