#!/usr/bin/env python3
"""Each write of a window is told truly, and in Chinese, from outside.

Usage: WindowWritesTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH
       WindowWritesTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH --power-cut POWERCUT

The writes (保存 of the three documents, 保存 and 删除 in the nine sub-table
editors, 删除 of documents, 保存 of an application, the password change,
the code-table import, 删除 of applications, 删除任务书) run through
docpackages, each on a copy of one installation. A clean run, traced,
finds the first open of the folder of the database the write changes
after its last commit (the removal of the journal): the program's own sync
of that folder. After the next start that copy is "after", the
installation as it was "before".
Then, each on a fresh copy: that open and the next (the sync's second try)
fail: the write is told as one that cannot be confirmed (result=undecided),
never as failed, and it is after; every write to the database and its
journal fails for a full disk: the failure names the full disk, and it is
before; another program holds the database past the busy time: the
failure names that, and it is before.

The imports (both packages', 导入任务书, the data update's), 注册, and the
writes above, meet the first creation of a journal failing with EIO and
with ENOSPC (found, as the other points, in a clean run traced whole): the
failure names the cause, no box holds the database's words (a run of Latin
letters, "I/O" aside), and it is before. Each meets a disk failing for
good from its commit on too, one way a write, in turn: EIO at every
pwrite64 from the commit's first page, at every fdatasync from the
database's first, or at every unlink from the journal's removal; ENOSPC
at those pwrite64s or fdatasyncs. No box holds the database's words; the
write is told failed by that cause and before, or undecided.

Last, failures of the disk at one point of a write (TOLD: a package, a
transfer file or a code-table file that will not open or read, a copy or
an unpack that fills the disk, an export's transfer file failing, a data
update's new database that will not open again; 删除附件's folder that
will not open for its question), each told by its cause after what the
window says failed, with nothing changed. 删除附件 whose folder will not
sync after its files went, at a second try too, is told undecided, its
attachments gone.

With --power-cut, on an ext4 file system in a loop device, only that open
fails, the write says it is done, the power is cut (POWERCUT) and after the
start it is after. It needs root and loop devices; without them it is
skipped (exit 77).
"""
import concurrent.futures
import hashlib
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import zipfile
from contextlib import closing

from PowerCutDisk import SKIPPED, PowerCutDisk

docpackages, program, scratch = sys.argv[1:4]
USER = "tester"
USER_DATABASE = os.path.join("user", USER, "maindata.mdb")
TASK_BOOK = "2026010003@科技项目设计书.doc"
os.environ.update(QT_QPA_PLATFORM="offscreen", CORVANTA_HOME=os.path.join(scratch, "home"))
# In the sanitizer build: the leak check stops the world by ptrace, which a
# traced program cannot, and would fail every run.
os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
UNDECIDED_STATUS = 3

# The sub-table editors by the document kind whose buttons open them, and
# the table of each, in the order of the buttons.
SUB_TABLES = [("2", ["KORIM_SQJSZBNB", "KORIM_SQJJZBNB", "KORIM_SQZYCJDWNB", "KORIM_SQJSHZBNB"]),
              ("3", ["KORIM_YSJSZBNB", "KORIM_YSJJZBNB", "KORIM_YSXMRYBNB", "KORIM_YSJSHZBNB", "KORIM_YSWYHRYBNB"])]
PARENT = {"2": 6, "3": 7}


def sub_table_writes():
    for kind, tables in SUB_TABLES:
        for number, table in enumerate(tables, 1):
            yield ("保存 in %s" % table, lambda i, k=kind, n=number: ["save-sub-table", i, k, str(n), "改后的行"],
                   "voltrane.mdb")
            yield ("删除 in %s" % table, lambda i, k=kind, n=number: ["delete-sub-table", i, k, str(n)],
                   "voltrane.mdb")


