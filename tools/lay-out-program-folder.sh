#!/usr/bin/env bash
# Lays out a program folder from the one the build made, or brings it up to
# date:   tools/lay-out-program-folder.sh BUILT FOLDER
# What the build makes (the program, help, pictures, the information-sheet
# template, the empty templates) is replaced, each file written beside its
# old copy and renamed into place, so a copy running from FOLDER keeps its
# program. What the user writes (voltrane.mdb, user/, zqjcb/, yssq/, yszs/)
# is laid out once and never replaced or removed after.
# A new FOLDER takes the user's data from BUILT when BUILT holds a user or a
# document (as it did when the program ran from the build), and says so.
set -euo pipefail
built=${1:?usage: lay-out-program-folder.sh BUILT FOLDER}
folder=${2:?usage: lay-out-program-folder.sh BUILT FOLDER}

user_folders=(user zqjcb yssq yszs)
build_files=(corvanta thelp.html maindata.mdb iovoltrane.mdb iodata.mdb)
# Every file in these folders is the build's.
build_folders=(pictures worddot)

# True when BUILT holds a registered user or a document. A database that
# cannot be read is taken as holding some: it is copied rather than lost.
holds_user_data() {
  [ -n "$(find "$built/user" -mindepth 1 -maxdepth 1 -xtype d -print -quit 2>/dev/null)" ] && return 0
  local found
  found=$(sqlite3 -readonly "$built/voltrane.mdb" \
    "select exists(select 1 from KORIM_NWZQJCB) or exists(select 1 from KORIM_YSSQNB)
            or exists(select 1 from KORIM_YSZSBNB) or exists(select 1 from SYS_MaxID)" 2>/dev/null) || return 0
  [ "$found" != 0 ]
}

parent=$(dirname "$folder")
mkdir -p "$parent"
# Two starts at once lay the folder out one after the other.
exec 9<"$parent"
flock 9

# A new folder is made whole under another name and renamed into place, so
# that one cut short is made again at the next start, never taken as laid out.
if [ ! -e "$folder" ]; then
  making="$folder.new"
  rm -rf "$making"
  mkdir "$making"
  took_data=false
  if holds_user_data; then
    # The database's journal goes with it: a transaction cut short in the
    # build's folder is rolled back in the new one as it would have been there.
    for entry in voltrane.mdb voltrane.mdb-journal "${user_folders[@]}"; do
      if [ -e "$built/$entry" ]; then cp -a "$built/$entry" "$making/"; fi
    done
    # On the disk before the folder takes its name: after a power cut the
    # folder holds the data or is made again.
    find "$making" \( -type f -o -type d \) -exec sync {} +
    took_data=true
  fi
  mv -T "$making" "$folder"
  sync "$parent"
  if $took_data; then
    echo "The users and documents of $built were copied to $folder and live there from now on;"
    echo "$built is left as it was."
    echo "用户和文档已从 $built 复制到 $folder，此后保存在那里；$built 保持原样。"
  fi
fi

# Writes SOURCE to TARGET under a temporary name and renames it into place;
# a file already the same stays untouched.
replace() {
  local source=$1 target=$2
  if cmp -s "$source" "$target"; then return; fi
  local temporary="$target.layout-new"
  rm -f "$temporary"
  cp "$source" "$temporary"
  mv -f "$temporary" "$target"
}

for name in "${build_files[@]}"; do replace "$built/$name" "$folder/$name"; done
for sub in "${build_folders[@]}"; do
  mkdir -p "$folder/$sub"
  for file in "$built/$sub"/*; do
    if [ -f "$file" ]; then replace "$file" "$folder/$sub/$(basename "$file")"; fi
  done
done
# The shared database and the document folders, only where missing.
if [ ! -e "$folder/voltrane.mdb" ]; then replace "$built/voltrane.mdb" "$folder/voltrane.mdb"; fi
for sub in "${user_folders[@]}"; do mkdir -p "$folder/$sub"; done
