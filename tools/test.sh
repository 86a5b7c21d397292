#!/usr/bin/env bash
# Builds everything and runs the test suite:
#   tools/test.sh              in build/
#   tools/test.sh --sanitize   the same suite in build-sanitize/, built with
#                              AddressSanitizer (leak detection on) and
#                              UndefinedBehaviorSanitizer; any finding fails
#                              its test. Suppressions: tools/sanitize/. Only
#                              what the tests run is built (test_programs).
# CORVANTA_JOBS sets the parallel jobs of the build and the tests (default:
# every core). With ccache installed (tools/deps.sh), compiled objects are
# kept between runs and between checkouts on one machine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${CORVANTA_JOBS:-$(nproc)}
build=build
target=all
options=()
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-sanitize
    target=test_programs
    options=(-DCORVANTA_SANITIZE=ON)
    # Set before the build too: test discovery runs the test programs.
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:check_initialization_order=1"
    export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ;;
  *) echo "usage: tools/test.sh [--sanitize]" >&2; exit 2 ;;
esac
if command -v ccache >/dev/null; then
  # Paths below the checkout are hashed relative to it, so a fresh clone in
  # another folder still finds its objects.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Each phase says how long it took, so a slowdown shows where it is.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: $name ($build) took $((SECONDS - start)) s"
}
configure_and_build() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$build" -j"$jobs" --target "$target"
}
phase build configure_and_build
cd "$build"
phase tests ctest --output-on-failure -j"$jobs" --timeout 600