# Each write: what it is, its command for an installation, and the database
# it changes, relative to the installation.
WRITES = [
    ("保存 of a mid-term table", lambda i: ["save-document", i, "1", "改后的名称"], "voltrane.mdb"),
    ("保存 of an acceptance application", lambda i: ["save-document", i, "2", "改后的名称"], "voltrane.mdb"),
    ("保存 of an acceptance certificate", lambda i: ["save-document", i, "3", "改后的名称"], "voltrane.mdb"),
    *sub_table_writes(),
    ("删除 of the acceptance applications", lambda i: ["delete-documents", i, "2"], "voltrane.mdb"),
    ("保存 of an application", lambda i: ["save-application", i, USER, "改后的项目"], USER_DATABASE),
    ("the password change", lambda i: ["change-password", i, USER, "x", "y"], USER_DATABASE),
    ("the code-table import", lambda i: ["import-codes", i, USER, os.path.join(scratch, "codes.mdb")],
     USER_DATABASE),
    ("删除 of the applications", lambda i: ["delete-applications", i, USER], USER_DATABASE),
    ("删除任务书", lambda i: ["delete-task-book", i, USER], USER_DATABASE),
]


# The imports, the data update and 注册, whose database may be one they
# make: put only to the disk failing at their journal and from their commit.
# "no task book": the application has none (导入任务书 is offered then).
OTHER_WRITES = [
    ("the import of mid-term tables",
     lambda i: ["import-documents", i, "1", os.path.join(scratch, "documents.zip")]),
    ("the import of applications",
     lambda i: ["import-applications", i, USER, os.path.join(scratch, "applications.zip")]),
    ("导入任务书", lambda i: ["import-task-book", i, USER, os.path.join(scratch, "任务书.doc")], "no task book"),
    ("the forced data update", lambda i: ["update", i, USER, "x"]),
    ("注册", lambda i: ["register", i, "newcomer", "secret"]),
]
# A failure of the disk at one point of a write, told after what the
# window says failed, by its cause: what it is, the write, the point (the
# call, the pattern of the first of its kind in a clean run, and one a line
# before it must match, if any), whether the call fails from there on for
# good, the error, the text a box must hold, and "no task book" as above.
TOLD = [
    ("a package that fills the disk as it unpacks",
     lambda i: ["import-documents", i, "1", os.path.join(scratch, "documents.zip")],
     ("write", r"/entries/\d+>", None), False, "ENOSPC", "磁盘空间不足，无法导入"),
    ("the data update's copy on a full disk", lambda i: ["update", i, USER, "x"],
     ("write", r"/unzip/import\.\w+/\.copy1\.copy", None), False, "ENOSPC", "数据强制更新失败！\n磁盘空间不足，无法导入"),
    ("导入任务书 on a full disk", lambda i: ["import-task-book", i, USER, os.path.join(scratch, "任务书.doc")],
     ("write", r"/unzip/import\.\w+/\.copy1\.copy", None), False, "ENOSPC", "导入任务书失败，请尝试再次导入！\n磁盘空间不足",
     "no task book"),
    ("the export of mid-term tables, its transfer file failing",
     lambda i: ["export-documents", i, "1", os.path.join(i, "out.zip")],
     ("pwrite64", r"/temp/iovoltrane\.mdb>", None), True, "EIO", "项目导出出错：\n在表插入记录时出错\n文件I/O错误"),
    ("the export of applications, its transfer file on a full disk",
     lambda i: ["export-applications", i, USER, os.path.join(i, "out.zip")],
     ("pwrite64", r"/temp/iodata\.mdb>", None), True, "ENOSPC", "数据导出失败，请重新导出\n磁盘空间不足"),
    ("the export of applications, its transfer file unreadable as it is checked",
     lambda i: ["export-applications", i, USER, os.path.join(i, "out.zip")],
     ("pread64", r"/temp/iodata\.mdb>", r"^pwrite64\(\d+<[^>]*/temp/iodata\.mdb>"), True, "EIO",
     "数据导出失败，请重新导出\n文件I/O错误"),
    ("a package of mid-term tables the disk will not open",
     lambda i: ["import-documents", i, "1", os.path.join(scratch, "documents.zip")],
     ("openat", r'/documents\.zip"', None), True, "EIO", "项目导入出错：\n导入压缩包失败，请尝试重新导入\n文件I/O错误"),
    ("a package of applications the disk will not open",
     lambda i: ["import-applications", i, USER, os.path.join(scratch, "applications.zip")],
     ("openat", r'/applications\.zip"', None), True, "EIO", "导入压缩包失败，请尝试重新导入\n文件I/O错误"),
    ("the import of mid-term tables, its transfer file not opening",
     lambda i: ["import-documents", i, "1", os.path.join(scratch, "documents.zip")],
     ("openat", r'/entries/\d+", O_RDONLY\|O_NOFOLLOW', None), True, "EIO", "项目导入出错：\n文件I/O错误"),
    ("a code-table file the disk will not open", lambda i: ["import-codes", i, USER, os.path.join(scratch, "codes.mdb")],
     ("openat", r'/codes\.mdb", O_RDONLY\|O_NOFOLLOW', None), True, "EIO", "文件I/O错误"),
    ("the import of applications, its transfer file unreadable",
     lambda i: ["import-applications", i, USER, os.path.join(scratch, "applications.zip")],
     ("pread64", r"/entries/\d+>", None), True, "EIO", "文件I/O错误"),
    ("the data update's new database that will not open again", lambda i: ["update", i, USER, "x"],
     ("openat", r'/user/%s/maindata\.mdb", O_RDWR' % USER, r'^rename\("[^"]*/copy1", "[^"]*/maindata\.mdb"'), True, "EIO",
     "数据强制更新失败！\n文件I/O错误"),
    ("注册 on a full disk", lambda i: ["register", i, "newcomer", "secret"],
     ("write", r"/unzip/import\.\w+/\.copy1\.copy", None), False, "ENOSPC", "注册失败，请再次注册：用户数据库无法建立\n磁盘空间不足"),
]
# 删除附件 in both kinds of window, the attachment folder not opening as
# the listing for its question reads it (the last open of the folder
# before the first box): told by its cause, nothing deleted. What it is,
# the write, the folder relative to the installation, and the text a box
# must hold.
UNREADABLE_ATTACHMENTS = [
    ("删除附件 of an acceptance application", lambda i: ["delete-attachments", i, "2"], "yssq/6",
     "删除附件出错：\n文件I/O错误"),
    ("删除附件 of an application", lambda i: ["delete-application-attachments", i, USER], "user/%s/2026010003" % USER,
     "文件I/O错误"),
]
# 删除附件 whose files went but a folder's sync after the question, the
# open of FOLDER (relative to the installation) that syncs it, fails at its
# second try too: told that it cannot be said whether the attachments were
# deleted, and they are gone.
UNSYNCED_ATTACHMENTS = [
    ("删除附件 of an acceptance application, its folder's sync", lambda i: ["delete-attachments", i, "2"], "yssq/6"),
    ("删除附件 of an acceptance application, its base folder's sync", lambda i: ["delete-attachments", i, "2"], "yssq"),
    ("删除附件 of an application, its folder's sync", lambda i: ["delete-application-attachments", i, USER],
     "user/%s/2026010003" % USER),
]
UNDECIDED_ATTACHMENT_DELETE = "无法确认附件是否已删除，请重新启动程序后查看"
# What TOLD's points are found among.
TOLD_CALLS = "openat,write,pwrite64,pread64,fdatasync,rename,unlink"
# The exports' work folders.
WORK_FOLDERS = ("zqjcb/temp", "user/%s/temp" % USER)
# What a failure of the disk is told by.
CAUSES = {"EIO": "文件I/O错误", "ENOSPC": "磁盘空间不足"}
# The ways a disk fails for good from a commit on: the call, from its
# failure point on, and the error.
FAILING = [("pwrite64", "EIO"), ("fdatasync", "EIO"), ("unlink", "EIO"), ("pwrite64", "ENOSPC"),
           ("fdatasync", "ENOSPC")]


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def make_installation(folder):
    """A mid-term table, an acceptance application (with an attachment)
    and an acceptance certificate, each whole enough to be saved, the two
    with two rows in each of their sub-tables, and a user with an
    application whole enough to be saved, with its task book."""
    shutil.copytree(program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    os.makedirs(os.path.join(folder, "yssq", "6"))
    with open(os.path.join(folder, "yssq", "6", "6@附件.bin"), "wb") as f:
        f.write(b"attachment")
    # Closed at once: an open file keeps a disk from being unmounted.
    with closing(sqlite3.connect(os.path.join(folder, "voltrane.mdb"))) as db, db:
        db.execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC,DWMC,XMKSN,XMJSN,XMJD,XMFZRWXMGZSJ) "
                   "values(5,5,'ZQ-5','已有项','单位','2025','2026','2',12)")
        db.execute("insert into KORIM_YSSQNB(NXMLXID,XMBH,JHLBID,XMMC,SQYSDW,TXDZ,LXR,DHHM,SQYSRQ) "
                   "values(6,'YS-6','01','申请','单位','地址','联系人','123','2025-01-02 00:00:00')")
        db.execute("insert into KORIM_YSZSBNB(NXMLXID,YSWH,XMBH,JHLBID,XMMC,CJDW,ZZYSBM,YSRQ,TBSJ) "
                   "values(7,'WH-7','YZ-7','01','证书','参加单位','部门','2025-01-02 00:00:00','2025-01-03 00:00:00')")
        for kind, tables in SUB_TABLES:
            for table in tables:
                # The key, the parent's key, then the column each editor requires.
                key, _, text = [c[1] for c in db.execute("pragma table_info(%s)" % table)][:3]
                for row in (1, 2):
                    db.execute("insert into %s(%s,NXMLXID,%s) values(?,?,?)" % (table, key, text),
                               (row, PARENT[kind], "行%d" % row))
        db.execute("update KORIM_YSXMRYBNB set XB='男'")
    user = os.path.join(folder, "user", USER)
    os.makedirs(user)
    shutil.copy(os.path.join(folder, "maindata.mdb"), os.path.join(user, "maindata.mdb"))
    with closing(sqlite3.connect(os.path.join(user, "maindata.mdb"))) as db, db:
        db.execute("insert into pass(username,passone) values(?, 'x')", (USER,))
        db.execute("insert into KJJHSB(KJJHSBID) values(2026010003)")
        columns = [c[1] for c in db.execute("pragma table_info(KJJHSB)") if c[1] != "KJJHSBID"]
        db.execute("update KJJHSB set " + ",".join(c + "='1'" for c in columns))
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "SavableApplication.sql")) as sql:
            db.executescript(sql.read())
        db.execute("update KJJHSB set RWSWJM=?", (TASK_BOOK,))
    os.makedirs(os.path.join(user, "2026010003"))
    with open(os.path.join(user, "2026010003", TASK_BOOK), "wb") as f:
        f.write(b"task book")


