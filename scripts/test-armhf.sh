#!/bin/sh
# scripts/test-armhf.sh [--quick | CTEST-SELECTION...]: cross-builds the tree for the
# board (scripts/build-armhf.sh) and runs every test under qemu-arm-static, every
# program still inside sim/sandbox. A selection (-R REGEX, -L LABEL, -E REGEX) is
# passed to ctest over the whole tree (--all, the default, runs every test);
# --quick runs only the tests of the common library (the size test among them),
# of term_main and of term_io.
set -eu
cd "$(dirname "$0")/.."
./scripts/build-armhf.sh
export QT_QPA_PLATFORM=offscreen
# Tests that the emulator cannot pass skip themselves when this is set, saying why.
export TERM_EMULATOR=qemu-arm-static
# Most tests wait (for a daemon, a time-out, a screen): more at once than there
# are cores keeps them busy. Timing tests keep their margins at this load.
jobs=${TERM_ARMHF_JOBS:-$(( $(nproc) * 3 / 2 ))}
# A test that fails is run once more: under emulation a loaded host can stretch
# a wait past its margin. The native run (scripts/test.sh) gives no second try,
# and a fault that repeats still fails here.
run() {
  ./scripts/build-armhf.sh --run ctest --output-on-failure -j "$jobs" --timeout 300 \
    --repeat until-pass:2 "$@"
}
if [ "${1:-}" = "--quick" ]; then
  rc=0
  for d in common main io; do run --test-dir "build-armhf/$d" || rc=1; done
  exit $rc
fi
[ "${1:-}" = "--all" ] && shift
run --test-dir build-armhf "$@"
