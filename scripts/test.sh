#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test; then builds the core,
# the tools and their tests with AddressSanitizer and UBSan in build-asan/ and runs
# those tests again there.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kestro_install_missing
kestro_build build
ctest --test-dir "$KESTRO_ROOT/build" --output-on-failure -j "$(nproc)"
kestro_build build-asan -DKESTRO_SANITIZE=ON -DKESTRO_BUILD_UI=OFF -DKESTRO_BUILD_BENCH=OFF -DKESTRO_BUILD_MAKELIB=OFF
ctest --test-dir "$KESTRO_ROOT/build-asan" --output-on-failure -j "$(nproc)"