def make_template(folder, *without):
    """The installation, its application without its task book where
    WITHOUT says "no task book"."""
    make_installation(folder)
    if "no task book" in without:
        with closing(sqlite3.connect(os.path.join(folder, USER_DATABASE))) as db, db:
            db.execute("update KJJHSB set RWSWJM=''")
        os.remove(os.path.join(folder, "user", USER, "2026010003", TASK_BOOK))


def with_attachment(folder):
    """The installation, its application with an attachment beside its
    task book."""
    make_installation(folder)
    with open(os.path.join(folder, "user", USER, "2026010003", "2026010003@附件.bin"), "wb") as f:
        f.write(b"attachment")


def make_codes():
    """A code-table file with one row left in each table."""
    codes = os.path.join(scratch, "codes.mdb")
    shutil.copy(os.path.join(program, "maindata.mdb"), codes)
    with closing(sqlite3.connect(codes)) as db, db:
        for table in ("JHLB", "ZGBM", "XZQHDM", "JSLY", "XKLY"):
            db.execute("delete from %s where rowid > 1" % table)


def make_packages():
    """Two mid-term tables as their export packs them, two applications
    with their task books as theirs does, and a task book to import."""
    sender = os.path.join(scratch, "sender")
    shutil.copytree(program, sender, ignore=shutil.ignore_patterns("corvanta"))
    with closing(sqlite3.connect(os.path.join(sender, "voltrane.mdb"))) as db, db:
        db.execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(1,1,'ZQ-1','第一项'),(2,2,'ZQ-2','第二项')")
    if run(["export-documents", sender, "1", os.path.join(scratch, "documents.zip")])[0] != 0:
        fail("the mid-term tables could not be exported")
    transfer = os.path.join(sender, "iodata.mdb")
    with closing(sqlite3.connect(transfer)) as db, db:
        db.execute("insert into KJJHSB(KJJHSBID,XMMC,RWSWJM) values(2026010001,'甲',?),(2026010002,'乙',?)",
                   ("2026010001@科技项目设计书.doc", "2026010002@科技项目设计书.doc"))
    with zipfile.ZipFile(os.path.join(scratch, "applications.zip"), "w") as package:
        for id in ("2026010001", "2026010002"):
            package.writestr(id + "@科技项目设计书.doc", b"task book " + id.encode())
        package.write(transfer, "iodata.mdb")
    shutil.rmtree(sender)
    with open(os.path.join(scratch, "任务书.doc"), "wb") as f:
        f.write(b"a new task book")


