#!/usr/bin/env bash
# Builds the program and starts it from the user's program folder,
# ${XDG_DATA_HOME:-$HOME/.local/share}/corvanta, which it lays out from the
# build's on the first start and brings up to date on every later one. The
# user's data lives there, never in the build tree, which a rebuild or a
# fresh clone replaces. Only the program and what lies beside it are built;
# tests, benchmarks and demos are left to tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target corvanta
# A relative XDG_DATA_HOME is no data folder; without a usable HOME the
# account's own home stands in.
data_home=${XDG_DATA_HOME:-}
if [[ $data_home != /* ]]; then
  home=${HOME:-}
  if [[ $home != /* ]]; then home=$(getent passwd "$(id -u)" | cut -d: -f6); fi
  if [[ $home != /* ]]; then
    echo "run.sh: no home folder to keep the program folder in; set XDG_DATA_HOME to an absolute path" >&2
    exit 1
  fi
  data_home=$home/.local/share
fi
folder=$data_home/corvanta
bash tools/lay-out-program-folder.sh "$PWD/build/program" "$folder"
exec "$folder/corvanta"
