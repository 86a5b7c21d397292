#!/usr/bin/env python3
"""Exports meet disk errors and kills from outside, at every point.

Usage: ExportFaultsTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH
       ExportFaultsTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH --power-cut POWERCUT

For each export of docpackages (the documents of a kind, the project
applications, an application's task book), a clean run under strace lists the calls of write, pwrite64,
fsync, fdatasync, rename, unlink and close that touch the export's files
(the program folder's or the chosen package's), and the opening of the
chosen folder; where one call has more than POINTS of them, POINTS are
taken evenly spread over them. At each such call the export runs again
with that call failing with EIO, with ENOSPC, or killed there (strace's
fault injection, counted in the main thread). Afterwards the chosen path
holds the file it held before or a whole package or task book (the file
before, where its folder could not be opened: no rename there could be made
durable); an export that says "成功" wrote it whole; a failure is told in
Chinese. Then the next export succeeds whole, and no temporary or
SQLite file of the exports stays behind. An earlier version's hot journal
beside the transfer file does not reach the next package either, and an
export whose every open of the chosen folder but the first fails is whole
and says so (the folder is synced through the handle of that first open),
and one whose transfer file's open for writing fails once names the disk's
cause on a line of its own.

With --power-cut, an installation on a small ext4 file system in a loop
device exports both kinds over an earlier file; once they said "成功", the
power is cut (POWERCUT: EXT4_IOC_SHUTDOWN without flushing the journal),
the file system is mounted again and each package is at its path, whole.
It needs root and loop devices; without them it says so and is skipped.
"""
import concurrent.futures
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import zipfile
from contextlib import closing

from PowerCutDisk import STRAY, PowerCutDisk