def snapshot(installation, passed_over=()):
    """Every folder, every file by its bytes and every database by its rows,
    but those in the folders PASSED_OVER (relative to the installation)."""
    seen = []
    for folder, folders, names in sorted(os.walk(installation)):
        if os.path.relpath(folder, installation) in passed_over:
            folders.clear()
            continue
        seen.append(os.path.relpath(folder, installation) + "/")
        for name in sorted(names):
            path = os.path.join(folder, name)
            if name.endswith(".mdb"):
                with closing(sqlite3.connect("file:%s?mode=ro" % path, uri=True)) as db:
                    seen += list(db.iterdump())
            else:
                with open(path, "rb") as f:
                    seen.append(os.path.relpath(path, installation) + " " + hashlib.sha1(f.read()).hexdigest())
    return seen


def run(args, strace=()):
    command = (["strace", "-f", "-qq"] + list(strace) if strace else []) + [docpackages] + args
    done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout


def start(installation):
    if run(["start", installation])[0] != 0:
        fail("the start of %s failed" % installation)


def errors(stdout):
    return [line.split("text=", 1)[1] for line in stdout.splitlines()
            if line.startswith("box icon=error")]


def failures(stdout):
    """The texts of the boxes that told a failure, or a write undecided."""
    return [line.split("text=", 1)[1] for line in stdout.splitlines()
            if line.startswith(("box icon=error", "box icon=warning"))]


