#!/usr/bin/env python3
"""What the imports and the windows said they did survives a power cut.

Usage: ImportPowerCutTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH POWERCUT

For each moment (right after the success, and after short sleeps that let
the file system's journal commit what it holds), an installation on a
fresh ext4 file system in a loop device imports a mid-term table package
and a project application package; both say so, then the power is cut
(POWERCUT), the file system is mounted again and the program starts.
Every row the packages brought is there with its folder (one without files
too), every file of theirs in its row's folder holds the package's bytes,
and no SQLite or temporary file stays. Before them, on the same file
system, each write a window reports done (a mid-term table's and an
application's 保存, 注册, the password change, the code-table import and
导出任务书) in turn, with its own power cut after it said so (at the last
moment one cut after all of them: by then the journal has committed what
any of them left unsynced but its files' bytes), and its change is there
after the start. Without root or loop devices the test is skipped (exit 77).
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import time
import zipfile
from contextlib import closing

from PowerCutDisk import STRAY, PowerCutDisk

docpackages, program, scratch, powercut = sys.argv[1:5]
MOMENTS = (0, 2, 6)
USER = "tester"
APPLICATION = "2026010003"
TASK_BOOK = APPLICATION + "@科技项目设计书.doc"
CODE_TABLES = ("JHLB", "ZGBM", "XZQHDM", "JSLY", "XKLY")
os.environ.update(QT_QPA_PLATFORM="offscreen", CORVANTA_HOME=os.path.join(scratch, "home"))

# Each import: its command, its argument, its package, the transfer file
# in it with the rows' key and name, then where the rows go: the database,
# its table and each row's folder, relative to the installation.
IMPORTS = [
    ("import-documents", "1", "documents.zip", "iovoltrane.mdb", "select ZQJCBID, XMMC from KORIM_NWZQJCB",
     "voltrane.mdb", "zqjcb/%s"),
    ("import-applications", USER, "applications.zip", "iodata.mdb", "select KJJHSBID, XMMC from KJJHSB",
     "user/%s/maindata.mdb" % USER, "user/%s/%%s" % USER),
]


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def run(*args):
    done = subprocess.run([docpackages] + list(args), capture_output=True, text=True, timeout=120)
    return done.stdout


def make_packages():
    """A mid-term table package with an attachment, exported, and two
    applications, each with its task book and an attachment."""
    sender = os.path.join(scratch, "from")
    shutil.copytree(program, sender, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    with closing(sqlite3.connect(os.path.join(sender, "voltrane.mdb"))) as db, db:
        db.execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(1,1,'ZQ-1','第一项'),(2,2,'ZQ-2','第二项')")
    os.makedirs(os.path.join(sender, "zqjcb", "1"))
    with open(os.path.join(sender, "zqjcb", "1", "1@报告.bin"), "wb") as f:
        f.write(os.urandom(200000))
    if not run("export-documents", sender, "1", os.path.join(scratch, "documents.zip")).rstrip().endswith("result=ok"):
        fail("the documents' export failed")
    transfer = os.path.join(scratch, "iodata.mdb")
    shutil.copy(os.path.join(program, "iodata.mdb"), transfer)
    with closing(sqlite3.connect(transfer)) as db, db:
        db.execute("insert into KJJHSB(KJJHSBID,XMMC,RWSWJM) values(2026010001,'甲','2026010001@科技项目设计书.doc'),"
                   "(2026010002,'乙','2026010002@科技项目设计书.doc')")
    with zipfile.ZipFile(os.path.join(scratch, "applications.zip"), "w", zipfile.ZIP_DEFLATED) as package:
        for key in ("2026010001", "2026010002"):
            package.writestr(key + "@科技项目设计书.doc", os.urandom(120000))
            package.writestr(key + "@图纸.bin", os.urandom(150000))
        package.write(transfer, "iodata.mdb")
    os.remove(transfer)
    # A code-table file with one row left in each table.
    codes = os.path.join(scratch, "codes.mdb")
    shutil.copy(os.path.join(program, "maindata.mdb"), codes)
    with closing(sqlite3.connect(codes)) as db, db:
        for table in CODE_TABLES:
            db.execute("delete from %s where rowid > 1" % table)



def make_installation(folder):
    """The program folder with a mid-term table and USER's application,
    each whole enough to be saved, the application with its task book."""
    shutil.copytree(program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    # Closed at once: an open file keeps the disk from being unmounted.
    with closing(sqlite3.connect(os.path.join(folder, "voltrane.mdb"))) as db, db:
        db.execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC,DWMC,XMKSN,XMJSN,XMJD,XMFZRWXMGZSJ) "
                   "values(5,5,'ZQ-5','已有项','单位','2025','2026','2',12)")
    user = os.path.join(folder, "user", USER)
    os.makedirs(os.path.join(user, APPLICATION))
    shutil.copy(os.path.join(folder, "maindata.mdb"), os.path.join(user, "maindata.mdb"))
    with closing(sqlite3.connect(os.path.join(user, "maindata.mdb"))) as db, db:
        db.execute("insert into pass(username,passone) values(?, 'x')", (USER,))
        db.execute("insert into KJJHSB(KJJHSBID) values(?)", (APPLICATION,))
        columns = [c[1] for c in db.execute("pragma table_info(KJJHSB)") if c[1] != "KJJHSBID"]
        db.execute("update KJJHSB set " + ",".join(c + "='1'" for c in columns))
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "SavableApplication.sql")) as sql:
            db.executescript(sql.read())
        db.execute("update KJJHSB set RWSWJM=?", (TASK_BOOK,))
    with open(os.path.join(user, APPLICATION, TASK_BOOK), "wb") as f:
        f.write(os.urandom(150000))


def rows(database, query):
    with closing(sqlite3.connect(database)) as db:
        return {name: str(key) for key, name in db.execute(query)}


def value(database, query):
    """The first column of the first row, or why there is none."""
    try:
        with closing(sqlite3.connect("file:%s?mode=ro" % database, uri=True)) as db:
            row = db.execute(query).fetchone()
    except sqlite3.Error as error:
        return str(error)
    return row[0] if row else None


def lost(installation, kind):
    """What of the package's rows and files the installation does not hold."""
    _, _, package, transfer, query, database, folder = kind
    with zipfile.ZipFile(os.path.join(scratch, package)) as archive:
        # Names are GBK unless flagged UTF-8.
        entries = {(i.filename if i.flag_bits & 0x800 else i.filename.encode("cp437").decode("gbk")): archive.read(i)
                   for i in archive.infolist()}
    copy = os.path.join(scratch, transfer)
    with open(copy, "wb") as f:
        f.write(entries.pop(transfer))
    sent = rows(copy, query)
    os.remove(copy)
    here = rows(os.path.join(installation, database), query)
    problems = []
    for name, key in sent.items():
        if name not in here:
            problems.append("the row %s is missing" % name)
            continue
        # Every row keeps its folder, one without files too.
        if not os.path.isdir(os.path.join(installation, folder % here[name])):
            problems.append("the folder of the row %s is missing" % name)
        # An imported document may take a new key; its files are named after it.
        for entry, data in entries.items():
            if entry.split("@", 1)[0] != key:
                continue
            path = os.path.join(installation, folder % here[name], here[name] + "@" + entry.split("@", 1)[1])
            try:
                with open(path, "rb") as f:
                    held = f.read()
            except OSError as error:
                problems.append(str(error))
                continue
            if held != data:
                problems.append("%s holds %d bytes of %d, not the package's" % (path, len(held), len(data)))
    return problems


