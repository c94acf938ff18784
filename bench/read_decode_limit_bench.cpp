// The least any library scan must do, as a yardstick for whole-process scan figures:
// read the library files (from the page cache, after the first run) and decode every
// deal's HCP of the four hands and its twenty trick digits, on one thread. Prints the
// deals and a checksum, so the work cannot be left out.
//
//   read_decode_limit_bench FILE...   (.bin 26-byte or .zrd 23-byte records)

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The four honours of a suit, two bits each (ace lowest): their HCP per holder, one byte
// a seat.
struct HonourTable {
  uint32_t points[256];
  HonourTable() {
    for (int byte = 0; byte < 256; ++byte) {
      uint32_t packed = 0;
      for (int rank = 0; rank < 4; ++rank) packed += static_cast<uint32_t>(4 - rank) << (8 * ((byte >> (2 * rank)) & 3));
      points[byte] = packed;
    }
  }
};
const HonourTable kHonours;

// Sum of the twenty 4-bit trick digits in ten bytes.
inline uint32_t TrickDigits(const uint8_t* bytes) {
  uint32_t sum = 0;
  for (int i = 0; i < 10; ++i) sum += (bytes[i] & 15u) + (bytes[i] >> 4);
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: read_decode_limit_bench FILE...\n");
    return 2;
  }
  constexpr size_t kBlockRecords = 1 << 16;
  uint64_t checksum = 0, deals = 0;
  for (int a = 1; a < argc; ++a) {
    const std::string name = argv[a];
    const bool zrd = name.size() > 4 && name.compare(name.size() - 4, 4, ".zrd") == 0;
    const size_t length = zrd ? 23 : 26;
    const int fd = ::open(argv[a], O_RDONLY);
    if (fd < 0) {
      std::perror(argv[a]);
      return 1;
    }
    std::vector<uint8_t> block(kBlockRecords * length);
    size_t held = 0;
    while (true) {
      const ssize_t got = ::read(fd, block.data() + held, block.size() - held);
      if (got < 0) {
        std::perror(argv[a]);
        return 1;
      }
      held += static_cast<size_t>(got);
      const size_t records = held / length;
      for (size_t r = 0; r < records; ++r) {
        const uint8_t* record = block.data() + r * length;
        uint32_t hcp = 0;
        if (zrd) {
          // The honours of suit s are bits 26s .. 26s + 7 of the little-endian record.
          for (int suit = 0; suit < 4; ++suit) {
            const int bit = 26 * suit;
            const unsigned field = (record[bit / 8] | record[bit / 8 + 1] << 8) >> (bit % 8);
            hcp += kHonours.points[field & 0xFF];
          }
          checksum += TrickDigits(record + 13);
        } else {
          for (int suit = 0; suit < 4; ++suit) hcp += kHonours.points[record[4 * suit + 3]];
          checksum += TrickDigits(record + 16);
        }
        checksum += (hcp & 0xFF) * 3 + ((hcp >> 8) & 0xFF) * 5 + ((hcp >> 16) & 0xFF) * 7 + (hcp >> 24);
      }
      deals += records;
      std::memmove(block.data(), block.data() + records * length, held - records * length);
      held -= records * length;
      if (got == 0) break;
    }
    ::close(fd);
  }
  std::printf("%llu deals, checksum %llu\n", static_cast<unsigned long long>(deals),
              static_cast<unsigned long long>(checksum));
  return 0;
}