def real(installation, database):
    """Where the database lies, as the program names it: SQLite follows
    symbolic links to the file."""
    return os.path.join(os.path.realpath(os.path.dirname(os.path.join(installation, database))),
                        os.path.basename(database))


def folder_of(installation, database):
    folder = os.path.dirname(real(installation, database))
    # The folder by its name alone and as the folder of a file in it.
    return ["-P", folder, "-P", folder + "/"]


def sync_after_commit(write, template, base):
    """Which open of the write's database folder (counted in the main
    thread, as injection counts them) is the first after its last commit,
    the removal of the database's journal, in a clean run; and the
    installation after that run."""
    what, command, database = write
    clean = os.path.join(base, "clean")
    shutil.copytree(template, clean, symlinks=True)
    trace = os.path.join(base, "trace")
    journal = real(clean, database) + "-journal"
    status, stdout = run(command(clean), ["-o", trace, "-e", "trace=openat,unlink", "-P", journal] +
                         folder_of(clean, database))
    if status != 0:
        fail("%s: the clean run failed: %r" % (what, stdout))
    main, opens, sync = None, 0, None
    for line in open(trace, encoding="utf-8", errors="replace"):
        words = line.split()
        main = main or words[0]
        if words[0] != main:
            continue
        if words[1].startswith("openat(") and '"%s"' % journal not in line:
            opens += 1
        elif words[1].startswith("unlink("):
            sync = opens + 1
    start(clean)
    after = snapshot(clean)
    shutil.rmtree(clean)
    if sync is None or sync > opens:
        fail("%s: the clean run did not sync its database's folder after its commit" % what)
    return sync, after