def imports_lost(installation):
    return [p for kind in IMPORTS for p in lost(installation, kind)]


def one_of(installation, database, query, wanted):
    """Why the first value of query on database is not wanted; empty when it is."""
    held = value(os.path.join(installation, database), query)
    return [] if held == wanted else ["%s holds %r, not %r" % (database, held, wanted)]


def codes_lost(installation):
    database = os.path.join("user", USER, "maindata.mdb")
    return [p for table in CODE_TABLES for p in one_of(installation, database, "select count(*) from " + table, 1)]


def task_book_lost(installation):
    with open(os.path.join(installation, "user", USER, APPLICATION, TASK_BOOK), "rb") as f:
        wanted = f.read()
    try:
        with open(os.path.join(installation, "task-book.doc"), "rb") as f:
            held = f.read()
    except OSError as error:
        return [str(error)]
    return [] if held == wanted else ["the exported task book holds %d bytes of %d" % (len(held), len(wanted))]


def imports(installation):
    for command, argument, package, *_ in IMPORTS:
        yield command, [installation, argument, os.path.join(scratch, package)]


USER_DATABASE = os.path.join("user", USER, "maindata.mdb")
# Each write: what runs it (the command and its arguments, as pairs, for
# an installation) and what of it is lost there. The windows' first, on the
# document and the application they start with.
WRITES = [
    ("保存 of a mid-term table", lambda i: [("save-document", [i, "1", "改后的名称"])],
     lambda i: one_of(i, "voltrane.mdb", "select XMMC from KORIM_NWZQJCB where ZQJCBID=5", "改后的名称")),
    ("保存 of an application", lambda i: [("save-application", [i, USER, "改后的项目"])],
     lambda i: one_of(i, USER_DATABASE, "select XMMC from KJJHSB where KJJHSBID=" + APPLICATION, "改后的项目")),
    ("注册", lambda i: [("register", [i, "newcomer", "secret"])],
     lambda i: one_of(i, "user/newcomer/maindata.mdb", "select passone from pass where username='newcomer'",
                      "secret")),
    ("the password change", lambda i: [("change-password", [i, USER, "x", "y"])],
     lambda i: one_of(i, USER_DATABASE, "select passone from pass", "y")),
    ("the code-table import", lambda i: [("import-codes", [i, USER, os.path.join(scratch, "codes.mdb")])],
     codes_lost),
    ("导出任务书", lambda i: [("export-task-book", [i, USER, os.path.join(i, "task-book.doc")])], task_book_lost),
    ("the imports", imports, imports_lost),
]


