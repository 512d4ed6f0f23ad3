#!/bin/sh
# scripts/build.sh [--sanitize]: configures and builds build/ (programs in build/bin).
set -eu
cd "$(dirname "$0")/.."
san=OFF
[ "${1:-}" = "--sanitize" ] && san=ON
cmake -S . -B build -G Ninja -DTERM_SANITIZE=$san >/dev/null
cmake --build build
