#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted with its .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc')
[ ${#files[@]} -eq 0 ] || clang-format --dry-run --Werror "${files[@]}"
