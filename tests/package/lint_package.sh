#!/usr/bin/env bash
# Runs lintian on the package check_package.sh made in WORK_DIR/deb and fails
# on any error; warnings are shown. Without lintian it says so and ends with
# status 77, which CTest counts as skipped.
#   lint_package.sh WORK_DIR
set -euo pipefail

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: the package is not linted (scripts/setup.sh lintian installs it)"
    exit 77
fi
debs=("$1"/deb/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no package in $1/deb" >&2; exit 1; }
exec lintian --fail-on error --display-level '>=warning' "${debs[0]}"
