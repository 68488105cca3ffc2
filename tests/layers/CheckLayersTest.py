#!/usr/bin/env python3
"""Runs scripts/check-layers on the fixture trees of tests/fixtures/layers and
compares its exit status and report with what each tree must give."""

import os
import subprocess
import sys

CASES = {
    "clean": (0, []),
    "upward": (1, ["src/low/Low.cpp:2: layer: low may not use high (src/high/High.h)"]),
    "dotdot": (1, ['src/high/High.cpp:1: dotdot: "../low/Low.h": include paths start at a library root, never with ".."']),
    "others": (1, [
        "host/b/B.cpp:2: private: host/a/private/P.h is private to host_a; host_b may not include it",
        'src/low/Low.cpp:1: unresolved: "Lwo.h" names no file of the tree',
        "src/plugin/Plugin.cpp:2: layer: plugin may not use host_b (host/b/B.h)",
        "src/plugin/Plugin.cpp:3: private: host/a/private/P.h is private to host_a; plugin may not include it",
        "src/stray/Stray.cpp: unowned: belongs to no library of the table",
    ]),
}


def main():
    checker, fixtures = sys.argv[1], sys.argv[2]
    table = os.path.join(fixtures, "Layers.txt")
    failed = 0
    for name, (want_rc, want_lines) in CASES.items():
        run = subprocess.run([sys.executable, checker, "--root", os.path.join(fixtures, name), "--table", table],
                             capture_output=True, text=True, timeout=60)
        lines = run.stdout.splitlines()
        if run.returncode != want_rc or lines != want_lines:
            failed += 1
            print(f"{name}: exit {run.returncode} (want {want_rc})\n  got:  {lines}\n  want: {want_lines}\n{run.stderr}")
        else:
            print(f"{name}: ok")
    bad_table = subprocess.run([sys.executable, checker, "--root", fixtures, "--table", os.path.join(fixtures, "nope.txt")],
                               capture_output=True, text=True, timeout=60)
    if bad_table.returncode != 2:
        failed += 1
        print(f"missing table: exit {bad_table.returncode} (want 2)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
