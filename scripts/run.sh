#!/bin/sh
# scripts/run.sh [ROOT]: installs what is missing, builds, makes (or refreshes) a
# simulated board under ROOT (default run/board) and starts the terminal on it,
# isolated by sim/sandbox. Ctrl-C stops it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
ROOT=${1:-$PWD/run/board}
sim/board-init "$ROOT"
ROOT=$(cd "$ROOT" && pwd)
export TERM_ROOT="$ROOT"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
echo "terminal on $ROOT (board tools log: $ROOT/tmp/board-tools.log)"
if [ -x "$ROOT/ktr1/term_launcher" ]; then
  exec sim/sandbox --net "$ROOT/ktr1/term_launcher" -d
fi
exec sim/sandbox --net "$ROOT/ktr1/term_main" d
