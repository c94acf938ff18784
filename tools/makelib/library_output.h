// The files of the library a run makes: opened (new, overwritten or continued), checked
// against the deals of the run when continued, and written record by record in every
// form at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/deal_source.h"
#include "library/record_writer.h"
#include "tools/makelib/makelib_arguments.h"

namespace kestro::makelib {

// One form of the library being made, open for writing.
struct OutputFile {
  std::filesystem::path path;
  int recordLength = 0;  // 0 for PBN, whose boards differ in length
  kestro::LibraryForm form = kestro::LibraryForm::kBinary;
  int fd = -1;
  int64_t records = 0;  // whole records in the file
  bool existed = false;
  std::vector<uint8_t> buffer;
};

// Decides about and opens every file of the library; done becomes the number of whole
// records they share, which the run continues from. Returns 0, or 1 after a message.
int OpenOutputs(const Arguments& a, std::vector<OutputFile>& files, int64_t& done);

// Encodes and writes the records of the run's deals at..at+tables.size()-1 into every
// form. On a failure the files are cut back to the whole records before them.
bool WriteRecords(std::vector<OutputFile>& files, const Arguments& a, int64_t at,
                  std::span<const kestro::TrickTable> tables, std::string& problem);

}  // namespace kestro::makelib
