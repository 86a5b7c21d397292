#!/usr/bin/env bash
# Packages at one office's whole scale: 20,000 acceptance certificates with
# six staff rows each export from one program folder and import into
# another, every certificate with its own six rows. A package of more rows
# in one table than any import takes (written straight into its transfer
# file) is refused quickly with nothing changed, and an export that would
# write one says so by the table's title before it copies a row.
# Usage: OfficeScaleTest.sh DOCPACKAGES PROGRAM_FOLDER SCRATCH
set -euo pipefail
docpackages=$1 program=$2 scratch=$3
. "$(dirname "$0")/Installation.sh"
rm -rf "$scratch"
mkdir -p "$scratch"
export CORVANTA_HOME="$scratch/home" QT_QPA_PLATFORM=offscreen
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs docpackages; WANT is ok or failed, TEXT what its last box must hold.
expect() {
  local want=$1 text=$2 out status=0
  shift 2
  out=$("$docpackages" "$@" 2>&1) || status=$?
  grep '^box' <<<"$out" || true
  [ "$(tail -n1 <<<"$out")" = "result=$want" ] || fail "$* did not end $want: $out"
  grep -q "^box.*$text" <<<"$out" || fail "$* did not say $text"
}
# Every folder, every file with its bytes, and every database by its rows.
fingerprint() {
  (cd "$1" && find . | sort && find . -type f ! -name '*.mdb' -print0 | sort -z | xargs -0r sha1sum &&
   for db in *.mdb; do sqlite3 "$db" .dump; done) | sha1sum
}
certificates=20000 staff=6 cap=2000000
# DOCUMENTS certificates with EACH staff rows under each: SQL for a shared
# database or a transfer file alike.
rows_sql() {
  local documents=$1 each=$2
  echo "with recursive n(i) as (select 1 union all select i + 1 from n where i < $documents)
          insert into KORIM_YSZSBNB (NXMLXID, XMBH, XMMC) select i, 'ZS-' || i, '证书' || i from n;
        with recursive n(i) as (select 1 union all select i + 1 from n where i < $documents * $each)
          insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, XB) select i, (i - 1) / $each + 1, '人' || i, '男' from n;"
}

for side in from to big; do installation "$program" "$scratch/$side"; done
sqlite3 "$scratch/from/voltrane.mdb" "$(rows_sql $certificates $staff)"
sqlite3 "$scratch/to/voltrane.mdb" "insert into SYS_MaxID (TableName, CurrentMaxID) values ('KORIM_YSZSBNB', 100001)"

start=$SECONDS
expect ok 项目导出成功 export-documents "$scratch/from" 3 "$scratch/office.zip"
echo "export of $certificates certificates: $((SECONDS - start)) s"
start=$SECONDS
expect ok 项目导入成功 import-documents "$scratch/to" 3 "$scratch/office.zip"
echo "import of $certificates certificates: $((SECONDS - start)) s"
# Each certificate arrived under a key of its own with the six staff rows
# that were sent with it.
arrived=$(sqlite3 "$scratch/to/voltrane.mdb" \
  "select count(*), count(distinct NXMLXID), min(NXMLXID) > 100000 from KORIM_YSZSBNB;
   select count(*) from KORIM_YSXMRYBNB;
   select count(*) from (select d.NXMLXID from KORIM_YSZSBNB d join KORIM_YSXMRYBNB s on s.NXMLXID = d.NXMLXID
                         where cast(substr(s.XM, 2) as integer) between
                               (cast(substr(d.XMBH, 4) as integer) - 1) * $staff + 1
                               and cast(substr(d.XMBH, 4) as integer) * $staff
                         group by d.NXMLXID having count(*) = $staff)" | tr '\n' ' ')
[ "$arrived" = "$certificates|$certificates|1 $((certificates * staff)) $certificates " ] ||
  fail "the certificates arrived as $arrived"

# One certificate with a staff row more than a package holds, written
# straight into a transfer file and packed.
cp "$program/iovoltrane.mdb" "$scratch/iovoltrane.mdb"
sqlite3 "$scratch/iovoltrane.mdb" "$(rows_sql 1 $((cap + 1)))"
python3 - "$scratch/iovoltrane.mdb" "$scratch/oversize.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as package:
    package.write(sys.argv[1], 'iovoltrane.mdb')
PY
before=$(fingerprint "$scratch/to")
start=$SECONDS
expect failed 导入项目的记录过多，无法导入 import-documents "$scratch/to" 3 "$scratch/oversize.zip"
took=$((SECONDS - start))
echo "refusal of $((cap + 1)) staff rows: $took s"
[ "$(fingerprint "$scratch/to")" = "$before" ] || fail "the refused import changed the installation"
[ "$took" -le 60 ] || fail "the refusal took $took s"

sqlite3 "$scratch/big/voltrane.mdb" "$(rows_sql 1 $((cap + 1)))"
expect failed "导出的记录过多（项目主要参加人员名单 超过 $cap 条），请分批导出" \
  export-documents "$scratch/big" 3 "$scratch/big.zip"
[ ! -e "$scratch/big.zip" ] && [ ! -e "$scratch/big/yszs/temp" ] || fail "the refused export wrote something"
rm -rf "$scratch" # kept only when the test fails
echo PASS
