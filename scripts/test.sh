#!/usr/bin/env bash
# Sets up, checks the house style, builds the test build (AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang-format
scripts/format.sh --check
cmake --preset test
cmake --build --preset test
ctest --preset test