def traced(command, template, base, calls):
    """The CALLS of a clean run on a copy of TEMPLATE, those of the main
    thread (as injection counts them), each as its name and its line with
    the files its descriptors name."""
    clean = os.path.join(base, "traced")
    shutil.copytree(template, clean, symlinks=True)
    trace = os.path.join(base, "trace")
    status, stdout = run(command(clean), ["-y", "-o", trace, "-e", "trace=" + calls])
    if status != 0:
        fail("the clean run failed: %r" % stdout)
    main, lines = None, []
    for line in open(trace, encoding="utf-8", errors="replace"):
        words = line.split(None, 1)
        main = main or words[0]
        if words[0] == main and "resumed>" not in words[1]:
            lines.append((words[1].split("(", 1)[0], words[1]))
    shutil.rmtree(clean)
    return lines


def occurrence(lines, call, pattern, after=None):
    """Which CALL of its kind is the first whose line matches PATTERN,
    after a line of any kind that matches AFTER; with that line. None for
    none."""
    counted, passed = 0, after is None
    for name, line in lines:
        counted += name == call
        if not passed:
            passed = re.search(after, line) is not None
        elif name == call and re.search(pattern, line):
            return counted, line
    return None


def failure_points(command, template, base):
    """The points of a write's commit: the journal made (openat), the first
    page written to a database (pwrite64), that database's first sync
    (fdatasync), the journal removed (unlink)."""
    lines = traced(command, template, base, "openat,pwrite64,fdatasync,unlink")
    points = {"journal": occurrence(lines, "openat", r'-journal", [^,]*O_CREAT'),
              "pwrite64": occurrence(lines, "pwrite64", r"^pwrite64\(\d+<[^>]*(?<!-journal)>"),
              "unlink": occurrence(lines, "unlink", r'-journal"\)')}
    if points["pwrite64"]:
        database = re.match(r"pwrite64\(\d+<([^>]*)>", points["pwrite64"][1]).group(1)
        points["fdatasync"] = occurrence(lines, "fdatasync", r"^fdatasync\(\d+<%s>" % re.escape(database))
    missing = [point for point in ("journal", "pwrite64", "fdatasync", "unlink") if not points.get(point)]
    if missing:
        fail("the clean run met no %s" % ", ".join(missing))
    return {point: when for point, (when, _) in points.items()}


def told_by_cause(what, status, stdout, now, before, cause, after=None):
    """Problems where a failure of the disk was not told by CAUSE, a text
    a box must hold, with nothing changed, or where the database's words
    show. Given AFTER, the write may be told undecided and be before or
    after."""
    told = failures(stdout)
    problems = []
    if any(re.search("[A-Za-z]{2,}", text.replace("I/O", "")) for text in told):
        problems.append("%s: told in the database's words: %r" % (what, told))
    if after is not None and status == UNDECIDED_STATUS:
        if now not in (before, after):
            problems.append("%s: told undecided, neither before nor after: %r" % (what, stdout))
    elif status != 1 or now != before or not any(cause.replace("\n", "\\n") in text for text in told):
        problems.append("%s: not told as %r with nothing changed: %r" % (what, cause, stdout))
    return problems


def disk_failures(write, template, base, before, after):
    """The write whose first journal cannot be made, and the write on a
    disk that fails for good from its commit on, in the way of its turn."""
    what, command = write[:2]
    points = failure_points(command, template, base)
    problems = []
    for error in CAUSES:
        status, stdout, now = faulted(write, template, base, "journal-" + error, lambda i: [
            "-o", os.devnull, "-e", "trace=openat",
            "-e", "inject=openat:error=%s:when=%d" % (error, points["journal"])])
        problems += told_by_cause("its journal not made (%s)" % error, status, stdout, now, before, CAUSES[error])
    call, error = FAILING[(WRITES + OTHER_WRITES).index(write) % len(FAILING)]
    status, stdout, now = faulted(write, template, base, "failing", lambda i: [
        "-o", os.devnull, "-e", "trace=" + call, "-e", "inject=%s:error=%s:when=%d+" % (call, error, points[call])])
    problems += told_by_cause("the disk failing from its commit on (%s at %s)" % (error, call), status, stdout, now,
                              before, CAUSES[error], after)
    return problems


