#!/usr/bin/env bash
# Formats every C++ file of the project in the house style (.clang-format);
# with --check it changes nothing and fails when a file is not in that style.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    exec clang-format --dry-run -Werror "${files[@]}"
fi
exec clang-format -i "${files[@]}"
