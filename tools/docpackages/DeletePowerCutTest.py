#!/usr/bin/env python3
"""删除 of documents and of applications, 删除任务书 and 删除附件 of a document
and of an application, that said it was done survives a power cut, and
删除任务书 cut off midway is as before or as after.

Usage: DeletePowerCutTest.py DOCPACKAGES PROGRAM_FOLDER SCRATCH POWERCUT

For each moment (right after the last delete said so, and after short
sleeps that let the file system's journal commit what it holds), an
installation on a fresh ext4 file system in a loop device deletes an
application's task book, every acceptance application, with its sub-table
rows and folder, and every project application of another user, with its
folder, and last (so that no later sync carries them) the attachments of
an acceptance certificate and of a third user's application; all say so,
then the power is cut (POWERCUT), the file system is mounted again and the
program starts. No deleted row is back, no deleted folder, task book or
attachment either (the start removes what a cut left aside), what was not
deleted is whole, and no SQLite or temporary file stays. Then
删除任务书 is stopped at each step of its staging (DOCPACKAGES_STOP_AT) and
the power cut there: after the start the task book is there with its name
until its row's update was committed, and gone with its name from then on.
Without root or loop devices the test is skipped (exit 77).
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
# The user whose application's task book goes, and an attachment that stays.
TASK_USER, TASK_APPLICATION = "keeper", "2026010005"
TASK_BOOK = os.path.join("user", TASK_USER, TASK_APPLICATION, TASK_APPLICATION + "@科技项目设计书.doc")
TASK_ATTACHMENT = os.path.join("user", TASK_USER, TASK_APPLICATION, TASK_APPLICATION + "@图纸.bin")
# 删除附件 takes a certificate's attachments with their folder, and an
# application's attachments, its task book staying.
CERTIFICATE_ATTACHMENTS = [os.path.join("yszs", "3", name) for name in ("3@附件.bin", os.path.join("sub", "3@图.bin"))]
CLERK, CLERK_APPLICATION = "clerk", "2026010007"
CLERK_TASK_BOOK = os.path.join("user", CLERK, CLERK_APPLICATION, CLERK_APPLICATION + "@科技项目设计书.doc")
CLERK_ATTACHMENTS = [os.path.join("user", CLERK, CLERK_APPLICATION, CLERK_APPLICATION + name)
                     for name in ("@图纸.bin", "@说明.bin")]
# The steps 删除任务书 takes (ImportStaging.h), and whether its row's update
# is committed there.
TASK_BOOK_STEPS = (("begun", False), ("staged", False), ("journal", False), ("renamed", False),
                   ("placed", False), ("committed", True), ("cleaning", True))
os.environ.update(QT_QPA_PLATFORM="offscreen", CORVANTA_HOME=os.path.join(scratch, "home"))


def succeeds(*args):
    """Whether docpackages ARGS says it succeeded."""
    done = subprocess.run([docpackages] + list(args), capture_output=True, text=True, timeout=120)
    return done.stdout.rstrip().endswith("result=ok")


def write(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(os.urandom(size))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def add_user(folder, user, applications):
    """A registered user whose database holds APPLICATIONS (id, task book's name)."""
    os.makedirs(os.path.join(folder, "user", user))
    database = os.path.join(folder, "user", user, "maindata.mdb")
    shutil.copy(os.path.join(folder, "maindata.mdb"), database)
    with closing(sqlite3.connect(database)) as db, db:
        db.execute("insert into pass(username,passone) values(?, 'x')", (user,))
        for key, task_book in applications:
            db.execute("insert into KJJHSB(KJJHSBID,XMMC,JHLBDM,RWSWJM) values(?, ?, (select min(JHLBDM) from JHLB), ?)",
                       (int(key), "项目" + key, task_book))


def make_installation(folder):
    """Two acceptance applications with sub-table rows and folders, a
    mid-term table that stays, and a user with two applications in folders."""
    shutil.copytree(program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    # Closed at once: an open file keeps the disk from being unmounted.
    with closing(sqlite3.connect(os.path.join(folder, "voltrane.mdb"))) as db, db:
        db.execute("insert into KORIM_YSSQNB(NXMLXID,XMBH,XMMC) values(1,'YS-1','甲'),(2,'YS-2','乙')")
        db.execute("insert into KORIM_SQJJZBNB(JJZBID,NXMLXID,ZBMC) values(1,1,'产值'),(2,2,'利税')")
        db.execute("insert into KORIM_NWZQJCB(ZQJCBID,NXMLXID,VXMBH,XMMC) values(9,9,'ZQ-9','留下')")
        db.execute("insert into KORIM_YSZSBNB(NXMLXID,XMBH,XMMC) values(3,'ZS-3','证书')")
    for key in ("1", "2"):
        write(os.path.join(folder, "yssq", key, key + "@报告.bin"), 200000)
    write(os.path.join(folder, KEPT), 100000)
    add_user(folder, USER, [(key, "") for key in APPLICATIONS])
    for key in APPLICATIONS:
        write(os.path.join(folder, "user", USER, key, key + "@科技项目设计书.doc"), 150000)
    add_user(folder, TASK_USER, [(TASK_APPLICATION, os.path.basename(TASK_BOOK))])
    write(os.path.join(folder, TASK_BOOK), 150000)
    write(os.path.join(folder, TASK_ATTACHMENT), 50000)
    add_user(folder, CLERK, [(CLERK_APPLICATION, os.path.basename(CLERK_TASK_BOOK))])
    for path in CERTIFICATE_ATTACHMENTS + [CLERK_TASK_BOOK] + CLERK_ATTACHMENTS:
        write(os.path.join(folder, path), 50000)


def scalar(database, query):
    """The first column of the first row of QUERY."""
    with closing(sqlite3.connect(database)) as db:
        return db.execute(query).fetchone()[0]


def leftovers(installation):
    """SQLite's and the program's temporary files, and work folders."""
    return ["left behind: " + os.path.join(folder, name)
            for folder, folders, names in os.walk(installation)
            for name in names + folders if STRAY.search(name) or name == "unzip"]


def task_book_problems(installation, deleted, task_book, attachment):
    """Whether the task book and its name are both gone (DELETED) or both
    there with TASK_BOOK's bytes; the attachment ATTACHMENT stays."""
    problems = []
    name = scalar(os.path.join(installation, "user", TASK_USER, "maindata.mdb"),
                 "select RWSWJM from KJJHSB where KJJHSBID=%s" % TASK_APPLICATION)
    path = os.path.join(installation, TASK_BOOK)
    if deleted and (name or os.path.exists(path)):
        problems.append("the task book (%s) or its name (%r) is back" % (os.path.exists(path), name))
    if not deleted and (name != os.path.basename(TASK_BOOK) or not os.path.exists(path) or read(path) != task_book):
        problems.append("the task book (%s) or its name (%r) is not whole" % (os.path.exists(path), name))
    if read(os.path.join(installation, TASK_ATTACHMENT)) != attachment:
        problems.append("the application's attachment is not whole")
    return problems


def problems_in(installation, task_book, attachment, clerk_task_book):
    """What the installation holds that the deletes took, or lost of what they left."""
    problems = task_book_problems(installation, True, task_book, attachment)
    problems += ["the attachment %s is back" % path for path in CERTIFICATE_ATTACHMENTS + CLERK_ATTACHMENTS
                 if os.path.exists(os.path.join(installation, path))]
    if os.path.exists(os.path.join(installation, "yszs", "3")):
        problems.append("the certificate's attachment folder is back")
    if read(os.path.join(installation, CLERK_TASK_BOOK)) != clerk_task_book:
        problems.append("the task book beside the deleted attachments is not whole")
    shared = os.path.join(installation, "voltrane.mdb")
    user = os.path.join(installation, "user", USER)
    for what, database, query in (
            ("acceptance applications", shared, "select count(*) from KORIM_YSSQNB"),
            ("sub-table rows", shared, "select count(*) from KORIM_SQJJZBNB"),
            ("project applications", os.path.join(user, "maindata.mdb"), "select count(*) from KJJHSB")):
        if scalar(database, query):
            problems.append("%s are back" % what)
    for folder in [os.path.join(installation, "yssq", key) for key in ("1", "2")] + \
                  [os.path.join(user, key) for key in APPLICATIONS]:
        if os.path.exists(folder):
            problems.append("the folder %s is back" % folder)
    if scalar(shared, "select count(*) from KORIM_NWZQJCB") != 1 or \
            os.path.getsize(os.path.join(installation, KEPT)) != 100000:
        problems.append("the mid-term table that was not deleted is not whole")
    return problems + leftovers(installation)


def cut_after(moment):
    with PowerCutDisk(os.path.join(scratch, "at%d" % moment), powercut) as disk:
        installation = os.path.join(disk.mount, "installation")
        make_installation(installation)
        attachment = read(os.path.join(installation, TASK_ATTACHMENT))
        clerk_task_book = read(os.path.join(installation, CLERK_TASK_BOOK))
        disk.sync()
        problems = ["%s failed before the power cut" % command
                    for command, argument in (("delete-task-book", TASK_USER), ("delete-documents", "2"),
                                              ("delete-applications", USER), ("delete-attachments", "3"),
                                              ("delete-application-attachments", CLERK))
                    if not succeeds(command, installation, argument)]
        time.sleep(moment)
        disk.cut()
        problems += [] if succeeds("start", installation) else ["the start after the power cut failed"]
        problems += problems_in(installation, None, attachment, clerk_task_book)
    for problem in problems:
        print("FAIL: power cut %d s after the deletes said they were done: %s" % (moment, problem), file=sys.stderr)
    return not problems


def cut_during_task_book_delete(step, committed):
    """删除任务书 stopped at STEP and the power cut there."""
    with PowerCutDisk(os.path.join(scratch, "at-" + step), powercut) as disk:
        installation = os.path.join(disk.mount, "installation")
        make_installation(installation)
        task_book, attachment = read(os.path.join(installation, TASK_BOOK)), read(os.path.join(installation, TASK_ATTACHMENT))
        disk.sync()
        delete = subprocess.Popen([docpackages, "delete-task-book", installation, TASK_USER],
                                  env=dict(os.environ, DOCPACKAGES_STOP_AT=step), stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        problems = []
        for line in delete.stdout:
            if line.startswith("stopped at "):
                break
        else:
            problems.append("it never came to the step")

        def end_the_delete():
            delete.kill()
            delete.communicate()

        disk.cut(then=end_the_delete)
        problems += [] if succeeds("start", installation) else ["the start after the power cut failed"]
        problems += task_book_problems(installation, committed, task_book, attachment) + leftovers(installation)
    for problem in problems:
        print("FAIL: power cut while 删除任务书 stood at %s: %s" % (step, problem), file=sys.stderr)
    return not problems


shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
if not all([cut_after(moment) for moment in MOMENTS] +
           [cut_during_task_book_delete(step, committed) for step, committed in TASK_BOOK_STEPS]):
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
print("PASS: the deletes and 删除附件 stayed done through power cuts at %s s after them, and 删除任务书 was as before or as "
      "after a power cut at each of its steps" % ", ".join(map(str, MOMENTS)))
