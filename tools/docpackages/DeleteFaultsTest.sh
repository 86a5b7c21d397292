#!/usr/bin/env bash
# Disk errors and kills at the system calls of 删除, from outside: every
# acceptance application of an installation, with their sub-table rows and
# folders, and every project application of a user, with their task books
# and attachments, deleted through their windows' tool bars; and the first
# application's task book deleted through 删除任务书.
# The calls of each kind (write, pwrite64, fsync, fdatasync, rename,
# renameat, unlink, unlinkat, rmdir, mkdir, close) that the delete makes
# after its question was answered are sampled (the first, the last and
# POINTS-2 between; POINTS is 3, and 6 for 删除任务书's few, unless given) and
# faults injected there as FaultRuns.sh says: after the next start no folder
# is left without its row, no row without its folder, no task book without
# its name nor a name without its task book, nothing in the work folders,
# and the truth was told. 删除任务书 meets the database folder's syncs
# failing from its commit on too: told that it cannot be said whether the
# task book was deleted, and finished by the start.
# Usage: DeleteFaultsTest.sh DOCPACKAGES PROGRAM_FOLDER SCRATCH [KINDS [POINTS]]
# KINDS: documents, applications, task-book, comma-separated (all three by
# default).
set -euo pipefail
docpackages=$1 program=$2 scratch=$3 kinds=${4:-documents,applications,task-book} points=${5:-${DELETE_FAULT_POINTS:-}}
. "$(dirname "$0")/FaultRuns.sh"
rm -rf "$scratch"
mkdir -p "$scratch"

# Three acceptance applications: one whose folder holds files and a
# sub-folder, one with an empty folder, one without; sub-table rows for
# two. A mid-term table beside them stays. A user with three applications
# laid out alike, the first with its task book.
user=tester
installation "$program" "$scratch/base"
sqlite3 "$scratch/base/voltrane.mdb" \
  "insert into KORIM_YSSQNB(NXMLXID,XMBH,XMMC) values(1,'YS-1','甲'),(2,'YS-2','乙'),(3,'YS-3','丙');
   insert into KORIM_SQJJZBNB(JJZBID,NXMLXID,ZBMC) values(1,1,'产值'),(2,2,'利税');
   insert into KORIM_SQZYCJDWNB(NXMLXID,DWMC) values(1,'参加单位');
   insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(9,9,'ZQ-9','留下')"
mkdir -p "$scratch/base/yssq/1/资料" "$scratch/base/yssq/2" "$scratch/base/zqjcb/9"
head -c 30000 /dev/urandom >"$scratch/base/yssq/1/1@报告.bin"
head -c 20000 /dev/urandom >"$scratch/base/yssq/1/资料/1@图纸.bin"
head -c 10000 /dev/urandom >"$scratch/base/zqjcb/9/9@留下.bin"
mkdir -p "$scratch/base/user/$user"
cp "$program/maindata.mdb" "$scratch/base/user/$user/maindata.mdb"
sqlite3 "$scratch/base/user/$user/maindata.mdb" \
  "insert into pass(username,passone) values('$user','x');
   insert into KJJHSB(KJJHSBID,XMMC,JHLBDM,RWSWJM) values(2026010001,'甲',(select min(JHLBDM) from JHLB),
                                                         '2026010001@科技项目设计书.doc'),
                                                        (2026010002,'乙',(select min(JHLBDM) from JHLB),''),
                                                        (2026010003,'丙',(select min(JHLBDM) from JHLB),'')"
mkdir -p "$scratch/base/user/$user/2026010001" "$scratch/base/user/$user/2026010002"
head -c 20000 /dev/urandom >"$scratch/base/user/$user/2026010001/2026010001@科技项目设计书.doc"
head -c 30000 /dev/urandom >"$scratch/base/user/$user/2026010001/2026010001@图纸.bin"

