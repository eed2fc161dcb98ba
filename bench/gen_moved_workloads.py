#!/usr/bin/python3
"""Two workloads made from a generated workload's old workbook (e.g. the kit's L), for
the key-column and column-alignment options:

  sorted  (OUT_DIR/LS): the first sheet's data rows (below the header) shuffled and one
          cell edited in 1% of them; the order ids stay in column A.
  columns (OUT_DIR/LC): a column inserted at C (a header and a text in every 7th row) and
          the old column P deleted.

usage: gen_moved_workloads.py SOURCE_DIR OUT_DIR [--edited 0.01] [--seed 11]

Each workload directory gets old.xlsx (the source's old workbook), new.xlsx (its first
sheet rewritten as text; merged ranges are dropped, every other part is copied unchanged),
meta.json and expected_count.txt: the number of differences a comparison that matches
the rows by column A (sorted) or that matches the columns (columns) should report:
  sorted:  the edited cells;
  columns: the non-empty cells of the inserted column + those of the deleted column.
"""
import argparse
import json
import os
import random
import re
import shutil
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_inserted_rows import CELL, FORMULA, ROW, first_sheet_part, renumber  # noqa: E402

MERGES = re.compile(rb'<mergeCells[^>]*>.*?</mergeCells>|<mergeCells[^>]*/>', re.S)
CELL_TAG = re.compile(rb'<c r="([A-Z]+)(\d+)"')
FORMULA_COL = re.compile(rb'(\$?)([A-Z]{1,3})(\$?\d+)')


def col_index(letters):
    n = 0
    for ch in letters.decode():
        n = n * 26 + ord(ch) - 64
    return n


def col_letters(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s.encode()


def has_value(cell_xml):
    return b"<v>" in cell_xml or b"<is>" in cell_xml


def inline_cell(ref, text, style=b""):
    return b'<c r="' + ref + b'"' + style + b' t="inlineStr"><is><t>' + text.encode() + b"</t></is></c>"


def split_row(row_xml):
    """(opening tag, [cell xml, ...]) of a <row> element."""
    if row_xml.endswith(b"/>"):
        return row_xml[:-2] + b">", []
    open_end = row_xml.index(b">") + 1
    return row_xml[:open_end], [m.group(0) for m in CELL.finditer(row_xml)]


def sorted_workload(rows, rng, edited_share):
    header, data = rows[0], rows[1:]
    rng.shuffle(data)
    edit_rows = set(rng.sample(range(len(data)), int(len(data) * edited_share)))
    out, edited = [header], 0
    for i, (_, row_xml) in enumerate(data):
        number = i + 2
        row_xml = renumber(row_xml, number)
        if i in edit_rows:
            opening, cells = split_row(row_xml)
            choices = [k for k, c in enumerate(cells) if has_value(c) and CELL_TAG.match(c).group(1) != b"A"]
            if choices:
                k = rng.choice(choices)
                style = re.search(rb'\ss="\d+"', cells[k])
                ref = CELL_TAG.match(cells[k]).group(1) + str(number).encode()
                cells[k] = inline_cell(ref, f"已修改-{edited + 1}", style.group(0) if style else b"")
                row_xml = opening + b"".join(cells) + b"</row>"
                edited += 1
        out.append((number, row_xml))
    return out, edited


INSERT_AT, DELETE = col_index(b"C"), col_index(b"P")


def moved_col(n):
    """Where old column n goes: one right from C up to O, P gone, the rest in place."""
    if n == DELETE:
        return None
    return n + 1 if INSERT_AT <= n < DELETE else n


def columns_workload(rows):
    out, inserted, deleted = [], 0, 0
    for number, row_xml in rows:
        opening, cells = split_row(row_xml)
        placed = []
        for c in cells:
            m = CELL_TAG.match(c)
            target = moved_col(col_index(m.group(1)))
            if target is None:
                deleted += has_value(c)
                continue
            c = CELL_TAG.sub(lambda t: b'<c r="' + col_letters(target) + t.group(2) + b'"', c, count=1)
            c = FORMULA.sub(lambda f: b"<f>" + FORMULA_COL.sub(
                lambda r: r.group(1) + col_letters(moved_col(col_index(r.group(2))) or DELETE) + r.group(3),
                f.group(1)) + b"</f>", c)
            placed.append((target, c))
        if number == 1 or number % 7 == 0:
            text = "备注" if number == 1 else f"备注 {number}"
            placed.append((INSERT_AT, inline_cell(b"C" + str(number).encode(), text)))
            inserted += 1
        placed.sort(key=lambda p: p[0])
        out.append((number, opening + b"".join(c for _, c in placed) + b"</row>"))
    return out, inserted, deleted


def write(source_dir, out_dir, part, sheet_xml, rows, meta):
    start = sheet_xml.index(b"<sheetData>") + len(b"<sheetData>")
    end = sheet_xml.index(b"</sheetData>")
    new_sheet = sheet_xml[:start] + b"".join(r for _, r in rows) + MERGES.sub(b"", sheet_xml[end:])
    os.makedirs(out_dir, exist_ok=True)
    src_old = os.path.join(source_dir, "old.xlsx")
    with zipfile.ZipFile(src_old) as zin, \
            zipfile.ZipFile(os.path.join(out_dir, "new.xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            data = new_sheet if info.filename == part else zin.read(info.filename)
            zout.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED)
    shutil.copyfile(src_old, os.path.join(out_dir, "old.xlsx"))
    with open(os.path.join(out_dir, "expected_count.txt"), "w") as f:
        f.write(f"{meta['changed']}\n")
    json.dump(meta, open(os.path.join(out_dir, "meta.json"), "w"), indent=1)
    print(os.path.basename(out_dir), json.dumps(meta))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("source_dir")
    ap.add_argument("out_dir")
    ap.add_argument("--edited", type=float, default=0.01)
    ap.add_argument("--seed", type=int, default=11)
    a = ap.parse_args()
    with zipfile.ZipFile(os.path.join(a.source_dir, "old.xlsx")) as z:
        part = first_sheet_part(z)
        sheet_xml = z.read(part)
    rows = [(int(m.group(1)), m.group(0)) for m in ROW.finditer(sheet_xml)]

    shuffled, edited = sorted_workload(list(rows), random.Random(a.seed), a.edited)
    write(a.source_dir, os.path.join(a.out_dir, "LS"), part, sheet_xml, shuffled,
          {"rows": len(rows), "edited_cells": edited, "changed": edited})
    moved, inserted, deleted = columns_workload(rows)
    write(a.source_dir, os.path.join(a.out_dir, "LC"), part, sheet_xml, moved,
          {"rows": len(rows), "inserted_cells": inserted, "deleted_cells": deleted, "changed": inserted + deleted})


if __name__ == "__main__":
    main()
