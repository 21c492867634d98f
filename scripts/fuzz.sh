#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one: scripts/fuzz.sh binary_list [libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: scripts/fuzz.sh TARGET [libFuzzer options]}
shift
scripts/setup.sh clang libclang-rt-14-dev
cmake --preset fuzz
cmake --build --preset fuzz
work=build/fuzz/corpus/$target
mkdir -p "$work"
cp -n fuzz/corpus/"$target"/* "$work"/
# Findings go into the build folder, not the source tree.
mkdir -p build/fuzz/artifacts
exec build/fuzz/fuzz/fuzz_"$target" -artifact_prefix=build/fuzz/artifacts/ "$@" "$work"
