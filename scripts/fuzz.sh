#!/bin/sh
# scripts/fuzz.sh [SECONDS]: builds the libFuzzer targets of tests/fuzz with clang, ASan and
# UBSan into build-fuzz/ and runs each for SECONDS (default 60), in parallel up to nproc, each
# inside sim/sandbox --net on a simulated board of its own. Any crash fails the run; its input
# stays in build-fuzz/findings/<target>/ (rerun: build-fuzz/fuzz/<target> <file>, on a board).
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--one" ]; then
  # One target: fresh board, working corpus seeded from the repository's.
  t=$2 secs=$3 dir=build-fuzz
  board="$PWD/$dir/boards/$t" work="$dir/corpus/$t" found="$dir/findings/$t"
  rm -rf "$board"
  mkdir -p "$board" "$work" "$found"
  sim/board-init "$board" >/dev/null
  seeds="tests/fuzz/corpus/$t"
  [ -d "$seeds" ] || seeds=""
  dict=""
  [ -f "tests/fuzz/$t.dict" ] && dict="-dict=tests/fuzz/$t.dict"
  # The board's data partition is a tmpfs of the sandbox's own mount namespace
  # (never the host's): a settings save or a database row then costs what the
  # code does, not what the host's disk does with a rename or a sync.
  # shellcheck disable=SC2086
  if sim/sandbox --net sh -c 'mount -t tmpfs -o size=1g,mode=0755 tmpfs "$1/mnt/data" &&
        mkdir -p "$1/mnt/data/temp" "$1/mnt/data/Images" && shift && exec "$@"' fuzz "$board" \
      env TERM_ROOT="$board" QT_QPA_PLATFORM=offscreen \
      ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      "$dir/fuzz/$t" -max_total_time="$secs" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 -close_fd_mask=3 \
      -artifact_prefix="$found/" $dict "$work" $seeds >"$dir/logs/$t.log" 2>&1; then
    echo "fuzz $t: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$t.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz $t: FAILED, input kept in $found/ (log $dir/logs/$t.log)"
    tail -n 40 "$dir/logs/$t.log"
    exit 1
  fi
  exit 0
fi
secs=${1:-60}
dir=build-fuzz
launcher=""
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DTERM_TESTS=OFF -DTERM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $launcher \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$dir" --target fuzz_all
mkdir -p "$dir/logs"
targets=$(cd "$dir/fuzz" && ls fuzz_*)
echo "fuzzing $(echo "$targets" | wc -w) targets for $secs s each"
echo "$targets" | xargs -P "$(nproc)" -I{} "$0" --one {} "$secs"
