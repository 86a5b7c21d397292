#!/usr/bin/env bash
# The program on a real desktop, driven from outside as a user would: a private
# Xvfb with openbox and a tray host, a scratch home and program folder, keys and
# clicks through xdotool, the window manager's view through xprop. It registers
# a user, logs in by keyboard, opens the code tables and their file dialog,
# checks stacking and decorations; in the project application it answers a box
# raised by a tool button with the mouse (the pointer free meanwhile), corrects
# a refused staff count in the field the user clicks, saves amounts that add up
# only in decimal (1.2 = 0.1 + 1.1), takes one tab click out of a group that
# shows its own page again, opens the stored task book in the word processor
# with no box coming while and after it shows, exports the task book over an
# earlier file picked in the save dialog (the program's own question the
# only one asked, the file then holding the task book), and opens the
# information sheet in the word processor, the wait window off the task
# bar; 删除 of the application is refused while the word processor holds
# its task book or an attachment opened by 打开附件, and a lock of another
# host is asked about, 否 keeping the application and 是 deleting it with
# its folder; back from the word processor the browsed application stays
# read-only and closes at once; in a list of mid-term check tables longer
# than the window, opened with no click, Ctrl+End takes the list's own
# highlight along and 导出项目 packs the document the pages show; with an
# attachment of the first held by the word processor, 打开附件 does not
# offer the lock file, 导出附件 does not pack it and 删除附件 is refused
# before its question; it drags
# the scroll thumb, turns the wheel, selects a
# range with Shift+click without the rows moving, exports eight documents
# picked by Ctrl and Shift after a wheel notch (the keys back in the list
# after it), deletes two by Ctrl+Del in the list, their folders with them,
# shows the widest amounts and counts whole, types an amount to four
# decimals and one past its column's precision, which is refused where
# typed; a new certificate's attachment and staff row go with it at 取消 and
# at 否 to the close question; a new acceptance application saved after a
# click on an older one is the one 导出项目 packs and 删除 takes; then it
# leaves through the exit question.
#   tests/desktop/desktop-test.sh [SHOT_DIR]     (a screenshot per step; default: a temporary folder)
# CORVANTA_DESKTOP_PROGRAM names the program folder to copy (default: build/program);
# CORVANTA_DESKTOP_DISPLAY a display number to use (default: a free one).
set -Eeuo pipefail
# A command that fails outside the checks says which it was.
trap 'echo "FAIL: \"$BASH_COMMAND\" ended with status $? (line $LINENO)" >&2' ERR

here=$(cd "$(dirname "$0")" && pwd)
program_source=${CORVANTA_DESKTOP_PROGRAM:-$here/../../build/program}
shots=${1:-$(mktemp -d -t corvanta-desktop-shots.XXXXXX)}
mkdir -p "$shots"
rm -f "$shots"/[0-9][0-9]-*.png "$shots"/[0-9][0-9][0-9]-*.png # a run's shots, never an earlier run's
work=$(mktemp -d -t corvanta-desktop.XXXXXX)
# Waits end on what they wait for; the bound is for a hang only, so a loaded
# machine (a parallel build beside) never reaches it.
step_timeout=120

pids=()
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "  active window: $(active_window 2>/dev/null)" >&2
  for w in $(xdotool search --pid "${program:-0}" --name . 2>/dev/null); do
    printf '  window 0x%x %s %s\n' "$w" "$(xdotool getwindowname "$w")" "$(xwininfo -id "$w" | sed -n 's/.*Map State: //p')" >&2
  done
  shot failure || true
  local log
  for log in program xvfb openbox; do
    [ -s "$work/$log.log" ] && sed "s/^/  $log: /" "$work/$log.log" >&2
  done
  exit 1
}
step() { echo "== $*"; }

shot_number=0
shot() {
  shot_number=$((shot_number + 1))
  import -window root "$shots/$(printf %03d "$shot_number")-$1.png"
}

