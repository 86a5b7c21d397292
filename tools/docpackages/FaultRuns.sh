# What the fault tests share, sourced by them: an operation of the program
# run on a copy of $scratch/base, traced once, then again and again with a
# disk error (EIO, ENOSPC) or a kill injected at sampled occurrences of its
# system calls (strace's fault injection). After the program's next start
# the copy must be as before the operation with a failure told (exit 1), or
# as after it with success told (exit 0; a killed one may be either); one
# told as undecided (exit 3: it cannot be confirmed) may be either.
# The caller sets docpackages and scratch; an operation is a command whose
# words, followed by the installation and then a tracer's words, run it.
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 0; }
strace -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 0; }
# In the sanitizer build: the leak check stops the world by ptrace, which a
# traced program cannot, and would fail every run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/Installation.sh"
checked=0
# A program that never ends is a fault of its own: each run is bounded, so a
# hang is told by the run's name, not by the whole test's time-out.
run_limit=${FAULT_RUN_LIMIT:-120}
limited() { timeout -k 10 "$run_limit" "$@"; }
# bounded WHAT SECONDS: fails when a run took its whole limit.
bounded() { [ "$2" -lt "$run_limit" ] || fail "$1: the program did not end within $run_limit s"; }

# Every folder, every file with its bytes, and every database by its rows.
snapshot() {
  (cd "$1" && find . -type d | sort
   find . -type f ! -name '*.mdb' -print0 | sort -z | xargs -0r sha1sum
   find . -name '*.mdb' -print | sort | while read -r db; do echo "== $db"; sqlite3 "$db" .dump; done)
}
start() {
  local began=$SECONDS
  limited "$docpackages" start "$1" >/dev/null 2>&1 || { bounded "the start after $2" $((SECONDS - began)); fail "the start after $2 failed"; }
}

# trace_clean WHAT CALLS OPERATION...: the operation once as it is (leaving
# $scratch/before and $scratch/after) and once traced for CALLS (leaving
# $scratch/trace).
trace_clean() {
  local what=$1 calls=$2
  shift 2
  rm -rf "$scratch/run"
  cp -a "$scratch/base" "$scratch/run"
  snapshot "$scratch/run" >"$scratch/before"
  "$@" "$scratch/run" limited >/dev/null 2>&1 || fail "the clean $what failed"
  cp -a "$scratch/base" "$scratch/run2"
  # The main thread runs the operation; injection counts its calls alone.
  # (The document import's new empty folders are made beside it on a thread
  # of their own: the staging's tests fail and kill that thread's work.)
  "$@" "$scratch/run2" limited strace -qq -o "$scratch/trace" -e trace="$calls" >/dev/null 2>&1 ||
    fail "the traced $what failed"
  rm -rf "$scratch/run2"
  start "$scratch/run" "the clean $what"
  snapshot "$scratch/run" >"$scratch/after"
  if cmp -s "$scratch/before" "$scratch/after"; then fail "the clean $what changed nothing"; fi
}

# sampled FIRST LAST POINTS: POINTS occurrences evenly spread from FIRST to
# LAST, both included.
sampled() {
  awk -v a="$1" -v c="$2" -v p="$3" \
    'BEGIN { if (p < 2) p = 2; for (i = 0; i < p; i++) print int(a + (c - a) * i / (p - 1) + 0.5) }' | sort -nu
}

# inject WHAT CALL OCCURRENCES OPERATION...: each fault at each occurrence of
# CALL, on a fresh copy, judged against $scratch/before and $scratch/after.
inject() {
  local what=$1 call=$2 occurrences=$3 when fault run status began
  shift 3
  for when in $occurrences; do
    for fault in error=EIO error=ENOSPC signal=KILL; do
      run="$what, $call #$when, $fault"
      rm -rf "$scratch/run"
      cp -a "$scratch/base" "$scratch/run"
      status=0 began=$SECONDS
      # In a subshell of its own, so the shell says nothing of the kill.
      ("$@" "$scratch/run" limited strace -qq -o /dev/null -e trace="$call" -e inject="$call:$fault:when=$when") \
        >"$scratch/out" 2>&1 || status=$?
      bounded "$run" $((SECONDS - began))
      # In the sanitizer build the runtime probes memory by writes of its
      # own; a fault injected there stops the runtime before the program.
      grep -q "SanitizerTool: CHECK failed" "$scratch/out" && continue
      start "$scratch/run" "$run"
      snapshot "$scratch/run" >"$scratch/now"
      if cmp -s "$scratch/now" "$scratch/before"; then
        [ $status != 0 ] || fail "$run: nothing changed, yet success was told"
      elif cmp -s "$scratch/now" "$scratch/after"; then
        [ $status = 0 ] || [ $status = 3 ] || [ $fault = signal=KILL ] || fail "$run: done, yet failure was told"
      else
        { diff "$scratch/before" "$scratch/now" || true; } | head -20 >&2
        fail "$run: the installation is neither as before nor as after"
      fi
      checked=$((checked + 1))
    done
  done
}
