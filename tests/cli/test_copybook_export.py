#!/usr/bin/python3
"""qxlayout export to a COBOL copybook, checked by GnuCOBOL: every copybook of the import tests,
the examples and random layouts is imported, exported, compiled by `cobc -std=ibm --tsymbols`,
and cobc's listing must give each field the layout's offset and size; the export imported again
gives back the same field rows, 形式 included."""
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"
HERE = os.path.dirname(os.path.abspath(__file__))
COPYBOOKS = os.path.join(HERE, "..", "import", "copybooks")
EXAMPLES = os.path.join(HERE, "..", "..", "examples")
# The copybooks and records of the import tests' table (REDEFINES left out by the import).
TABLE = [("fixed-form.cpy", None), ("usages.cpy", None), ("edited.cpy", None),
         ("occurs.cpy", None), ("segment.cpy", None), ("records.cpy", None),
         ("records.cpy", "body-rec"), ("records.cpy", "BODY-REC-ALT"),
         ("records.cpy", "WORK-COUNT"), ("free-form.cpy", None), ("program.cbl", None)]


def run(*args):
    return subprocess.run([QXLAYOUT, *args], capture_output=True, text=True)


def rows(path):
    """Field rows (columns 1 to 7) up to the last one with text."""
    with open(path, encoding="utf-8") as f:
        cells = json.load(f)["cells"]
    out = {}
    for r, c, v in cells:
        if 101 <= r <= 600 and c <= 7:
            out.setdefault(r - 100, [""] * 7)[c - 1] = v
    return [out.get(r, [""] * 7) for r in range(1, max(out, default=0) + 1)]


def listing_items(listing, pictures=False):
    """cobc's --tsymbols listing: the elementary items of the first record as (name, offset,
    size), each OCCURS repeated, offsets counted from the record's start; with pictures, the
    picture and usage cobc lists as a fourth."""
    head = None
    entries = []
    for line in listing.splitlines():
        if line.startswith("SIZE  TYPE"):
            head = (line.index("LVL"), line.index("NAME"), line.index("PICTURE"))
            continue
        if head is None or len(line) <= head[1]:
            continue
        size, level = line[:5].strip(), line[head[0]:head[0] + 2].strip()
        if not size.isdigit() or not level.isdigit() or int(level) in (66, 88):
            continue
        rest = line[head[1]:]
        m = re.search(r"OCCURS (\d+)", rest)
        entries.append((int(level), rest.split(",")[0].split()[0], int(size),
                        int(m.group(1)) if m else 1, line[head[2]:].strip()))
    # A tree by levels, then walked.
    root, stack = None, []
    for level, name, size, occurs, picture in entries:
        node = {"level": level, "name": name, "size": size, "occurs": occurs, "kids": [],
                "picture": picture}
        if level == 1:
            if root is not None:
                break
            root, stack = node, [node]
            continue
        while len(stack) > 1 and stack[-1]["level"] >= level:
            stack.pop()
        stack[-1]["kids"].append(node)
        stack.append(node)
    items, offset = [], [0]

    def walk(n):
        for _ in range(n["occurs"]):
            if not n["kids"]:
                items.append((n["name"].upper(), offset[0], n["size"])
                             + ((n["picture"],) if pictures else ()))
                offset[0] += n["size"]
            for k in n["kids"]:
                walk(k)
    walk(root)
    return items


def compile_listing(folder, copybook, pictures=False):
    program = os.path.join(folder, "wrapper.cob")
    with open(program, "w", encoding="utf-8") as f:
        f.write("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. EXPORTED.\n"
                "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                f"       COPY \"{os.path.basename(copybook)}\".\n"
                "       PROCEDURE DIVISION.\n           GOBACK.\n")
    listing = os.path.join(folder, "listing.txt")
    p = subprocess.run(["cobc", "-std=ibm", "-fsyntax-only", "--tsymbols", "-t", listing,
                        "-I", folder, program], capture_output=True, text=True)
    if p.returncode != 0:
        raise AssertionError("cobc refused the export:\n" + p.stderr + open(copybook).read())
    with open(listing, encoding="utf-8", errors="replace") as f:
        return listing_items(f.read(), pictures)


def layout_items(field_rows):
    """(ID without subscript, offset, size) of each field row."""
    items, offset = [], 0
    for row in field_rows:
        size = int(row[5])
        items.append((re.sub(r"\(.*\)$", "", row[3]).upper() or "FILLER", offset, size))
        offset += size
    return items


