#!/bin/sh
# scripts/build.sh [--sanitize]: configures and builds build/ (programs in build/bin);
# with --sanitize, the ASan + UBSan build in build-asan/ that the tests use.
set -eu
cd "$(dirname "$0")/.."
san=OFF dir=build
if [ "${1:-}" = "--sanitize" ]; then san=ON dir=build-asan; fi
launcher=""
if command -v ccache >/dev/null 2>&1; then
  # Relative paths in the cache key let every checkout of the tree share one cache.
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja -DTERM_SANITIZE=$san $launcher >/dev/null
cmake --build "$dir"