def faulted(write, template, base, name, strace, setup=None):
    """Runs the write on a fresh copy with strace's STRACE; its status, its
    stdout and the installation after the start."""
    copy = os.path.join(base, name)
    shutil.copytree(template, copy, symlinks=True)
    holder = setup(copy) if setup else None
    try:
        status, stdout = run(write[1](copy), strace(copy))
    finally:
        if holder:
            holder.close()
    start(copy)
    return status, stdout, snapshot(copy)


def hold(database):
    """Another program holding the database's write lock."""
    db = sqlite3.connect(database, isolation_level=None)
    db.execute("begin immediate")
    return db


def check(write):
    what, _, database = write
    base = os.path.join(scratch, "w%d" % WRITES.index(write))
    template = os.path.join(base, "template")
    make_installation(template)
    before = snapshot(template)
    sync, after = sync_after_commit(write, template, base)
    if after == before:
        return ["%s: the clean run changed nothing" % what]
    problems = []
    # The program's sync of the folder after the last commit, and its second try.
    status, stdout, now = faulted(write, template, base, "unsynced", lambda i: folder_of(i, database) + [
        "-o", os.devnull, "-e", "trace=openat", "-e", "inject=openat:error=EIO:when=%d..%d" % (sync, sync + 1)])
    if status != UNDECIDED_STATUS or errors(stdout) or now != after:
        problems.append("its folder's syncs failing: not told undecided as after, %s: %r" %
                        ("after" if now == after else "before" if now == before else "neither", stdout))
    status, stdout, now = faulted(write, template, base, "full", lambda i: [
        "-P", real(i, database), "-P", real(i, database) + "-journal",
        "-o", os.devnull, "-e", "trace=write,pwrite64", "-e", "inject=write,pwrite64:error=ENOSPC"])
    if status != 1 or not any("磁盘空间不足" in e for e in errors(stdout)) or now != before:
        problems.append("a full disk: not told as such with nothing changed: %r" % stdout)
    status, stdout, now = faulted(write, template, base, "busy", lambda i: [],
                                  lambda i: hold(os.path.join(i, database)))
    if status != 1 or not any("数据库正被另一程序使用" in e for e in errors(stdout)) or now != before:
        problems.append("a database another program holds: not told as such with nothing changed: %r" % stdout)
    problems += disk_failures(write, template, base, before, after)
    shutil.rmtree(base)
    return ["%s: %s" % (what, p) for p in problems]


def check_told(case):
    what, command, (call, pattern, after), for_good, error, text, *without = case
    base = os.path.join(scratch, "t%d" % TOLD.index(case))
    template = os.path.join(base, "template")
    make_template(template, *without)
    point = occurrence(traced(command, template, base, TOLD_CALLS), call, pattern, after)
    if not point:
        return ["%s: the clean run met no such %s" % (what, call)]
    status, stdout, _ = faulted((what, command), template, base, "faulted", lambda i: [
        "-o", os.devnull, "-e", "trace=" + call,
        "-e", "inject=%s:error=%s:when=%d%s" % (call, error, point[0], "+" if for_good else "")])
    # An export's transfer file is scratch, left in its work folder.
    problems = told_by_cause(what, status, stdout, snapshot(os.path.join(base, "faulted"), WORK_FOLDERS),
                             snapshot(template, WORK_FOLDERS), text)
    shutil.rmtree(base)
    return problems


def check_unreadable(case):
    what, command, folder, text = case
    base = os.path.join(scratch, "u%d" % UNREADABLE_ATTACHMENTS.index(case))
    template = os.path.join(base, "template")
    with_attachment(template)
    opens, listing = 0, None
    for name, line in traced(command, template, base, "openat,write"):
        if name == "openat":
            opens += 1
            listing = opens if '/%s/"' % folder in line else listing
        elif re.match(r'write\(1<[^>]*>, "box', line):
            break
    if not listing:
        return ["%s: the clean run did not list the folder before its question" % what]
    status, stdout, now = faulted((what, command), template, base, "faulted", lambda i: [
        "-o", os.devnull, "-e", "trace=openat", "-e", "inject=openat:error=EIO:when=%d" % listing])
    problems = told_by_cause(what + ", its folder not opening", status, stdout, now, snapshot(template), text)
    shutil.rmtree(base)
    return problems


