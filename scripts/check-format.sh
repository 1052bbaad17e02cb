#!/bin/sh
# Fails when a C++ source of the tree differs from what clang-format makes of it with the
# tree's .clang-format; lists the files. Run with --fix to format them in place.
set -e
cd "$(dirname "$0")/.."
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h')
if [ "$1" = "--fix" ]; then
    # shellcheck disable=SC2086
    clang-format -i $files
    exit 0
fi
bad=""
for f in $files; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad="$bad\n  $f"
    fi
done
if [ -n "$bad" ]; then
    printf "Not formatted with .clang-format (./scripts/check-format.sh --fix):%b\n" "$bad"
    exit 1
fi
