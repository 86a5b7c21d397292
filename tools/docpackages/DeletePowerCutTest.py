#!/usr/bin/env python3
"""删除 of documents and of applications that said it was done survives a power cut.

Usage: DeletePowerCutTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH POWERCUT

For each moment (right after the second delete said so, and after short
sleeps that let the file system's journal commit what it holds), an
installation on a fresh ext4 file system in a loop device deletes every
acceptance application, with its sub-table rows and folder, and every
project application of a user, with its folder; both say so, then the
power is cut (POWERCUT), the file system is mounted again and the program
starts. No deleted row is back, no deleted folder either (the start
removes what a cut left aside), what was not deleted is whole, and no
SQLite or temporary file stays. Without root or loop devices the test is
skipped (exit 77).
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import time
from contextlib import closing

from PowerCutDisk import STRAY, PowerCutDisk

docpackages, program, scratch, powercut = sys.argv[1:5]
MOMENTS = (0, 2, 6)
USER = "tester"
APPLICATIONS = ("2026010001", "2026010002")
KEPT = os.path.join("zqjcb", "9", "9@留下.bin")
os.environ.update(QT_QPA_PLATFORM="offscreen", CORVANTA_HOME=os.path.join(scratch, "home"))


def succeeds(*args):
    """Whether docpackages ARGS says it succeeded."""
    done = subprocess.run([docpackages] + list(args), capture_output=True, text=True, timeout=120)
    return done.stdout.rstrip().endswith("result=ok")


def write(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(os.urandom(size))


def make_installation(folder):
    """Two acceptance applications with sub-table rows and folders, a
    mid-term table that stays, and a user with two applications in folders."""
    shutil.copytree(program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    # Closed at once: an open file keeps the disk from being unmounted.
    with closing(sqlite3.connect(os.path.join(folder, "voltrane.mdb"))) as db, db:
        db.execute("insert into KORIM_YSSQNB(NXMLXID,XMBH,XMMC) values(1,'YS-1','甲'),(2,'YS-2','乙')")
        db.execute("insert into KORIM_SQJJZBNB(JJZBID,NXMLXID,ZBMC) values(1,1,'产值'),(2,2,'利税')")
        db.execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(9,9,'ZQ-9','留下')")
    for key in ("1", "2"):
        write(os.path.join(folder, "yssq", key, key + "@报告.bin"), 200000)
    write(os.path.join(folder, KEPT), 100000)
    user = os.path.join(folder, "user", USER)
    os.makedirs(user)
    shutil.copy(os.path.join(folder, "maindata.mdb"), os.path.join(user, "maindata.mdb"))
    with closing(sqlite3.connect(os.path.join(user, "maindata.mdb"))) as db, db:
        db.execute("insert into pass(username,passone) values(?, 'x')", (USER,))
        for key in APPLICATIONS:
            db.execute("insert into KJJHSB(KJJHSBID,XMMC,JHLBDM) values(?, ?, (select min(JHLBDM) from JHLB))",
                       (int(key), "项目" + key))
    for key in APPLICATIONS:
        write(os.path.join(user, key, key + "@科技项目设计书.doc"), 150000)


def count(database, query):
    with closing(sqlite3.connect(database)) as db:
        return db.execute(query).fetchone()[0]


def problems_in(installation):
    """What the installation holds that the deletes took, or lost of what they left."""
    problems = []
    shared = os.path.join(installation, "voltrane.mdb")
    user = os.path.join(installation, "user", USER)
    for what, database, query in (
            ("acceptance applications", shared, "select count(*) from KORIM_YSSQNB"),
            ("sub-table rows", shared, "select count(*) from KORIM_SQJJZBNB"),
            ("project applications", os.path.join(user, "maindata.mdb"), "select count(*) from KJJHSB")):
        if count(database, query):
            problems.append("%s are back" % what)
    for folder in [os.path.join(installation, "yssq", key) for key in ("1", "2")] + \
                  [os.path.join(user, key) for key in APPLICATIONS]:
        if os.path.exists(folder):
            problems.append("the folder %s is back" % folder)
    if count(shared, "select count(*) from KORIM_NWZQJCB") != 1 or \
            os.path.getsize(os.path.join(installation, KEPT)) != 100000:
        problems.append("the mid-term table that was not deleted is not whole")
    for folder, folders, names in os.walk(installation):
        problems += ["left behind: " + os.path.join(folder, name) for name in names + folders
                     if STRAY.search(name) or name == "unzip"]
    return problems


def cut_after(moment):
    with PowerCutDisk(os.path.join(scratch, "at%d" % moment), powercut) as disk:
        installation = os.path.join(disk.mount, "installation")
        make_installation(installation)
        disk.sync()
        problems = ["%s failed before the power cut" % command
                    for command, argument in (("delete-documents", "2"), ("delete-applications", USER))
                    if not succeeds(command, installation, argument)]
        time.sleep(moment)
        disk.cut()
        problems += [] if succeeds("start", installation) else ["the start after the power cut failed"]
        problems += problems_in(installation)
    for problem in problems:
        print("FAIL: power cut %d s after both deletes said they were done: %s" % (moment, problem), file=sys.stderr)
    return not problems


shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
if not all([cut_after(moment) for moment in MOMENTS]):
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
print("PASS: the deletes stayed done through power cuts at %s s after them" % ", ".join(map(str, MOMENTS)))
