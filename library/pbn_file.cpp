/*
 * Feeds a PBN file to the parser piece by piece and hands back one board per call. Next passes the
 * unread bytes to the parser, moves start_ past what it consumed, and calls Fill for more whenever
 * a game is still incomplete. Open must succeed first: without an open file Next returns false and
 * leaves status alone.
 */
#include "library/pbn_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestro {

PbnFile::~PbnFile() { Close(); }

Status PbnFile::Open(const std::filesystem::path& path) {
  // The earlier file is closed first, so after a failed Open no file is open.
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::Error("Cannot open " + path.string() + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Status::Error("Cannot read " + path.string() + ": not a regular file");
  }
  fd_ = fd;
  path_ = path;
  size_ = static_cast<uint64_t>(info.st_size);
  // Starts at 1 MiB; Fill doubles it to 2, 4 and at most 8 MiB. A buffer grown for an earlier file
  // shrinks back here.
  buffer_.resize(size_t{1} << 20);
  start_ = filled_ = 0;
  offset_ = 0;
  atEnd_ = false;
  startSeen_ = false;
  boards_ = 0;
  noDealGames_ = 0;
  noDealLines_.clear();
  // A new parser also forgets the last deal and tricks, so a "#" value cannot reach back into the
  // previous file. The observer has to be set again after it.
  parser_ = PbnParser();
  parser_.Observe(observer_);
  return Status::Ok();
}

void PbnFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Moves the unread bytes to the front (growing the buffer when they fill it, up to one
// game's limit) and reads what fits after them.
bool PbnFile::Fill(Status& status) {
  // The bytes may move because the parser starts an unfinished game afresh on each call and keeps
  // no views into the buffer in between.
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
    filled_ -= start_;
    start_ = 0;
  }
  // Growing also guarantees room for the read below: a read of zero bytes would return 0 and pass
  // for the end of the file.
  if (filled_ == buffer_.size()) {
    if (buffer_.size() >= kMaxGameBytes) {
      status = Status::Error("Board " + std::to_string(boards_ + 1) + " (line " + std::to_string(parser_.line()) +
                             ") of " + path_.string() + " runs on for more than " +
                             std::to_string(kMaxGameBytes >> 20) +
                             " MiB without ending (no empty line after it): a game this long is not read");
      return false;
    }
    buffer_.resize(std::min(buffer_.size() * 2, kMaxGameBytes));
  }
  while (true) {
    const ssize_t got = ::read(fd_, buffer_.data() + filled_, buffer_.size() - filled_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      status = Status::Error("Cannot read " + path_.string() + ": " + std::strerror(errno));
      return false;
    }
    // A short read is not the end; only a read of 0 is.
    if (got == 0) atEnd_ = true;
    filled_ += static_cast<size_t>(got);
    offset_ += static_cast<uint64_t>(got);
    return true;
  }
}

bool PbnFile::Next(PbnBoard& board, Status& status) {
  if (fd_ < 0) return false;
  while (true) {
    // A UTF-8 byte-order mark, as some editors write one, is no part of the first line.
    if (!startSeen_) {
      // A read may bring fewer than three bytes, so this repeats until the mark can be compared or
      // the file ends.
      if (filled_ < 3 && !atEnd_) {
        if (!Fill(status)) return false;
        continue;
      }
      if (filled_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) start_ = 3;
      startSeen_ = true;
    }
    size_t consumed = 0;
    const std::string_view unread(buffer_.data() + start_, filled_ - start_);
    const PbnParser::Result result = parser_.Next(unread, atEnd_, board, consumed, reason_);
    // Applied before the result is looked at, since kNeedMore can also consume text, such as
    // comments between games.
    start_ += consumed;
    if (result == PbnParser::Result::kNeedMore) {
      if (!Fill(status)) return false;
      continue;
    }
    switch (result) {
      case PbnParser::Result::kBoard:
        ++boards_;
        return true;
      case PbnParser::Result::kMalformed:
        // Malformed boards are counted too, so later boards keep their place in the file.
        ++boards_;
        status = Status::Error(BoardName(board, boards_, path_) + " is malformed: " + reason_);
        return false;
      case PbnParser::Result::kNoDeal:
        ++noDealGames_;
        // The list stops at kListedLines while noDealGames_ goes on counting.
        if (noDealLines_.size() < kListedLines) noDealLines_.push_back(board.line);
        if (refuseNoDeal_) {
          const std::string game = board.boardTagLength > 0 ? "Board " + std::string(board.BoardTag()) + " (line " +
                                                                   std::to_string(board.line) + ") of " + path_.string()
                                                             : "The game at line " + std::to_string(board.line) + " of " +
                                                                   path_.string();
          status = Status::Error(game + " has no Deal tag, so it is no board; --strict refuses a file with such a game");
          return false;
        }
        continue;
      default:
        // The end of the file: status is left untouched, which is how a caller tells it from a
        // failure.
        return false;
    }
  }
}

}  // namespace kestro
