#!/usr/bin/env bash
# Sets up, builds the release build and starts the editor, with the channel
# list given in the source pane; without one, with the sample list there.
set -euo pipefail
# A list named relative to where the script was started stays that list.
if [ $# -gt 0 ] && [ -e "$1" ]; then
    set -- "$(realpath -- "$1")" "${@:2}"
fi
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release
if [ $# -eq 0 ]; then
    set -- resources/sample/channels.dat
fi
exec build/release/src/app/quillane "$@"