docpackages, program, scratch = sys.argv[1:4]
POINTS = 8
SYSCALLS = ["write", "pwrite64", "fsync", "fdatasync", "rename", "unlink", "close", "openat"]
APPLICATION = "2026010001"
TASK_BOOK = APPLICATION + "@科技项目设计书.doc"
TASK_BOOK_BYTES = b"d" * 5000
os.environ.update(QT_QPA_PLATFORM="offscreen", CORVANTA_HOME=os.path.join(scratch, "home"))
# In the sanitizer build: the leak check stops the world by ptrace, which a
# traced program cannot, and would fail every run.
os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def make_installation(folder):
    # The exports need the folder, not the program.
    shutil.copytree(program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    # Closed at once: an open file keeps a disk from being unmounted.
    with closing(sqlite3.connect(os.path.join(folder, "voltrane.mdb"))) as db, db:
        db.executemany("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(?,?,?,?)",
                       [(k, k, "ZQ-%d" % k, "中期检查表%d" % k) for k in (1, 2, 3)])
    for key, name in ((1, "报告.txt"), (1, "图.bin"), (3, "说明.txt")):
        os.makedirs(os.path.join(folder, "zqjcb", str(key)), exist_ok=True)
        with open(os.path.join(folder, "zqjcb", str(key), "%d@%s" % (key, name)), "wb") as f:
            f.write(os.urandom(3000) if name.endswith(".bin") else ("内容%d\n" % key).encode() * 200)
    user = os.path.join(folder, "user", "u001")
    os.makedirs(os.path.join(user, APPLICATION))
    shutil.copy(os.path.join(folder, "maindata.mdb"), os.path.join(user, "maindata.mdb"))
    with closing(sqlite3.connect(os.path.join(user, "maindata.mdb"))) as db, db:
        db.execute("insert into pass(username,passone) values('u001','x')")
        db.execute("insert into KJJHSB(KJJHSBID) values(?)", (APPLICATION,))
        columns = [c[1] for c in db.execute("pragma table_info(KJJHSB)") if c[1] != "KJJHSBID"]
        db.execute("update KJJHSB set " + ",".join(c + "='1'" for c in columns))
        db.execute("update KJJHSB set SBNF='2026', ZNDM='', JHLBDM='01', JSLYDM='A01', XKLYDM='', "
                   "XMMC='项目一', RWSWJM=?", (TASK_BOOK,))
    with open(os.path.join(user, APPLICATION, TASK_BOOK), "wb") as f:
        f.write(TASK_BOOK_BYTES)




def run(args, strace=None):
    command = ([] if strace is None else ["strace", "-f", "-qq", "-o", os.devnull] + strace) + \
              [docpackages] + args
    done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout


def whole_package(path, entries, transfer, query, keys):
    """Why the file at path is no whole package of the entries, its transfer
    file holding the keys; empty when it is one."""
    try:
        with zipfile.ZipFile(path) as package:
            # Names are GBK unless flagged UTF-8.
            names = [i.filename if i.flag_bits & 0x800 else i.filename.encode("cp437").decode("gbk")
                     for i in package.infolist()]
            if package.testzip() is not None or set(names) != entries or len(names) != len(entries):
                return "entries %s" % names
            data = package.read(transfer)
    except (zipfile.BadZipFile, OSError) as error:
        return str(error)
    copy = path + ".check.mdb"
    with open(copy, "wb") as f:
        f.write(data)
    try:
        db = sqlite3.connect(copy)
        if db.execute("pragma integrity_check").fetchone()[0] != "ok":
            return "a damaged transfer file"
        rows = sorted(r[0] for r in db.execute(query))
        db.close()
        return "" if rows == keys else "rows %s" % rows
    finally:
        os.remove(copy)


def the_task_book(path):
    """Why the file at path is not the application's task book; empty when it is."""
    try:
        with open(path, "rb") as f:
            held = f.read()
    except OSError as error:
        return str(error)
    return "" if held == TASK_BOOK_BYTES else "%d bytes, not the task book's" % len(held)


# Each export: its command, its argument, and why the file it wrote is not whole.
EXPORTS = [
    ("export-documents", "1",
     lambda path: whole_package(path, {"1@报告.txt", "1@图.bin", "3@说明.txt", "iovoltrane.mdb"}, "iovoltrane.mdb",
                                "select ZQJCBID from KORIM_NWZQJCB", [1, 2, 3])),
    ("export-applications", "u001",
     lambda path: whole_package(path, {TASK_BOOK, "iodata.mdb"}, "iodata.mdb", "select KJJHSBID from KJJHSB",
                                [int(APPLICATION)])),
    ("export-task-book", "u001", the_task_book),
]


# Two English words in a row: a raw message of a library.
RAW = re.compile(r"[A-Za-z]{3,}[ :][A-Za-z]{2,}")


def strays(installation, out):
    found = [os.path.join(d, n) for top in (installation, out) for d, _, names in os.walk(top)
             for n in names if STRAY.search(n)]
    return found + [n for n in os.listdir(out) if n != "pkg.zip"]


def boxes(stdout):
    return [line for line in stdout.splitlines() if line.startswith("box ")]


def points(export, folder):
    """Per call, the main thread's ordinals of the calls on the export's files."""
    command, argument = export[0], export[1]
    installation, out = os.path.join(folder, "from"), os.path.join(folder, "out")
    trace = os.path.join(folder, "trace")
    subprocess.run(["strace", "-f", "-qq", "-y", "-o", trace, "-e", "trace=" + ",".join(SYSCALLS),
                    docpackages, command, installation, argument, os.path.join(out, "pkg.zip")],
                   capture_output=True, check=True, timeout=120)
    main, counts, found = None, {}, {name: [] for name in SYSCALLS}
    for line in open(trace, encoding="utf-8", errors="replace"):
        match = re.match(r"(\d+) +(\w+)\(", line)
        if not match or match.group(2) not in found:
            continue
        main = main or match.group(1)
        if match.group(1) != main:
            continue
        name = match.group(2)
        counts[name] = counts.get(name, 0) + 1
        # Of the opens, the chosen folder's first, before anything is
        # written there (a later one syncs what was).
        if name == "openat" and (found[name] or not ("O_DIRECTORY" in line and '"%s/"' % out in line)):
            continue
        if folder in line:
            found[name].append(counts[name])
    chosen = []
    for name, ordinals in found.items():
        if len(ordinals) > POINTS:
            ordinals = [ordinals[round(i * (len(ordinals) - 1) / (POINTS - 1))] for i in range(POINTS)]
        chosen += [(name, n) for n in sorted(set(ordinals))]
    return chosen


def check_point(export, folder, name, when, mode):
    """Runs the export failing at the when-th call of name; answers what went wrong."""
    command, argument = export[0], export[1]
    installation, out = os.path.join(folder, "from"), os.path.join(folder, "out")
    package = os.path.join(out, "pkg.zip")
    with open(package, "rb") as f:
        before = f.read()
    inject = "signal=KILL" if mode == "KILL" else "error=" + mode
    status, stdout = run([command, installation, argument, package],
                         ["-e", "trace=" + name, "-e", "inject=%s:%s:when=%d" % (name, inject, when)])
    with open(package, "rb") as f:
        after = f.read()
    where = "%s %s at %s #%d: " % (command, mode, name, when)
    told = boxes(stdout)
    whole = export[2]
    if stdout.rstrip().endswith("result=ok"):
        if whole(package):
            return where + "success told, package " + whole(package)
    else:
        if after != before and whole(package):
            return where + "neither the old file nor a whole package: " + whole(package)
        if after != before and name == "openat":
            return where + "the old file replaced, although its folder could not be opened"
        if mode != "KILL" and not any("icon=error" in box for box in told):
            return where + "failed without telling: %r" % stdout
    for box in told:
        text = box.replace(folder, "")
        if RAW.search(text.split("text=", 1)[1]):
            return where + "not told in Chinese: " + box
    status, stdout = run([command, installation, argument, package])
    if not stdout.rstrip().endswith("result=ok") or whole(package):
        return where + "the next export is not whole: %r %s" % (stdout, whole(package))
    if strays(installation, out):
        return where + "left behind: %s" % strays(installation, out)
    return ""


def sweep(export):
    base = os.path.join(scratch, export[0])
    os.makedirs(base)
    template = os.path.join(base, "template")
    make_installation(os.path.join(template, "from"))
    os.makedirs(os.path.join(template, "out"))
    with open(os.path.join(template, "out", "pkg.zip"), "wb") as f:
        f.write(b"the user's old file")
    cases = [(name, when, mode) for name, when in points(export, template)
             for mode in ("EIO", "ENOSPC", "KILL")]
    with open(os.path.join(template, "out", "pkg.zip"), "wb") as f:
        f.write(b"the user's old file")
    if not cases:
        fail(export[0] + ": no call on its files was found")

    def one(index):
        folder = os.path.join(base, "p%d" % index)
        shutil.copytree(template, folder, symlinks=True)
        try:
            return check_point(export, folder, *cases[index])
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        problems = [p for p in pool.map(one, range(len(cases))) if p]
    print("%s: %d points (%s), %d runs" % (export[0], len(cases) // 3,
                                          ", ".join("%s %d" % (s, sum(c[0] == s for c in cases) // 3)
                                                    for s in SYSCALLS), len(cases)))
    return problems


def hot_journal_of_an_earlier_version():
    """A killed export of an earlier version left the transfer file's hot
    journal in the work folder; the next export's package holds every
    document once."""
    export = EXPORTS[0]
    folder = os.path.join(scratch, "hot-journal")
    installation = os.path.join(folder, "from")
    make_installation(installation)
    os.makedirs(os.path.join(folder, "out"))
    package = os.path.join(folder, "out", "pkg.zip")
    if not run([export[0], installation, export[1], package])[1].rstrip().endswith("result=ok"):
        fail("the first export failed")
    transfer = os.path.join(installation, "zqjcb", "temp", "iovoltrane.mdb")
    pid = os.fork()
    if pid == 0:
        # A transaction that spills its pages into the file and dies:
        # the journal that stays holds the three documents.
        db = sqlite3.connect(transfer, isolation_level=None)
        db.execute("pragma cache_size=1")
        db.execute("begin")
        db.execute("delete from KORIM_NWZQJCB")
        db.execute("with recursive n(i) as (select 100 union all select i + 1 from n where i < 400) "
                   "insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,XMMC) select i, i, hex(zeroblob(1500)) from n")
        os._exit(0)
    os.waitpid(pid, 0)
    if not os.path.exists(transfer + "-journal") or os.path.getsize(transfer + "-journal") == 0:
        fail("no hot journal was made for the test")
    shutil.copy(transfer + "-journal", transfer + ".journal-kept")
    # The export of an earlier version had copied the template over it.
    os.remove(transfer)
    os.rename(transfer + ".journal-kept", transfer + "-journal")
    stdout = run([export[0], installation, export[1], package])[1]
    problem = export[2](package)
    if not stdout.rstrip().endswith("result=ok") or problem:
        fail("after an earlier version's hot journal: %r %s" % (stdout, problem))
    if strays(installation, os.path.join(folder, "out")):
        fail("left behind: %s" % strays(installation, os.path.join(folder, "out")))


def later_opens_of_the_folder():
    """Each export opens the chosen folder once, before it writes there, and
    syncs it through that handle: where every later open of the folder
    fails, the export is whole all the same and says so."""
    problems = []
    for export in EXPORTS:
        folder = os.path.join(scratch, "later-opens-" + export[0])
        installation, out = os.path.join(folder, "from"), os.path.join(folder, "out")
        make_installation(installation)
        os.makedirs(out)
        package = os.path.join(out, "pkg.zip")
        # The folder as its own name and as the folder of a file in it.
        stdout = run([export[0], installation, export[1], package],
                     ["-P", out, "-P", out + "/", "-e", "trace=openat", "-e", "inject=openat:error=EIO:when=2+"])[1]
        if not stdout.rstrip().endswith("result=ok") or export[2](package):
            problems.append("%s, every later open of its folder failing: %r %s" % (export[0], stdout,
                                                                                     export[2](package)))
    return problems


def transfer_file_failing_once():
    """The transfer file whose open for writing fails once (SQLite then opens
    it read-only): each package export names the disk's cause on a line of
    its own, after its own words, as it does for a write that fails there."""
    problems = []
    for export, transfer in ((EXPORTS[0], os.path.join("zqjcb", "temp", "iovoltrane.mdb")),
                             (EXPORTS[1], os.path.join("user", "u001", "temp", "iodata.mdb"))):
        for mode, cause in (("EIO", "文件I/O错误"), ("ENOSPC", "磁盘空间不足")):
            folder = os.path.join(scratch, "transfer-once-%s-%s" % (export[0], mode))
            installation, out = os.path.join(folder, "from"), os.path.join(folder, "out")
            make_installation(installation)
            os.makedirs(out)
            stdout = run([export[0], installation, export[1], os.path.join(out, "pkg.zip")],
                         ["-P", os.path.join(installation, transfer), "-e", "trace=openat",
                          "-e", "inject=openat:error=%s:when=1" % mode])[1]
            told = [box for box in boxes(stdout) if "icon=error" in box]
            if not told or not told[-1].endswith("\\n" + cause):
                problems.append("%s, the transfer file's open failing once with %s: %r" % (export[0], mode, stdout))
    return problems


def power_cut(powercut):
    """Each export that said "成功" is on the disk after a power cut."""
    with PowerCutDisk(scratch, powercut) as disk:
        installation, out = os.path.join(disk.mount, "from"), os.path.join(disk.mount, "out")
        make_installation(installation)
        os.makedirs(out)
        packages = []
        for export in EXPORTS:
            package = os.path.join(out, export[0] + ".zip")
            with open(package, "wb") as f:
                f.write(b"the user's old file")
            packages.append((export, package))
        # The installation and the old files are on the disk before.
        disk.sync()
        for export, package in packages:
            stdout = run([export[0], installation, export[1], package])[1]
            if not stdout.rstrip().endswith("result=ok"):
                fail(export[0] + " failed before the power cut: %r" % stdout)
        disk.cut()
        for export, package in packages:
            problem = export[2](package)
            if problem:
                fail(export[0] + " said 成功, after the power cut its package is " + problem)
    print("PASS: the packages survived the power cut")


shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
if sys.argv[4:5] == ["--power-cut"]:
    power_cut(sys.argv[5])
    shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(0)
if not shutil.which("strace"):
    fail("strace is missing (tools/deps.sh installs it)")
hot_journal_of_an_earlier_version()
problems = (later_opens_of_the_folder() + transfer_file_failing_once() +
            [p for export in EXPORTS for p in sweep(export)])
for problem in problems:
    print("FAIL: " + problem, file=sys.stderr)
if problems:
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
print("PASS")
