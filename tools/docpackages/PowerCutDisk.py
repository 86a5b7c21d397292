"""A small ext4 file system in a loop device whose power a test can cut.

    with PowerCutDisk(folder, powercut) as disk:
        ...                  # fill disk.mount, run what must survive
        disk.cut()           # power cut, unmount, mount again
        ...                  # check what is on the disk now

POWERCUT is the powercut program (EXT4_IOC_SHUTDOWN without flushing the
journal); the import bench, which cuts nothing, passes None and OPTIONS
for mkfs.ext4. Without root, mkfs.ext4 or a loop device the test is
skipped: the process exits with SKIPPED.
"""
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
# Files none of the packages' operations leaves: SQLite's journals, the
# writers' and the exports' temporary names.
STRAY = re.compile(r"(-journal|-wal|-shm|-mj[0-9A-Fa-f]+|\.copy\d+-\d+|^\.export\w{6}\.zip|^\.zip\w{6}\.tmp)$")


def sh(*command):
    return subprocess.run(command, capture_output=True, text=True).returncode == 0


class PowerCutDisk:
    def __init__(self, folder, powercut, size="64M", options=()):
        self.image, self.mount, self.powercut = os.path.join(folder, "ext4.img"), os.path.join(folder, "mnt"), powercut
        os.makedirs(self.mount, exist_ok=True)
        tools = all(shutil.which(t) for t in ("mkfs.ext4", "losetup", "mount", "umount"))
        if os.geteuid() != 0 or not tools or not sh("truncate", "-s", size, self.image) or \
                not sh("mkfs.ext4", "-q", "-F", *options, self.image) or not sh("mount", "-o", "loop", self.image, self.mount):
            print("SKIP: power cuts need root, mkfs.ext4 and a loop device (mount -o loop)")
            sys.exit(SKIPPED)
        self.mounted = True

    def __enter__(self):
        return self

    def __exit__(self, *error):
        # Lazily where a failed test still holds a file there.
        if self.mounted and not sh("umount", self.mount):
            sh("umount", "-l", self.mount)
        self.mounted = False
        os.remove(self.image)

    def sync(self):
        """Puts what was written so far on the disk, as before the moment tested."""
        if not sh("sync", "-f", self.mount):
            raise RuntimeError("sync failed")

    def cut(self, then=None):
        """Cuts the power, then mounts the file system again as after a reboot;
        THEN runs between, to end what still holds files there."""
        cut = sh(self.powercut, self.mount)
        if then:
            then()
        self.mounted = not sh("umount", self.mount)
        if not cut or self.mounted:
            raise RuntimeError("the power cut failed")
        if not sh("mount", "-o", "loop", self.image, self.mount):
            raise RuntimeError("the file system does not mount after the power cut")
        self.mounted = True