def random_layout(seed):
    """A layout of 1 to 60 fields: types, sizes and 形式 of every kind, groups and repeats."""
    rnd = random.Random(seed)
    binary = lambda n: 2 if n <= 4 else 4 if n <= 9 else 8
    forms = [("X(%d)", "Text", lambda n: n), ("S9(%d)V99 COMP-3", "Double", lambda n: (n + 2) // 2 + 1),
             ("9(%d)", "Long", lambda n: n), ("S9(%d) COMP", "Integer", binary),
             ("S9(%d) COMP-5", "Long", binary), ("COMP-2", "Double", lambda n: 8),
             ("S9(%d) SIGN LEADING SEPARATE", "Long", lambda n: n + 1),
             ("", "Date", lambda n: 8),
             ("", "Text", lambda n: n), ("", "Integer", lambda n: n),
             ("ZZZ,ZZ9.99-", "Double", lambda n: 11)]
    cells, r, end = [[1, 2, "RAND%d" % seed]], 0, rnd.randint(1, 60)
    while r < end:
        group = rnd.choice(["", "", "GRP%d" % r, "TBL"])
        times = rnd.choice([1, 1, 2, 3]) if group == "TBL" else 1
        count = rnd.randint(1, 4)
        fields = [(rnd.choice(forms), rnd.randint(3, 12)) for _ in range(count)]
        for k in range(1, times + 1):
            for i, ((form, typ, size_of), n) in enumerate(fields):
                r += 1
                text = form % n if "%d" in form else form
                cells += [[100 + r, 1, ("TBL(%d)" % k if times > 1 else group)],
                          [100 + r, 3, "項目%d_%d名前" % (i, r if times == 1 else 0)],
                          # the same data name in every occurrence
                          [100 + r, 4, "F%d(%d)" % (i, k) if times > 1 else "F%d-%d" % (r, i)],
                          [100 + r, 5, typ], [100 + r, 7, text]]
                cells.append([100 + r, 6, str(size_of(n))])
    return {"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600,
            "cells": [c for c in cells if c[2] != ""]}


class CopybookExport(unittest.TestCase):
    def round_trip(self, folder, layout):
        """Exports the layout, checks cobc's offsets and sizes, imports the export again."""
        cpy = os.path.join(folder, "out.cpy")
        p = run("export", layout, cpy)
        self.assertEqual(p.returncode, 0, p.stderr)
        field_rows = rows(layout)
        while field_rows and not field_rows[-1][5]:
            field_rows.pop()
        self.assertEqual(compile_listing(folder, cpy), layout_items(field_rows))
        again = os.path.join(folder, "again.qxf")
        if os.path.exists(again):
            os.remove(again)
        p = run("import", cpy, again)
        self.assertEqual(p.returncode, 0, p.stderr)
        return field_rows, rows(again)

    def test_import_table_and_examples(self):
        sources = [(os.path.join(COPYBOOKS, n), r) for n, r in TABLE]
        sources.append((os.path.join(EXAMPLES, "juchu.cpy"), None))
        for source, record in sources:
            with self.subTest(source=os.path.basename(source), record=record), \
                    tempfile.TemporaryDirectory() as d:
                layout = os.path.join(d, "in.qxf")
                p = run("import", source, layout, *(["--record", record] if record else []))
                self.assertEqual(p.returncode, 0, p.stderr)
                before, after = self.round_trip(d, layout)
                # Every column but グループ of a nameless or Japanese group comes back, 形式 too.
                self.assertEqual([r[1:] for r in after], [r[1:] for r in before])
                self.assertEqual([r[0] for r in after], [r[0] for r in before])

    def test_sample_layout(self):
        with tempfile.TemporaryDirectory() as d:
            before, after = self.round_trip(d, os.path.join(EXAMPLES, "sample.qxf"))
            # Japanese group names are no data names: the groups come back as FILLER groups; the
            # import names the types after the pictures.
            self.assertEqual([(r[2], r[3], r[5]) for r in after], [(r[2], r[3], r[5]) for r in before])

    def test_random_layouts(self):
        for seed in range(6):
            with self.subTest(seed=seed), tempfile.TemporaryDirectory() as d:
                layout = os.path.join(d, "random.qxf")
                with open(layout, "w", encoding="utf-8") as f:
                    json.dump(random_layout(seed), f, ensure_ascii=False)
                before, after = self.round_trip(d, layout)
                self.assertEqual([(r[3], r[5]) for r in after], [(r[3], r[5]) for r in before])
                # A name too long for its item's line goes on in comment lines, which the
                # import does not read back: what comes back is its start.
                for a, b in zip(after, before):
                    self.assertTrue(b[2].startswith(a[2]), (a, b))
                    if b[6]:
                        self.assertEqual(a[6], b[6])

    def test_two_copybooks_of_one_size_stay_apart(self):
        sources = {"packed": ["AMT PIC S9(9)V99 COMP-3", "QTY PIC S9(7) COMP-3"],
                   "display_and_binary": ["AMT PIC S9(5)V9", "QTY PIC S9(9) COMP"]}
        layouts = {}
        for name, items in sources.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as d:
                source = os.path.join(d, "source.cpy")
                with open(source, "w", encoding="utf-8") as f:
                    f.write("       01  REC.\n" + "".join("           05  %s.\n" % i for i in items))
                expected = compile_listing(d, source, pictures=True)
                layout = os.path.join(d, "l.qxf")
                self.assertEqual(run("import", source, layout).returncode, 0)
                layouts[name] = rows(layout)
                out = os.path.join(d, "out.cpy")
                self.assertEqual(run("export", layout, out).returncode, 0)
                self.assertEqual(compile_listing(d, out, pictures=True), expected)
        self.assertNotEqual(layouts["packed"], layouts["display_and_binary"])

    def test_refusals_name_the_rows(self):
        with tempfile.TemporaryDirectory() as d:
            layout = os.path.join(d, "bad.qxf")
            cells = [[1, 2, "BAD"]]
            for r in range(1, 8):
                cells += [[100 + r, 4, "受注-%d" % r], [100 + r, 5, "Text"], [100 + r, 6, "2"]]
            cells += [[108, 4, "OK"], [108, 6, "5"], [108, 7, "S9(7) COMP-3"]]
            with open(layout, "w", encoding="utf-8") as f:
                json.dump({"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600,
                           "cells": cells}, f, ensure_ascii=False)
            out = os.path.join(d, "bad.cpy")
            p = run("export", layout, out)
            self.assertEqual(p.returncode, 1)
            self.assertIn("行 1: フィールドID「受注-1」は COBOL のデータ名になりません", p.stderr)
            self.assertIn("ほか 3 件", p.stderr)
            self.assertFalse(os.path.exists(out))

    def test_a_name_with_line_breaks_and_a_character_shift_jis_has_not(self):
        with tempfile.TemporaryDirectory() as d:
            layout = os.path.join(d, "odd.qxf")
            cells = [[1, 2, "ODD"], [101, 3, "説明\n二行目\tタブ"], [101, 4, "A"],
                     [101, 5, "Text"], [101, 6, "3"], [102, 3, "絵文字 😀"], [102, 4, "B"],
                     [102, 5, "Text"], [102, 6, "1"]]
            with open(layout, "w", encoding="utf-8") as f:
                json.dump({"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600,
                           "cells": cells}, f, ensure_ascii=False)
            out = os.path.join(d, "odd.cpy")
            self.assertEqual(run("export", layout, out).returncode, 0)
            self.assertIn("PIC X(3). *> 説明 二行目 タブ\n", open(out, encoding="utf-8").read())
            self.assertEqual(compile_listing(d, out), [("A", 0, 3), ("B", 3, 1)])
            p = run("export", layout, out, "--encoding", "cp932")
            self.assertEqual(p.returncode, 1)
            self.assertIn("Shift_JIS にない文字「😀」があるため書けません（05  B PIC X. *> 絵文字 😀）",
                          p.stderr)

    def test_cp932_and_a_long_name_carried_onto_comment_lines(self):
        with tempfile.TemporaryDirectory() as d:
            layout = os.path.join(d, "long.qxf")
            name = "とても長いフィールド名" * 4
            cells = [[1, 2, "LONG"], [101, 3, name], [101, 4, "A"], [101, 5, "Text"],
                     [101, 6, "3"]]
            with open(layout, "w", encoding="utf-8") as f:
                json.dump({"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600,
                           "cells": cells}, f, ensure_ascii=False)
            out = os.path.join(d, "long.cpy")
            p = run("export", layout, out, "--encoding", "cp932")
            self.assertEqual(p.returncode, 0, p.stderr)
            data = open(out, "rb").read()
            for line in data.split(b"\n"):
                self.assertLessEqual(len(line), 72, line)
            text = data.decode("cp932")
            self.assertIn("*> とても", text)
            self.assertEqual("".join(re.findall(r"(?:\*> |      \* )(\S+)", text)), name)
            self.assertEqual(compile_listing(d, out), [("A", 0, 3)])


if __name__ == "__main__":
    unittest.main()
