#!/bin/sh
# scripts/build.sh [--sanitize] [--no-tests]: configures and builds build/
# (programs in build/bin); with --sanitize, the ASan + UBSan build in build-asan/
# that the tests use. --no-tests builds the programs, libraries and tools only
# (what scripts/run.sh needs); without it the tests are built too.
set -eu
cd "$(dirname "$0")/.."
san=OFF dir=build tests=ON
for a in "$@"; do
  case "$a" in
    --sanitize) san=ON dir=build-asan ;;
    --no-tests) tests=OFF ;;
    *) echo "usage: scripts/build.sh [--sanitize] [--no-tests]" >&2; exit 2 ;;
  esac
done
launcher=""
if command -v ccache >/dev/null 2>&1; then
  # Relative paths in the cache key let every checkout of the tree share one cache.
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja -DTERM_SANITIZE=$san -DTERM_TESTS=$tests $launcher >/dev/null
cmake --build "$dir"
