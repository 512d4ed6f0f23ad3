#!/bin/sh
# scripts/newcomer.sh [--with-tests]: the road of a new user, tried on a fresh
# clone of this repository in a temporary folder (nothing beside it, no
# ../shared): build and start with run.sh, the card road and the face road
# with the commands README.md gives, stopping with `sim/board ROOT stop` and
# with kill -TERM. --with-tests also runs scripts/test.sh in the clone.
# It rebuilds everything (several minutes): run it by hand, as root like
# run.sh; not part of test.sh or CI. The clone is removed at the end.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
withTests=""
[ "${1:-}" != "--with-tests" ] || withTests=1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/newcomer.XXXXXX")
run=""
cleanup() {
  if [ -n "$run" ] && [ -e "/proc/$run" ]; then kill -TERM "$run" 2>/dev/null || true; wait "$run" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
step() { echo "newcomer: $*"; }
fail() { echo "newcomer: FAILED: $*" >&2; [ ! -f "$tmp/run.log" ] || tail -n 30 "$tmp/run.log" >&2; exit 1; }
# Waits up to $2 seconds for the text $1 in the run.sh output.
waitLog() {
  i=0
  until grep -q "$1" "$tmp/run.log" 2>/dev/null; do
    i=$((i + 1)); [ $i -le $(($2 * 5)) ] || fail "no \"$1\" within $2 s"
    [ -e "/proc/$run" ] || fail "run.sh ended before \"$1\""
    sleep 0.2
  done
}
start() {
  : > "$tmp/run.log"
  ./scripts/run.sh > "$tmp/run.log" 2>&1 &
  run=$!
  waitLog "terminal ready" "$1"
}

step "fresh clone of $src into $tmp/term"
git clone --quiet "$src" "$tmp/term"
cd "$tmp/term"
[ ! -e ../shared ] || fail "../shared exists beside the clone"

if [ -n "$withTests" ]; then
  step "./scripts/test.sh"
  ./scripts/test.sh > "$tmp/test.log" 2>&1 || { tail -n 40 "$tmp/test.log" >&2; fail "scripts/test.sh"; }
fi

step "first start (builds build/, makes run/board)"
start 1800
step "a second run.sh on the same board is refused"
if ./scripts/run.sh > "$tmp/second.log" 2>&1; then fail "a second run.sh started"; fi
grep -q "is held by pid $run (run.sh)" "$tmp/second.log" || fail "the second run.sh did not name the holder"
step "sim/board run/board stop"
sim/board run/board stop
wait "$run" || fail "run.sh ended with status $?"
run=""

step "card road: relay on, a card user, start again, hold the card"
sim/board run/board door-relay 1 3
sim/board run/board enroll-card 1001 A1B2C3D4 Kim
start 120
sleep 2   # the daemons' first exchanges (configuration, NFC start)
sim/board run/board card A1B2C3D4; sleep 2; sim/board run/board card-off
i=0
until grep 'gpio 176' run/board/tmp/board-trace.log | tail -n 2 | tr '\n' ' ' | grep -q 'gpio 176 1 .*gpio 176 0'; do
  i=$((i + 1)); [ $i -le 50 ] || fail "no door pulse (gpio 176: 1, then 0) in run/board/tmp/board-trace.log"
  sleep 0.2
done
step "door pulse seen: $(grep 'gpio 176' run/board/tmp/board-trace.log | tail -n 2 | tr '\n' ' ')"

step "kill -TERM of run.sh stops the terminal"
kill -TERM "$run"
wait "$run" || fail "run.sh ended with status $? after kill -TERM"
run=""
grep -q "terminal stopped" "$tmp/run.log" || fail "no \"terminal stopped\""

step "face road: start, presence, then the portrait at zoom 2.2 at (224, 113)"
start 120
sleep 2
# The screen turns the camera on when someone is detected; the preview
# (dev/fb1) then shows what the camera sees. That the engine finds this face
# at this zoom and point is what faceroad_e2e_test checks.
sim/board run/board presence 400
waitLog "Cam on" 20
sleep 1
before=$(md5sum < run/board/dev/fb1)
sim/board run/board face tests/data/faces/astronaut.png 2.2 224,113
i=0
until [ "$(md5sum < run/board/dev/fb1)" != "$before" ]; do
  i=$((i + 1)); [ $i -le 75 ] || fail "the preview (run/board/dev/fb1) never showed the face"
  sleep 0.2
done
step "the camera is on and the preview shows the face"
sim/board run/board face-off
sim/board run/board presence away
sim/board run/board stop
wait "$run" || fail "run.sh ended with status $? after sim/board stop"
run=""
step "all steps passed"
