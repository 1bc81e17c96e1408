#!/bin/bash
# Reads ctest's output (run with --repeat until-pass) on stdin and prints, one per line, the
# tests that failed at least once and then passed.
awk '
  /Test +#[0-9]+: / {
    name = $0
    sub(/^.*Test +#[0-9]+: /, "", name)
    sub(/ [. ]*(Passed|\*\*\*).*$/, "", name)
    if ($0 ~ /\*\*\*/) failed[name] = 1
    else if ($0 ~ / Passed /) passed[name] = 1
  }
  END { for (n in failed) if (n in passed) print n }
' | sort
