#!/usr/bin/env bash
# Disk errors and kills at the system calls of the imports, from outside:
# both package imports, a mid-term table's attachment import, an
# application's task-book import, the code-table window's import and the
# forced data update.
# A clean run of each import is traced once to count its calls of write,
# pwrite64, fsync, fdatasync, mkdir, rename, unlink and close; then at evenly
# sampled occurrences of each (the first, the last and POINTS-2 between)
# the call fails with EIO or ENOSPC, or the process is killed there
# (strace's fault injection). After the next start the installation must
# be as before the import with a failure told (exit 1), or as after it with
# success told (exit 0; a killed one may be either), with no stray file.
# Usage: ImportFaultsTest.sh DOCPACKAGES PROGRAM_FOLDER SCRATCH [POINTS]
set -euo pipefail
docpackages=$1 program=$2 scratch=$3 points=${4:-${IMPORT_FAULT_POINTS:-3}}
# The imports of the windows, at the first and the last occurrence only,
# to keep the test's time; POINTS, when given, holds for all.
window_points=${4:-${IMPORT_FAULT_POINTS:-2}}
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 0; }
strace -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 0; }
# In the sanitizer build: the leak check stops the world by ptrace, which a
# traced program cannot, and would fail every run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A sender with two mid-term tables, one with an attachment, and a user
# with two applications, each with its task book and an attachment.
cp -a "$program" "$scratch/from"
sqlite3 "$scratch/from/voltrane.mdb" \
  "insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(1,1,'ZQ-1','第一项'),(2,2,'ZQ-2','第二项')"
mkdir -p "$scratch/from/zqjcb/1"
head -c 40000 /dev/urandom >"$scratch/from/zqjcb/1/1@报告.bin"
user=tester
# The applications' package made as an export makes it: their rows in the
# transfer file, each with its task book and an attachment.
cp "$program/iodata.mdb" "$scratch/iodata.mdb"
sqlite3 "$scratch/iodata.mdb" \
  "insert into KJJHSB(KJJHSBID,XMMC,RWSWJM) values(2026010001,'甲','2026010001@科技项目设计书.doc'),
                                                  (2026010002,'乙','2026010002@科技项目设计书.doc')"
python3 - "$scratch" <<'PY'
import os, sys, zipfile
scratch = sys.argv[1]
with zipfile.ZipFile(os.path.join(scratch, 'applications.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
    for id in ('2026010001', '2026010002'):
        z.writestr(id + '@科技项目设计书.doc', os.urandom(20000))
        z.writestr(id + '@图纸.bin', os.urandom(30000))
    z.write(os.path.join(scratch, 'iodata.mdb'), 'iodata.mdb')
PY
"$docpackages" export-documents "$scratch/from" 1 "$scratch/documents.zip" >/dev/null
# The receiver: a fresh installation with the same user and no applications,
# and one mid-term table to take an attachment.
cp -a "$program" "$scratch/base"
sqlite3 "$scratch/base/voltrane.mdb" \
  "insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(5,5,'ZQ-5','已有项')"
head -c 30000 /dev/urandom >"$scratch/附件.bin"
# A code-table file with one row left in each table.
cp "$program/maindata.mdb" "$scratch/codes.mdb"
for table in JHLB ZGBM XZQHDM JSLY XKLY; do sqlite3 "$scratch/codes.mdb" "delete from $table where rowid > 1"; done
mkdir -p "$scratch/base/user/$user"
cp "$program/maindata.mdb" "$scratch/base/user/$user/maindata.mdb"
# An application to take a task book, and a table of an earlier version
# that the data update leaves behind.
sqlite3 "$scratch/base/user/$user/maindata.mdb" "insert into pass(username,passone) values('$user','x');
                                                 insert into KJJHSB(KJJHSBID,XMMC) values(2026010003,'丙');
                                                 create table OLDTABLE(x)"
mkdir "$scratch/base/user/$user/2026010003"
head -c 20000 /dev/urandom >"$scratch/任务书.doc"

# Every folder, every file with its bytes, and every database by its rows.
snapshot() {
  (cd "$1" && find . -type d | sort
   find . -type f ! -name '*.mdb' -print0 | sort -z | xargs -0r sha1sum
   find . -name '*.mdb' -print | sort | while read -r db; do echo "== $db"; sqlite3 "$db" .dump; done)
}
run_import() { # INSTALLATION KIND [TRACER...] -> exit status of the import
  local installation=$1 kind=$2
  shift 2
  case $kind in
    documents) "$@" "$docpackages" import-documents "$installation" 1 "$scratch/documents.zip" ;;
    applications) "$@" "$docpackages" import-applications "$installation" "$user" "$scratch/applications.zip" ;;
    attachment) "$@" "$docpackages" import-attachment "$installation" 1 "$scratch/附件.bin" ;;
    task-book) "$@" "$docpackages" import-task-book "$installation" "$user" "$scratch/任务书.doc" ;;
    codes) "$@" "$docpackages" import-codes "$installation" "$user" "$scratch/codes.mdb" ;;
    update) "$@" "$docpackages" update "$installation" "$user" x ;;
  esac
}
start() { "$docpackages" start "$1" >/dev/null 2>&1 || fail "the start after $2 failed"; }

