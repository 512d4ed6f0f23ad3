#!/bin/sh
# scripts/test.sh: installs what is missing, builds with ASan and UBSan, runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh --sanitize
# intercept_tls_get_addr=0: the programs the tests start too (see
# tests/support/sanitizer_exit.cpp for why).
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 180
