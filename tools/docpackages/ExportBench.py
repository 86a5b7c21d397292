#!/usr/bin/env python3
"""The exports' cost beside the import of the package each one wrote.

Usage: ExportBench.py [BUILD] [--runs N] [--scratch FOLDER]   (as root)

BUILD is a build folder (default build-release, else build) holding
tools/docpackages/docpackages and program/. An installation holding 10,000
or 70,000 mid-term check tables without attachments (every column filled
as the window fills it, each with its folder: put there by an import)
exports them all with `docpackages export-documents`; beside it, the
package it wrote is imported by `docpackages import-documents` into a
fresh installation. A user holding 10,000 complete project applications,
each with its task book (20 KB), exports them all with `docpackages
export-applications`, beside the import of its package into a fresh
installation where the user is registered. Each on an ext4 file system in
a loop device and on a tmpfs. Each figure is the median over N runs (3 by
default), the export and the import taken in turns, as the import bench
takes its sides. Not a test: it prints the figures and their ratios, and
the goals beside them.
"""
import os
import shutil
import sqlite3
import sys
import tempfile
from contextlib import closing

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ImportBench import Bench, bench_disks, in_turns, make_package, parse_arguments, run_bench  # noqa: E402

DOCUMENT_COUNTS = (10000, 70000)
APPLICATION_COUNT = 10000
DOCUMENT_GOAL, APPLICATION_GOAL = 1.0, 2.0
USER = "bench"
FIRST_APPLICATION = 2026010001
TASK_BOOK_BYTES = b"d" * 20 * 1024


def user_database(folder):
    return os.path.join(folder, "user", USER, "maindata.mdb")


def registered_user(program, folder):
    """PROGRAM copied to FOLDER, USER registered there without applications."""
    shutil.copytree(program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
    os.makedirs(os.path.dirname(user_database(folder)))
    shutil.copy(os.path.join(folder, "maindata.mdb"), user_database(folder))
    with closing(sqlite3.connect(user_database(folder))) as db, db:
        db.execute("insert into pass(username,passone) values(?, 'bench')", (USER,))


def add_applications(folder, count):
    """COUNT complete applications of USER in FOLDER, each with its task book."""
    with closing(sqlite3.connect(user_database(folder))) as db, db:
        db.execute("with recursive n(i) as (select 0 union all select i + 1 from n where i < %d) "
                   "insert into KJJHSB(KJJHSBID) select %d + i from n" % (count - 1, FIRST_APPLICATION))
        # Every column filled, then those whose rules want a shape of their own.
        columns = [c[1] for c in db.execute("pragma table_info(KJJHSB)") if c[1] != "KJJHSBID"]
        db.execute("update KJJHSB set " + ",".join(c + "='1'" for c in columns))
        db.execute("update KJJHSB set SBNF='2026', ZNDM='', JHLBDM='01', JSLYDM='A01', XKLYDM='', "
                   "XMMC='基准项目' || KJJHSBID, RWSWJM=KJJHSBID || '@科技项目设计书.doc'")
    for key in range(FIRST_APPLICATION, FIRST_APPLICATION + count):
        folder_of_key = os.path.join(os.path.dirname(user_database(folder)), str(key))
        os.makedirs(folder_of_key)
        with open(os.path.join(folder_of_key, "%d@科技项目设计书.doc" % key), "wb") as f:
            f.write(TASK_BOOK_BYTES)


def application_count(folder):
    with closing(sqlite3.connect(user_database(folder))) as db:
        return db.execute("select count(*) from KJJHSB").fetchone()[0]


class ExportBench(Bench):
    def export_seconds(self, command, source, who, package):
        """The export of everything SOURCE holds into a new file PACKAGE."""
        if os.path.exists(package):
            os.remove(package)
        return self.seconds_of(command, source, who, package)

    def application_import_seconds(self, mount, template, package):
        folder = self.installation(mount, template)
        seconds = self.seconds_of("import-applications", folder, USER, package)
        if application_count(folder) != APPLICATION_COUNT:
            raise RuntimeError("%d applications where %d were imported" % (application_count(folder),
                                                                             APPLICATION_COUNT))
        return seconds

    def compare(self, runs, what, count, disk, export, import_, goal):
        export_s, import_s = in_turns(runs, export, import_)
        print("%-12s %6d  %-5s  export %6.2f s  import %6.2f s  export/import %.2fx (goal %.1fx)"
              % (what, count, disk, export_s, import_s, export_s / import_s, goal))


def main():
    arguments = parse_arguments(__doc__)
    bench = ExportBench(os.path.abspath(arguments.build), arguments.scratch or tempfile.mkdtemp(prefix="exportbench"))
    if not shutil.which(bench.docpackages):
        print("exportbench: %s is missing" % bench.docpackages, file=sys.stderr)
        return 2
    packages = {}
    for count in DOCUMENT_COUNTS:
        packages[count] = os.path.join(bench.scratch, "documents-%d.zip" % count)
        make_package(bench.program, count, packages[count])
    registered = os.path.join(bench.scratch, "registered")
    applications = os.path.join(bench.scratch, "applications")
    registered_user(bench.program, registered)
    registered_user(bench.program, applications)
    add_applications(applications, APPLICATION_COUNT)
    with bench_disks(bench.scratch) as disks:
        print("each export beside the import of the package it wrote, median of %d runs, %s"
              % (arguments.runs, arguments.build))
        for disk, mount in disks.items():
            exported = os.path.join(mount, "exported.zip")
            for count in DOCUMENT_COUNTS:
                source = bench.installation(mount, name="documents")
                bench.seconds_of("import-documents", source, "1", packages[count])
                # The package the import takes; the timed exports write another.
                bench.export_seconds("export-documents", source, "1", exported)
                bench.compare(arguments.runs, "documents", count, disk,
                              lambda: bench.export_seconds("export-documents", source, "1",
                                                           os.path.join(mount, "timed.zip")),
                              lambda: bench.import_seconds(mount, exported, count), DOCUMENT_GOAL)
            source = bench.installation(mount, applications, "applications")
            bench.export_seconds("export-applications", source, USER, exported)
            bench.compare(arguments.runs, "applications", APPLICATION_COUNT, disk,
                          lambda: bench.export_seconds("export-applications", source, USER,
                                                       os.path.join(mount, "timed.zip")),
                          lambda: bench.application_import_seconds(mount, registered, exported), APPLICATION_GOAL)
    if not arguments.scratch:
        shutil.rmtree(bench.scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    run_bench(main, "exportbench")
