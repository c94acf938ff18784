#!/usr/bin/env python3
"""Writes a copy of a 26-byte-record library in which no deal is a copy of another.

The full test library is 100,000 deals and seven turned or renamed copies of each; a
library of real deals of that size has hardly any. For timing the work that grows with
the number of distinct deals, every deal here has two cards of one suit, held by two
different players, exchanged (which card pair follows from the deal's number). The trick
digits are left as they were: the results are not exact, so use it for timing only.

    bench/distinct_library.py IN.bin OUT.bin
"""
import sys


def holder(record, suit, rank):
    byte = record[4 * suit + 3 - rank // 4]
    return (byte >> (2 * (rank % 4))) & 3


def set_holder(record, suit, rank, seat):
    i = 4 * suit + 3 - rank // 4
    shift = 2 * (rank % 4)
    record[i] = (record[i] & ~(3 << shift) & 0xFF) | (seat << shift)


def main():
    source, target = sys.argv[1], sys.argv[2]
    data = bytearray(open(source, 'rb').read())
    for n in range(len(data) // 26):
        record = memoryview(data)[26 * n:26 * n + 26]
        x = (n * 2654435761) & 0xFFFFFFFF
        suit = x % 4
        first = (x >> 2) % 13
        for step in range(1, 13):
            second = (first + step) % 13
            a, b = holder(record, suit, first), holder(record, suit, second)
            if a != b:
                set_holder(record, suit, first, b)
                set_holder(record, suit, second, a)
                break
    open(target, 'wb').write(data)


if __name__ == '__main__':
    main()
