#!/bin/sh
# scripts/test-armhf.sh [--all | CTEST-SELECTION...]: cross-builds the tree for the
# board (scripts/build-armhf.sh) and runs its tests under qemu-arm-static, every
# program still inside sim/sandbox. A selection (-R REGEX, -L LABEL, -E REGEX) is
# passed to ctest over the whole tree; --all runs every test. Without arguments it
# runs what fits CI's budget: the tests of the common library (the size test
# among them), of term_main and of term_io.
set -eu
cd "$(dirname "$0")/.."
./scripts/build-armhf.sh
export QT_QPA_PLATFORM=offscreen
# Tests that the emulator cannot pass skip themselves when this is set, saying why.
export TERM_EMULATOR=qemu-arm-static
run() {
  ./scripts/build-armhf.sh --run ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
}
if [ "$#" -eq 0 ]; then
  rc=0
  for d in common main io; do run --test-dir "build-armhf/$d" || rc=1; done
  exit $rc
fi
[ "$1" = "--all" ] && shift
run --test-dir build-armhf "$@"
