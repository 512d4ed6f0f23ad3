#!/bin/sh
# scripts/run.sh [ROOT]: installs what is missing, builds the programs, libraries
# and tools into build/ (no tests: scripts/test.sh has them), makes (or refreshes)
# a simulated board under ROOT (default run/board) and starts the terminal on it,
# isolated by sim/sandbox. Prints "terminal ready" once every program runs.
# Ctrl-C, kill -INT or kill -TERM of this script's pid, or `sim/board ROOT stop`
# stops it. One terminal per board: a second run.sh on ROOT says who holds it.
set -eu
# Started in the background by a script, sh would ignore SIGINT for good (and
# refuse to trap it): start again with the signals at their defaults.
if [ -z "${RUN_SH_SIGNALS:-}" ]; then
  RUN_SH_SIGNALS=1 exec env --default-signal=INT,TERM,HUP "$0" "$@"
fi
cd "$(dirname "$0")/.."
ROOT=${1:-$PWD/run/board}
mkdir -p "$ROOT/tmp"
ROOT=$(cd "$ROOT" && pwd)
lock=$ROOT/tmp/run.lock
exec 9>>"$lock"
if ! flock -n 9; then
  echo "run.sh: board $ROOT is held by $(cat "$lock" 2>/dev/null || echo 'another process'): not started" >&2
  exit 1
fi
printf 'pid %d (run.sh)\n' $$ > "$lock"
./scripts/install-deps.sh
./scripts/build.sh --no-tests
sim/board-init "$ROOT"
export TERM_ROOT="$ROOT"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
echo "terminal on $ROOT (board tools log: $ROOT/tmp/board-tools.log)"

if [ -x "$ROOT/ktr1/term_launcher" ]; then
  sim/sandbox --net "$ROOT/ktr1/term_launcher" -d 9>&- &
  programs="term_main term_gui term_io term_facecam"
else
  sim/sandbox --net "$ROOT/ktr1/term_main" d 9>&- &
  programs=""
fi
box=$!

# The sandbox's first process inside (the launcher) is the only child of box.
inner() { cat "/proc/$box/task/$box/children" 2>/dev/null || true; }
running() { [ -e "/proc/$box" ] && [ "$(cut -d' ' -f3 "/proc/$box/stat" 2>/dev/null)" != Z ]; }
# True once every program runs under the launcher.
allUp() {
  top=$(inner)
  [ -n "$top" ] || return 1
  [ -n "$programs" ] || return 0
  have=""
  for t in /proc/${top%% *}/task/*; do
    for pid in $(cat "$t/children" 2>/dev/null); do
      have="$have $(cat "/proc/$pid/comm" 2>/dev/null)"
    done
  done
  for p in $programs; do
    case " $have " in *" $p "*) ;; *) return 1;; esac
  done
}
# A signal to this script stops the terminal as Ctrl-C does: the launcher
# ends its programs and then itself.
stopping=""
stop() {
  stopping=1
  for pid in $(inner); do kill -INT "$pid" 2>/dev/null || true; done
}
trap stop INT TERM HUP

ready=""
while running; do
  if [ -z "$ready" ] && [ -z "$stopping" ] && allUp; then
    echo "terminal ready"
    ready=1
  fi
  sleep 0.2
done
rc=0
wait "$box" || rc=$?
[ -z "$stopping" ] || echo "terminal stopped"
exit "$rc"
