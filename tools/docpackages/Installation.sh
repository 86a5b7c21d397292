# Sourced by the package tests. installation SOURCE DEST: a copy of a
# program folder without the program, which the transfers do not need and
# which is nearly all of the folder's size (hundreds of MB in the sanitizer
# build, with many copies made at once).
installation() {
  mkdir -p "$2"
  find "$1" -mindepth 1 -maxdepth 1 ! -name corvanta -exec cp -a {} "$2/" \;
}
