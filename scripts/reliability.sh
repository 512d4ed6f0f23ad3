#!/bin/sh
# scripts/reliability.sh: the reliability run (several minutes): every program
# killed 20 times under the launcher while cards are tapped.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh --sanitize
exec sim/sandbox --net build-asan/tests/reliability_test --gtest_also_run_disabled_tests \
  --gtest_filter='Reliability.*'