run_delete() { # KIND INSTALLATION [TRACER...] -> exit status of the delete
  local kind=$1 installation=$2
  shift 2
  case $kind in
    documents) "$@" "$docpackages" delete-documents "$installation" 2 ;;
    applications) "$@" "$docpackages" delete-applications "$installation" "$user" ;;
    task-book) "$@" "$docpackages" delete-task-book "$installation" "$user" ;;
  esac
}

# Every fsync and fdatasync from the commit's removal of the database's
# journal on fails, so no retry can put that removal on the disk.
undecided_task_book_delete() {
  local run="task-book delete, the database folder's syncs failing from the commit on" committed status=0
  committed=$(grep -n '^unlink(".*/maindata\.mdb-journal") = 0' "$scratch/trace" | tail -1 | cut -d: -f1)
  [ -n "$committed" ] || fail "the traced task-book delete removed no journal"
  local fdatasyncs fsyncs
  fdatasyncs=$(head -n "$committed" "$scratch/trace" | grep -c '^fdatasync(' || true)
  fsyncs=$(head -n "$committed" "$scratch/trace" | grep -c '^fsync(' || true)
  rm -rf "$scratch/run"
  cp -a "$scratch/base" "$scratch/run"
  local began=$SECONDS
  (run_delete task-book "$scratch/run" limited strace -qq -o /dev/null -e trace=fsync,fdatasync \
    -e inject=fdatasync:error=EIO:when=$((fdatasyncs + 1))+ -e inject=fsync:error=EIO:when=$((fsyncs + 1))+) \
    >"$scratch/out" 2>&1 || status=$?
  bounded "$run" $((SECONDS - began))
  grep -q 'text=无法确认任务书是否已删除，请重新启动程序后查看$' "$scratch/out" && [ $status = 3 ] ||
    fail "$run: not told as undecided: $(grep '^box' "$scratch/out" | tail -1)"
  start "$scratch/run" "$run"
  snapshot "$scratch/run" >"$scratch/now"
  cmp -s "$scratch/now" "$scratch/after" || fail "$run: the start did not finish the delete"
  checked=$((checked + 1))
}

calls=write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,rmdir,mkdir,close
for kind in ${kinds//,/ }; do
  trace_clean "$kind delete" $calls run_delete $kind
  # 删除任务书 makes few calls of each kind: eight of each meet all its syncs and moves.
  kind_points=3
  [ $kind != task-book ] || kind_points=6
  case $kind in
    documents) left=$(sqlite3 "$scratch/run/voltrane.mdb" "select count(*) from KORIM_YSSQNB") ;;
    applications) left=$(sqlite3 "$scratch/run/user/$user/maindata.mdb" "select count(*) from KJJHSB") ;;
    task-book)
      left=$(sqlite3 "$scratch/run/user/$user/maindata.mdb" "select count(*) from KJJHSB where RWSWJM<>''")
      [ ! -e "$scratch/run/user/$user/2026010001/2026010001@科技项目设计书.doc" ] ||
        fail "the clean task-book delete left the file" ;;
  esac
  [ "$left" = 0 ] || fail "the clean $kind delete left $left of the rows"
  # The delete's own calls: those after its question was answered (printed).
  grep -q '^write(1, "box' "$scratch/trace" || fail "the traced $kind delete asked nothing"
  for call in ${calls//,/ }; do
    first=$(awk -v c="$call(" '/^write\(1, "box/ { asked = 1 } index($0, c) == 1 { n++; if (asked && !f) f = n } END { print f + 0 }' "$scratch/trace")
    [ "$first" -gt 0 ] || continue
    last=$(grep -c "^$call(" "$scratch/trace")
    occurrences=$(sampled "$first" "$last" "${points:-$kind_points}")
    inject "$kind delete" $call "$occurrences" run_delete $kind
  done
  if [ $kind = task-book ]; then undecided_task_book_delete; fi
done
rm -rf "$scratch" # kept only when the test fails
echo "PASS ($checked injected runs)"
