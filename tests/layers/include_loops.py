#!/usr/bin/env python3
"""Fails when the files under a source folder include each other in a loop.

A header and its source file count as one unit (main_form.h with
main_form.cpp): a loop between units means neither can be read, built or
moved without the other. Usage: include_loops.py SRC_DIR
"""
import os
import re
import sys


def units(src):
    graph = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            unit = os.path.splitext(os.path.relpath(path, src))[0]
            edges = graph.setdefault(unit, set())
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if m and os.path.exists(os.path.join(src, m.group(1))):
                        target = os.path.splitext(m.group(1))[0]
                        if target != unit:
                            edges.add(target)
    return graph


def loops(graph):
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(100000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    found = loops(units(sys.argv[1]))
    for group in found:
        print("a loop of includes: " + " <-> ".join(group))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
