#!/usr/bin/env python3
"""The document import's cost on ext4 beside tmpfs, and beside its floor.

Usage: ImportBench.py [BUILD] [--runs N] [--scratch FOLDER]   (as root)

BUILD is a build folder (default build-release, else build) holding
tools/docpackages/docpackages and program/. Packages of 10,000, 70,000 and
100,000 mid-term check tables without attachments, every column filled as
the window fills it, are imported by `docpackages import-documents` into a
fresh installation: on an ext4 file system in a loop device and on a tmpfs
at 10,000 and 70,000, and at 100,000 beside the floor on both: unzip, the
sqlite3 shell's INSERT ... SELECT of the rows and a mkdir of the same
folders, with that folder synced as the import syncs it. Beside each
ext4/tmpfs ratio, the same folders made alone on each file system, and the
ratio of the import without them. Each figure is the median over N runs (3 by default), the two sides taken in turns. Not a test:
it prints the figures and their ratios, and the goals beside them.
"""
import argparse
import contextlib
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from PowerCutDisk import SKIPPED, PowerCutDisk  # noqa: E402

SIZES = (10000, 70000)
FLOOR_SIZE = 100000
EXT4_GOAL, FLOOR_GOAL = 1.3, 5.0


def parse_arguments(description=__doc__):
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build-release" if os.path.isdir("build-release") else "build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--scratch", default=None)
    return parser.parse_args()


def column_value(name, declared):
    """The SQL of a value of the column for document i, as the window stores one."""
    declared = declared.upper()
    if name in ("ZQJCBID", "NXMLXID"):
        return "i"
    if declared.startswith(("VARCHAR", "CHAR")):
        size = int(re.search(r"\((\d+)", declared).group(1))
        return "substr('科研项目' || i || '号', 1, %d)" % size if size >= 8 else "substr(i, 1, %d)" % size
    if declared == "MEMO":
        return "'问题及解决方案' || i"
    if declared.startswith("DECIMAL"):
        return "(i % 1000) + 0.25"
    if declared.startswith("DATE"):
        return "'2024-05-06'"
    return "i % 97"


def make_package(program, count, package):
    """A package as the export writes it for COUNT documents without files."""
    transfer = package + ".mdb"
    shutil.copy(os.path.join(program, "iovoltrane.mdb"), transfer)
    with sqlite3.connect(transfer) as db:
        columns = [(row[1], row[2]) for row in db.execute("pragma table_info(KORIM_NWZQJCB)")]
        db.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < %d) "
                   "insert into KORIM_NWZQJCB (%s) select %s from n"
                   % (count, ", ".join(name for name, _ in columns),
                      ", ".join(column_value(name, declared) for name, declared in columns)))
    db.close()
    with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.write(transfer, "iovoltrane.mdb")
    os.remove(transfer)


