#!/usr/bin/env bash
# docpackages as users meet it: a document of each kind with a row in every
# sub-table, and a project application, every text column at its full size
# in characters (Chinese ones, ones outside the BMP, a line break), or at
# the GBK bytes its window's rule allows, with
# files beside the attachments (the word processor's lock file, a file put
# there by hand, a sub-folder holding a name the folder has), exported from
# one program folder and imported into another. Every row arrives as it was
# sent, and every file the import takes.
# Usage: FullSizePackagesTest.sh DOCPACKAGES PROGRAM_FOLDER SCRATCH
set -euo pipefail
docpackages=$1 program=$2 scratch=$3
. "$(dirname "$0")/Installation.sh"
rm -rf "$scratch"
mkdir -p "$scratch"
export CORVANTA_HOME="$scratch/home" QT_QPA_PLATFORM=offscreen
for side in from to; do
  installation "$program" "$scratch/$side"
  mkdir -p "$scratch/$side/user/u001"
  cp "$scratch/$side/maindata.mdb" "$scratch/$side/user/u001/maindata.mdb"
  sqlite3 "$scratch/$side/user/u001/maindata.mdb" "insert into pass(username,passone) values('u001','x')"
done
sqlite3 "$scratch/to/voltrane.mdb" "insert into SYS_MaxID(TableName,CurrentMaxID)
  values('KORIM_NWZQJCB',7),('KORIM_YSSQNB',7),('KORIM_YSZSBNB',7)"

