#!/usr/bin/env bash
# Builds the whole project and prints where the build's program folder lies,
# or lays out (or brings up to date) the program folder given as the only
# argument, as the start command does its own: the program, help, pictures
# and templates replaced, the user's data kept.
set -euo pipefail
# A relative folder is the caller's, not the checkout's.
folder=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
program="$(pwd)/build/program"
if [ -n "$folder" ]; then
  bash tools/lay-out-program-folder.sh "$program" "$folder"
  echo "Program folder laid out in $folder"
else
  echo "Program folder: $program"
fi
