#!/bin/bash
# Everything a fresh Debian 12 machine needs to run all tests: set-up, build, ctest under Wine.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/ci-test.sh" "$@"
