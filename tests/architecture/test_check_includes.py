#!/usr/bin/python3
"""The include check on trees that break their tables: a check that passed everything would keep
the real tree green too, so it must be seen to name each fault, and nothing else."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_includes.py")
QT_INCLUDE_DIR = os.environ.get("FROSTLOOM_QT_INCLUDE_DIR", "/usr/include/x86_64-linux-gnu/qt6")


def run_check(root):
    result = subprocess.run(
        [sys.executable, CHECK, "--qt-include-dir", QT_INCLUDE_DIR, root],
        capture_output=True,
        text=True,
        check=False,
    )
    return result.returncode, result.stdout.splitlines(), result.stderr


def table(rows):
    header = "| folder | target | level | holds | may use |\n|---|---|---|---|---|\n"
    lines = (f"| `{f}/` | `{f}` | {level} | code | {uses} |\n" for f, level, uses in rows)
    return header + "".join(lines)


class FixtureTree(unittest.TestCase):
    def test_each_fault_is_named_with_its_file_line_and_folders(self):
        status, lines, errors = run_check(os.path.join(HERE, "fixture"))
        self.assertEqual(status, 1, errors)
        self.assertEqual(
            lines[:-2],
            [
                "shared.h: one header name in two folders: core/shared.h, view/shared.h",
                'core/core.h:3: core may not use view ("view.h")',
                "core/core.h:5: <QString> is QtCore, beyond core (standard C++)",
                "loose/loose.cpp: in no folder of the table",
                # A file belongs to the deepest folder that holds it, so store/cache is not store.
                'store/cache/cache.h:4: store/cache may not use store ("store.h")',
                "store/store.h:6: <QImage> is QtGui, beyond store (QtCore)",
                'view/view.cpp:3: "core/core.h": headers are included by their bare name',
                'view/view.h:3: "missing.h" is no header of the tree',
                "view/view.h:7: <QTest> is QtTest, beyond view (QtWidgets)",
            ],
        )
        # A row may come before its folder does.
        self.assertEqual(
            lines[-2],
            "16 includes in 8 files checked against 5 folders (not in the tree yet: later)",
        )
        self.assertEqual(lines[-1], "9 faults against ARCHITECTURE.md")

    def test_a_tree_that_keeps_to_its_table_passes(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
                f.write(table([("core", "standard C++", "—"), ("app", "QtWidgets", "core")]))
            for folder, text in [
                ("core", '#pragma once\n#include <vector>\n'),
                ("app", '#include "core.h"\n#include <QWidget>\n#include <QString>\n'),
            ]:
                os.mkdir(os.path.join(root, folder))
                name = "core.h" if folder == "core" else "main.cpp"
                with open(os.path.join(root, folder, name), "w", encoding="utf-8") as f:
                    f.write(text)
            status, lines, errors = run_check(root)
            self.assertEqual(status, 0, lines + [errors])
            self.assertEqual(lines, ["4 includes in 2 files checked against 2 folders"])


class TableFaults(unittest.TestCase):
    def test_rows_that_would_break_the_layering(self):
        rows = [
            ("low", "standard C++", "high"),
            ("gui", "QtGui", "low, nowhere"),
            ("high", "standard C++", "gui"),
            ("tool", "QtCore + QtTest", "—"),
            ("low", "standard C++", "—"),
        ]
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
                f.write(table(rows))
            status, lines, errors = run_check(root)
        self.assertEqual(status, 1, errors)
        self.assertEqual(
            lines[:-2],
            [
                "ARCHITECTURE.md:6: QtTest is for tests/ alone, not tool",
                "ARCHITECTURE.md:7: low is listed twice",
                "ARCHITECTURE.md:3: low may use high, which is not above it",
                "ARCHITECTURE.md:4: gui may use nowhere, which is not in the table",
                "ARCHITECTURE.md:5: high (standard C++) may use gui (QtGui), a higher level",
            ],
        )

    def test_a_table_that_cannot_be_read_stops_the_check(self):
        cases = [
            ("# No table\n", "no table with the columns folder, level and may use"),
            (table([("core", "QtQuick", "—")]), "line 3: level 'QtQuick' is none of"),
        ]
        for text, reason in cases:
            with self.subTest(reason=reason), tempfile.TemporaryDirectory() as root:
                with open(os.path.join(root, "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
                    f.write(text)
                status, lines, errors = run_check(root)
                self.assertEqual(status, 2)
                self.assertEqual(lines, [])
                self.assertIn(reason, errors)


if __name__ == "__main__":
    unittest.main()
