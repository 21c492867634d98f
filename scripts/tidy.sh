#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# src/ and fails on any finding. It takes the compile commands of a configured
# build folder, by default build/test: scripts/tidy.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json; configure that build first (cmake --preset test)" >&2
    exit 2
fi
scripts/setup.sh clang-tidy
# Only the project's own files: the build folder's generated ones lie elsewhere.
exec run-clang-tidy -quiet -p "$build" "^$(pwd -P)/src/"
