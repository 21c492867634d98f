#!/usr/bin/env bash
# Sets up, builds the release build and shows the channel list given, if any.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release

if (($# > 0)); then
    exec build/release/src/cli/quillane-cli list "$1"
fi
echo "Built. Show a channel list with: build/release/src/cli/quillane-cli list FILE"
