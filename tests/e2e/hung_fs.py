"""A file system whose answers hang, as a hung network mount's do: mounted with FUSE (Debian's
python3-fusepy) at the folder given, it holds slow.twc, a file whose every read hangs, and
hung/, a folder where looking at anything hangs. Nothing hangs for good: the process ends on
SIGTERM or SIGKILL, and the reads waiting on it then fail.

    /usr/bin/python3 hung_fs.py MOUNTPOINT
"""

import errno
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

NEVER = threading.Event()


class Hung(Operations):
    def getattr(self, path, fh=None):
        now = time.time()
        if path in ("/", "/hung"):
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2, "st_mtime": now,
                    "st_atime": now, "st_ctime": now}
        if path == "/slow.twc":
            return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1, "st_size": 4096,
                    "st_mtime": now, "st_atime": now, "st_ctime": now}
        if path.startswith("/hung/"):
            NEVER.wait()
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        if path == "/":
            return [".", "..", "slow.twc", "hung"]
        if path == "/hung":
            NEVER.wait()
        raise FuseOSError(errno.ENOENT)

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        NEVER.wait()
        return b""


if __name__ == "__main__":
    FUSE(Hung(), sys.argv[1], foreground=True, nothreads=False, ro=True)
