#!/usr/bin/env bash
# Sets up, builds the release build and starts the editor, with the channel
# list given, if any, in the source pane.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release
exec build/release/src/app/quillane "$@"
