#!/usr/bin/python3
"""The inserted-rows workload: a generated workload (e.g. the kit's L) whose new workbook
also has rows inserted and rows deleted at random places of its first sheet.

usage: gen_inserted_rows.py SOURCE_DIR OUT_DIR [--inserted 100] [--deleted 100] [--seed 7]

SOURCE_DIR holds old.xlsx, new.xlsx, expected.txt and meta.json from the kit's
gen_workload.py. OUT_DIR gets old.xlsx (the same file), new.xlsx (the first sheet
rewritten), meta.json and expected_count.txt: the number of differences a comparison
of the first sheets that finds inserted and deleted rows should report, counted as
  the first sheet's changed cells outside the deleted rows
  + the non-empty cells of each deleted row (of the old sheet)
  + the non-empty cells of each inserted row.
An inserted row is a copy of another row of the sheet under a new order id (column A),
as when a user copies a row and edits it. Inserted and deleted rows lie at least three
rows from each other and from merged ranges, so each is an edit of its own. The sheet
XML is rewritten as text (rows and their cells renumbered, formulas and merged ranges
following their rows); every other part of the package is copied unchanged.
"""
import argparse
import json
import os
import random
import re
import shutil
import zipfile

ROW = re.compile(rb'<row r="(\d+)"[^>]*?(?:/>|>.*?</row>)', re.S)
ROW_NUMBER = re.compile(rb'(<row r=")(\d+)(")')
CELL_REF = re.compile(rb'(<c r="[A-Z]+)(\d+)(")')
FORMULA = re.compile(rb'<f>(.*?)</f>', re.S)
FORMULA_REF = re.compile(rb'(\$?[A-Z]{1,3}\$?)(\d+)')
CELL = re.compile(rb'<c r="([A-Z]+)\d+"([^>]*?)(?:/>|>(.*?)</c>)', re.S)
MERGE = re.compile(rb'<mergeCell ref="([A-Z]+)(\d+):([A-Z]+)(\d+)"/>')
DIMENSION = re.compile(rb'<dimension ref="([A-Z]+\d+):([A-Z]+)\d+"/>')


def first_sheet_part(z):
    rels = z.read("xl/_rels/workbook.xml.rels").decode()
    workbook = z.read("xl/workbook.xml").decode()
    rid = re.search(r'<sheet [^>]*r:id="([^"]+)"', workbook).group(1)
    target = re.search(r'<Relationship [^>]*Id="%s"[^>]*Target="([^"]+)"' % rid, rels) or \
        re.search(r'<Relationship [^>]*Target="([^"]+)"[^>]*Id="%s"' % rid, rels)
    t = target.group(1).lstrip("/")
    return t if t.startswith("xl/") else "xl/" + t


def non_empty_cells(row_xml):
    """Cells that show a text: a stored value or an inline string."""
    return sum(1 for m in CELL.finditer(row_xml) if m.group(3) and (b"<v>" in m.group(3) or b"<is>" in m.group(3)))


def renumber(row_xml, number):
    n = str(number).encode()
    row_xml = ROW_NUMBER.sub(lambda m: m.group(1) + n + m.group(3), row_xml, count=1)
    row_xml = CELL_REF.sub(lambda m: m.group(1) + n + m.group(3), row_xml)
    # Formulas of this workload refer to cells of their own row.
    return FORMULA.sub(lambda f: b"<f>" + FORMULA_REF.sub(lambda r: r.group(1) + n, f.group(1)) + b"</f>", row_xml)


def with_new_id(row_xml, order_id):
    """The row with its column-A cell replaced by an inline text."""
    def replace(m):
        if m.group(1) != b"A":
            return m.group(0)
        style = re.search(rb'\bs="\d+"', m.group(2))
        ref = re.search(rb'<c r="(A\d+)"', m.group(0)).group(1)
        return (b'<c r="' + ref + b'"' + (b" " + style.group(0) if style else b"") +
                b' t="inlineStr"><is><t>' + order_id.encode() + b"</t></is></c>")
    return CELL.sub(replace, row_xml, count=1)


def merged_rows(sheet_xml):
    rows = set()
    for m in MERGE.finditer(sheet_xml):
        rows.update(range(int(m.group(2)), int(m.group(4)) + 1))
    return rows


