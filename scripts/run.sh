#!/usr/bin/env bash
# Sets up, builds the release build and starts the editor, with the channel
# list given in the source pane; without one, with the sample list there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release
if [ $# -eq 0 ]; then
    set -- resources/sample/channels.dat
fi
exec build/release/src/app/quillane "$@"
