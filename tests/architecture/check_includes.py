#!/usr/bin/python3
"""Holds every #include of a source tree against the module table of its ARCHITECTURE.md.

    check_includes.py [--qt-include-dir DIR] ROOT

Each file belongs to the deepest folder of the table that holds it. A quoted include must name a
header of the tree, by its bare name, in the file's own folder or in one its row may use; a Qt
include must come from a module the folder's level allows. Header names must be unique, since
includes name headers without their folder. Every fault is printed as one line, the file and
line first; the exit status is 1 when there is any, 2 when the table cannot be read.

The compiler cannot see these faults: a public link lets a header through to every user of the
library, whatever its row says, and one header name in two folders would be found in whichever
include directory comes first.
"""

import argparse
import os
import re
import sys

LEVELS = ["standard C++", "QtCore", "QtGui", "QtWidgets"]
# Each level takes the Qt modules of the ones below it.
LEVEL_MODULES = {level: set(LEVELS[1 : i + 1]) for i, level in enumerate(LEVELS)}
# Allowed in addition to a level, and only in the tests' own folders.
TEST_MODULE = "QtTest"
TESTS_FOLDER = "tests"

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh")
HEADER_SUFFIXES = (".h", ".hpp", ".hh")
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
# What moc and uic write into the build directory.
GENERATED = re.compile(r"(\.moc$)|(^moc_)|(^ui_)")
NOTHING = {"", "-", "—", "none"}


class TableError(Exception):
    pass


class Row:
    def __init__(self, folder, level, modules, uses, line):
        self.folder = folder
        self.level = level
        self.modules = modules
        self.uses = uses
        self.line = line


def clean(cell):
    return cell.strip().strip("`").strip().rstrip("/")


