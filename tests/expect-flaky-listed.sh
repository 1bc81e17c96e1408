#!/bin/bash
# Runs ctest on a small project whose tests fail once, always or never, the way the suites run
# it, and expects scripts/flaky-tests.sh to name exactly the test that passed on its repeat.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(flaky NONE)
enable_testing()
add_test(NAME Fails.once COMMAND sh -c "[ -e '$work/ran' ] || { : >'$work/ran'; exit 1; }")
add_test(NAME Fails.always COMMAND false)
add_test(NAME Passes.always COMMAND true)
add_test(NAME Times.out.once COMMAND sh -c "[ -e '$work/slow' ] || { : >'$work/slow'; sleep 5; }")
set_tests_properties(Times.out.once PROPERTIES TIMEOUT 1)
CMAKE
cmake -S "$work" -B "$work/b" >/dev/null
listed="$(cd "$work/b" && { ctest -j2 --repeat until-pass:2 2>&1 || true; } | "$HERE/../scripts/flaky-tests.sh")"
expected="$(printf 'Fails.once\nTimes.out.once')"
if [ "$listed" != "$expected" ]; then
  printf 'listed as flaky:\n%s\nexpected:\n%s\n' "$listed" "$expected" >&2
  exit 1
fi
