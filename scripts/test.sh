#!/usr/bin/env bash
# Sets up, checks the house style, builds the test build (AddressSanitizer +
# UndefinedBehaviorSanitizer, warnings as errors), runs clang-tidy and every
# test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang-format clang-tidy
scripts/format.sh --check
cmake --preset test
cmake --build --preset test
scripts/tidy.sh build/test
ctest --preset test
