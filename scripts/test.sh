#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kestro_install_missing
kestro_build build
ctest --test-dir "$KESTRO_ROOT/build" --output-on-failure -j "$(nproc)"