calls=write,pwrite64,fsync,fdatasync,mkdir,rename,unlink,close
checked=0
for kind in documents applications attachment task-book codes update; do
  rm -rf "$scratch/run"
  cp -a "$scratch/base" "$scratch/run"
  snapshot "$scratch/run" >"$scratch/before"
  run_import "$scratch/run" $kind >/dev/null 2>&1 || fail "the clean $kind import failed"
  cp -a "$scratch/base" "$scratch/run2"
  # The main thread runs the import; injection counts its calls alone.
  run_import "$scratch/run2" $kind strace -qq -o "$scratch/trace" -e trace=$calls >/dev/null 2>&1 ||
    fail "the traced $kind import failed"
  rm -rf "$scratch/run2"
  start "$scratch/run" "the clean $kind import"
  snapshot "$scratch/run" >"$scratch/after"
  cmp -s "$scratch/before" "$scratch/after" && fail "the clean $kind import changed nothing"
  for call in ${calls//,/ }; do
    count=$(grep -c "^$call(" "$scratch/trace" || true)
    [ "$count" -gt 0 ] || continue
    # Evenly sampled occurrences: 1, count and points-2 between.
    case $kind in documents | applications) p=$points ;; *) p=$window_points ;; esac
    samples=$(awk -v c="$count" -v p="$p" 'BEGIN { if (p < 2) p = 2; for (i = 0; i < p; i++) print int(1 + (c - 1) * i / (p - 1) + 0.5) }' | sort -nu)
    for when in $samples; do
      for fault in error=EIO error=ENOSPC signal=KILL; do
        what="$kind import, $call #$when of $count, $fault"
        rm -rf "$scratch/run"
        cp -a "$scratch/base" "$scratch/run"
        status=0
        # In a subshell of its own, so the shell says nothing of the kill.
        (run_import "$scratch/run" $kind strace -qq -o /dev/null -e trace=$call -e inject=$call:$fault:when=$when) \
          >"$scratch/out" 2>&1 || status=$?
        # In the sanitizer build the runtime probes memory by writes of its
        # own; a fault injected there stops the runtime before the program.
        grep -q "SanitizerTool: CHECK failed" "$scratch/out" && continue
        start "$scratch/run" "$what"
        snapshot "$scratch/run" >"$scratch/now"
        if cmp -s "$scratch/now" "$scratch/before"; then
          [ $status != 0 ] || fail "$what: nothing imported, yet success was told"
        elif cmp -s "$scratch/now" "$scratch/after"; then
          [ $status = 0 ] || [ $fault = signal=KILL ] || fail "$what: imported, yet failure was told"
        else
          { diff "$scratch/before" "$scratch/now" || true; } | head -20 >&2
          fail "$what: the installation is neither as before nor as after"
        fi
        checked=$((checked + 1))
      done
    done
  done
done
echo "PASS ($checked injected runs)"
