#!/bin/sh
# scripts/newcomer.sh: the README's roads that need no tap, word for word, on
# this checkout (CI runs it on its own fresh one): run.sh builds build/ and
# makes run/board, then the card road, the face road, the REST road with curl
# (door-open among the routes, and "2000" with manager control off) and the
# tools' lines, each checked for what the README says it shows; the terminal
# is stopped with `sim/board ROOT stop` and with kill -TERM of run.sh. The
# roads through the screens (enrolling, USB, factory tests) are the GUI tests'
# (README names them). Run it as root, like run.sh, on a checkout without a
# run/board of its own.
set -eu
cd "$(dirname "$0")/.."
B=run/board
[ ! -e "$B" ] || { echo "newcomer: $B exists; the roads start from a fresh board (move it away first)" >&2; exit 1; }
log=$(mktemp -d "${TMPDIR:-/tmp}/newcomer.XXXXXX")
run=""
cleanup() {
  if [ -n "$run" ] && [ -e "/proc/$run" ]; then kill -TERM "$run" 2>/dev/null || true; wait "$run" 2>/dev/null || true; fi
  rm -rf "$log"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
t0=$(date +%s)
step() { echo "newcomer: [$(( $(date +%s) - t0 )) s] $*"; }
fail() { echo "newcomer: FAILED: $*" >&2; [ ! -f "$log/run.log" ] || tail -n 40 "$log/run.log" >&2; exit 1; }
# Polls the shell condition $1 every 0.2 s for up to $2 seconds.
waitFor() {
  i=0
  until eval "$1"; do
    i=$((i + 1)); [ $i -le $(($2 * 5)) ] || return 1
    sleep 0.2
  done
}
seen() { grep -q "$1" "$log/run.log" 2>/dev/null; }
start() {
  : > "$log/run.log"
  ./scripts/run.sh > "$log/run.log" 2>&1 &
  run=$!
  waitFor 'seen "terminal ready" || [ ! -e /proc/$run ]' "$1" || fail "no \"terminal ready\" within $1 s"
  seen "terminal ready" || fail "run.sh ended before \"terminal ready\""
}
stopBoard() {
  sim/board $B stop > /dev/null || fail "sim/board $B stop"
  wait "$run" || fail "run.sh ended with status $? after sim/board stop"
  run=""
}
# A door pulse after line $1 of the GPIO trace: relay pin 176 high, then low.
pulseAfter() {
  tail -n +"$(($1 + 1))" $B/tmp/board-trace.log 2>/dev/null | grep 'gpio 176' | tr '\n' ' ' | grep -q 'gpio 176 1 .*gpio 176 0'
}
lines() { wc -l < "$1" 2>/dev/null || echo 0; }

step "first start: ./scripts/run.sh (builds build/, makes $B)"
testsBefore=no
[ ! -e build/tests ] || testsBefore=yes
start 3600
[ -x build/bin/term_main ] && [ -x build/bin/term_gui ] && [ -x build/bin/jpeg_stream ] || fail "run.sh built no programs into build/bin"
[ $testsBefore = yes ] || [ ! -e build/tests ] || fail "run.sh built the tests"
step "a second run.sh on the same board is refused"
if ./scripts/run.sh > "$log/second.log" 2>&1; then fail "a second run.sh started"; fi
grep -q "is held by pid $run (run.sh)" "$log/second.log" || fail "the second run.sh did not name the holder"
step "the board was never set up: the setup menu is open"
waitFor 'seen "changeWindow : setupMenuWindow"' 60 || fail "the first start did not open the setup menu"
step "sim/board $B stop"
stopBoard

step "card road: setup-done, relay on, a card user, start again, hold the card"
sim/board $B setup-done
sim/board $B door-relay 1 3
sim/board $B enroll-card 1001 A1B2C3D4 Kim
start 300
waitFor 'seen "changeWindow : stayWindow"' 60 || fail "no standby screen after setup-done"
waitFor 'seen "gui_client_open okay"' 60 || true
mark=$(lines $B/tmp/board-trace.log)
sounds=$(lines $B/tmp/sound-trace.log)
sim/board $B card A1B2C3D4; sleep 2; sim/board $B card-off
waitFor "pulseAfter $mark" 20 || fail "no door pulse (gpio 176: 1, then 0) in $B/tmp/board-trace.log"
step "door pulse: $(tail -n +"$((mark + 1))" $B/tmp/board-trace.log | grep 'gpio 176' | head -n 2 | tr '\n' ' ')"
# The reader's beep (201), then the grant's own sound.
waitFor "tail -n +$((sounds + 1)) $B/tmp/sound-trace.log | grep 'play ' | tr '\\n' ' ' | grep -Eq 'play 201 .*play (20[02-9]|[0-9]{1,2}|1[0-9][0-9]) '" 10 ||
  fail "no beep and grant sound in $B/tmp/sound-trace.log"
rowsOf1001() { sqlite3 "$B/mnt/data/$1/DB_userlog.bin" "SELECT COUNT(*) FROM USER_LOG WHERE UID='1001';" 2>/dev/null; }
for db in db_log1 db_log2; do
  waitFor '[ "$(rowsOf1001 $db)" = 1 ]' 10 || fail "no event row of user 1001 in $db"
done
waitFor 'seen "changeWindow : recognizeWindow"' 10 || fail "the screen did not show the user (recognizeWindow)"
step "grant sound, a row in both event logs, the recognition screen"
step "kill -TERM of run.sh stops the terminal"
kill -TERM "$run"
wait "$run" || fail "run.sh ended with status $? after kill -TERM"
run=""
seen "terminal stopped" || fail "no \"terminal stopped\""

step "face road: start, presence 400, then the portrait at zoom 2.2 at (224, 113)"
start 300
waitFor 'seen "changeWindow : stayWindow"' 60 || fail "no standby screen"
sim/board $B presence 400
waitFor 'seen "Cam on"' 30 || fail "the camera was not switched on (no \"Cam on\")"
waitFor 'seen "changeWindow : liveWindow"' 30 || fail "the live view did not open"
before=$(md5sum < $B/dev/fb1)
sim/board $B face tests/data/faces/astronaut.png 2.2 224,113
waitFor '[ "$(md5sum < $B/dev/fb1)" != "$before" ]' 30 || fail "the preview ($B/dev/fb1) never showed the face"
step "the camera is on, the live view open and the preview shows the face"
sim/board $B face-off
sim/board $B presence away
stopBoard

step "REST road: manager on, start, curl door-open.do, device-status.do, time-set.do"
sim/board $B manager on
start 300
# The REST server binds once term_gui runs; the first call may come before it.
waitFor "sim/board $B rest device-status.do 2>/dev/null | grep -q '\"resultCode\" *: *\"1000\"'" 60 ||
  fail "device-status.do: $(sim/board $B rest device-status.do 2>&1)"
mark=$(lines $B/tmp/board-trace.log)
out=$(sim/board $B rest door-open.do) || fail "door-open.do: $out"
echo "$out" | grep -q '"resultCode" *: *"1000"' || fail "door-open.do answered $out"
waitFor "pulseAfter $mark" 20 || fail "door-open.do: no door pulse in $B/tmp/board-trace.log"
out=$(sim/board $B rest time-set.do '{"TimeSettings":{"Date":"2027-03-04","Time":"05:06:07"}}') || fail "time-set.do: $out"
echo "$out" | grep -q '"resultCode" *: *"1000"' || fail "time-set.do answered $out"
step "door-open.do, device-status.do and time-set.do answered \"1000\", the door pulsed"
stopBoard
step "manager off: the routes answer \"2000\""
sim/board $B manager off
start 300
waitFor "sim/board $B rest door-open.do 2>/dev/null | grep -q '\"resultCode\" *: *\"2000\"'" 60 ||
  fail "door-open.do with manager control off: $(sim/board $B rest door-open.do 2>&1)"
stopBoard

step "the tools on the simulated board"
export TERM_ROOT="$PWD/$B"
printf 'cam both\nip 10.0.0.9\nport 6000\n' > $B/ktr1/jpeg_stream.ini
timeout -s INT 8 sim/sandbox build/bin/jpeg_stream > "$log/jpeg.log" 2>&1 || true
grep -q . $B/tmp/vpu-streamer.log 2>/dev/null || fail "jpeg_stream started no streamer ($B/tmp/vpu-streamer.log)"
sim/sandbox build/bin/overlay_enable > "$log/tool.log" 2>&1 || fail "overlay_enable: $(cat "$log/tool.log")"
[ "$(cat $B/sys/class/graphics/fb1/virtual_size)" = "$(cat $B/sys/class/graphics/fb0/virtual_size)" ] &&
  [ "$(cat $B/sys/class/graphics/fb1/blank)" = 0 ] || fail "overlay_enable: fb1 not sized like fb0 and unblanked"
sim/sandbox build/bin/camera_overlay > "$log/tool.log" 2>&1 || fail "camera_overlay: $(cat "$log/tool.log")"
grep -q . "$log/tool.log" || fail "camera_overlay printed nothing"
rm -f $B/home/zoq.yuv
(cd $B/home && ../../../sim/sandbox ../../../build/bin/yuv_capture) > "$log/tool.log" 2>&1 || fail "yuv_capture: $(cat "$log/tool.log")"
[ -s $B/home/zoq.yuv ] || fail "yuv_capture left no $B/home/zoq.yuv"
step "jpeg_stream, overlay_enable, camera_overlay and yuv_capture did what the README says"
step "all steps passed"