def strays(installation):
    return [os.path.join(d, n) for d, _, names in os.walk(installation) for n in names
            if STRAY.search(n) or os.path.relpath(d, installation).split(os.sep)[0] == "unzip"]


def cut_after(moment):
    """Each write said done, the power is cut moment seconds later: the
    problems found after the start."""
    problems = []
    with PowerCutDisk(os.path.join(scratch, "at%d" % moment), powercut) as disk:
        installation = os.path.join(disk.mount, "installation")
        make_installation(installation)
        disk.sync()
        # Each write with a cut of its own, but at the last moment, when
        # the journal has long committed what any write left unsynced but
        # its files' bytes: there one cut after all of them.
        batches = [WRITES] if moment == MOMENTS[-1] else [[write] for write in WRITES]
        for batch in batches:
            for what, commands, _ in batch:
                for command, arguments in commands(installation):
                    stdout = run(command, *arguments)
                    if not stdout.rstrip().endswith("result=ok"):
                        fail("%s (%s) failed before the power cut: %r" % (what, command, stdout))
            time.sleep(moment)
            disk.cut()
            if not run("start", installation).rstrip().endswith("result=ok"):
                fail("the start after the power cut failed")
            for what, _, lost_in in batch:
                problems += ["%s: %s" % (what, p) for p in lost_in(installation)]
            problems += ["left behind: " + p for p in strays(installation)]
    for problem in problems:
        print("FAIL: power cut %d s after it said done: %s" % (moment, problem), file=sys.stderr)
    return not problems


shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
make_packages()
if not all([cut_after(moment) for moment in MOMENTS]):
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
print("PASS: what was said done survived power cuts at %s s after it" % ", ".join(map(str, MOMENTS)))
