#include "tools/makelib/library_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "files/write_all.h"
#include "library/deal.h"
#include "library/library_file.h"
#include "library/pbn_form.h"
#include "library/pbn_tags.h"
#include "library/random_deal.h"
#include "library/zrd_form.h"
#include "tools/makelib/makelib_messages.h"

namespace kestro::makelib {
namespace {

namespace fs = std::filesystem;

// The forms are written together, chunk by chunk (by batches of up to 32 deals in older
// versions), so an interrupted run leaves them at most this many deals apart.
constexpr int64_t kFormsApart = 32;

// With --append: the records already in a file must be deals of this seed and
// numbering, or continuing would mix two libraries.
std::optional<std::string> CheckExistingDeals(const OutputFile& file, const Arguments& a, int64_t records) {
  if (records == 0) return std::nullopt;
  kestro::RecordFile reader;
  if (const kestro::Status opened = reader.Open(file.path, file.recordLength); !opened) return opened.message();
  for (const int64_t n : {int64_t{1}, records}) {
    kestro::CardHolders cards;
    const char* reason = nullptr;
    if (file.form == kestro::LibraryForm::kZrd) {
      kestro::TrickTable tricks;
      const uint8_t* record = reader.Record(n);
      reason = record == nullptr ? "it cannot be read" : kestro::DecodeZrdRecord(record, cards, tricks);
    } else {
      kestro::Deal deal;
      const int kind = file.form == kestro::LibraryForm::kBinary ? kestro::kBinaryLibrary : kestro::kTextLibrary;
      if (const kestro::Status read = kestro::ReadDeal(reader, kind, n, deal); !read) return read.message();
      reason = kestro::CardHoldersFromDeal(deal, cards);
    }
    if (reason != nullptr)
      return "record " + std::to_string(n) + " of " + file.path.string() + " is malformed: " + reason;
    if (cards != kestro::RandomDeal(a.seed, static_cast<uint64_t>(a.first + n - 1)))
      return file.path.string() + " was not made with --seed " + std::to_string(a.seed) + " --first " +
             std::to_string(a.first) + " (record " + std::to_string(n) + " differs); give the first run's values";
  }
  return std::nullopt;
}

}  // namespace

int OpenOutputs(const Arguments& a, std::vector<OutputFile>& files, int64_t& done) {
  const fs::path folder = a.folder;
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return Fail("cannot use the folder " + a.folder + " (not a folder, or it cannot be created)");

  const auto addFile = [&](const char* name, kestro::LibraryForm form) {
    OutputFile& file = files.emplace_back();
    file.path = folder / name;
    file.recordLength = kestro::RecordLengthOfForm(form);
    file.form = form;
  };
  if (a.form == "bin" || a.form == "both") addFile("Library.bin", kestro::LibraryForm::kBinary);
  if (a.form == "asc" || a.form == "both") addFile("Library.asc", kestro::LibraryForm::kText);
  if (a.form == "zrd") addFile("Library.zrd", kestro::LibraryForm::kZrd);
  if (a.form == "pbn") addFile("Library.pbn", kestro::LibraryForm::kPbn);

  // Decide about every file before touching any of them.
  const int64_t total = *a.deals;
  done = total;
  for (OutputFile& file : files) {
    const bool exists = fs::exists(fs::symlink_status(file.path, error));
    if (exists && !fs::is_regular_file(file.path, error)) return Fail(file.path.string() + " is not a regular file");
    if (exists && !a.force && !a.append)
      return Fail(file.path.string() + " already exists; add --force to overwrite it or --append to continue it");
    if (!a.append) {
      done = 0;
      continue;
    }
    std::error_code sizeError;
    const auto size = exists ? static_cast<int64_t>(fs::file_size(file.path, sizeError)) : 0;
    if (sizeError) return Fail("cannot read the size of " + file.path.string() + ": " + sizeError.message());
    file.records = size / file.recordLength;
    file.existed = exists;
    if (file.records > total)
      return Fail(file.path.string() + " holds " + std::to_string(file.records) + " records, more than --deals " +
                  std::to_string(total));
    if (const auto problem = CheckExistingDeals(file, a, file.records)) return Fail(*problem);
    done = std::min(done, file.records);
  }
  // Forms further apart than an interrupted run leaves them were not made together, and
  // cutting the longer one back would throw away finished work.
  if (a.append && files.size() == 2 && files[0].existed != files[1].existed)
    return Fail((files[0].existed ? files[1] : files[0]).path.string() +
                " does not exist: the first run made one form only; continue it with that --form");
  if (a.append && files.size() == 2 && std::max(files[0].records, files[1].records) - done > kFormsApart)
    return Fail(files[0].path.string() + " holds " + std::to_string(files[0].records) + " deals and " +
                files[1].path.string() + " " + std::to_string(files[1].records) +
                ": they were not made together; continue each with its own --form");

  // Open, cutting every file back to the whole records that all forms share.
  for (OutputFile& file : files) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (a.append ? 0 : (a.force ? O_TRUNC : O_EXCL));
    file.fd = ::open(file.path.c_str(), flags, 0644);
    if (file.fd < 0) return Fail("cannot open " + file.path.string() + " for writing: " + std::strerror(errno));
    const off_t keep = static_cast<off_t>(done * file.recordLength);
    if (a.append) {
      struct stat info {};
      ::fstat(file.fd, &info);
      if (info.st_size != keep) {
        if (::ftruncate(file.fd, keep) != 0)
          return Fail("cannot cut " + file.path.string() + " back to its whole records: " + std::strerror(errno));
        std::cerr << "kestro-makelib: " << file.path.string() << ": kept " << done << " whole records, dropped "
                  << (info.st_size - keep) << " bytes after them\n";
      }
    }
    if (::lseek(file.fd, keep, SEEK_SET) < 0) return Fail("cannot seek in " + file.path.string() + ": " + std::strerror(errno));
    file.records = done;
  }
  return 0;
}