def check_unsynced(case):
    what, command, folder = case
    base = os.path.join(scratch, "s%d" % UNSYNCED_ATTACHMENTS.index(case))
    template = os.path.join(base, "template")
    with_attachment(template)
    point = occurrence(traced(command, template, base, "openat,write"), "openat", '/%s", O_RDONLY' % folder,
                       r'^write\(1<[^>]*>, "box')
    if not point:
        return ["%s: the clean run did not sync the folder after its question" % what]
    clean = os.path.join(base, "clean")
    shutil.copytree(template, clean, symlinks=True)
    if run(command(clean))[0] != 0:
        return ["%s: the clean run failed" % what]
    start(clean)
    status, stdout, now = faulted((what, command), template, base, "faulted", lambda i: [
        "-o", os.devnull, "-e", "trace=openat", "-e", "inject=openat:error=EIO:when=%d..%d" % (point[0], point[0] + 1)])
    problems = []
    if status != UNDECIDED_STATUS or now != snapshot(clean) or \
            "box icon=warning caption=%s text=%s" % ("提示" if "user/" in folder else "提示信息",
                                                     UNDECIDED_ATTACHMENT_DELETE) not in stdout:
        problems.append("%s failing: not told undecided with the attachments gone: %r" % (what, stdout))
    shutil.rmtree(base)
    return problems


def check_other(write):
    base = os.path.join(scratch, "o%d" % OTHER_WRITES.index(write))
    template = os.path.join(base, "template")
    make_template(template, *write[2:])
    clean = os.path.join(base, "clean")
    shutil.copytree(template, clean, symlinks=True)
    if run(write[1](clean))[0] != 0:
        fail("%s: the clean run failed" % write[0])
    start(clean)
    problems = disk_failures(write, template, base, snapshot(template), snapshot(clean))
    shutil.rmtree(base)
    return ["%s: %s" % (write[0], p) for p in problems]


def power_cut(powercut):
    """The last open of the folder fails once: told done, the write survives a power cut."""
    problems = []
    with PowerCutDisk(scratch, powercut) as disk:
        for index, write in enumerate(WRITES):
            what, command, database = write
            base = os.path.join(scratch, "w%d" % index)
            template = os.path.join(base, "template")
            make_installation(template)
            sync, after = sync_after_commit(write, template, base)
            installation = os.path.join(disk.mount, "w%d" % index)
            shutil.copytree(template, installation, symlinks=True)
            shutil.rmtree(base)
            disk.sync()
            trace = os.path.join(scratch, "trace")
            status, stdout = run(command(installation), folder_of(installation, database) + [
                "-o", trace, "-e", "trace=openat", "-e", "inject=openat:error=EIO:when=%d" % sync])
            if "INJECTED" not in open(trace).read():
                fail("%s: the folder's last open was not met" % what)
            if status != 0:
                problems.append("%s: its folder's last open failing, not told done: %r" % (what, stdout))
                continue
            disk.cut()
            start(installation)
            if snapshot(installation) != after:
                problems.append("%s: told done, undone by a power cut" % what)
    return problems


shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
if not shutil.which("strace"):
    print("SKIP: strace is not installed")
    sys.exit(SKIPPED)
make_codes()
if sys.argv[4:5] == ["--power-cut"]:
    problems = power_cut(sys.argv[5])
else:
    make_packages()
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        checked = [pool.submit(check, write) for write in WRITES]
        checked += [pool.submit(check_other, write) for write in OTHER_WRITES]
        checked += [pool.submit(check_told, case) for case in TOLD]
        checked += [pool.submit(check_unreadable, case) for case in UNREADABLE_ATTACHMENTS]
        checked += [pool.submit(check_unsynced, case) for case in UNSYNCED_ATTACHMENTS]
        problems = [p for found in checked for p in found.result()]
for problem in problems:
    print("FAIL: " + problem, file=sys.stderr)
if problems:
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
print("PASS (%d writes, %d disk failures at one point)" %
      (len(WRITES) + len(OTHER_WRITES), len(TOLD) + len(UNREADABLE_ATTACHMENTS) + len(UNSYNCED_ATTACHMENTS)))
