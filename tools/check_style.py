#!/usr/bin/env python3
"""Says which C++ files of the tree depart from its written style, the
layout .clang-format gives with casts written (T)x: a file departs when
clang-format would change it or when it holds a named cast (static_cast<T>
and its kin). Exits 1 when one does, naming each file and what differs."""
import pathlib
import re
import subprocess
import sys

NAMED_CAST = re.compile(r"\b(static_cast|reinterpret_cast|const_cast|dynamic_cast)\s*<")


def tracked_sources(top):
    listing = subprocess.run(["git", "-C", str(top), "ls-files", "*.cpp", "*.h"], capture_output=True, text=True)
    if listing.returncode != 0:
        # Outside a checkout (an exported tree): every source below the top.
        return sorted(str(p.relative_to(top)) for p in top.rglob("*") if p.suffix in (".cpp", ".h")
                      and not str(p.relative_to(top)).startswith(("build", "game/")))
    return [f for f in listing.stdout.split() if not f.startswith("game/")]


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    files = tracked_sources(top)
    faults = []
    # Without it clang-format would quietly measure against its own default.
    if not (top / ".clang-format").is_file():
        faults.append(f"{top}/.clang-format is missing: the layout has nothing to be checked against")
    for name in files:
        text = (top / name).read_text(errors="replace")
        for number, line in enumerate(text.split("\n"), 1):
            if NAMED_CAST.search(line):
                faults.append(f"{name}:{number}: a named cast; write (T)x: {line.strip()}")
    layout = subprocess.run(["clang-format", "--dry-run", "--Werror"] + files, cwd=top,
                            capture_output=True, text=True)
    if layout.returncode != 0:
        shown = layout.stderr.strip().split("\n")
        faults.append("clang-format would change the layout (clang-format -i <file> mends it):\n" +
                      "\n".join(shown[:60]) + ("\n..." if len(shown) > 60 else ""))
    for fault in faults:
        print(fault)
    print(f"check_style: {len(files)} files, {len(faults)} departure(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
