#!/usr/bin/env bash
# Builds the whole project and prints where the build's program folder lies,
# or lays out (or brings up to date) the program folder given as the only
# argument, as the start command does its own: the program, help, pictures
# and templates replaced, the user's data kept.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
program="$(pwd)/build/program"
if [ $# -ge 1 ]; then
  bash tools/lay-out-program-folder.sh "$program" "$1"
  echo "Program folder laid out in $(cd "$1" && pwd)"
else
  echo "Program folder: $program"
fi