# Each kind's folder and tables (table:key), the document table first.
folders=(zqjcb yssq yszs)
tables=("KORIM_NWZQJCB:ZQJCBID"
        "KORIM_YSSQNB:NXMLXID KORIM_SQJJZBNB:JJZBID KORIM_SQJSHZBNB:JSHZBID KORIM_SQJSZBNB:JSZBID KORIM_SQZYCJDWNB:DWID"
        "KORIM_YSZSBNB:NXMLXID KORIM_YSJJZBNB:JJZBID KORIM_YSJSHZBNB:JSHZBID KORIM_YSJSZBNB:JSZBID
         KORIM_YSWYHRYBNB:RYID KORIM_YSXMRYBNB:RYID")
app=2026120001

python3 - "$scratch/from" $app ${tables[*]} <<'PY'
import os, re, sqlite3, sys
program, app, tables = sys.argv[1], sys.argv[2], sys.argv[3:]
cycle = ['主', '𠮷', '管', '😀']

# Columns whose window's rule counts GBK bytes, and those bytes; each of
# the project application's edits holds its column's size in bytes.
byte_rules = {('KORIM_NWZQJCB', 'WTJJJFA'): 600, ('KORIM_NWZQJCB', 'ZGBMYJ'): 200,
              ('KORIM_YSZSBNB', 'CJDW'): 200, ('KORIM_YSZSBNB', 'ZZYSBM'): 200}

def gbk_bytes(ch):
    # A character GBK lacks is one byte to the editors, a line break two.
    return 2 if ch == '\r\n' else len(ch.encode('gbk', errors='replace'))

def text(size, limit=None):
    # A line break counts as one character, as the memo editors count it.
    body = [cycle[i % len(cycle)] for i in range(size)]
    body = body[:1] + ['\r\n'] + body[1:size - 1] if size >= 3 else body
    if limit is not None:
        used = 0
        for end, ch in enumerate(body):
            used += gbk_bytes(ch)
            if used > limit:
                body = body[:end]
                break
    return ''.join(body)

def value(table, column, declared):
    declared = declared.upper()
    if 'CHAR' in declared:
        size = int(re.search(r'\((\d+)', declared).group(1))
        return text(size, size if table == 'KJJHSB' else byte_rules.get((table, column)))
    # A memo at the most its editor holds and every import takes.
    if 'MEMO' in declared: return text(65535, byte_rules.get((table, column)))
    if 'DATE' in declared: return '2026-01-02'
    if 'DECIMAL' in declared: return 1.5
    return 0

def fill(db, table, fixed):
    columns = [(c[1], c[2]) for c in db.execute(f'pragma table_info({table})')]
    row = {name: fixed.get(name, value(table, name, declared)) for name, declared in columns}
    db.execute(f'insert into {table} ({",".join(row)}) values ({",".join("?" * len(row))})', list(row.values()))

db = sqlite3.connect(os.path.join(program, 'voltrane.mdb'))
for table, key in (t.split(':') for t in tables):
    fill(db, table, {key: 1, 'NXMLXID': 1})
db.commit()
# Codes, years and the task book's name as the window stores them; every
# other column full, as the completeness check wants them.
db = sqlite3.connect(os.path.join(program, 'user/u001/maindata.mdb'))
fill(db, 'KJJHSB', {'KJJHSBID': int(app), 'SBNF': '2026', 'JHLBDM': '01', 'ZNDM': '', 'ZGBMDM': '1',
                    'JSLYDM': 'A01', 'XKLYDM': '', 'KSSJN': '2026', 'KSSJY': '1', 'JSSJN': '2027', 'JSSJY': '12',
                    'XMFZRCSN1': '1970', 'XMFZRCSN2': '1971', 'RWSWJM': app + '@科技项目设计书.doc'})
db.commit()
PY

# Beside the attachment of KEY in FOLDER: the word processor's lock file, a
# file put there by hand, and a sub-folder with a name the folder has.
put_files() {
  local folder=$1 key=$2 attachment=$3
  mkdir -p "$folder/旧版"
  echo sent >"$folder/$key@$attachment"
  echo lock >"$folder/.~lock.$key@$attachment#"
  echo 'by hand' >"$folder/说明.txt"
  echo older >"$folder/旧版/$key@$attachment"
  echo drawing >"$folder/旧版/$key@图纸.dwg"
}
# The files the import of those places for KEY: name=contents, sorted.
taken() {
  local key=$1 attachment=$2
  printf '%s\n' "$key@$attachment=sent" "$key@${attachment%.*}~2.${attachment##*.}=older" "$key@图纸.dwg=drawing" |
    LC_ALL=C sort
}
files_below() {
  python3 - "$1" <<'PY'
import os, sys
for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        print(name + '=' + open(os.path.join(folder, name)).read().strip())
PY
}
# Every row of TABLE in the database file, in file order, without the
# columns named after it (renumbered keys).
rows() {
  python3 - "$@" <<'PY'
import sqlite3, sys
file, table, keys = sys.argv[1], sys.argv[2], sys.argv[3:]
cursor = sqlite3.connect(file).execute(f'select * from {table} order by rowid')
names = [d[0] for d in cursor.description]
for row in cursor:
    print(repr([(n, v) for n, v in zip(names, row) if n not in keys]))
PY
}
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_ok() {
  local out status=0
  out=$("$docpackages" "$@" 2>&1) || status=$?
  echo "$out"
  [ "$status" = 0 ] && [ "$(tail -n1 <<<"$out")" = result=ok ] || fail "$* did not succeed"
}

for kind in 1 2 3; do
  folder=${folders[kind - 1]}
  put_files "$scratch/from/$folder/1" 1 报告.doc
  expect_ok export-documents "$scratch/from" $kind "$scratch/kind$kind.zip"
  expect_ok import-documents "$scratch/to" $kind "$scratch/kind$kind.zip"
  for table_key in ${tables[kind - 1]}; do
    table=${table_key%:*} key=${table_key#*:}
    sent=$(rows "$scratch/from/voltrane.mdb" "$table" "$key" NXMLXID)
    [ -n "$sent" ] || fail "$table sent no row"
    [ "$(rows "$scratch/to/voltrane.mdb" "$table" "$key" NXMLXID)" = "$sent" ] || fail "$table arrived changed"
  done
  [ "$(files_below "$scratch/to/$folder/7" | LC_ALL=C sort)" = "$(taken 7 报告.doc)" ] ||
    fail "the files of kind $kind: $(files_below "$scratch/to/$folder/7")"
done

put_files "$scratch/from/user/u001/$app" $app 科技项目设计书.doc
expect_ok export-applications "$scratch/from" u001 "$scratch/applications.zip"
expect_ok import-applications "$scratch/to" u001 "$scratch/applications.zip"
[ "$(rows "$scratch/to/user/u001/maindata.mdb" KJJHSB)" = "$(rows "$scratch/from/user/u001/maindata.mdb" KJJHSB)" ] ||
  fail "the application arrived changed"
[ "$(files_below "$scratch/to/user/u001/$app" | LC_ALL=C sort)" = "$(taken $app 科技项目设计书.doc)" ] ||
  fail "the application's files: $(files_below "$scratch/to/user/u001/$app")"
rm -rf "$scratch" # kept only when the test fails
echo PASS