bool WriteRecords(std::vector<OutputFile>& files, const Arguments& a, int64_t at,
                  std::span<const kestro::TrickTable> tables, std::string& problem) {
  for (OutputFile& file : files) {
    file.buffer.resize(tables.size() * static_cast<size_t>(file.recordLength));
    std::string boards = at == 0 ? std::string(kestro::kPbnFileHeader) : std::string();
    for (size_t k = 0; k < tables.size(); ++k) {
      const kestro::CardHolders deal = kestro::RandomDeal(a.seed, static_cast<uint64_t>(a.first + at) + k);
      uint8_t* record = file.buffer.data() + k * static_cast<size_t>(file.recordLength);
      switch (file.form) {
        case kestro::LibraryForm::kBinary: kestro::EncodeBinaryRecord(deal, tables[k], record); break;
        case kestro::LibraryForm::kText: kestro::EncodeTextRecord(deal, tables[k], record); break;
        case kestro::LibraryForm::kZrd: kestro::EncodeZrdRecord(deal, tables[k], record); break;
        case kestro::LibraryForm::kPbn:
          kestro::AppendPbnBoard(boards, at + static_cast<int64_t>(k) + 1, deal, tables[k]);
          break;
      }
    }
    const off_t before = ::lseek(file.fd, 0, SEEK_CUR);
    const bool written = file.form == kestro::LibraryForm::kPbn
                             ? WriteAll(file.fd, boards.data(), boards.size())
                             : WriteAll(file.fd, file.buffer.data(), file.buffer.size());
    if (!written) {
      problem = "cannot write " + file.path.string() + ": " + std::strerror(errno);
      // Leave whole records only, and the forms in step (a PBN file, made alone, is
      // left as it was before these boards).
      for (OutputFile& other : files) {
        off_t keep = static_cast<off_t>(at * other.recordLength);
        if (other.form == kestro::LibraryForm::kPbn) keep = before;
        (void)!::ftruncate(other.fd, keep);
      }
      return false;
    }
  }
  return true;
}

}  // namespace kestro::makelib
