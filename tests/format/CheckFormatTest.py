#!/usr/bin/env python3
"""Runs scripts/check-format on small git repositories made here: a branch, main itself,
a shallow clone, a tree outside git, and compares its exit status and report."""

import os
import subprocess
import sys
import tempfile

ENV = dict(os.environ, GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1", GIT_AUTHOR_NAME="t",
           GIT_AUTHOR_EMAIL="t@example.invalid", GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.invalid")
ENV.pop("TERN_FORMAT_BASE", None)

LONG = "int x; // " + "x" * 111    # 121 columns
EDGE = "int y; // " + "y" * 110    # 120 columns: within the limit
TABBED = "\t" * 29 + "int z;"      # 29 tabs of 4 columns and 6 more: 122
MOVED = [f"int m{i};" for i in range(20)]


def git(repo, *args):
    subprocess.run(["git", *args], cwd=repo, env=ENV, check=True, capture_output=True)


def write(repo, path, *lines):
    full = os.path.join(repo, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write("".join(line + "\n" for line in lines))


def commit(repo, message):
    git(repo, "add", "-A")
    git(repo, "commit", "-q", "-m", message)


def check(checker, repo, *args, env=None):
    run = subprocess.run([sys.executable, checker, "--root", repo, *args], capture_output=True, text=True,
                         timeout=60, env=env or ENV)
    found = [line for line in run.stdout.splitlines() if not line.startswith("check-format:")]
    return run.returncode, found, run.stdout + run.stderr


def main():
    checker = sys.argv[1]
    failed = 0

    def expect(name, got, want_rc, want_lines, want_text=None):
        nonlocal failed
        rc, lines, text = got
        if rc != want_rc or lines != want_lines or (want_text and want_text not in text):
            failed += 1
            print(f"{name}: exit {rc} (want {want_rc})\n  got:  {lines}\n  want: {want_lines}\n{text}")
        else:
            print(f"{name}: ok")

    with tempfile.TemporaryDirectory() as tmp:
        repo = os.path.join(tmp, "repo")
        os.makedirs(repo)
        git(repo, "init", "-q", "-b", "main")
        # Old code over the limit is not checked until it changes.
        write(repo, "src/Old.cpp", "int a;", LONG)
        write(repo, "src/Moved.h", *MOVED, LONG)
        commit(repo, "old code")

        git(repo, "checkout", "-q", "-b", "work")
        write(repo, "src/Old.cpp", "int a;", LONG, "int b;", EDGE, LONG, TABBED)
        os.makedirs(os.path.join(repo, "src/room"))
        git(repo, "mv", "src/Moved.h", "src/room/Moved.h")
        write(repo, "docs/notes.md", LONG)                  # not code
        commit(repo, "branch work")
        write(repo, "src/New.cpp", "int n;", LONG)          # untracked
        write(repo, "src/room/Moved.h", *MOVED, LONG, LONG)  # changed, not committed
        expect("branch: since the merge base", check(checker, repo), 1,
               ["src/Old.cpp:5: 121 columns (limit 120)", "src/Old.cpp:6: 122 columns (limit 120)",
                "src/room/Moved.h:22: 121 columns (limit 120)", "src/New.cpp:2: 121 columns (limit 120)"])
        expect("branch: an explicit base", check(checker, repo, "HEAD"), 1,
               ["src/room/Moved.h:22: 121 columns (limit 120)", "src/New.cpp:2: 121 columns (limit 120)"])
        expect("branch: the base from the environment",
               check(checker, repo, env=dict(ENV, TERN_FORMAT_BASE="HEAD")), 1,
               ["src/room/Moved.h:22: 121 columns (limit 120)", "src/New.cpp:2: 121 columns (limit 120)"])
        expect("unknown base", check(checker, repo, "no-such-commit"), 2, [])

        # On main the last commit is checked: a clean one passes over the old long lines.
        git(repo, "stash", "-q", "-u")
        git(repo, "checkout", "-q", "main")
        write(repo, "src/Old.cpp", "int a;", LONG, EDGE)
        commit(repo, "main clean")
        expect("main: its last commit", check(checker, repo), 0, [])
        write(repo, "src/Old.cpp", "int a;", LONG, EDGE, LONG)
        commit(repo, "main long")
        expect("main: a long line in its last commit", check(checker, repo), 1,
               ["src/Old.cpp:4: 121 columns (limit 120)"])

        # A fresh shallow clone has no history to compare with: it checks what is not
        # committed, and passes when nothing is.
        shallow = os.path.join(tmp, "shallow")
        subprocess.run(["git", "clone", "-q", "--depth", "1", "file://" + repo, shallow], env=ENV, check=True,
                       capture_output=True)
        expect("shallow clone", check(checker, shallow), 0, [], "no history before HEAD")
        write(shallow, "src/Old.cpp", "int a;", LONG, EDGE, LONG, LONG)
        expect("shallow clone with a change", check(checker, shallow), 1, ["src/Old.cpp:5: 121 columns (limit 120)"])

        first = os.path.join(tmp, "first")
        os.makedirs(first)
        git(first, "init", "-q", "-b", "main")
        write(first, "A.cpp", LONG)
        expect("no commit yet", check(checker, first), 1, ["A.cpp:1: 121 columns (limit 120)"])
        commit(first, "first")
        expect("first commit", check(checker, first), 0, [])

        plain = os.path.join(tmp, "plain")
        write(plain, "A.cpp", LONG)
        expect("no git checkout", check(checker, plain), 0, [], "no git checkout")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