def table_lines(text):
    """The lines of the first Markdown table whose header names folder, level and may use."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("|"):
            start = i
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                i += 1
            header = [c.strip().lower() for c in lines[start].strip().strip("|").split("|")]
            if {"folder", "level", "may use"} <= set(header):
                return header, [(n + 1, lines[n]) for n in range(start + 1, i)]
        i += 1
    raise TableError("no table with the columns folder, level and may use")


def read_table(path):
    """The rows in order, and the faults of the table itself."""
    with open(path, encoding="utf-8") as f:
        header, lines = table_lines(f.read())
    at = {name: header.index(name) for name in ("folder", "level", "may use")}
    rows = []
    faults = []
    for number, line in lines:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if all(re.fullmatch(r":?-+:?", c) for c in cells):
            continue
        if len(cells) != len(header):
            raise TableError(f"line {number}: {len(cells)} cells, the header has {len(header)}")
        folder = clean(cells[at["folder"]])
        # "QtWidgets + QtTest"; the spaces tell the plus from the one in "C++".
        level_parts = [p.strip() for p in re.split(r"\s\+\s", cells[at["level"]])]
        level = level_parts[0]
        if level not in LEVEL_MODULES:
            raise TableError(f"line {number}: level {level!r} is none of {', '.join(LEVELS)}")
        modules = set(LEVEL_MODULES[level])
        for extra in level_parts[1:]:
            if extra != TEST_MODULE:
                raise TableError(f"line {number}: {extra!r} cannot be added to a level")
            modules.add(extra)
        uses_cell = clean(cells[at["may use"]])
        if uses_cell.lower() == "any":
            uses = [row.folder for row in rows]
        elif uses_cell.lower() in NOTHING:
            uses = []
        else:
            uses = [clean(u) for u in uses_cell.split(",")]
        rows.append(Row(folder, level, modules, uses, number))

    # The order of the rows is the layering: a row that could use one below it could close a
    # cycle, and one that uses a higher level would take that level's Qt with it.
    position = {}
    for index, row in enumerate(rows):
        where = f"ARCHITECTURE.md:{row.line}"
        if row.folder in position:
            faults.append(f"{where}: {row.folder} is listed twice")
        position.setdefault(row.folder, index)
        if TEST_MODULE in row.modules and not in_folder(row.folder, TESTS_FOLDER):
            faults.append(f"{where}: {TEST_MODULE} is for {TESTS_FOLDER}/ alone, not {row.folder}")
    for index, row in enumerate(rows):
        where = f"ARCHITECTURE.md:{row.line}"
        for used in row.uses:
            if used not in position:
                faults.append(f"{where}: {row.folder} may use {used}, which is not in the table")
            elif position[used] >= index:
                faults.append(f"{where}: {row.folder} may use {used}, which is not above it")
            elif LEVELS.index(rows[position[used]].level) > LEVELS.index(row.level):
                faults.append(
                    f"{where}: {row.folder} ({row.level}) may use {used}"
                    f" ({rows[position[used]].level}), a higher level"
                )
    return rows, faults


def in_folder(path, folder):
    return path == folder or path.startswith(folder + "/")


def owner(path, folders):
    """The deepest folder of the table that holds the file."""
    holding = [f for f in folders if in_folder(path, f)]
    return max(holding, key=len) if holding else None


def source_files(root):
    """Every source and header under root, as paths relative to it, in a stable order. Build
    directories are left out, and so is a folder with an ARCHITECTURE.md of its own, which is
    another tree (the self-test's fixture)."""
    found = []
    for directory, subdirectories, files in os.walk(root):
        kept = []
        for name in sorted(subdirectories):
            path = os.path.join(directory, name)
            if name.startswith("."):
                continue
            if os.path.exists(os.path.join(path, "CMakeCache.txt")):
                continue
            if directory == root and (name == "build" or name.startswith("build-")):
                continue
            if os.path.exists(os.path.join(path, "ARCHITECTURE.md")):
                continue
            kept.append(name)
        subdirectories[:] = kept
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.relpath(os.path.join(directory, name), root)
                found.append(path.replace(os.sep, "/"))
    return sorted(found)


def qt_modules(qt_include_dir):
    """Each Qt header name with the modules that hold it, read from the module directories."""
    modules = {}
    if not os.path.isdir(qt_include_dir):
        raise TableError(f"no Qt include directory at {qt_include_dir}")
    for module in sorted(os.listdir(qt_include_dir)):
        directory = os.path.join(qt_include_dir, module)
        if not module.startswith("Qt") or not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            if name.startswith("Q") and os.path.isfile(os.path.join(directory, name)):
                modules.setdefault(name, set()).add(module)
    return modules


def check(root, qt_include_dir):
    """The faults found, one line each, and a summary of what was checked."""
    rows, faults = read_table(os.path.join(root, "ARCHITECTURE.md"))
    by_folder = {row.folder: row for row in rows}
    folders = list(by_folder)
    qt = qt_modules(qt_include_dir)
    files = source_files(root)

    headers = {}
    for path in files:
        if path.endswith(HEADER_SUFFIXES):
            headers.setdefault(os.path.basename(path), []).append(path)
    for name, paths in sorted(headers.items()):
        if len(paths) > 1:
            faults.append(f"{name}: one header name in two folders: {', '.join(paths)}")

    includes = 0
    for path in files:
        folder = owner(path, folders)
        if folder is None:
            faults.append(f"{path}: in no folder of the table")
            continue
        row = by_folder[folder]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                includes += 1
                where = f"{path}:{number}"
                kind, name = match.groups()
                if kind == '"':
                    faults.extend(quoted_faults(where, name, row, headers, folders))
                elif name.startswith("Q"):
                    faults.extend(qt_faults(where, name, row, qt, qt_include_dir))

    missing = [row.folder for row in rows if not os.path.isdir(os.path.join(root, row.folder))]
    summary = f"{includes} includes in {len(files)} files checked against {len(rows)} folders"
    if missing:
        summary += f" (not in the tree yet: {', '.join(missing)})"
    return faults, summary


def quoted_faults(where, name, row, headers, folders):
    if "/" in name:
        return [f'{where}: "{name}": headers are included by their bare name']
    if GENERATED.search(name):
        return []
    paths = headers.get(name)
    if not paths:
        return [f'{where}: "{name}" is no header of the tree']
    if len(paths) > 1:
        return []  # reported once, with both places
    used = owner(paths[0], folders)
    if used is None or used == row.folder or used in row.uses:
        return []
    return [f'{where}: {row.folder} may not use {used} ("{name}")']


def qt_faults(where, name, row, qt, qt_include_dir):
    if "/" in name:
        modules = {name.split("/", 1)[0]}
    else:
        modules = qt.get(name, set())
    if not modules:
        return [f"{where}: <{name}> is in no Qt module under {qt_include_dir}"]
    if modules & row.modules:
        return []
    module = ", ".join(sorted(modules))
    return [f"{where}: <{name}> is {module}, beyond {row.folder} ({row.level})"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", help="the tree, with ARCHITECTURE.md at its top")
    parser.add_argument(
        "--qt-include-dir",
        default="/usr/include/x86_64-linux-gnu/qt6",
        help="the directory that holds QtCore, QtGui, ...",
    )
    args = parser.parse_args()
    try:
        faults, summary = check(os.path.abspath(args.root), args.qt_include_dir)
    except (TableError, OSError) as error:
        print(f"check_includes: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    print(summary)
    if faults:
        print(f"{len(faults)} faults against ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
