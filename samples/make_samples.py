#!/usr/bin/python3
"""Writes the two sample workbooks of a month's expense claims (run with /usr/bin/python3).

费用报销_旧.xlsx / 费用报销_新.xlsx
  "费用明细": one claim per row. The new version has an edited amount (招待费
             936.50 -> 1,036.50), a changed date (2024-03-20 -> 2024-03-21), a new
             row at the end, and the software licence shown with a currency format.
  "汇总":     amounts per department and their share, the share shown with one
             decimal place in the new version.
`bash scripts/run.sh` compares them when there is no display.
"""
import datetime
import os

import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))

CLAIMS = [
    # date, department, category, description, amount, claimant
    ((2024, 3, 1), "市场部", "差旅费", "上海客户拜访高铁票", 553.00, "王芳"),
    ((2024, 3, 4), "行政部", "办公用品", "打印纸、墨盒", 1280.00, "李强"),
    ((2024, 3, 6), "研发部", "软件订阅", "设计软件年费", 4800.00, "张伟"),
    ((2024, 3, 12), "市场部", "招待费", "客户午餐", 936.50, "王芳"),
    ((2024, 3, 15), "财务部", "培训费", "新税法培训", 1500.00, "陈静"),
    ((2024, 3, 20), "研发部", "差旅费", "深圳展会住宿", 2340.00, "刘洋"),
    ((2024, 3, 25), "行政部", "快递费", "合同寄送", 68.00, "李强"),
]
NEW_CLAIM = ((2024, 3, 28), "市场部", "差旅费", "北京展会机票", 1760.00, "王芳")
DEPARTMENTS = ["市场部", "行政部", "研发部", "财务部"]


def claims(new):
    rows = [list(claim) for claim in CLAIMS]
    if new:
        rows[3][4] = 1036.50          # an edited amount
        rows[5][0] = (2024, 3, 21)    # a changed date
        rows.append(list(NEW_CLAIM))  # a new row at the end
    return rows


def write(path, new):
    wb = xlsxwriter.Workbook(path)
    # Fixed document properties, so that running the script again gives the same files.
    wb.set_properties({"created": datetime.datetime(2024, 4, 1, 9, 0, 0), "author": "财务部"})
    title = wb.add_format({"bold": True, "bg_color": "#DDEBF7", "border": 1})
    text = wb.add_format({"border": 1})
    date = wb.add_format({"num_format": "yyyy-mm-dd", "border": 1})
    amount = wb.add_format({"num_format": "#,##0.00", "border": 1})
    currency = wb.add_format({"num_format": '"¥"#,##0.00', "border": 1})
    share = wb.add_format({"num_format": "0.0%" if new else "0%", "border": 1})

    detail = wb.add_worksheet("费用明细")
    detail.set_column("A:A", 12)
    detail.set_column("B:C", 10)
    detail.set_column("D:D", 20)
    detail.set_column("E:E", 12)
    detail.set_column("F:F", 8)
    for col, heading in enumerate(["日期", "部门", "费用类别", "摘要", "金额（元）", "经办人"]):
        detail.write_string(0, col, heading, title)
    rows = claims(new)
    for r, (day, department, category, description, value, claimant) in enumerate(rows, start=1):
        detail.write_datetime(r, 0, datetime.datetime(*day), date)
        detail.write_string(r, 1, department, text)
        detail.write_string(r, 2, category, text)
        detail.write_string(r, 3, description, text)
        # the licence is shown in yuan with its sign in the new version: a changed number format
        detail.write_number(r, 4, value, currency if new and category == "软件订阅" else amount)
        detail.write_string(r, 5, claimant, text)

    summary = wb.add_worksheet("汇总")
    summary.set_column("A:C", 12)
    for col, heading in enumerate(["部门", "金额（元）", "占比"]):
        summary.write_string(0, col, heading, title)
    total = sum(row[4] for row in rows)
    for r, department in enumerate(DEPARTMENTS, start=1):
        spent = sum(row[4] for row in rows if row[1] == department)
        summary.write_string(r, 0, department, text)
        summary.write_number(r, 1, spent, amount)
        summary.write_number(r, 2, spent / total, share)
    summary.write_string(len(DEPARTMENTS) + 1, 0, "合计", title)
    summary.write_number(len(DEPARTMENTS) + 1, 1, total, amount)
    wb.close()


write(os.path.join(HERE, "费用报销_旧.xlsx"), new=False)
write(os.path.join(HERE, "费用报销_新.xlsx"), new=True)
