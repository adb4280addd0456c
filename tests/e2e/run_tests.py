"""Runs every test_* function of the e2e test modules against one binary on one display."""

import importlib
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(__file__))
from harness import Display, Skipped  # noqa: E402

MODULES = ["test_window", "test_end", "test_paste", "test_run_script", "test_editing",
           "test_printing", "test_sound", "test_desktop", "test_files", "test_macros",
           "test_linux_desktop", "test_languages", "test_accessibility", "test_hung_files",
           "test_bad_disk", "test_orca", "test_undo"]


def main():
    binary = os.path.abspath(sys.argv[1])
    only = sys.argv[2:]
    display = Display()
    passed = failed = skipped = 0
    try:
        for name in MODULES:
            module = importlib.import_module(name)
            for attr in sorted(a for a in dir(module) if a.startswith("test_")):
                if only and attr not in only:
                    continue
                start = time.time()
                try:
                    getattr(module, attr)(display, binary)
                    passed += 1
                    print(f"[ OK ] {name}.{attr} ({time.time() - start:.1f} s)", flush=True)
                except Skipped as why:
                    skipped += 1
                    print(f"[SKIP] {name}.{attr}: {why}", flush=True)
                except Exception:  # noqa: BLE001 - every failure is reported and counted
                    failed += 1
                    print(f"[FAIL] {name}.{attr}", flush=True)
                    traceback.print_exc()
    finally:
        display.close()
    print(f"e2e: {passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
