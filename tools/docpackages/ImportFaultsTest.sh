#!/usr/bin/env bash
# Disk errors and kills at the system calls of the imports and of the
# windows' own writes, from outside: both package imports, a mid-term
# table's attachment import, an application's task-book import, the
# code-table window's import and the forced data update; a mid-term
# table's and an application's 保存, 注册 and the password change.
# A clean run of each is traced once to count its calls of write,
# pwrite64, fsync, fdatasync, mkdir, rename, unlink and close; then at evenly
# sampled occurrences of each (the first, the last and POINTS-2 between)
# the call fails with EIO or ENOSPC, or the process is killed there
# (strace's fault injection). After the next start the installation must
# be as before with a failure told (exit 1), or as after with success told
# (exit 0; a killed one may be either), with no stray file: so no user
# code is left registered without its registration. A package import
# whose package the disk will not open a second time names that cause.
# Usage: ImportFaultsTest.sh DOCPACKAGES PROGRAM_FOLDER SCRATCH [KINDS [POINTS]]
# KINDS, a comma-separated list of the kinds below (all by default), lets
# the kinds run as tests of their own, side by side.
set -euo pipefail
docpackages=$1 program=$2 scratch=$3
kinds=${4:-documents,applications,attachment,task-book,codes,update,save-document,save-application,register,password}
points=${5:-${IMPORT_FAULT_POINTS:-3}}
# The windows' imports and writes, at the first and the last occurrence
# only, to keep the test's time; POINTS, when given, holds for all.
window_points=${5:-${IMPORT_FAULT_POINTS:-2}}
. "$(dirname "$0")/FaultRuns.sh"
rm -rf "$scratch"
mkdir -p "$scratch"

# A sender with two mid-term tables, one with an attachment, and a user
# with two applications, each with its task book and an attachment.
installation "$program" "$scratch/from"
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
# and one mid-term table, whole enough to be saved, to take an attachment.
installation "$program" "$scratch/base"
sqlite3 "$scratch/base/voltrane.mdb" \
  "insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC,DWMC,XMKSN,XMJSN,XMJD,XMFZRWXMGZSJ)
   values(5,5,'ZQ-5','已有项','单位','2025','2026','2',12)"
head -c 30000 /dev/urandom >"$scratch/附件.bin"
# A code-table file with one row left in each table.
cp "$program/maindata.mdb" "$scratch/codes.mdb"
for table in JHLB ZGBM XZQHDM JSLY XKLY; do sqlite3 "$scratch/codes.mdb" "delete from $table where rowid > 1"; done
mkdir -p "$scratch/base/user/$user"
cp "$program/maindata.mdb" "$scratch/base/user/$user/maindata.mdb"
# An application, whole enough to be saved, to take a task book, and a
# table of an earlier version that the data update leaves behind.
sqlite3 "$scratch/base/user/$user/maindata.mdb" "insert into pass(username,passone) values('$user','x');
                                                 insert into KJJHSB(KJJHSBID) values(2026010003);
                                                 create table OLDTABLE(x)"
columns=$(sqlite3 "$scratch/base/user/$user/maindata.mdb" \
  "select group_concat(name || '=''1''') from pragma_table_info('KJJHSB') where name <> 'KJJHSBID'")
sqlite3 "$scratch/base/user/$user/maindata.mdb" "update KJJHSB set $columns;
  $(cat "$(dirname "$0")/SavableApplication.sql"); update KJJHSB set RWSWJM=''"
mkdir "$scratch/base/user/$user/2026010003"
head -c 20000 /dev/urandom >"$scratch/任务书.doc"

run_import() { # KIND INSTALLATION [TRACER...] -> exit status of the import
  local kind=$1 installation=$2
  shift 2
  case $kind in
    documents) "$@" "$docpackages" import-documents "$installation" 1 "$scratch/documents.zip" ;;
    applications) "$@" "$docpackages" import-applications "$installation" "$user" "$scratch/applications.zip" ;;
    attachment) "$@" "$docpackages" import-attachment "$installation" 1 "$scratch/附件.bin" ;;
    task-book) "$@" "$docpackages" import-task-book "$installation" "$user" "$scratch/任务书.doc" ;;
    codes) "$@" "$docpackages" import-codes "$installation" "$user" "$scratch/codes.mdb" ;;
    update) "$@" "$docpackages" update "$installation" "$user" x ;;
    save-document) "$@" "$docpackages" save-document "$installation" 1 改后的名称 ;;
    save-application) "$@" "$docpackages" save-application "$installation" "$user" 改后的项目 ;;
    register) "$@" "$docpackages" register "$installation" newcomer secret ;;
    password) "$@" "$docpackages" change-password "$installation" "$user" x y ;;
  esac
}

calls=write,pwrite64,fsync,fdatasync,mkdir,rename,unlink,close
for kind in ${kinds//,/ }; do
  trace_clean "$kind run" $calls run_import $kind
  # A package the disk will not open again once its first byte was read
  # is told by the disk's cause, as one it will not read at all.
  case $kind in documents | applications)
    rm -rf "$scratch/run"
    cp -a "$scratch/base" "$scratch/run"
    status=0
    told=$(run_import $kind "$scratch/run" limited strace -qq -o /dev/null -P "$scratch/$kind.zip" -e trace=openat \
      -e inject=openat:error=EIO:when=2 2>/dev/null) || status=$?
    [ $status = 1 ] && grep -q '^box icon=error .*\\n文件I/O错误$' <<<"$told" ||
      fail "$kind run, the package's second open failing: $told"
  esac
  for call in ${calls//,/ }; do
    count=$(grep -c "^$call(" "$scratch/trace" || true)
    [ "$count" -gt 0 ] || continue
    # Evenly sampled occurrences: 1, count and points-2 between.
    case $kind in documents | applications) p=$points ;; *) p=$window_points ;; esac
    inject "$kind run" $call "$(sampled 1 "$count" $p)" run_import $kind
  done
done
rm -rf "$scratch" # kept only when the test fails
echo "PASS ($checked injected runs)"