def pick_places(rng, candidates, count, taken):
    """`count` row numbers from `candidates`, each at least 3 rows from every taken one."""
    picked = []
    for row in rng.sample(candidates, len(candidates)):
        if len(picked) == count:
            break
        if all(abs(row - t) >= 3 for t in taken):
            picked.append(row)
            taken.add(row)
    if len(picked) < count:
        raise SystemExit("not enough room for the inserted and deleted rows")
    return sorted(picked)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("source_dir")
    ap.add_argument("out_dir")
    ap.add_argument("--inserted", type=int, default=100)
    ap.add_argument("--deleted", type=int, default=100)
    ap.add_argument("--seed", type=int, default=7)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    meta = json.load(open(os.path.join(a.source_dir, "meta.json")))
    rows_in_old = meta["rows"]
    os.makedirs(a.out_dir, exist_ok=True)

    src_new = os.path.join(a.source_dir, "new.xlsx")
    with zipfile.ZipFile(src_new) as z:
        part = first_sheet_part(z)
        sheet_xml = z.read(part)
    with zipfile.ZipFile(os.path.join(a.source_dir, "old.xlsx")) as z:
        old_sheet = z.read(first_sheet_part(z))
    old_rows = {int(m.group(1)): m.group(0) for m in ROW.finditer(old_sheet)}

    start = sheet_xml.index(b"<sheetData>") + len(b"<sheetData>")
    end = sheet_xml.index(b"</sheetData>")
    rows = [(int(m.group(1)), m.group(0)) for m in ROW.finditer(sheet_xml, start, end)]
    by_number = dict(rows)

    # Places among the rows both workbooks have, away from the header and merged ranges.
    merged = merged_rows(sheet_xml)
    taken = {r + d for r in merged for d in (-2, -1, 0, 1, 2)} | {1, 2}
    candidates = [r for r in range(3, rows_in_old + 1) if r in by_number and r not in taken]
    deleted = pick_places(rng, candidates, a.deleted, taken)
    inserted_before = pick_places(rng, candidates, a.inserted, taken)
    sources = rng.sample([r for r in candidates if r not in deleted], a.inserted)

    # One pass: a copy goes in before each chosen row, deleted rows drop out, and every
    # row after a change moves by the changes above it.
    pending_inserts = dict(zip(inserted_before, sources))
    out_rows, inserted_cells, inserted_at, mapping = [], 0, [], {}
    shift = 0
    for number, row_xml in rows:
        if number in pending_inserts:
            copy = with_new_id(renumber(by_number[pending_inserts[number]], number + shift),
                               f"ORD-N{len(inserted_at) + 1:06d}")
            inserted_cells += non_empty_cells(copy)
            inserted_at.append(number + shift)
            out_rows.append(copy)
            shift += 1
        if number in deleted:
            shift -= 1
            continue
        mapping[number] = number + shift
        out_rows.append(renumber(row_xml, number + shift) if shift else row_xml)
    last_row = rows[-1][0] + shift

    tail = sheet_xml[end:]
    tail = MERGE.sub(lambda m: b'<mergeCell ref="%s%d:%s%d"/>' % (
        m.group(1), mapping[int(m.group(2))], m.group(3), mapping[int(m.group(4))]), tail)
    head = DIMENSION.sub(lambda m: b'<dimension ref="%s:%s%d"/>' % (m.group(1), m.group(2), last_row),
                         sheet_xml[:start])
    new_sheet = head + b"".join(out_rows) + tail

    with zipfile.ZipFile(src_new) as zin, \
            zipfile.ZipFile(os.path.join(a.out_dir, "new.xlsx"), "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            data = new_sheet if info.filename == part else zin.read(info.filename)
            zout.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED)
    shutil.copyfile(os.path.join(a.source_dir, "old.xlsx"), os.path.join(a.out_dir, "old.xlsx"))

    # What a row-aligning comparison should report.
    # The first sheet's changed cells: what `sheetwise-cli compare` compares by default.
    expected = [l.strip() for l in open(os.path.join(a.source_dir, "expected.txt"), encoding="utf-8") if l.strip()]
    first_sheet = expected[0].split("]")[0] + "]" if expected else ""
    expected = [e for e in expected if e.startswith(first_sheet + " ")]
    in_deleted = sum(1 for e in expected if int(re.search(r"(\d+)$", e).group(1)) in deleted)
    deleted_cells = sum(non_empty_cells(old_rows[r]) for r in deleted)
    count = len(expected) - in_deleted + deleted_cells + inserted_cells
    with open(os.path.join(a.out_dir, "expected_count.txt"), "w") as f:
        f.write(f"{count}\n")
    meta.update({"inserted_rows": inserted_at, "deleted_old_rows": deleted,
                 "changed_cells_in_deleted_rows": in_deleted, "deleted_cells": deleted_cells,
                 "inserted_cells": inserted_cells, "changed": count,
                 "new_zip_bytes": os.path.getsize(os.path.join(a.out_dir, "new.xlsx"))})
    json.dump(meta, open(os.path.join(a.out_dir, "meta.json"), "w"), indent=1)
    print(json.dumps({k: meta[k] for k in ("changed", "changed_cells_in_deleted_rows", "deleted_cells",
                                            "inserted_cells")}))


if __name__ == "__main__":
    main()