class TmpfsDisk:
    def __init__(self, folder):
        self.mount = os.path.join(folder, "mnt")
        os.makedirs(self.mount, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8G", "tmpfs", self.mount], check=True)

    def __enter__(self):
        return self

    def __exit__(self, *error):
        subprocess.run(["umount", self.mount], check=False)


class Bench:
    def __init__(self, build, scratch):
        self.docpackages = os.path.join(build, "tools", "docpackages", "docpackages")
        self.program = os.path.join(build, "program")
        self.scratch = scratch
        os.environ.update(QT_QPA_PLATFORM="offscreen", CORVANTA_HOME=os.path.join(scratch, "home"))

    def installation(self, mount, template=None, name="installation"):
        """A fresh copy of TEMPLATE (by default the program folder) on MOUNT,
        on the disk before the clock starts."""
        folder = os.path.join(mount, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(template or self.program, folder, symlinks=True, ignore=shutil.ignore_patterns("corvanta"))
        subprocess.run(["sync", "-f", mount], check=True)
        return folder

    @staticmethod
    def check(folder, count):
        with sqlite3.connect(os.path.join(folder, "voltrane.mdb")) as db:
            rows = db.execute("select count(*) from KORIM_NWZQJCB").fetchone()[0]
        db.close()
        folders = sum(1 for name in os.listdir(os.path.join(folder, "zqjcb")) if name.isdigit())
        if rows != count or folders != count:
            raise RuntimeError("%d rows and %d folders where %d were imported" % (rows, folders, count))

    def seconds_of(self, *arguments):
        """The seconds `docpackages ARGUMENTS` took; raises where it failed."""
        start = time.perf_counter()
        done = subprocess.run([self.docpackages] + list(arguments), capture_output=True, text=True)
        seconds = time.perf_counter() - start
        if not done.stdout.rstrip().endswith("result=ok"):
            raise RuntimeError("%s failed: %s%s" % (arguments[0], done.stdout, done.stderr))
        return seconds

    def import_seconds(self, mount, package, count):
        folder = self.installation(mount)
        seconds = self.seconds_of("import-documents", folder, "1", package)
        self.check(folder, count)
        return seconds

    def floor_seconds(self, mount, package, count):
        folder = self.installation(mount)
        base = os.path.join(folder, "zqjcb")
        unpacked = os.path.join(base, "unzip")
        start = time.perf_counter()
        subprocess.run(["unzip", "-q", package, "-d", unpacked], check=True)
        subprocess.run(["sqlite3", os.path.join(folder, "voltrane.mdb"),
                        "attach '%s' as t; insert into KORIM_NWZQJCB select * from t.KORIM_NWZQJCB"
                        % os.path.join(unpacked, "iovoltrane.mdb")], check=True)
        make_folders(base, count)
        seconds = time.perf_counter() - start
        self.check(folder, count)
        return seconds

    def folders_seconds(self, mount, count):
        """The import's folders alone: what the file system itself asks for them."""
        base = os.path.join(self.installation(mount), "zqjcb")
        start = time.perf_counter()
        make_folders(base, count)
        return time.perf_counter() - start


def make_folders(base, count):
    """The folders of documents 1 to COUNT in BASE, synced as the import syncs them."""
    subprocess.run(["xargs", "mkdir"], input="\n".join(str(i) for i in range(1, count + 1)), text=True,
                   cwd=base, check=True)
    handle = os.open(base, os.O_RDONLY)
    os.fsync(handle)
    os.close(handle)


@contextlib.contextmanager
def bench_disks(scratch):
    """An ext4 file system in a loop device and a tmpfs, below SCRATCH: their mounts."""
    # Its inode tables written at once: a disk that writes them meanwhile would slow the first runs.
    initialised = ("-E", "lazy_itable_init=0,lazy_journal_init=0")
    with PowerCutDisk(os.path.join(scratch, "ext4"), None, size="4G", options=initialised) as ext4, \
            TmpfsDisk(os.path.join(scratch, "tmpfs")) as tmpfs:
        yield {"ext4": ext4.mount, "tmpfs": tmpfs.mount}


def in_turns(runs, first, second):
    """Each side RUNS times, FIRST first in even runs; their medians."""
    times = ([], [])
    for run in range(runs):
        order = (0, 1) if run % 2 == 0 else (1, 0)
        for side in order:
            times[side].append((first, second)[side]())
    return statistics.median(times[0]), statistics.median(times[1])


def main():
    arguments = parse_arguments()
    bench = Bench(os.path.abspath(arguments.build), arguments.scratch or tempfile.mkdtemp(prefix="importbench"))
    for tool in (bench.docpackages, "unzip", "sqlite3", "xargs"):
        if not shutil.which(tool):
            print("importbench: %s is missing" % tool, file=sys.stderr)
            return 2
    packages = {}
    for count in SIZES + (FLOOR_SIZE,):
        packages[count] = os.path.join(bench.scratch, "documents-%d.zip" % count)
        make_package(bench.program, count, packages[count])
    with bench_disks(bench.scratch) as disks:
        ext4, tmpfs = disks["ext4"], disks["tmpfs"]
        print("import of N mid-term tables without files, median of %d runs, %s" % (arguments.runs, arguments.build))
        for count in SIZES:
            ext4_s, tmpfs_s = in_turns(arguments.runs, lambda: bench.import_seconds(ext4, packages[count], count),
                                       lambda: bench.import_seconds(tmpfs, packages[count], count))
            print("import %6d  ext4 %6.2f s  tmpfs %6.2f s  ext4/tmpfs %.2fx (goal %.1fx)"
                  % (count, ext4_s, tmpfs_s, ext4_s / tmpfs_s, EXT4_GOAL))
            # Every document keeps its folder: what mkdir itself costs on each
            # file system bounds the ratio from below, whatever the import does.
            ext4_f, tmpfs_f = in_turns(arguments.runs, lambda: bench.folders_seconds(ext4, count),
                                       lambda: bench.folders_seconds(tmpfs, count))
            print("folders %5d  ext4 %6.2f s  tmpfs %6.2f s  (mkdir alone)  the import without them: "
                  "ext4/tmpfs %.2fx" % (count, ext4_f, tmpfs_f, (ext4_s - ext4_f) / (tmpfs_s - tmpfs_f)))
        for name, mount in disks.items():
            import_s, floor_s = in_turns(arguments.runs,
                                         lambda: bench.import_seconds(mount, packages[FLOOR_SIZE], FLOOR_SIZE),
                                         lambda: bench.floor_seconds(mount, packages[FLOOR_SIZE], FLOOR_SIZE))
            print("import %6d  %-5s import %6.2f s  floor %6.2f s  import/floor %.2fx (goal %.1fx)"
                  % (FLOOR_SIZE, name, import_s, floor_s, import_s / floor_s, FLOOR_GOAL))
    if not arguments.scratch:
        shutil.rmtree(bench.scratch, ignore_errors=True)
    return 0


def run_bench(main, name):
    """Runs MAIN as the whole process, saying so where it had no disks to use."""
    try:
        sys.exit(main())
    except SystemExit as stop:
        if stop.code == SKIPPED:
            print("%s: needs root, mkfs.ext4 and a loop device" % name, file=sys.stderr)
        raise


if __name__ == "__main__":
    run_bench(main, "importbench")
