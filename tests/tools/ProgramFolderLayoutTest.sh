#!/usr/bin/env bash
# The user's program folder laid out from the build's: a first start takes
# nothing from a build's folder without data (two such starts at once lay
# it out once), and takes the user and the documents from one that holds
# them, leaving it as it was; a start after a rebuild (newer program and
# templates, an empty shared database) replaces what the build makes and
# keeps what the user wrote, while a copy of the program runs from the
# folder.
# Usage: ProgramFolderLayoutTest.sh LAYOUT_SCRIPT PROGRAM_FOLDER SCRATCH
set -euo pipefail
layout=$1 program=$2 scratch=$3
. "$(dirname "$0")/../../tools/docpackages/Installation.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
running=
trap 'if [ -n "$running" ]; then kill "$running" 2>/dev/null || true; fi' EXIT
rm -rf "$scratch"
mkdir -p "$scratch"

# A build's program folder, the program standing in as a small binary that
# runs until it is ended.
build_folder() {
  installation "$program" "$1"
  cp "$(type -P "$2")" "$1/corvanta"
}
# Every file below a folder with its checksum.
files() { (cd "$1" && find . -type f -exec md5sum {} + | sort -k2); }
documents() { sqlite3 "$1/voltrane.mdb" "select group_concat(VXMBH, ' ') from (select VXMBH from KORIM_NWZQJCB order by 1)"; }

# A build's folder that holds nothing of the user's: laid out as it is,
# and nothing said.
build_folder "$scratch/empty" sleep
out=$(bash "$layout" "$scratch/empty" "$scratch/fresh/corvanta")
[ -z "$out" ] || fail "a first start without data said: $out"
[ "$(files "$scratch/fresh/corvanta")" = "$(files "$scratch/empty")" ] || fail "the first layout is not the build's folder"
for sub in user zqjcb yssq yszs; do [ -d "$scratch/fresh/corvanta/$sub" ] || fail "$sub/ was not laid out"; done

# Two first starts at once: both go on, on one folder laid out whole.
bash "$layout" "$scratch/empty" "$scratch/twice/corvanta" >/dev/null &
first=$!
bash "$layout" "$scratch/empty" "$scratch/twice/corvanta" >/dev/null || fail "the second of two first starts failed"
wait "$first" || fail "the first of two first starts failed"
[ "$(files "$scratch/twice/corvanta")" = "$(files "$scratch/empty")" ] || fail "two first starts left the folder unlike the build's"

# The build's folder as the program used to leave it: a registered user and
# a mid-term table with its attachment.
built=$scratch/built
build_folder "$built" sleep
mkdir "$built/user/alice"
cp "$built/maindata.mdb" "$built/user/alice/"
# A link to a disk that is not mounted now.
ln -s /nonexistent/corvanta-archive "$built/user/alice/archive"
sqlite3 "$built/voltrane.mdb" "insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(1,1,'ZQ-1','第一项')"
mkdir "$built/zqjcb/1"
echo report >"$built/zqjcb/1/1@报告.txt"
built_files=$(files "$built")

folder=$scratch/home/.local/share/corvanta
out=$(bash "$layout" "$built" "$folder")
grep -qF "copied to $folder" <<<"$out" || fail "the first start did not say where the data lives now: $out"
[ "$(files "$folder")" = "$built_files" ] || fail "the first layout did not take the build's folder whole"
[ -L "$folder/user/alice/archive" ] || fail "the user's link was not taken"
[ "$(files "$built")" = "$built_files" ] || fail "the build's folder changed"
[ ! -e "$folder.new" ] || fail "the folder made whole was left under its other name"

# The user goes on in the new folder while a copy of the program runs from it.
"$folder/corvanta" 600 &
running=$!
sqlite3 "$folder/voltrane.mdb" "insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(2,2,'ZQ-2','第二项')"
echo more >"$folder/user/alice/note.txt"
user_files=$(files "$folder/user")
document_files=$(files "$folder/zqjcb")

# A rebuild after a touched schema script: newer templates, a newer program,
# help, pictures and sheet template, and an empty shared database. A user
# in the build's folder now is not taken: the folder exists.
rebuilt=$scratch/rebuilt
build_folder "$rebuilt" true
for database in voltrane maindata iovoltrane iodata; do
  sqlite3 "$rebuilt/$database.mdb" "create table Newer(x integer)"
done
for file in thelp.html pictures/login.jpg worddot/kjprjinfotable.doc; do echo newer >>"$rebuilt/$file"; done
mkdir "$rebuilt/user/bob"

out=$(bash "$layout" "$rebuilt" "$folder")
[ -z "$out" ] || fail "a later start said: $out"
[ "$(documents "$folder")" = "ZQ-1 ZQ-2" ] || fail "the documents are now: $(documents "$folder")"
[ -z "$(sqlite3 "$folder/voltrane.mdb" "select name from sqlite_master where name='Newer'")" ] ||
  fail "the shared database was replaced"
[ "$(files "$folder/user")" = "$user_files" ] || fail "the users' folder changed"
[ "$(files "$folder/zqjcb")" = "$document_files" ] || fail "the documents' folder changed"
while read -r file; do
  cmp -s "$rebuilt/$file" "$folder/$file" || fail "$file is not the rebuilt one"
done < <(cd "$rebuilt" && find . -type f ! -name voltrane.mdb ! -path './user/*' ! -path './zqjcb/*' \
  ! -path './yssq/*' ! -path './yszs/*')
kill -0 "$running" 2>/dev/null || fail "the copy running from the folder ended"
[ -z "$(find "$folder" -name '*.layout-new')" ] || fail "a file written beside its old copy was left"

rm -rf "$scratch" # kept only when the test fails
echo PASS
