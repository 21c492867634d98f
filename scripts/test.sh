#!/usr/bin/env bash
# Sets up, checks the house style, builds the test build (AddressSanitizer +
# UndefinedBehaviorSanitizer, warnings as errors), runs clang-tidy and every
# test.
set -euo pipefail
cd "$(dirname "$0")/.."

# The package test builds the Debian package (dpkg-dev, file) and checks it;
# without lintian it skips only linting it.
scripts/setup.sh clang-format clang-tidy dpkg-dev file desktop-file-utils appstream
scripts/setup.sh lintian || echo "test: lintian could not be installed; the package will not be linted" >&2
scripts/format.sh --check
cmake --preset test
cmake --build --preset test
scripts/tidy.sh build/test
ctest --preset test
