#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test; then builds the core,
# the tools and their tests with AddressSanitizer and UBSan in build-asan/ and runs
# those tests again there. A build that prints a warning fails the command.
# KESTRO_JOBS: the parallel jobs of the builds and of the tests (default: nproc).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kestro_install_missing
kestro_build build -DBUILD_TESTING=ON -DKESTRO_BUILD_BENCH=ON
kestro_refuse_warnings build
ctest --test-dir "$KESTRO_ROOT/build" --output-on-failure -j "$KESTRO_JOB_COUNT"
kestro_build build-asan -DBUILD_TESTING=ON -DKESTRO_SANITIZE=ON -DKESTRO_BUILD_UI=OFF -DKESTRO_BUILD_BENCH=OFF \
  -DKESTRO_BUILD_MAKELIB=OFF
kestro_refuse_warnings build-asan
ctest --test-dir "$KESTRO_ROOT/build-asan" --output-on-failure -j "$KESTRO_JOB_COUNT"