# Polls until the command succeeds or the step's time runs out; the quiet form
# answers failure instead of failing the test.
wait_until_quiet() {
  local deadline=$((SECONDS + step_timeout))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
# Polls until the command succeeds or the step's time runs out.
wait_until() {
  local what=$1
  shift
  wait_until_quiet "$@" || fail "timed out waiting for $what"
}

# Polls until the command prints something, and prints that: what is waited
# for is what one look saw, never a second look that may miss it.
wait_for() {
  local what=$1 seen deadline=$((SECONDS + step_timeout))
  shift
  until seen=$("$@" 2>/dev/null) && [ -n "$seen" ]; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for $what"
    sleep 0.05
  done
  printf '%s\n' "$seen"
}

# Windows are looked up in the window manager's list of the windows it keeps:
# one property, read whole. A search through every window of the server ends
# in an error, and finds nothing, when one of them goes meanwhile.
clients() { xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr , ' '; }
# A window gone meanwhile has neither.
title_of() { { xprop -id "$1" _NET_WM_NAME 2>/dev/null || true; } | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'; }
pid_of() { { xprop -id "$1" _NET_WM_PID 2>/dev/null || true; } | sed -n 's/.* = //p'; }
# The program's windows that the window manager keeps, and whether the task
# bar shows one.
program_clients() {
  local w
  for w in $(clients); do
    [ "$(pid_of "$w")" = "$program" ] && echo "$w"
  done
  return 0
}
# The shown window of any program whose title matches the pattern.
window_titled() {
  local w
  for w in $(clients); do
    grep -Eq "$1" <<<"$(title_of "$w")" && viewable "$w" && { echo "$w"; return 0; }
  done
  return 0
}
# The program's shown window with exactly this title.
find_window() {
  local w
  for w in $(program_clients); do
    [ "$(title_of "$w")" = "$1" ] && viewable "$w" && { echo "$w"; return 0; }
  done
  return 0
}
window_shown() { [ -n "$(find_window "$1")" ]; }
wait_window() { wait_for "the window \"$1\"" find_window "$1"; }
window_gone() { ! window_shown "$1"; }
wait_gone() { wait_until "the window \"$1\" to close" window_gone "$1"; }

# Here-strings, not pipes, feed grep -q: under pipefail its early exit would
# fail the writer with SIGPIPE and so the test.
viewable() { grep -q IsViewable <<<"$(xwininfo -id "$1" 2>/dev/null || true)"; }
hidden() { ! viewable "$1"; }
hex() { printf '0x%x' "$1"; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
is_active() { [ "$(active_window)" = "$(hex "$1")" ]; }
wait_active() { wait_until "$2 to be active" is_active "$1"; }
# Maximised as the window manager keeps it, its title bar on the screen.
maximised() {
  local state top
  state=$(xprop -id "$1" _NET_WM_STATE)
  top=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  grep -q _NET_WM_STATE_MAXIMIZED_VERT <<<"$state" && grep -q _NET_WM_STATE_MAXIMIZED_HORZ <<<"$state" &&
    [ "$top" -gt 0 ]
}
on_task_bar() { ! grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$(xprop -id "$1" _NET_WM_STATE)"; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
# Stacking from bottom to top, as the window manager keeps it.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
above() { # above WINDOW OTHER: WINDOW lies higher than OTHER
  local order position=0 w=$(hex "$1") o=$(hex "$2") pw=-1 po=-1
  for order in $(stacking); do
    [ "$order" = "$w" ] && pw=$position
    [ "$order" = "$o" ] && po=$position
    position=$((position + 1))
  done
  [ $pw -gt $po ] && [ $po -ge 0 ]
}

# _MOTIF_WM_HINTS: flags, functions, decorations.
motif() { xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' '; }
has_bit() { [ $(($1 & $2)) -ne 0 ]; }
# decorations WINDOW WHAT TITLE CLOSE MINIMIZE MAXIMIZE SIZABLE (each yes/no)
decorations() {
  local window=$1 what=$2 hints functions decor top
  hints=$(motif "$window")
  IFS=, read -r _ functions decor _ <<<"$hints"
  top=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | cut -d, -f3 | tr -d ' ')
  check() { if [ "$2" = yes ]; then eval "$1" || fail "$what: $3 missing"; else ! eval "$1" || fail "$what: unexpected $3"; fi; }
  check "[ \"${top:-0}\" -gt 0 ] && has_bit $decor 0x08" "$3" "title bar"
  check "has_bit $functions 0x20" "$4" "close box"
  check "has_bit $functions 0x08" "$5" "minimise box"
  check "has_bit $functions 0x10" "$6" "maximise box"
  local hints_text
  hints_text=$(xprop -id "$window" WM_NORMAL_HINTS)
  local min max
  min=$(sed -n 's/.*minimum size: \(.*\)/\1/p' <<<"$hints_text")
  max=$(sed -n 's/.*maximum size: \(.*\)/\1/p' <<<"$hints_text")
  check "[ \"$min\" != \"$max\" ] || [ -z \"$max\" ]" "$7" "sizing (min $min, max $max)"
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# Keys reach the program through the input method, a round trip of their own,
# clicks straight: a click at once after typing could overtake the last keys,
# as no hand could.
type_text() {
  xdotool type --delay 15 "$1"
  sleep 0.3
}
# A file dialog's name field pops its completer up between keys, and under
# load a key may pass the input method's round trip of the one before it
# (/mtp for /tmp). The field is read back, as a user looks before pressing
# Return, and typed again while it holds something else.
type_file_name() {
  local held try
  for try in 1 2 3; do
    xdotool key ctrl+a
    type_text "$1"
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    held=$(xclip -o -selection clipboard 2>/dev/null) || held=
    [ "$held" != "$1" ] || return 0
    echo "  the name field held '$held' for '$1'"
  done
  fail "the name field would not hold $1"
}

# ---- the desktop -----------------------------------------------------------
step "desktop"
if [ -n "${CORVANTA_DESKTOP_DISPLAY:-}" ]; then
  echo "$CORVANTA_DESKTOP_DISPLAY" >"$work/display"
  # Without -noreset the server resets when its last client (the xdpyinfo
  # below) goes, and the window manager connecting meanwhile is refused.
  Xvfb ":$CORVANTA_DESKTOP_DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset -auth /dev/null >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_until "Xvfb" xdpyinfo -display ":$CORVANTA_DESKTOP_DISPLAY"
else
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -auth /dev/null >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_until "Xvfb" test -s "$work/display"
fi
export DISPLAY=":$(cat "$work/display")"
unset XAUTHORITY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# xprop answers even for a property that is not there: the window manager
# is up when the property names its window.
wm_up() { grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK)"; }
wait_until "openbox" wm_up
tint2 >"$work/tint2.log" 2>&1 &
pids+=($!)
wait_for "the tray host" window_titled '^tint2$' >/dev/null

# Another X client's pointer grab, to see whether the program holds the pointer.
cc -o "$work/grab-probe" "$here/grab-probe.c" -lX11 || fail "the grab probe does not build (libx11-dev)"

mkdir -p -m 700 "$work/home"
cp -a "$program_source/." "$work/program/"
# The program keeps its users in its folder: the scratch copy, never the source.
export CORVANTA_PROGRAM_DIR="$work/program" CORVANTA_HOME="$work/home" HOME="$work/home" XDG_RUNTIME_DIR="$work/home"

# Chinese comes through a pinyin input method on a session bus of the test's
# own; the daemon and the program find each other through the same home.
step "input method"
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
export XDG_CONFIG_HOME="$work/home/.config" GTK_IM_MODULE=ibus QT_IM_MODULE=ibus XMODIFIERS=@im=ibus
# The daemon now and then dies of a crash of its own as it starts, before
# the program runs: it is started again, as a user would, up to three times.
daemon_answers_or_died() { ibus list-engine || ! kill -0 "$1"; }
for attempt in 1 2 3; do
  ibus-daemon --replace --xim >>"$work/ibus.log" 2>&1 &
  pids+=($!)
  wait_until "the input method daemon" daemon_answers_or_died $!
  ibus list-engine >/dev/null 2>&1 && break
  [ $attempt -lt 3 ] || fail "the input method daemon died at each of three starts"
done
# The user switches between Latin and pinyin as with the desktop's shortcut.
# Setting an engine answers failure even when it took: ask which one runs.
engine_is() { ibus engine "$1" || true; [ "$(ibus engine)" = "$1" ]; }
use_engine() { wait_until "the input method $1" engine_is "$1"; }
use_engine xkb:us::eng
cd "$work" # the file dialog opens here, never in the caller's folder
"$work/program/corvanta" >"$work/program.log" 2>&1 &
program=$!
pids+=($program)

# ---- registration ----------------------------------------------------------
step "login"
login=$(wait_window 系统登录)
wait_active "$login" "the login"
shot login
decorations "$login" "the login" yes yes no no no
type_text tester
click "$login" 263 152 # 注册

step "registration"
registration=$(wait_window 用户注册)
wait_active "$registration" "the registration"
[ "$(transient_for "$registration")" = "$(hex "$login")" ] || fail "the registration is not kept above the login"
decorations "$registration" "the registration" yes yes no no no
click "$registration" 133 38 # 姓名
use_engine libpinyin
xdotool type --delay 150 nihao
xdotool key space # the first candidate: 你好
sleep 0.3
click "$registration" 133 102 # 联系电话: digits only, the input method off
xdotool type --delay 150 ni123hao
sleep 0.3
use_engine xkb:us::eng
click "$registration" 503 162 # 新密码
type_text secret1
click "$registration" 503 190 # 确认密码
type_text secret1
shot registration
click "$registration" 457 508 # 注册

step "message box"
box=$(wait_window 提示)
wait_active "$box" "the message box"
[ "$(transient_for "$box")" = "$(hex "$registration")" ] || fail "the box is not kept above the registration"
decorations "$box" "a message box" yes yes no no no
shot message-box
xdotool key Return
wait_gone 用户注册
wait_active "$login" "the login after the registration"
shot login-again

step "stored through the input method"
profile=$(find "$work/program/user" -name maindata.mdb | head -1)
[ -n "$profile" ] || fail "the registration stored no profile"
stored=$(sqlite3 "$profile" "select XMFZRXM1 || '|' || XMFZRLXDH1 from pass")
[ "$stored" = "你好|123" ] || fail "the registration stored '$stored', not '你好|123'"

step "login by keyboard"
click "$login" 295 90 # 口令
type_text secret1
shot login-typed
xdotool key Return
main=$(wait_window Corvanta2.0)
wait_active "$main" "the main window"
decorations "$main" "the main window" yes yes yes yes yes
wait_until "the main window to be maximised" maximised "$main"
shot main

step "code tables"
click "$main" 74 8 # 维护
xdotool key Down Down Return # 代码维护
code=$(wait_window 代码维护)
wait_active "$code" "the code tables"
[ "$(transient_for "$code")" = "$(hex "$main")" ] ||
  fail "the code tables are kept above $(transient_for "$code"), not the main window $(hex "$main")"
shot code-tables

step "file dialog"
click "$code" 441 412 # 浏览
# Whatever its title, the file dialog is the window that takes the activation.
wait_until "the file dialog" eval '! is_active "$code"'
dialog=$(active_window)
[ "$(transient_for "$dialog")" = "$(hex "$code")" ] || fail "the file dialog is not kept above the code tables"
shot file-dialog
xdotool key Escape
wait_until "the file dialog to close" hidden "$dialog"
wait_active "$code" "the code tables after the file dialog"
above "$code" "$main" || fail "the code tables fell behind the main window"
shot code-tables-again
click "$code" 595 412 # 返回
wait_gone 代码维护
wait_active "$main" "the main window after the code tables"

step "about"
xdotool key ctrl+a
about=$(wait_window 关于)
wait_active "$about" "the about box"
decorations "$about" "the about box" yes yes no no no
shot about
xdotool key Return
wait_gone 关于
wait_active "$main" "the main window after the about box"

# ---- the project application, by mouse -------------------------------------
user_database=$(find "$work/program/user" -name maindata.mdb | head -1)
sqlite3 "$user_database" <"$here/application.sql"
# Its task book: an RTF text under the .doc name, in the application's
# folder beside the user's database, and named in its row.
task_book_name=2026120001@科技项目设计书.doc
task_book=$(dirname "$user_database")/2026120001/$task_book_name
mkdir -p "$(dirname "$task_book")"
task_book_text='{\rtf1\ansi\deff0{\fonttbl{\f0 Sans;}}\f0\fs32 \u20219?\u21153?\u20070? 2026120001\par}'
printf '%s\n' "$task_book_text" >"$task_book"
sqlite3 "$user_database" "update KJJHSB set RWSWJM = '$task_book_name'"
pointer_free() { "$work/grab-probe"; }
# Where a window's client area lies on the screen, as the X server has it.
geometry_of() {
  xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *\(.*\)/X=\1/p; s/.*Absolute upper-left Y: *\(.*\)/Y=\1/p;
    s/.*Width: *\(.*\)/WIDTH=\1/p; s/.*Height: *\(.*\)/HEIGHT=\1/p'
}
# Clicks a box's button: the only one, or the one OFFSET pixels from the middle of its bottom row.
click_box_button() {
  local X Y WIDTH HEIGHT
  eval "$(geometry_of "$1")"
  xdotool mousemove $((X + WIDTH / 2 + ${2:-0})) $((Y + HEIGHT - 24)) click 1
}

# A part of the screen as a picture, and whether it differs from one taken
# before. A user acts on what the screen shows: a click waits for the effect
# of the one before it, as an eye would.
picture() { import -window root -crop "$2" "$work/picture-$1.png"; }
same() { compare -metric AE "$work/picture-$1.png" "$work/picture-$2.png" null: 2>/dev/null; }
differs_from() { picture "$1-now" "$2" && ! same "$1" "$1-now"; }
# Changed from the picture taken before and then held still for a look.
changed_and_settled() { differs_from "$1" "$2" && cp "$work/picture-$1-now.png" "$work/picture-$1-seen.png" &&
  sleep 0.3 && ! differs_from "$1-seen" "$2"; }
# The same in two looks.
steady() { picture "$1" "$2" && sleep 0.3 && ! differs_from "$1" "$2"; }
# A dialog whose name field has the focus blinks its caret, and under load
# two looks may fall one on each phase however long it stands: it stands
# when three looks show at most two pictures.
dialog_steady() {
  steady "$1" "$2" && return 0
  sleep 0.3 && picture "$1-third" "$2" && { same "$1" "$1-third" || same "$1-now" "$1-third"; }
}
# The tool bar of a document window, and its 保存, greyed while the window browses.
tool_bar=420x40+30+60
save_button=56x34+212+63
editing() { differs_from save-greyed $save_button; }
browsing() { ! editing; }
# Which page shows, told by the tab strip (no caret blinks there).
tabs=330x22+255+101
tabs_show() { ! differs_from "tabs-$1" $tabs; }
tabs_steady() { steady "tabs-$1" $tabs; }

step "project application: a box raised by a tool button"
picture no-window $tool_bar
xdotool key F2
# An MDI child has no window of its own to wait for: its tool bar shows.
wait_until "the project application" changed_and_settled no-window $tool_bar
picture save-greyed $save_button
shot request
xdotool mousemove 60 80 click 1 # 新建
wait_until "the new application to be edited" editing
xdotool mousemove 240 80 click 1 # 保存
box=$(wait_window 提示)
wait_until "the pointer to be free while the box is up" pointer_free
import -window "$box" "$work/box-empty-name.png"
shot box-empty-name
click_box_button "$box" # 确定
wait_gone 提示
xdotool mousemove 590 159 click 1 # 项目名称
type_text abc
shot name-typed
xdotool mousemove 240 80 click 1 # 保存
box=$(wait_window 提示)
shot box-after-name
import -window "$box" "$work/box-after-name.png"
# Another text: the name was typed where the click went.
! compare -metric AE "$work/box-empty-name.png" "$work/box-after-name.png" null: 2>/dev/null ||
  fail "the click into the name field was lost: the same box came again"
click_box_button "$box"
wait_gone 提示
xdotool mousemove 300 80 click 1 # 取消
wait_until "the cancelled application to be browsed" browsing

# The 项目投入 page: a field's screen position, and typing over its text.
stored_application() { sqlite3 "$user_database" "select $1 from KJJHSB"; }
no_box_comes() {
  sleep 0.5
  ! window_shown 提示 || { shot "box-$1"; fail "a box came $1"; }
}
retype() {
  xdotool mousemove "$1" "$2" click 1 key End shift+Home
  type_text "$3"
}
save_and_close_success_box() {
  xdotool mousemove 240 80 click 1 # 保存
  box=$(wait_window 提示)
  shot "$1"
  click_box_button "$box" # 确定
  wait_gone 提示
}

step "project application: the staff refusal, corrected through 35岁以下"
xdotool mousemove 362 80 click 1 # 刷新: the cancelled new row gives way to the stored one
xdotool mousemove 120 80 click 1 # 修改
wait_until "the application to be edited" editing
picture tabs-overview $tabs
xdotool mousemove 440 112 click 1 # 项目投入
wait_until "the 项目投入 page" changed_and_settled tabs-overview $tabs
retype 453 319 10 # 项目人员总数
retype 743 319 12 # 35岁以下研发人员数
# The rule holds while the focus stays in the group and speaks on leaving it.
xdotool mousemove 453 345 click 1 # 中级
no_box_comes "within the staff group"
xdotool mousemove 453 399 click 1 # 已投入研究人员数, in the next group
box=$(wait_window 提示)
shot box-under-thirty-five
click_box_button "$box" # 确定
wait_gone 提示
no_box_comes "again after the staff refusal was closed"
retype 743 319 5 # 35岁以下研发人员数, corrected
no_box_comes "while 35岁以下 was corrected"
shot under-thirty-five-corrected
save_and_close_success_box staff-saved
staff=$(stored_application "XMRYZS || '|' || YFRYS35SYX")
[ "$staff" = "10|5" ] || fail "the staff were stored as '$staff', not '10|5' (the typing went astray)"

step "project application: amounts 1.2 = 0.1 + 1.1"
xdotool mousemove 120 80 click 1 # 修改
wait_until "the application to be edited" editing
retype 743 399 1.2 # 已投入经费
retype 453 425 0.1 # 单位自筹
retype 743 425 1.1 # 政府拨款
retype 1000 425 0 # 其它
xdotool mousemove 453 479 click 1 # 项目总投资: leaving the group checks its sum
no_box_comes "for a prior investment that adds up"
save_and_close_success_box amounts-saved
amounts=$(stored_application "YTRJF || ' = ' || DWZCTR || ' + ' || ZFBKTR || ' + ' || QTTR")
[ "$(stored_application "YTRJF = 1.2 and DWZCTR = 0.1 and ZFBKTR = 1.1 and QTTR = 0")" = 1 ] ||
  fail "the prior investment was stored as $amounts, not 1.2 = 0.1 + 1.1 + 0"


step "project application: one tab click out of 预期知识产权状况"
# The group shows its own page again when it is left; that must not undo
# the click on another page's tab.
wait_until "the 项目投入 page to settle" tabs_steady investment
xdotool mousemove 350 112 click 1 # 研究内容及预期成果
wait_until "the 研究内容及预期成果 page" eval '! tabs_show investment'
xdotool mousemove 442 441 click 1 # 申请发明专利数, in 预期知识产权状况
sleep 0.3
shot focus-in-patents
xdotool mousemove 440 112 click 1 # 项目投入, once
wait_until "the 项目投入 page after one click" tabs_show investment
sleep 0.5
tabs_show investment || { shot page-back; fail "the page went back to 研究内容及预期成果 after the tab click"; }
shot one-tab-click

# Chooses the item at Y of the front window's own menu by mouse, once the
# menu shows: the bar's second title, named after the window.
window_menu=160x290+80+36
choose_from_window_menu() {
  wait_until "the screen under the window's menu to settle" steady window-menu-closed $window_menu
  xdotool mousemove 106 27 click 1
  wait_until "the window's menu" changed_and_settled window-menu-closed $window_menu
  shot window-menu
  xdotool mousemove 132 "$1" click 1
}
# The wait window that shows while the word processor starts.
more_than_the_main_window() { [ "$(program_clients | wc -l)" -gt 1 ]; }
# The user closes the word processor: its tip of the day, then the program
# (the document is unchanged, so it asks nothing).
any_writer_window() { window_titled 'LibreOffice|Tip of the Day'; }
writer_gone() { [ -z "$(any_writer_window)" ]; }
close_the_word_processor() {
  until writer_gone; do
    xdotool windowactivate --sync "$(any_writer_window)" 2>/dev/null || true
    xdotool key Escape
    sleep 0.5
    writer_gone || xdotool key ctrl+q
    step_timeout=5 wait_until_quiet writer_gone || true
  done
  # The wait window stays while the program still watches the start; keys
  # typed meanwhile go to it, so the user waits for it to go.
  wait_until "the wait window to close" eval '! more_than_the_main_window'
  xdotool mousemove 600 700 click 1 # back into the program
  wait_active "$main" "the main window after the word processor"
}

step "project application: the task book opens with no box"
# The word processor writes its own lock beside the task book as it opens
# it: that lock must not pass for another holder's. The save over the file
# follows the watch on the start, so the watch goes on until the wait
# window has gone and a while after.
choose_from_window_menu 160 # 打开任务书
writer=$(step_timeout=90 wait_for "the word processor with the task book" \
  window_titled '科技项目设计书.*(LibreOffice|Writer)')
pids+=("$(xdotool getwindowpid "$writer")")
shown=$SECONDS wait_left=
until [ -n "$wait_left" ] && [ $((SECONDS - shown)) -gt 5 ] && [ $((SECONDS - wait_left)) -gt 2 ]; do
  ! window_shown 提示 || { shot box-over-the-task-book; fail "a box came after the task book opened"; }
  if more_than_the_main_window; then wait_left=; else wait_left=${wait_left:-$SECONDS}; fi
  [ $((SECONDS - shown)) -lt 60 ] || fail "timed out waiting for the wait window to close"
  sleep 0.1
done
shot task-book
close_the_word_processor
cmp -s <(printf '%s\n' "$task_book_text") "$task_book" ||
  fail "opening the task book changed its file"

step "project application: the task book exported over an earlier file"
# The dialog opens in the test's folder, where the user picks an earlier
# export: the only file its filter lists, below the two folders.
exported="$work/旧任务书.doc"
echo old >"$exported"
choose_from_window_menu 116 # 导出任务书
dialog=$(wait_window 另存为)
wait_active "$dialog" "the save dialog"
eval "$(geometry_of "$dialog")"
# The list fills after the dialog shows: its third row holds more than one colour.
file_row=480x16+$((X + 90))+$((Y + 99))
row_filled() { [ "$(convert "$work/picture-file-row.png" -format %k info:)" -gt 1 ]; }
wait_until "the earlier file to be listed" eval 'steady file-row $file_row && row_filled'
name_field=400x20+$((X + 96))+$((Y + 349))
picture offered-name "$name_field"
click "$dialog" 140 107 # 旧任务书.doc
wait_until "the picked file's name" changed_and_settled offered-name "$name_field"
shot export-dialog
before=$(program_clients)
xdotool key Return
# The program asks whether to replace the file; the dialog asks nothing
# before it: the one window that comes is the program's 提示 box.
new_windows() { program_clients | grep -vxF "$before" || true; }
question=$(wait_for "a window after the save dialog" new_windows)
[ "$question" = "$(find_window 提示)" ] || {
  shot before-the-question
  fail "before the program's question came: $(for w in $question; do title_of "$w"; done | paste -sd,)"
}
hidden "$dialog" || fail "the save dialog stayed up under the question"
[ "$(cat "$exported")" = old ] || fail "the file was replaced before the question"
shot overwrite-question
click_box_button "$question" -40 # 是
wait_until "the question to close" hidden "$question"
another_box() { local w; w=$(find_window 提示); [ "$w" = "$question" ] || echo "$w"; }
done_box=$(wait_for "WORD导出成功" another_box)
shot exported
click_box_button "$done_box" # 确定
wait_until "the box to close" hidden "$done_box"
wait_active "$main" "the main window after the export"
cmp -s "$task_book" "$exported" || fail "the exported file does not hold the task book"

step "project application: the information sheet"
choose_from_window_menu 296 # 打开信息表
# The wait window shows while the word processor starts: on the screen, not
# on the task bar.
wait_until "the wait window" more_than_the_main_window
for w in $(program_clients); do
  [ "$w" = "$(hex "$main")" ] || ! on_task_bar "$w" || fail "the popup $w has a button on the task bar"
done
shot wait-for-the-word-processor
# The sheet comes up in the desktop's word processor, a program of its own.
# A new document made from the sheet: saving it asks for a place.
writer=$(step_timeout=90 wait_for "the word processor with the information sheet" \
  window_titled '^Untitled.*(LibreOffice|Writer)')
pids+=("$(xdotool getwindowpid "$writer")")
shot information-sheet
close_the_word_processor

# ---- one edit at a time: what runs beside an unsaved application ----------
# 维护 → 强制更新 with a name typed and not saved asks first: 取消 ends the
# update with nothing changed and nothing told, the name still on the page;
# 是 stores it into the database that replaces the old file. 打开信息表 and
# 导入项目 wait for 保存 or 取消, refused once before anything opens, during
# 修改 as during 新建.
step "one edit at a time: the forced update asked about an unsaved name"
database_file() { stat -c %i "$user_database"; }
file_before=$(database_file)
name_before=$(stored_application XMMC)
maintain_menu=120x80+150+36
# Runs 维护 → 强制更新 by mouse and answers the question with the button at
# OFFSET from the middle of the box.
forced_update() {
  local flush question
  wait_until "the screen under the 维护 menu to settle" steady maintain-menu-closed $maintain_menu
  xdotool mousemove 158 27 click 1 # 维护
  wait_until "the 维护 menu" changed_and_settled maintain-menu-closed $maintain_menu
  xdotool mousemove 190 92 click 1 # 强制更新
  flush=$(wait_window 强制更新)
  wait_active "$flush" "the forced update"
  type_text secret1
  click "$flush" 181 60 # 确定
  question=$(wait_window 项目申报)
  shot "forced-update-question-$2"
  click_box_button "$question" "$1"
  wait_until "the question to close" hidden "$question"
}
xdotool mousemove 271 112 click 1 # 概况
xdotool mousemove 120 80 click 1 # 修改
wait_until "the application to be edited" editing
retype 590 159 renamed-before-the-update # 项目名称
forced_update 80 cancelled # 取消
wait_gone 强制更新
no_box_comes "after the update was cancelled"
shot forced-update-cancelled
editing || fail "the edit ended when the update was cancelled"
[ "$(stored_application XMMC)" = "$name_before" ] && [ "$(database_file)" = "$file_before" ] ||
  fail "the cancelled update changed the database (XMMC '$(stored_application XMMC)')"
forced_update -80 yes # 是
box=$(wait_window 提示)
shot forced-update-done
click_box_button "$box" # 数据强制更新成功！
wait_gone 提示
wait_gone 强制更新
wait_until "the updated application to be browsed" browsing
[ "$(database_file)" != "$file_before" ] || fail "the forced update left the old database file"
[ "$(stored_application XMMC)" = renamed-before-the-update ] ||
  fail "the name saved by 是 is not in the updated database ('$(stored_application XMMC)')"

step "one edit at a time: 打开信息表 and 导入项目 wait for 保存 or 取消"
applications_before=$(sqlite3 "$user_database" "select group_concat(KJJHSBID || XMMC) from KJJHSB")
# Chooses the item of the 项目申报 menu at Y; the refusal is the one box.
refused_while_editing() {
  local box
  choose_from_window_menu "$1"
  box=$(wait_window 提示信息)
  shot "$2"
  click_box_button "$box" # 确定
  wait_gone 提示信息
  no_box_comes "after the refusal of $2"
  ! more_than_the_main_window || fail "a window came after the refusal of $2"
  writer_gone || fail "the word processor started for $2"
  editing || fail "the edit ended with the refusal of $2"
}
xdotool mousemove 120 80 click 1 # 修改
wait_until "the application to be edited" editing
retype 590 159 typed-not-saved # 项目名称
refused_while_editing 296 information-sheet-while-editing # 打开信息表
refused_while_editing 92 import-while-editing # 导入项目
xdotool mousemove 300 80 click 1 # 取消
wait_until "the cancelled application to be browsed" browsing
xdotool mousemove 60 80 click 1 # 新建
wait_until "the new application to be edited" editing
refused_while_editing 296 information-sheet-while-new # 打开信息表
xdotool mousemove 300 80 click 1 # 取消
wait_until "the cancelled new application to be browsed" browsing
[ "$(sqlite3 "$user_database" "select group_concat(KJJHSBID || XMMC) from KJJHSB")" = "$applications_before" ] ||
  fail "the refused actions changed the applications"

# ---- what goes and what stays: attachments, the task book, the sheet -------
# 删除附件 asks first and 否 keeps every file; the sheet saved with Ctrl+S
# stays where the user saved it; 删除任务书 is refused while the word
# processor holds the task book, and goes through once the word processor
# was killed and left its lock behind (last: the next start of a killed
# word processor offers to recover its documents).
application_folder=$(dirname "$task_book")
task_book_lock="$application_folder/.~lock.$task_book_name#"
# Answers the 提示 question with 是 or 否; the box that follows (a refusal
# or a success) is shot and closed.
answer_question() {
  local question next
  question=$(wait_window 提示)
  shot "$2-question"
  if [ "$1" = 是 ]; then click_box_button "$question" -40; else click_box_button "$question" 40; fi
  wait_until "the question to close" hidden "$question"
  [ -n "${3:-}" ] || return 0
  next_box() { local w; w=$(find_window 提示); [ "$w" = "$question" ] || echo "$w"; }
  next=$(wait_for "$3" next_box)
  shot "$2"
  click_box_button "$next" # 确定
  wait_until "the box to close" hidden "$next"
}
# Starts the word processor from the 项目申报 menu item at Y and waits for its
# window with a title matching the pattern and for the wait window to go.
start_the_word_processor() {
  choose_from_window_menu "$1"
  writer=$(step_timeout=90 wait_for "the word processor ($2)" window_titled "$2")
  writer_pid=$(xdotool getwindowpid "$writer")
  pids+=("$writer_pid")
  step_timeout=30 wait_until "the wait window to close" eval '! more_than_the_main_window'
}
stored_task_book() { stored_application "ifnull(RWSWJM, '')"; }
application_rows() { sqlite3 "$user_database" "select count(*) from KJJHSB where KJJHSBID = $1"; }

step "attachments: 删除附件 answered 否"
printf 'one\n' >"$application_folder/2026120001@附件一.txt"
printf 'two\n' >"$application_folder/2026120001@附件二.txt"
xdotool mousemove 362 80 click 1 # 刷新: the menu sees the attachments
sleep 0.5
choose_from_window_menu 272 # 删除附件
answer_question 否 delete-attachments
[ -f "$application_folder/2026120001@附件一.txt" ] && [ -f "$application_folder/2026120001@附件二.txt" ] ||
  fail "删除附件 answered 否 deleted attachments: $(ls "$application_folder" | paste -sd,)"

step "the information sheet: saved with Ctrl+S, kept"
saved_sheet="$work/saved-sheet.odt"
start_the_word_processor 296 '^Untitled.*(LibreOffice|Writer)' # 打开信息表
tip=$(window_titled 'Tip of the Day')
[ -z "$tip" ] || { xdotool windowactivate --sync "$tip" key Escape; sleep 0.5; }
xdotool windowactivate --sync "$writer" key ctrl+s
save_dialog=$(wait_for "the word processor's save dialog" window_titled '^Save [Aa]s$')
xdotool windowactivate --sync "$save_dialog"
sleep 0.5
xdotool key ctrl+a type --delay 20 "$saved_sheet"
shot sheet-save-dialog
xdotool key Return
wait_until "the sheet to be saved" test -s "$saved_sheet"
shot sheet-saved
close_the_word_processor
sleep 2 # the program looks at its copies every second
[ -s "$saved_sheet" ] || fail "the sheet saved with Ctrl+S is gone"

step "an attachment held by the word processor: 删除 refused, then taken"
# Not the task book: an attachment the user opened by 打开附件. Its
# application's 删除 is refused while the word processor holds the file,
# whose next save would bring the folder back with no row; once the word
# processor has let go, 删除 takes the application with its folder.
attached=2026120007
attached_folder=$(dirname "$user_database")/$attached
attachment="$attached_folder/$attached@附件.doc"
attachment_lock="$attached_folder/.~lock.$attached@附件.doc#"
sqlite3 "$user_database" "create temp table t as select * from KJJHSB where KJJHSBID = 2026120001;
  update t set KJJHSBID = $attached, XMMC = XMMC || '（附件）', RWSWJM = '';
  insert into KJJHSB select * from t"
mkdir -p "$attached_folder"
printf '%s\n' "$task_book_text" >"$attachment"
application_list=214x40+34+122
wait_until "the list to settle" steady application-list $application_list
xdotool mousemove 362 80 click 1 # 刷新
wait_until "the application to be listed" changed_and_settled application-list $application_list
picture application-listed $application_list
xdotool mousemove 140 149 click 1 # the second row
wait_until "the second row to be highlighted" changed_and_settled application-listed $application_list
choose_from_window_menu 250 # 打开附件
chooser=$(wait_window 附件)
wait_active "$chooser" "the attachment chooser"
shot attachment-chooser
click "$chooser" 187 64 # 确定: the only attachment
writer=$(step_timeout=90 wait_for "the word processor with the attachment" \
  window_titled '附件\.doc.*(LibreOffice|Writer)')
pids+=("$(xdotool getwindowpid "$writer")")
wait_until "the word processor's lock beside the attachment" test -f "$attachment_lock"
# The program watches the start for a few seconds from a process of its
# own, an hourglass up and clicks held back meanwhile.
wait_until "the program's watch over the start to end" eval '[ -z "$(pgrep -P "$program")" ]'
shot attachment-open
xdotool windowactivate --sync "$main"
wait_active "$main" "the main window beside the word processor"
xdotool mousemove 180 80 click 1 # 删除
answer_question 是 held-attachment-delete-refused "the refusal naming the attachment"
[ "$(application_rows $attached)" = 1 ] && cmp -s <(printf '%s\n' "$task_book_text") "$attachment" &&
  [ -f "$attachment_lock" ] ||
  fail "删除 of the application whose attachment the word processor holds took something: $(ls -A "$attached_folder" 2>&1 | paste -sd,)"
close_the_word_processor
wait_until "the word processor to let the attachment go" test ! -e "$attachment_lock"
xdotool mousemove 180 80 click 1 # 删除
answer_question 是 attachment-application-deleted "数据删除成功"
[ "$(application_rows $attached)" = 0 ] && [ ! -e "$attached_folder" ] ||
  fail "删除 after the word processor let go left the row or the folder: $(ls -A "$attached_folder" 2>&1 | paste -sd,)"
[ "$(application_rows 2026120001)" = 1 ] && [ -d "$application_folder" ] || fail "the delete took the first application too"

step "the task book: 删除任务书 refused while the word processor holds it"
start_the_word_processor 160 '科技项目设计书.*(LibreOffice|Writer)' # 打开任务书
wait_until "the word processor's lock beside the task book" test -f "$task_book_lock"
xdotool windowactivate --sync "$main"
wait_active "$main" "the main window beside the word processor"
choose_from_window_menu 182 # 删除任务书
answer_question 是 task-book-delete-refused "the refusal: the task book is open"
[ -f "$task_book" ] && [ "$(stored_task_book)" = "$task_book_name" ] ||
  fail "the task book held by the word processor was deleted (RWSWJM '$(stored_task_book)')"

step "the task book: 删除 of its application refused while the word processor holds it"
# The word processor would make the folder again with its next save, with
# no row behind it: the delete is refused before anything goes.
xdotool mousemove 180 80 click 1 # 删除
answer_question 是 held-application-delete-refused "the refusal naming the application"
[ "$(stored_application "count(*)")" = 1 ] && [ -f "$task_book" ] && [ -f "$task_book_lock" ] ||
  fail "删除 of the application whose task book the word processor holds took something: $(ls -A "$application_folder" 2>&1 | paste -sd,)"

step "the task book: the lock of a killed word processor holds nothing"
kill -KILL "$writer_pid"
wait_until "the word processor to end" eval '! kill -0 "$writer_pid" 2>/dev/null'
[ -f "$task_book_lock" ] || fail "the killed word processor left no lock behind"
wait_until "the word processor's windows to go" writer_gone
xdotool mousemove 600 700 click 1 # back into the program
wait_active "$main" "the main window after the word processor was killed"
choose_from_window_menu 182 # 删除任务书
answer_question 是 task-book-deleted "任务书删除成功"
[ ! -f "$task_book" ] && [ -z "$(stored_task_book)" ] ||
  fail "the task book was kept by the lock of a word processor that ended (RWSWJM '$(stored_task_book)')"

step "the task book: a lock of another host asks, 否 keeps and 是 deletes"
# A folder copied from another machine brings that machine's lock along:
# 删除 asks, naming its user and host, and goes on only after 是.
foreign=2026120009
foreign_folder=$(dirname "$user_database")/$foreign
sqlite3 "$user_database" "create temp table t as select * from KJJHSB where KJJHSBID = 2026120001;
  update t set KJJHSBID = $foreign, XMMC = XMMC || '（外来）', RWSWJM = '$foreign@科技项目设计书.doc';
  insert into KJJHSB select * from t"
mkdir -p "$foreign_folder"
printf '%s\n' "$task_book_text" >"$foreign_folder/$foreign@科技项目设计书.doc"
printf 'Zhang San,zhang,another-pc,13.12.2026 09:00,file:///home/zhang/.config/libreoffice/4;' \
  >"$foreign_folder/.~lock.$foreign@科技项目设计书.doc#"
xdotool mousemove 362 80 click 1 # 刷新
sleep 0.5
xdotool mousemove 140 149 click 1 # the second row: the application from the other machine
sleep 0.3
xdotool mousemove 180 80 click 1 # 删除
answer_question 是 foreign-lock-delete
answer_question 否 foreign-lock-declined
sleep 0.5
[ "$(application_rows $foreign)" = 1 ] && [ -f "$foreign_folder/$foreign@科技项目设计书.doc" ] ||
  fail "否 to the lock of another host deleted something: $(ls -A "$foreign_folder" 2>&1 | paste -sd,)"
xdotool mousemove 180 80 click 1 # 删除
answer_question 是 foreign-lock-delete-again
answer_question 是 foreign-lock-accepted "数据删除成功"
[ "$(application_rows $foreign)" = 0 ] && [ ! -e "$foreign_folder" ] ||
  fail "是 to the lock of another host left the row or the folder"
[ "$(application_rows 2026120001)" = 1 ] && [ -d "$application_folder" ] || fail "the delete took the first application too"
[ -z "$(ls -A "$(dirname "$user_database")/unzip" 2>/dev/null)" ] || fail "the delete left its work folder"

step "project application: browsing after the sheet, then 退出"
# The sheet showed the stored subdivision; the browsed application stays
# read-only, so 细分 opens no list, and 退出 closes the window at once.
xdotool mousemove 271 112 click 1 # 概况
wait_until "the 概况 page" eval '! tabs_show investment'
below_subdivision=260x180+600+226
picture below-subdivision $below_subdivision
xdotool mousemove 832 211 click 1 # 细分's arrow
sleep 0.5
shot subdivision-clicked
! differs_from below-subdivision $below_subdivision ||
  { xdotool key Escape; fail "细分 dropped down in the read-only application"; }
# The child's buttons in the frame's menu bar go with it.
child_buttons=230x20+20+40
picture child-buttons $child_buttons
xdotool mousemove 420 80 click 1 # 退出
wait_until "the project application to close" differs_from child-buttons $child_buttons
no_box_comes "when the browsed application was closed"
shot application-closed

# ---- a shared document: a list of more rows than fit ----------------------
step "mid-term check tables: the list"
sqlite3 "$work/program/voltrane.mdb" "with recursive n(i) as (select 1 union all select i + 1 from n where i < 80)
  insert into KORIM_NWZQJCB (ZQJCBID, NXMLXID, VXMBH, XMMC, XMKSN, XMJSN, DWMC, XMFZRWXMGZSJ)
  select i, i, 'B' || i, '检查表' || i, '2025', '2027', '测试单位', 6 from n"
# Numbers hold 0 where the window would have put it into a new document.
zero_numbers() {
  local column
  for column in $(sqlite3 "$work/program/voltrane.mdb" "select name from pragma_table_info('$1')
      where type like 'INT%' or type like 'DEC%'"); do
    sqlite3 "$work/program/voltrane.mdb" "update $1 set $column = 0 where $column is null"
  done
}
zero_numbers KORIM_NWZQJCB
# The newest table, first in the list, has an attachment.
mid_term_folder="$work/program/zqjcb/80"
mid_term_attachment="$mid_term_folder/80@检查附件.doc"
mkdir -p "$mid_term_folder"
printf '%s\n' "$task_book_text" >"$mid_term_attachment"
# The list's rows as the screen shows them, compared picture by picture.
list=218x560+34+123
list_scrolled() { picture "list-$2" $list; ! same "list-$1" "list-$2"; }
# An MDI child has no window of its own to wait for: the list is open when
# its place shows something else than before, the same in two looks.
list_open() { list_scrolled before top && sleep 0.3 && ! list_scrolled top settled; }
list_steady() { steady "list-$1" $list; }
xdotool mousemove 140 400
picture list-before $list
xdotool key F3
wait_until "the list of mid-term check tables" list_open
shot mid-term-list

# 导出项目 of the front document window into the package FILE, named in
# the save dialog; the box that tells it is done is shot as SHOT.
export_projects() {
  local dialog done_box X Y WIDTH HEIGHT
  choose_from_window_menu 48 # 导出项目
  dialog=$(wait_window 另存为)
  wait_active "$dialog" "the save dialog of 导出项目"
  eval "$(geometry_of "$dialog")"
  wait_until "the save dialog to settle" dialog_steady export-dialog "${WIDTH}x$HEIGHT+$X+$Y"
  type_file_name "$1"
  xdotool key Return
  done_box=$(wait_window 提示信息)
  shot "$2"
  click_box_button "$done_box" # 确定
  wait_gone 提示信息
}
# The mid-term check tables a package holds, by number.
packed_numbers() {
  unzip -p "$1" iovoltrane.mdb >"$work/packed.mdb"
  sqlite3 "$work/packed.mdb" "select VXMBH from KORIM_NWZQJCB order by 1" | paste -sd' '
}

step "mid-term check tables: Ctrl+End, then 导出项目 packs the document on the pages"
# The list opened highlighting its first row, a highlight of its own, no
# pick: Ctrl+End takes it along to the last row the pages show, and that
# document is the one 导出项目 packs. Ctrl+Home takes it back to the top.
last_number=$(sqlite3 "$work/program/voltrane.mdb" "select VXMBH from KORIM_NWZQJCB order by ZQJCBID limit 1")
xdotool key ctrl+End
wait_until "Ctrl+End to move the list" list_scrolled settled ctrl-end
wait_until "the list to settle after Ctrl+End" list_steady ctrl-end
shot ctrl-end
export_projects "$work/ctrl-end.zip" ctrl-end-exported
[ "$(packed_numbers "$work/ctrl-end.zip")" = "$last_number" ] ||
  fail "导出项目 after Ctrl+End packed '$(packed_numbers "$work/ctrl-end.zip")', not $last_number on the pages"
xdotool key ctrl+Home
wait_until "Ctrl+Home to move the list back" list_scrolled ctrl-end back-home
wait_until "the list to settle at its top" list_steady back-home
cp "$work/picture-list-back-home.png" "$work/picture-list-top.png"

step "mid-term check tables: an attachment the word processor holds"
# The word processor's lock beside the attachment is no attachment:
# 打开附件 does not offer it, 导出附件 does not pack it, and 删除附件 is
# refused before its question while the file is held here.
mid_term_lock="$mid_term_folder/.~lock.80@检查附件.doc#"
choose_from_window_menu 160 # 打开附件
chooser=$(wait_window 附件)
wait_active "$chooser" "the attachment chooser"
click "$chooser" 187 64 # 确定: the only attachment
# The word processor killed before offers to recover its document first.
writer_or_recovery() { window_titled '检查附件\.doc.*(LibreOffice|Writer)|Document Recovery'; }
writer=$(step_timeout=90 wait_for "the word processor with the mid-term attachment" writer_or_recovery)
if grep -q 'Document Recovery' <<<"$(title_of "$writer")"; then
  shot mid-term-attachment-recovery-offered
  xdotool windowactivate --sync "$writer" key alt+d # Discard
  confirmation=$(wait_for "the word processor's confirmation" window_titled '^Confirmation$')
  xdotool windowactivate --sync "$confirmation" key alt+y # Yes
  writer=$(step_timeout=90 wait_for "the word processor with the mid-term attachment" \
    window_titled '检查附件\.doc.*(LibreOffice|Writer)')
fi
pids+=("$(xdotool getwindowpid "$writer")")
wait_until "the word processor's lock beside the mid-term attachment" test -f "$mid_term_lock"
wait_until "the program's watch over the start to end" eval '[ -z "$(pgrep -P "$program")" ]'
shot mid-term-attachment-open
xdotool windowactivate --sync "$main"
wait_active "$main" "the main window beside the word processor"
choose_from_window_menu 160 # 打开附件, the lock beside the attachment now
chooser=$(wait_window 附件)
wait_active "$chooser" "the attachment chooser beside the lock"
click "$chooser" 150 26 # the list drops down: what it offers
sleep 0.5
shot mid-term-attachment-chooser-with-lock
xdotool key Escape
sleep 0.3
! window_shown 附件 || click "$chooser" 276 64 # 取消
wait_gone 附件
choose_from_window_menu 116 # 导出附件
dialog=$(wait_window 另存为)
wait_active "$dialog" "the save dialog of 导出附件"
eval "$(geometry_of "$dialog")"
wait_until "the save dialog to settle" dialog_steady attachment-export-dialog "${WIDTH}x$HEIGHT+$X+$Y"
type_file_name "$work/mid-term-attachments.zip"
xdotool key Return
done_box=$(wait_window 提示信息)
shot mid-term-attachments-exported
click_box_button "$done_box" # 确定
wait_gone 提示信息
# Entry names are GBK: counted, and the lock's looked for by its ASCII part.
packed=$(unzip -Z1 "$work/mid-term-attachments.zip")
[ "$(wc -l <<<"$packed")" = 1 ] && ! grep -q lock <<<"$packed" ||
  fail "导出附件 beside the lock packed $(wc -l <<<"$packed") entries"
choose_from_window_menu 182 # 删除附件
refusal=$(wait_window 提示信息)
shot mid-term-attachment-delete-refused
# Return answers the box's default button: 确定 of the refusal, or 是 of
# a question, after which another box would come.
xdotool windowactivate --sync "$refusal" key Return
wait_until "the refusal to close" hidden "$refusal"
sleep 0.5
! window_shown 提示信息 || { shot box-after-the-refusal; fail "删除附件 of a held attachment asked before it refused"; }
[ -f "$mid_term_attachment" ] && [ -f "$mid_term_lock" ] ||
  fail "删除附件 of a held attachment took something: $(ls -A "$mid_term_folder" 2>&1 | paste -sd,)"
close_the_word_processor

step "mid-term check tables: the scroll thumb"
# On the first row the thumb stands at the top of its track.
xdotool mousemove 262 150 mousedown 1
for y in 190 230 270 310 350; do
  xdotool mousemove 262 $y
  sleep 0.1
done
wait_until "the rows to follow the thumb while it is dragged" list_scrolled top dragging
shot list-dragging
xdotool mouseup 1
sleep 0.5
list_scrolled top released || fail "the list jumped back to the top when the thumb was let go"
shot list-thumb-released

step "mid-term check tables: the wheel over the list"
xdotool mousemove 140 400 click 4
wait_until "the list to scroll back by the wheel" list_scrolled released after-wheel
shot list-after-wheel

step "mid-term check tables: a Shift+click range leaves the rows in place"
# Rows 12 and 5 of the list, in its upper half: a walk that put the current
# record back in the middle would move the rows. The rows below the range
# are not selected, before the Shift+click or after it; they show the same
# records only when the view has not moved.
rows_below=218x306+34+357
xdotool mousemove 140 347 click 1
wait_until "the clicked row to be selected" list_scrolled after-wheel clicked
wait_until "the list to settle after the click" list_steady clicked
picture rows-below-before $rows_below
xdotool keydown shift mousemove 140 221 click 1 keyup shift
wait_until "the range to be selected" list_scrolled clicked range
wait_until "the list to settle after the Shift+click" list_steady range
shot shift-click-range
picture rows-below-after $rows_below
same rows-below-before rows-below-after ||
  fail "the rows moved when the range was selected"

step "mid-term check tables: an amount to four decimals"
picture save-greyed $save_button
xdotool mousemove 120 80 click 1 # 修改
wait_until "the table to be edited" editing
xdotool mousemove 466 283 click 1 # 预算总额: 总经费
xdotool key End shift+Home
type_text 12.3456
xdotool mousemove 240 80 click 1 # 保存
shot amount-typed
stored_amount() { sqlite3 "$work/program/voltrane.mdb" "select XMZJFYS from KORIM_NWZQJCB where XMZJFYS <> 0"; }
amount_stored() { [ -n "$(stored_amount)" ]; }
wait_until "the amount to be stored" amount_stored
[ "$(stored_amount)" = 12.3456 ] || fail "the amount typed as 12.3456 was stored as $(stored_amount)"

# ---- typed values held to their columns ------------------------------------
step "typed values: an amount past its column's precision is refused where typed"
# The refusal is the program's own box, titled as its main window.
refusal_box() {
  for window in $(clients); do
    [ "$window" != "$main" ] && [ "$(title_of "$window")" = Corvanta2.0 ] && viewable "$window" &&
      { echo "$window"; return; }
  done
}
xdotool mousemove 120 80 click 1 # 修改
wait_until "the table to be edited" editing
xdotool mousemove 466 283 click 1 # 预算总额: 总经费
xdotool key End shift+Home
type_text 12345678.5678
xdotool mousemove 240 80 click 1 # 保存
box=$(wait_for "the refusal of 12345678.5678" refusal_box)
shot amount-past-precision-refused
click_box_button "$box" # 确定
wait_until "the refusal to close" eval '[ -z "$(refusal_box)" ]'
xdotool mousemove 300 80 click 1 # 取消
wait_until "the table to be browsed again" browsing
[ "$(stored_amount)" = 12.3456 ] || fail "the refused amount left $(stored_amount) stored, not 12.3456"


# ---- focus you can see: Tab over the first page ----------------------------
step "mid-term check tables: Tab from 项目编号 to 总经费 in reading order"
# Back from 总经费 by Shift+Tab to 项目编号, where a typed X lands, then
# forward by Tab, a shot at every stop: five stops each way, the year lists
# marked as they take the focus, and nothing in between that shows none.
# What was typed at both ends is stored.
year_row=460x40+300+133
xdotool mousemove 120 80 click 1 # 修改
wait_until "the table to be edited" editing
xdotool mousemove 466 283 click 1 # 预算总额: 总经费
sleep 0.3
for stop in 1 2 3 4 5; do
  xdotool key shift+Tab
  sleep 0.3
  shot "tab-back-$stop"
done
xdotool key End
type_text X
picture tab-number $year_row
for stop in 1 2 3 4 5; do
  xdotool key Tab
  sleep 0.3
  shot "tab-$stop"
  # Either year list with the focus shows it over far more than a caret.
  if [ $stop -le 2 ]; then
    picture "tab-year-$stop" $year_row
    marked=$(compare -metric AE "$work/picture-tab-number.png" "$work/picture-tab-year-$stop.png" null: 2>&1 || true)
    [ "${marked%% *}" -gt 100 ] || fail "year list $stop shows no focus ($marked pixels changed)"
  fi
done
xdotool key End shift+Home
type_text 23.5
xdotool mousemove 240 80 click 1 # 保存
tabbed_to() { sqlite3 "$work/program/voltrane.mdb" "select VXMBH from KORIM_NWZQJCB where XMZJFYS = 23.5"; }
tabbed_stored() { [ -n "$(tabbed_to)" ]; }
wait_until "the amount typed after five Tabs to be stored" tabbed_stored
[[ "$(tabbed_to)" == *X ]] || fail "five Shift+Tabs from 总经费 did not reach 项目编号 ($(tabbed_to))"
shot tab-walk-stored

# ---- the row the user sees: picked, scrolled, cancelled --------------------
# Each road by mouse, checked in the databases afterwards: the list scrolled
# by the thumb and the wheel deletes the document its pages show; a wheel
# notch or a page click during an edit is refused once and stores nothing;
# in the project application a cancelled edit stores nothing, and 删除 after
# a cancelled new application or a task-book import takes the row picked,
# named.
shared_count() { sqlite3 "$work/program/voltrane.mdb" "select count(*) from KORIM_NWZQJCB where $1"; }
# Answers the question that 删除 asks under TITLE with 是, then the box after
# it, if any: confirm_delete SHOT TITLE [done].
confirm_delete() {
  local question done_box
  question=$(wait_window "$2")
  shot "$1-question"
  click_box_button "$question" -40 # 是
  wait_until "the question to close" hidden "$question"
  if [ -n "${3:-}" ]; then
    another() { local w; w=$(find_window 提示); [ "$w" = "$question" ] || echo "$w"; }
    done_box=$(wait_for "the box after 删除" another)
    click_box_button "$done_box" # 确定
    wait_until "the box to close" hidden "$done_box"
  fi
}
list_row_y() { echo $((131 + 18 * $1)); }

step "picked rows: the mid-term list scrolled by thumb and wheel, then 删除"
xdotool mousemove 140 "$(list_row_y 1)" click 1 key Home
wait_until "the list at its top" list_steady after-home
xdotool mousemove 262 150 mousedown 1 mousemove 262 200 sleep 0.1 mousemove 262 250 mouseup 1
wait_until "the rows to follow the thumb" list_scrolled after-home after-thumb
xdotool mousemove 140 400 click --repeat 3 --delay 100 5
wait_until "the rows to follow the wheel" list_scrolled after-thumb after-wheel-down
# The document the pages show is marked by an amount saved with it.
xdotool mousemove 120 80 click 1 # 修改
wait_until "the table to be edited" editing
xdotool mousemove 466 283 click 1 key End shift+Home
type_text 7.7777
xdotool mousemove 240 80 click 1 # 保存
wait_until "the marked document to be stored" eval '[ "$(shared_count "XMZJFYS = 7.7777")" = 1 ]'
wait_until "the table to be browsed" browsing
shot scrolled-and-marked
xdotool mousemove 180 80 click 1 # 删除
confirm_delete scrolled-delete 提示信息
wait_until "the shown document to be deleted" eval '[ "$(shared_count "XMZJFYS = 7.7777")" = 0 ]'
[ "$(shared_count 1)" = 79 ] || fail "删除 after scrolling left $(shared_count 1) of 80 documents, not 79"

step "picked rows: a wheel notch while editing"
xdotool mousemove 120 80 click 1 # 修改
wait_until "the table to be edited" editing
xdotool mousemove 466 283 click 1 key End shift+Home
type_text 5.5555
xdotool mousemove 140 400 click 5
box=$(wait_window 提示信息)
shot wheel-while-editing
click_box_button "$box" # 确定
wait_gone 提示信息
sleep 0.5
! window_shown 提示信息 || { shot second-refusal; fail "the wheel notch was refused more than once"; }
# A page click on the bar, held a moment as a hand does: refused once too.
xdotool mousemove 262 690 mousedown 1
box=$(wait_window 提示信息)
xdotool mouseup 1
click_box_button "$box" # 确定
wait_gone 提示信息
sleep 0.5
! window_shown 提示信息 || { shot second-refusal; fail "the page click was refused more than once"; }
[ "$(shared_count "XMZJFYS = 5.5555")" = 0 ] || fail "the wheel notch stored the edit"
xdotool mousemove 300 80 click 1 # 取消
wait_until "the cancelled table to be browsed" browsing
[ "$(shared_count "XMZJFYS = 5.5555")" = 0 ] || fail "取消 stored the edit"

step "picked rows: eight documents by Ctrl and Shift, a wheel notch, then 导出项目"
# Rows 2 to 5 by a click and a Shift+click, 7 to 10 by Ctrl+clicks, from
# the top of the list; a wheel notch to look further moves the current
# document, never the eight. The package holds those eight: its transfer
# file is read with sqlite3.
xdotool mousemove 140 "$(list_row_y 1)" click 1 key Home
wait_until "the list at its top" list_steady picked-top
picked_numbers=$(sqlite3 "$work/program/voltrane.mdb" "select VXMBH from (select VXMBH, row_number() over
    (order by ZQJCBID desc) - 1 as row from KORIM_NWZQJCB) where row between 2 and 5 or row between 7 and 10
    order by 1" | paste -sd' ')
xdotool mousemove 140 "$(list_row_y 2)" click 1
xdotool keydown shift mousemove 140 "$(list_row_y 5)" click 1 keyup shift
for row in 7 8 9 10; do
  xdotool keydown ctrl mousemove 140 "$(list_row_y $row)" click 1 keyup ctrl
done
wait_until "the eight rows to be highlighted" list_scrolled picked-top picked-eight
wait_until "the list to settle after the picks" list_steady picked-eight
shot eight-picked
xdotool mousemove 140 400 click 5
wait_until "the rows to follow the wheel" list_scrolled picked-eight picked-after-wheel
wait_until "the list to settle after the wheel" list_steady picked-after-wheel
shot eight-picked-after-wheel
export_projects "$work/picked.zip" eight-exported
# The keys come back to the list, which the progress window held meanwhile.
picture exported-list $list
xdotool key Down
wait_until "Down to move the list after 导出项目" differs_from exported-list $list
picked_listing=$(unzip -l "$work/picked.zip")
grep -q ' iovoltrane.mdb$' <<<"$picked_listing" || fail "the package holds no transfer file: $picked_listing"
exported_numbers=$(packed_numbers "$work/picked.zip")
[ "$exported_numbers" = "$picked_numbers" ] ||
  fail "导出项目 after a wheel notch packed '$exported_numbers', not the eight picked '$picked_numbers'"

step "picked rows: Ctrl+Del in the list takes two documents as 删除 does"
# The list's own Ctrl+Del asked under "Confirm" and took the rows alone,
# leaving their folders behind; the window's 删除 question comes instead.
for key in $(sqlite3 "$work/program/voltrane.mdb" "select NXMLXID from KORIM_NWZQJCB"); do
  mkdir -p "$work/program/zqjcb/$key" && echo 附件 >"$work/program/zqjcb/$key/$key@附件.txt"
done
documents_before=$(shared_count 1)
xdotool mousemove 140 "$(list_row_y 3)" click 1
xdotool keydown ctrl mousemove 140 "$(list_row_y 5)" click 1 keyup ctrl
xdotool key ctrl+Delete
confirm_delete picked-ctrl-delete 提示信息
wait_until "the two to be deleted" eval '[ "$(shared_count 1)" = $((documents_before - 2)) ]'
folders=$(cd "$work/program/zqjcb" && ls -d [0-9]* | sort -n | paste -sd' ')
keys=$(sqlite3 "$work/program/voltrane.mdb" "select NXMLXID from KORIM_NWZQJCB order by 1" | paste -sd' ')
[ "$folders" = "$keys" ] || fail "after Ctrl+Del the folders ($folders) are not the documents' ($keys)"
shot ctrl-delete-done

step "mid-term check tables: the widest amounts and counts show whole"
# The first document holds the widest value of every amount (-9999999.9999)
# and of every count (-2147483648) for a look at its pages; then its zeros
# come back, as the steps after it expect.
mid_term_db="$work/program/voltrane.mdb"
first_document=$(sqlite3 "$mid_term_db" "select max(ZQJCBID) from KORIM_NWZQJCB")
widest_columns() {
  sqlite3 "$mid_term_db" "select name from pragma_table_info('KORIM_NWZQJCB') where type like 'DEC%' or
    (type like 'INT%' and name not in ('ZQJCBID', 'NXMLXID', 'JHLBID', 'CHANGERESULT', 'XMJD') and name not like 'JDZHYY%')"
}
set_widest() { # set_widest AMOUNT COUNT
  local column type value
  for column in $(widest_columns); do
    type=$(sqlite3 "$mid_term_db" "select type from pragma_table_info('KORIM_NWZQJCB') where name = '$column'")
    case $type in DEC*) value=$1 ;; *) value=$2 ;; esac
    sqlite3 "$mid_term_db" "update KORIM_NWZQJCB set $column = $value where ZQJCBID = $first_document"
  done
}
page_area=740x560+262+122
set_widest -9999999.9999 -2147483648
xdotool mousemove 362 80 click 1 # 刷新: the list reopens on its first document
sleep 0.5
wait_until "the first page to settle" steady widest-one $page_area
shot widest-page-one
xdotool mousemove 350 112 click 1 # 第二页
wait_until "the 第二页 page" changed_and_settled widest-one $page_area
picture widest-two $page_area
shot widest-page-two
xdotool mousemove 302 112 click 1 # 第一页
wait_until "the 第一页 page" changed_and_settled widest-two $page_area
set_widest 0 0
xdotool mousemove 362 80 click 1 # 刷新
wait_until "the zeros to show again" changed_and_settled widest-one $page_area

step "picked rows: the project application, edited and cancelled"
# Three more applications after the stored one, without task books.
for n in 2 3 4; do
  sqlite3 "$user_database" "create temp table t as select * from KJJHSB where KJJHSBID = 2026120001;
    update t set KJJHSBID = 202612000$n, XMMC = XMMC || '$n', RWSWJM = '';
    insert into KJJHSB select * from t"
done
first_name() { sqlite3 "$user_database" "select XMMC from KJJHSB where KJJHSBID = 2026120001"; }
stored_name=$(first_name)
picture no-window $tool_bar
xdotool key F2
wait_until "the project application" changed_and_settled no-window $tool_bar
xdotool mousemove 120 80 click 1 # 修改
wait_until "the application to be edited" editing
retype 590 159 cancelled
xdotool mousemove 300 80 click 1 # 取消
wait_until "the cancelled application to be browsed" browsing
shot edit-cancelled
xdotool mousemove 120 80 click 1 # 修改
wait_until "the application to be edited again" editing
save_and_close_success_box saved-after-cancel
[ "$(first_name)" = "$stored_name" ] ||
  fail "the cancelled name was stored"

step "picked rows: a new application cancelled, then 删除"
xdotool mousemove 140 "$(list_row_y 1)" click 1 # the second application
sleep 0.3
xdotool mousemove 60 80 click 1 # 新建
wait_until "the new application to be edited" editing
xdotool mousemove 300 80 click 1 # 取消
wait_until "the cancelled new application to be browsed" browsing
xdotool mousemove 180 80 click 1 # 删除
confirm_delete new-cancelled-delete 提示 done
applications() { sqlite3 "$user_database" "select group_concat(KJJHSBID, ' ') from (select KJJHSBID from KJJHSB order by 1)"; }
[ "$(applications)" = "2026120001 2026120003 2026120004" ] ||
  fail "删除 after a cancelled new application left $(applications)"

step "picked rows: a task book imported on the second row, then 删除"
# The first application's files, whatever the steps before left of them.
first_files() { (cd "$(dirname "$task_book")" 2>/dev/null && find . -type f -exec md5sum {} + | sort); }
first_before=$(first_files)
printf '%s\n' "$task_book_text" >"$work/newtask.doc"
xdotool mousemove 140 "$(list_row_y 1)" click 1 # the application after the first
sleep 0.3
choose_from_window_menu 138 # 导入任务书
wait_until "the file dialog" eval '! is_active "$main"'
dialog=$(active_window)
# Keys typed while it still lays itself out may reach its name field out of
# order; a clerk starts typing once it stands.
eval "$(geometry_of "$dialog")"
wait_until "the file dialog to settle" dialog_steady task-book-dialog "${WIDTH}x$HEIGHT+$X+$Y"
type_file_name "$work/newtask.doc"
xdotool key Return
wait_until "the file dialog to close" hidden "$dialog"
box=$(wait_window 提示)
click_box_button "$box" # 导入任务书成功
wait_gone 提示
[ -s "$(dirname "$user_database")/2026120003/2026120003@科技项目设计书.doc" ] ||
  fail "the task book was not imported into the second application"
shot task-book-imported
xdotool mousemove 180 80 click 1 # 删除
confirm_delete imported-delete 提示 done
[ "$(applications)" = "2026120001 2026120004" ] || fail "删除 after a task-book import left $(applications)"
[ ! -e "$(dirname "$user_database")/2026120003" ] || fail "the deleted application's folder stayed"
[ "$(first_files)" = "$first_before" ] || fail "the first application's files changed"

step "an empty list: 修改 starts nothing"
# The last two applications deleted by mouse; with none listed 修改 opens
# no page for editing and no box.
for left in 2 1; do
  xdotool mousemove 140 "$(list_row_y 0)" click 1
  sleep 0.3
  xdotool mousemove 180 80 click 1 # 删除
  confirm_delete "empty-list-delete-$left" 提示 done
done
[ -z "$(applications)" ] || fail "删除 left $(applications)"
picture save-greyed $save_button
xdotool mousemove 120 80 click 1 # 修改
no_box_comes "from 修改 on an empty list"
shot modify-on-an-empty-list
browsing || fail "修改 on an empty list started an edit"
picture child-buttons $child_buttons
xdotool mousemove 420 80 click 1 # 退出
wait_until "the project application to close" differs_from child-buttons $child_buttons

# ---- the tray: minimise to it and restore by a double click ----------------
step "tray"
xdotool windowminimize "$main"
wait_until "the main window to go to the tray" hidden "$main"
# With the main window hidden, the program's one visible window of its class
# is its icon in the tray host.
tray_icon() { xdotool search --onlyvisible --classname '^corvanta$' 2>/dev/null | head -1; }
icon=$(wait_for "the tray icon" tray_icon)
shot minimised-to-tray
xdotool mousemove --window "$icon" 11 11
xdotool click --repeat 2 --delay 80 1
# The window may come back as a new one of the same title.
main=$(wait_window Corvanta2.0)
wait_active "$main" "the main window restored from the tray"
wait_until "the main window to be maximised again" maximised "$main"
shot restored-from-tray

# ---- popups in their places, however the main window came back from the tray --
# A drop-down of the program is a window of its own named after it, not
# decorated; the main window's is titled.
shown_popup() {
  local id
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "corvanta": ("corvanta" "corvanta").*/\1/p'); do
    viewable "$id" && { echo "$id"; return; }
  done
  return 0
}
popup_gone() { [ -z "$(shown_popup)" ]; }
close_popup() { xdotool key Escape; wait_until "the drop-down to close" popup_gone; }
# PLACE NAME: the last drop-down's corner and size (screen), as X Y WIDTH HEIGHT.
popup_geometry() { local X Y WIDTH HEIGHT; eval "$(geometry_of "$1")"; echo "$X $Y $WIDTH $HEIGHT"; }
# The main window's client corner on the screen.
main_corner() { local X Y WIDTH HEIGHT; eval "$(geometry_of "$main")"; echo "$X $Y"; }
# Opens 文件 and the list's pop-up menu and prints where each opened,
# relative to the main window's client area.
popup_places() {
  local mx my px py pw ph
  read -r mx my < <(main_corner)
  xdotool mousemove $((mx + 30)) $((my + 8)) click 1 # 文件
  read -r px py pw ph < <(popup_geometry "$(wait_for "the drop-down of 文件" shown_popup)")
  # Under its title, never over it.
  [ $((py - my)) -gt 8 ] && [ $((py - my)) -le 30 ] ||
    fail "文件's drop-down opened at row $((py - my)) of the window, over its own title"
  echo "menu $((px - mx)) $((py - my))"
  close_popup
  xdotool mousemove $((mx + 140)) $((my + 300)) click 3 # the list
  read -r px py pw ph < <(popup_geometry "$(wait_for "the list's pop-up menu" shown_popup)")
  [ "$px $py" = "$((mx + 140)) $((my + 300))" ] ||
    fail "the list's pop-up menu opened at $px,$py, not at the pointer $((mx + 140)),$((my + 300))"
  echo "list $((px - mx)) $((py - my))"
  close_popup
}
tray_icon_geometry() { popup_geometry "$icon"; }
minimise_to_tray() {
  xdotool windowminimize "$main"
  wait_until "the main window to go to the tray" hidden "$main"
}
restored() {
  main=$(wait_window Corvanta2.0)
  wait_active "$main" "the main window restored from the tray"
  wait_until "the main window to be maximised again" maximised "$main"
}

step "popups after restores from the tray"
reference=$(popup_places)
for how in click click click menu menu; do
  minimise_to_tray
  if [ $how = click ]; then
    xdotool mousemove --window "$icon" 11 11
    xdotool click --repeat 2 --delay 80 1
  else
    # The tray's menu opens beside its icon, wherever the pointer last was
    # inside the program.
    xdotool mousemove --window "$icon" 11 11 click 3
    tray_menu=$(wait_for "the tray icon's menu" shown_popup)
    read -r ix iy iw ih < <(tray_icon_geometry)
    read -r px py pw ph < <(popup_geometry "$tray_menu")
    # Beside it: the desktop keeps a menu off its panel, so it may lie just above.
    near=30
    [ $px -le $((ix + iw + near)) ] && [ $((px + pw)) -ge $((ix - near)) ] &&
      [ $py -le $((iy + ih + near)) ] && [ $((py + ph)) -ge $((iy - near)) ] ||
      fail "the tray icon's menu opened at $px,$py (${pw}x$ph), away from its icon at $ix,$iy"
    shot tray-menu
    xdotool mousemove $((px + pw / 2)) $((py + 10)) click 1 # 显示主窗口
  fi
  restored
  places=$(popup_places)
  [ "$places" = "$reference" ] ||
    fail "after a restore by $how the drop-downs opened at $(echo $places), not $(echo $reference)"
done
shot popups-after-restores

step "menus switch as the pointer crosses the bar"
read -r mx my < <(main_corner)
xdotool mousemove $((mx + 30)) $((my + 8)) click 1 # 文件
read -r first _ < <(popup_geometry "$(wait_for "the drop-down of 文件" shown_popup)")
for x in 60 100 140 170; do
  xdotool mousemove $((mx + x)) $((my + 8))
  sleep 0.1
done
# On 维护 (the last title before 帮助), its drop-down and no other.
switched() { local p x; p=$(shown_popup) && [ -n "$p" ] && read -r x _ < <(popup_geometry "$p") && [ "$x" -gt "$first" ]; }
wait_until "the drop-down under the pointer" switched
shot menu-switched
# A press on another title opens its drop-down. The pointer rests on 文件
# first, as the pointer crossing onto it would switch by itself, and a press
# on the open title closes it.
close_popup
xdotool mousemove $((mx + 30)) $((my + 8))
sleep 0.3
xdotool key alt+h # 帮助's drop-down from the keyboard
wait_until "the drop-down of 帮助" switched
xdotool click 1 # on 文件, without a move
clicked_back() { local p x; p=$(shown_popup) && [ -n "$p" ] && read -r x _ < <(popup_geometry "$p") && [ "$x" = "$first" ]; }
wait_until "文件's drop-down again after a click on its title" clicked_back
close_popup

# ---- a certificate's staff: 性别 typed past its column ---------------------
step "certificate staff: 性别 typed past its two characters"
# In pinyin, as a clerk types: two characters fill XB, a third is refused
# where it is typed, and the row stores what the box shows.
sqlite3 "$work/program/voltrane.mdb" \
  "insert into KORIM_YSZSBNB (NXMLXID, YSWH, XMBH, XMMC) values (900001, 'YS1', 'C1', '证书一')"
document_area=990x600+30+60
picture before-certificate $document_area
xdotool key F5
wait_until "the acceptance certificates" changed_and_settled before-certificate $document_area
picture page-one $document_area
xdotool mousemove 446 112 click 1 # 第四页
wait_until "the 第四页 page" changed_and_settled page-one $document_area
picture page-four $document_area
xdotool mousemove 392 568 click 1 # 项目主要参加人员名单
staff_list=$(wait_window 验收项目人员表)
wait_active "$staff_list" "the staff list"
click "$staff_list" 30 18 # 新建
sleep 0.3
click "$staff_list" 349 73 # 姓名
use_engine libpinyin
xdotool type --delay 150 zhangsan
xdotool key space
sleep 0.3
click "$staff_list" 509 73 # 性别
xdotool type --delay 150 nannv
xdotool key space # the first candidate, two characters
sleep 0.3
xdotool type --delay 150 nan
xdotool key space # a third, past the column
sleep 0.3
use_engine xkb:us::eng
shot staff-sex-typed
click "$staff_list" 208 19 # 保存
staff_sex() { sqlite3 "$work/program/voltrane.mdb" "select XB from KORIM_YSXMRYBNB where NXMLXID = 900001"; }
wait_until "the staff row to be stored" eval '[ -n "$(staff_sex)" ]'
shot staff-sex-saved
[ "$(sqlite3 "$work/program/voltrane.mdb" "select count(*) from KORIM_YSXMRYBNB where NXMLXID = 900001 and
    length(XB) = 2 and unicode(XB) > 127 and unicode(substr(XB, 2)) > 127")" = 1 ] ||
  fail "性别 typed as three characters was stored as '$(staff_sex)', not its first two"

step "certificate staff: 取消 takes the choices back, 修改 and 保存 store none"
# 女 in 性别 and 高级 in 职称 picked by mouse, then 取消: the boxes show the
# stored row again, and 修改 then 保存 with nothing touched keeps it.
staff_row() { sqlite3 "$work/program/voltrane.mdb" "select XB || '|' || ifnull(XL, '') from KORIM_YSXMRYBNB
    where NXMLXID = 900001"; }
row_before=$(staff_row)
eval "$(geometry_of "$staff_list")"
staff_boxes=270x56+$((X + 480))+$((Y + 58))
staff_save=40x30+$((X + 188))+$((Y + 4))
staff_editing() { differs_from staff-save-greyed $staff_save; }
picture staff-boxes-stored $staff_boxes
picture staff-save-greyed $staff_save
click "$staff_list" 90 19 # 修改
wait_until "the staff row to be edited" staff_editing
click "$staff_list" 538 73 # 性别's arrow
sleep 0.5
shot staff-sex-list
click "$staff_list" 510 105 # 女
sleep 0.3
click "$staff_list" 538 105 # 职称's arrow
sleep 0.5
click "$staff_list" 515 127 # 高级
wait_until "the choices to show" changed_and_settled staff-boxes-stored $staff_boxes
shot staff-choices
click "$staff_list" 270 19 # 取消
wait_until "the stored choices to show again" eval '! differs_from staff-boxes-stored $staff_boxes'
shot staff-cancelled
# Over more than a blink: no caret is left in a box disabled with the focus.
for _ in 1 2 3 4 5 6; do
  sleep 0.25
  ! differs_from staff-boxes-stored $staff_boxes || { shot staff-caret; fail "a caret blinks in a disabled box"; }
done
click "$staff_list" 90 19 # 修改
wait_until "the staff row to be edited again" staff_editing
click "$staff_list" 208 19 # 保存
wait_until "the staff row to be saved" eval '! staff_editing'
[ "$(staff_row)" = "$row_before" ] || fail "the cancelled choices were stored: '$(staff_row)', not '$row_before'"

step "certificate staff: a wheel notch during an edit is refused once"
sqlite3 "$work/program/voltrane.mdb" \
  "insert into KORIM_YSXMRYBNB (RYID, NXMLXID, XM, XB) values (900002, 900001, 'Li', '男')"
click "$staff_list" 330 19 # 刷新
staff_names() { sqlite3 "$work/program/voltrane.mdb" "select group_concat(XM, ',') from
    (select XM from KORIM_YSXMRYBNB where NXMLXID = 900001 order by RYID)"; }
names_before=$(staff_names)
click "$staff_list" 60 69 # the first row
click "$staff_list" 90 19 # 修改
wait_until "the staff row to be edited" staff_editing
click "$staff_list" 349 73 # 姓名
xdotool key End
type_text X
xdotool mousemove --window "$staff_list" 100 200 click 5
box=$(wait_window 提示信息)
shot staff-wheel-refused
click_box_button "$box" # 确定
wait_gone 提示信息
sleep 0.5
! window_shown 提示信息 || { shot staff-second-refusal; fail "the wheel notch was refused more than once"; }
staff_editing || fail "the staff edit ended with the wheel notch"
[ "$(staff_names)" = "$names_before" ] || fail "the wheel notch stored the staff edit: $(staff_names)"
click "$staff_list" 270 19 # 取消
wait_until "the staff row to be browsed" eval '! staff_editing'
[ "$(staff_names)" = "$names_before" ] || fail "取消 stored the staff edit: $(staff_names)"
click "$staff_list" 389 19 # 退出
wait_gone 验收项目人员表
wait_until "the certificate behind the staff list" steady page-four $document_area

# ---- a new document ended without 保存 leaves nothing ----------------------
# What a new certificate stored under its key from 新建 on (an attachment
# by 导入附件, a staff row by the list's own 保存) goes with it when it ends
# by 取消, or by 否 at the close question: no folder in yszs/ and no row of
# its key stay, and the stored certificate keeps its staff.
certificate_folders=$work/program/yszs
printf 'attachment\n' >"$work/certificate-attachment.txt"
# 新建, then 导入附件 of a file picked in the open dialog; new_key is the new
# certificate's key, which names the folder the file went to.
new_certificate_with_attachment() {
  local before dialog box X Y WIDTH HEIGHT
  before=$(ls -A "$certificate_folders")
  xdotool mousemove 60 80 click 1 # 新建
  wait_until "the new certificate to be edited" editing
  choose_from_window_menu 138 # 导入附件
  dialog=$(wait_window 打开)
  wait_active "$dialog" "the open dialog of 导入附件"
  eval "$(geometry_of "$dialog")"
  wait_until "the open dialog to settle" dialog_steady attachment-dialog "${WIDTH}x$HEIGHT+$X+$Y"
  type_file_name "$work/certificate-attachment.txt"
  xdotool key Return
  box=$(wait_window 提示信息)
  shot "$1"
  click_box_button "$box" # 导入附件成功
  wait_gone 提示信息
  new_key=$(ls -A "$certificate_folders" | grep -vxF "$before" || true)
  cmp -s "$work/certificate-attachment.txt" "$certificate_folders/$new_key/$new_key@certificate-attachment.txt" ||
    fail "导入附件 into the new certificate left yszs/ holding: $(cd "$certificate_folders" && find . | paste -sd' ')"
}
# The tables and the folder that name a certificate's key, where they still do.
left_of_certificate() {
  local table
  for table in KORIM_YSZSBNB KORIM_YSJJZBNB KORIM_YSJSHZBNB KORIM_YSJSZBNB KORIM_YSWYHRYBNB KORIM_YSXMRYBNB; do
    [ "$(sqlite3 "$work/program/voltrane.mdb" "select count(*) from $table where NXMLXID = $1")" = 0 ] || echo "$table"
  done
  [ ! -e "$certificate_folders/$1" ] || echo "yszs/$1"
}

step "a new certificate cancelled: its attachment and staff row go with it"
new_certificate_with_attachment new-certificate-attachment
xdotool mousemove 392 568 click 1 # 项目主要参加人员名单
staff_list=$(wait_window 验收项目人员表)
wait_active "$staff_list" "the new certificate's staff list"
eval "$(geometry_of "$staff_list")"
staff_save=40x30+$((X + 188))+$((Y + 4))
wait_until "the staff list to settle" steady staff-save-greyed $staff_save
click "$staff_list" 30 18 # 新建
wait_until "the new staff row to be edited" staff_editing
click "$staff_list" 349 73 # 姓名
type_text walker
click "$staff_list" 538 73 # 性别's arrow
wait_for "the drop-down of 性别" shown_popup >/dev/null
click "$staff_list" 510 105 # 女
wait_until "the drop-down of 性别 to close" popup_gone
click "$staff_list" 208 19 # 保存
new_staff() { sqlite3 "$work/program/voltrane.mdb" "select XM from KORIM_YSXMRYBNB where NXMLXID = $new_key"; }
wait_until "the staff row to be stored under the new key" eval '[ -n "$(new_staff)" ]'
[ "$(new_staff)" = walker ] || fail "the new certificate's staff row was stored as '$(new_staff)', not walker"
wait_until "the staff row to be browsed" eval '! staff_editing'
shot new-certificate-staff-saved
click "$staff_list" 389 19 # 退出
wait_gone 验收项目人员表
xdotool mousemove 300 80 click 1 # 取消
wait_until "the cancelled certificate to be browsed" browsing
shot new-certificate-cancelled
left=$(left_of_certificate "$new_key")
[ -z "$left" ] || fail "取消 of the new certificate left its key $new_key in: $(echo $left)"
[ "$(staff_names)" = "$names_before" ] || fail "the stored certificate's staff changed: $(staff_names)"

step "a new certificate closed with 否: its attachment goes with it"
new_certificate_with_attachment closed-certificate-attachment
picture child-buttons $child_buttons
xdotool mousemove 420 80 click 1 # 退出
question=$(wait_window 验收证书)
shot close-question
click_box_button "$question" # 否, the middle one of three
wait_until "the certificates to close" differs_from child-buttons $child_buttons
left=$(left_of_certificate "$new_key")
[ -z "$left" ] || fail "否 at the close left the new certificate's key $new_key in: $(echo $left)"
[ "$(staff_names)" = "$names_before" ] || fail "the stored certificate's staff changed: $(staff_names)"

# ---- a new document saved is the one acted on -----------------------------
step "a new acceptance application saved: 导出项目 and 删除 take it"
# Two stored applications, the older one clicked before 新建: after 保存 the
# highlight is on the new one, so the package holds it alone and 删除 takes
# it, the older one keeping its sub-table rows and its folder.
voltrane=$work/program/voltrane.mdb
sqlite3 "$voltrane" "insert into KORIM_YSSQNB (NXMLXID, XMBH, JHLBID, XMMC, SQYSDW, TXDZ, LXR, DHHM, SQYSRQ,
    KSNF, KSYF, JSNF, JSYF) values
    (700001, 'S1', 1, '申请一', '单位一', '地址一', '甲', '1', '2026-01-05', '2025', '1', '2027', '12'),
    (700002, 'S2', 2, '申请二', '单位二', '地址二', '乙', '2', '2026-02-05', '2025', '1', '2027', '12');
  insert into KORIM_SQZYCJDWNB (DWID, NXMLXID, DWMC) values (700001, 700001, '参加单位一'), (700002, 700002, '参加单位二');
  insert into KORIM_SQJSZBNB (JSZBID, NXMLXID, ZBMC) values (700001, 700001, '指标一')"
zero_numbers KORIM_YSSQNB
older_attachment=$work/program/yssq/700001/700001@附件.txt
mkdir -p "$(dirname "$older_attachment")" && echo 附件 >"$older_attachment"
applications_and_units() {
  sqlite3 "$voltrane" "select 'application', NXMLXID, XMBH from KORIM_YSSQNB union all
    select 'unit', NXMLXID, DWMC from KORIM_SQZYCJDWNB union all select 'indicator', NXMLXID, ZBMC from KORIM_SQJSZBNB
    order by 1, 2"
}
stored_before=$(applications_and_units)
wait_until "the 中期检查表 in front to settle" steady before-applications $document_area
xdotool key F4
wait_until "the acceptance applications" changed_and_settled before-applications $document_area
document_list=218x40+34+122
picture applications-listed $document_list
xdotool mousemove 140 149 click 1 # S1, the older one
wait_until "the older one to be highlighted" changed_and_settled applications-listed $document_list
xdotool mousemove 60 80 click 1 # 新建
wait_until "the new application to be edited" editing
# 计划类别's drop-down opens over fields still empty.
plan_list=230x110+620+160
picture plan-list-closed $plan_list
xdotool mousemove 849 149 click 1 # 计划类别's arrow
wait_until "the drop-down of 计划类别" changed_and_settled plan-list-closed $plan_list
xdotool mousemove 700 218 click 1 # 农业科技计划
wait_until "the drop-down of 计划类别 to close" eval '! differs_from plan-list-closed $plan_list'
retype 443 149 S3 # 项目编号
retype 660 177 new-application # 项目名称
retype 686 225 unit3 # 单位名称
retype 686 251 address3 # 通信地址
retype 441 277 person3 # 联系人
retype 681 277 333 # 联系电话
xdotool mousemove 240 80 click 1 # 保存
new_application() { sqlite3 "$voltrane" "select NXMLXID || ' ' || XMMC || ' ' || JHLBID from KORIM_YSSQNB where XMBH = 'S3'"; }
wait_until "the new application to be stored" eval '[ -n "$(new_application)" ]'
wait_until "the saved application to be browsed" browsing
stored=$(new_application)
[ "${stored#* }" = "new-application 4" ] ||
  fail "the new application was stored as '$stored', not with its typed name and 农业科技计划"
shot new-application-saved
export_projects "$work/saved-new.zip" new-application-exported
unzip -p "$work/saved-new.zip" iovoltrane.mdb >"$work/saved-new.mdb"
packed=$(sqlite3 "$work/saved-new.mdb" "select XMBH from KORIM_YSSQNB order by 1" | paste -sd' ')
[ "$packed" = S3 ] || fail "导出项目 after 保存 of a new application packed '$packed', not the new one S3"
xdotool mousemove 180 80 click 1 # 删除
confirm_delete new-application-delete 提示信息
wait_until "an application to be deleted" eval '[ "$(sqlite3 "$voltrane" "select count(*) from KORIM_YSSQNB")" = 2 ]'
[ "$(applications_and_units)" = "$stored_before" ] ||
  fail "删除 after 保存 of a new application left: $(applications_and_units | paste -sd' ')"
[ -f "$older_attachment" ] || fail "删除 of the new application took the older one's folder"
shot new-application-deleted
picture child-buttons $child_buttons
xdotool mousemove 420 80 click 1 # 退出
wait_until "the acceptance applications to close" differs_from child-buttons $child_buttons

# ---- two document windows: the front one keeps the keys after a drop-down --
step "two document windows: the keys stay in front after 计划类别"
# 计划类别 picked in the certificate by mouse, by keyboard and then with the
# main window back from the tray: the keys typed next (a Tab, a name) land
# in its 项目名称, and 中期检查表 behind stays there. The task bar's buttons
# show which document window is in front.
read -r mx my < <(main_corner)
windows_bar=170x20+$((mx + 20))+$((my + 21))
name_field=400x14+$((mx + 372))+$((my + 160))
# A new certificate edited in front of 中期检查表.
new_certificate_in_front() {
  xdotool key F3 # 中期检查表, open or brought in front
  wait_until "中期检查表 in front" steady windows-before $windows_bar
  xdotool key F5 # 验收证书
  wait_until "the certificate in front" changed_and_settled windows-before $windows_bar
  picture certificate-in-front $windows_bar
  xdotool mousemove $((mx + 60)) $((my + 61)) click 1 # 新建
  wait_until "the certificate to be edited" editing
}
new_certificate_in_front
# The drop-down of 计划类别 opens over what lies below the field; its Nth
# row is picked by mouse.
list_area=150x90+$((mx + 850))+$((my + 165))
list_closed() { ! differs_from list-closed $list_area; }
open_plan_category() {
  picture list-closed $list_area
  xdotool mousemove $((mx + 997)) $((my + 140)) click 1
  wait_until "the drop-down of 计划类别" changed_and_settled list-closed $list_area
}
pick_plan_category() {
  open_plan_category
  xdotool mousemove $((mx + 900)) $((my + 167 + 16 * $1)) click 1
  wait_until "the drop-down to close" list_closed
}
# Tab from 计划类别 to 项目名称 and a name typed there, seen in the certificate.
name_typed_in_front() {
  picture name-before $name_field
  xdotool key Tab
  type_text "$1"
  wait_until "the name typed $2 to show in the certificate" differs_from name-before $name_field
  ! differs_from certificate-in-front $windows_bar || { shot "keys-$1"; fail "another window came in front $2"; }
}
pick_plan_category 1
name_typed_in_front m "after 计划类别 was picked by mouse"
xdotool key shift+Tab
picture list-closed $list_area
xdotool key alt+Down
wait_until "the drop-down of 计划类别 by keyboard" changed_and_settled list-closed $list_area
xdotool key Down Return
wait_until "the drop-down to close" list_closed
name_typed_in_front k "after 计划类别 was picked by keyboard"
xdotool key shift+Tab
pick_plan_category 3
minimise_to_tray
xdotool mousemove --window "$icon" 11 11
xdotool click --repeat 2 --delay 80 1
restored
name_typed_in_front t "after a restore from the tray"
shot keys-in-front
# The new certificate cancelled and its window closed.
close_new_certificate() {
  xdotool mousemove $((mx + 300)) $((my + 61)) click 1 # 取消
  wait_until "the certificate to be browsed" browsing
  picture windows-before $windows_bar
  xdotool mousemove $((mx + 420)) $((my + 61)) click 1 # 退出
  wait_until "the certificate to close" changed_and_settled windows-before $windows_bar
}
close_new_certificate

# ---- another program's window takes the activation and gives it back ------
step "another program's window: the drop-down closes, the keys come back"
# With 计划类别's list open in the certificate (中期检查表 behind it), the
# user clicks another program's window: the list closes. A click on the main
# window's title bar brings the keys back to 计划类别 in the certificate: a
# Tab and a name land in its 项目名称, and 中期检查表 stays behind. The
# places of the block before hold.
title_height=$(xprop -id "$main" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | cut -d, -f3 | tr -d ' ')
new_certificate_in_front
open_plan_category
# The other program's window opens away from the list, the window bar and
# the name, and is clicked.
xmessage -geometry +60+560 "another program" &
pids+=($!)
other_program=$!
# Its title is WM_NAME only, so it is found by its class.
xmessage_window() { xdotool search --onlyvisible --classname '^xmessage$' 2>/dev/null | head -1; }
other=$(wait_for "the other program's window" xmessage_window)
xdotool mousemove --window "$other" 20 10 click 1
wait_active "$other" "the other program's window"
wait_until "the drop-down to close when another program's window is clicked" list_closed
shot other-program-active
xdotool mousemove $((mx + 500)) $((my - title_height / 2)) click 1 # the main window's title bar
wait_active "$main" "the main window clicked again"
name_typed_in_front o "after another program's window had the activation"
list_closed || fail "the drop-down of 计划类别 came back with the activation"
shot keys-back-from-other-program
kill "$other_program"
close_new_certificate

# ---- windows that fit: the work area, and pages that scroll ---------------
step "the main window un-maximised by its title bar fits the work area"
# The panel's strip is no part of the work area the desktop publishes.
read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4)
[ "$wh" -lt 768 ] || fail "the work area ($ww x $wh) leaves the panel no room"
xdotool key F3 # the mid-term check tables, maximised in the main window
read -r mx my < <(main_corner)
# A double click the desktop took for two single ones is given again, as a user would.
for try in 1 2 3; do
  xdotool mousemove $((mx + 300)) $((my - 8)) click --repeat 2 --delay 80 1
  step_timeout=3 wait_until_quiet eval '! maximised "$main"' && break
done
wait_until "the main window to be un-maximised" eval '! maximised "$main"'
# The frame, title bar and status bar included, lies inside the work area.
frame_inside() {
  local X Y WIDTH HEIGHT left right top bottom
  eval "$(geometry_of "$main")"
  IFS=', ' read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //')
  [ $((X - left)) -ge "$wx" ] && [ $((Y - top)) -ge "$wy" ] &&
    [ $((X + WIDTH + right)) -le $((wx + ww)) ] && [ $((Y + HEIGHT + bottom)) -le $((wy + wh)) ]
}
wait_until_quiet frame_inside ||
  { shot unmaximised-beyond; fail "the un-maximised main window ($(geometry_of "$main" | tr '\n' ' ')) leaves the work area $wx,$wy ${ww}x$wh"; }
shot unmaximised

step "a small document window scrolls its page to a field at its bottom"
# Made small as by its frame, the main window leaves the maximised mid-term
# table a page smaller than its fields.
xdotool windowsize "$main" 640 480
wait_until "the main window to be small" eval '[ "$(geometry_of "$main" | sed -n "s/WIDTH=//p")" = 640 ]'
read -r mx my < <(main_corner)
page=300x150+290+300 # the lower part of the first page
# The frame moved the window's client a pixel or so: the browsing look of 保存 anew.
wait_until "the tool bar to settle" steady save-greyed $save_button
xdotool mousemove $((mx + 120)) $((my + 61)) click 1 # 修改
wait_until "the table to be edited" editing
wait_until "the page to settle" steady page-top $page
shot small-window
# A click on the page's scroll bar, below its thumb.
xdotool mousemove $((mx + 628)) $((my + 420)) click 1
wait_until "the page to scroll" differs_from page-top $page
shot small-window-scrolled
# 项目负责人全年为该项目工作时间, out of sight before the scroll.
xdotool mousemove $((mx + 516)) $((my + 291)) click 1 key End shift+Home
type_text 11
xdotool mousemove $((mx + 240)) $((my + 61)) click 1 # 保存
reached() { [ "$(sqlite3 "$work/program/voltrane.mdb" "select count(*) from KORIM_NWZQJCB where XMFZRWXMGZSJ = 11")" = 1 ]; }
wait_until "the field reached by the scroll bar to be stored" reached
wait_until "the table to be browsed" browsing

step "exit"
xdotool key alt+F4
question=$(wait_window 提示)
wait_active "$question" "the exit question"
decorations "$question" "the exit question" yes yes no no no
shot exit-question
xdotool key Return
wait_until "the program to end" eval '! kill -0 "$program"'
wait "$program" || fail "the program ended with status $?"
echo "PASS (screenshots in $shots)"
