#!/usr/bin/env python3
# Reads every #include of every subsystem folder and fails, naming the file
# and the include, when one points at a folder the file's layer may not use.
# The table is the one in CMakeLists.txt and README's "Layout".
import os
import re
import sys

ALLOWED = {
    "platform": set(),
    "core": {"platform"},
    "compiler": {"core", "platform"},
    "world": {"core", "platform"},
    "runtime": {"compiler", "world", "core", "platform"},
    "render": {"runtime", "compiler", "world", "core", "platform"},
    "editor": {"render", "runtime", "compiler", "world", "core", "platform"},
    "program": {"editor", "render", "runtime", "compiler", "world", "core", "platform"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check(root):
    faults = []
    for layer in sorted(ALLOWED):
        folder = os.path.join(root, layer)
        if not os.path.isdir(folder):
            continue
        for dirpath, _, names in os.walk(folder):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                relative = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1).split("/")[0]
                        if "/" not in match.group(1) or target == layer:
                            continue
                        if target not in ALLOWED[layer]:
                            faults.append('%s:%d: #include "%s": %s may not use %s' %
                                          (relative, number, match.group(1), layer, target))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) point up a layer" % len(faults))
        return 1
    print("every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
