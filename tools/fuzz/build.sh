#!/usr/bin/env bash
# Builds fuzz targets with clang (libFuzzer, ASan, UBSan; the whole tree
# instrumented) in build-fuzz/, the ones named or else every one:
#   tools/fuzz/build.sh [NAME...]
# CI builds them all, so that a change that breaks one does not land. With
# ccache installed (tools/deps.sh), compiled objects are kept between runs
# and between checkouts on one machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
options=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_FUZZ=ON "${options[@]}" \
  >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_targets)
cmake --build build-fuzz --target "${targets[@]}" -j"${CORVANTA_JOBS:-$(nproc)}"
