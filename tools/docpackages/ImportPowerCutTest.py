#!/usr/bin/env python3
"""Both package imports that said they succeeded survive a power cut.

Usage: ImportPowerCutTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH POWERCUT

For each moment (right after the second success, and after short sleeps
that let the file system's journal commit what it holds), an installation
on a fresh ext4 file system in a loop device imports a mid-term table
package and a project application package; both say so, then the power is
cut (POWERCUT), the file system is mounted again and the program starts.
Every row the packages brought is there with its folder (one without
files too), every file of theirs in its row's folder holds the package's
bytes, and no SQLite or temporary file stays. Without root or loop devices the test is skipped (exit 77).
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


def make_installation(folder):
    shutil.copytree(program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    user = os.path.join(folder, "user", USER)
    os.makedirs(user)
    shutil.copy(os.path.join(folder, "maindata.mdb"), os.path.join(user, "maindata.mdb"))
    # Closed at once: an open file keeps the disk from being unmounted.
    with closing(sqlite3.connect(os.path.join(user, "maindata.mdb"))) as db, db:
        db.execute("insert into pass(username,passone) values(?, 'x')", (USER,))


def rows(database, query):
    with closing(sqlite3.connect(database)) as db:
        return {name: str(key) for key, name in db.execute(query)}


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


def strays(installation):
    return [os.path.join(d, n) for d, _, names in os.walk(installation) for n in names
            if STRAY.search(n) or os.path.relpath(d, installation).split(os.sep)[0] == "unzip"]


def cut_after(moment):
    with PowerCutDisk(os.path.join(scratch, "at%d" % moment), powercut) as disk:
        installation = os.path.join(disk.mount, "installation")
        make_installation(installation)
        disk.sync()
        for command, argument, package, *_ in IMPORTS:
            stdout = run(command, installation, argument, os.path.join(scratch, package))
            if not stdout.rstrip().endswith("result=ok"):
                fail("%s failed before the power cut: %r" % (command, stdout))
        time.sleep(moment)
        disk.cut()
        if not run("start", installation).rstrip().endswith("result=ok"):
            fail("the start after the power cut failed")
        problems = [p for kind in IMPORTS for p in lost(installation, kind)] + \
                   ["left behind: " + p for p in strays(installation)]
    for problem in problems:
        print("FAIL: power cut %d s after both imports said they succeeded: %s" % (moment, problem), file=sys.stderr)
    return not problems


shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
make_packages()
if not all([cut_after(moment) for moment in MOMENTS]):
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
print("PASS: the imported files survived power cuts at %s s after the imports" % ", ".join(map(str, MOMENTS)))
