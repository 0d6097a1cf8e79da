#!/usr/bin/env python3
"""The project's CMake link graph, folder by folder: which folder's targets link which other
folder's targets. Shared by the architecture check and by whoever updates docs/architecture.md.

Usage: link_graph.py SOURCE_DIR   (prints "folder -> folder, folder ..." lines)"""

import os
import re
import subprocess
import sys
import tempfile


def targets_by_folder(source):
    """Every target the project declares, with the folder (relative to src/) that declares it."""
    found = {}
    pattern = re.compile(r"\b(?:add_library|add_executable|qx_add_output_module)\(\s*([A-Za-z0-9_-]+)")
    for folder, _, files in os.walk(os.path.join(source, "src")):
        for name in files:
            if name != "CMakeLists.txt":
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            rel = os.path.relpath(folder, os.path.join(source, "src"))
            if rel.endswith("/fuzz") or rel == "fuzz":
                continue  # fuzz targets link what they fuzz, copies included
            for target in pattern.findall(text):
                found[target] = rel
    return found


def edges(source):
    """The direct links between the project's targets, as CMake's graph gives them."""
    with tempfile.TemporaryDirectory() as build:
        dot = os.path.join(build, "graph.dot")
        subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja",
                        "-DQX_BUILD_TESTS=OFF", "-DQX_BUILD_BENCH=OFF", "--graphviz=" + dot],
                       check=True, stdout=subprocess.DEVNULL)
        with open(dot, encoding="utf-8") as f:
            text = f.read()
    return re.findall(r'-> "node\d+"[^/\n]*// (\S+) -> (\S+)', text)


def folder_graph(source):
    folders = targets_by_folder(source)
    graph = {folder: set() for folder in folders.values()}
    for a, b in edges(source):
        if a in folders and b in folders and folders[a] != folders[b]:
            graph[folders[a]].add(folders[b])
    return graph


if __name__ == "__main__":
    for folder, linked in sorted(folder_graph(sys.argv[1]).items()):
        print(folder, "->", ", ".join(sorted(linked)) or "(none)")
