#!/usr/bin/python3
"""Writes a large label workbook for the benchmarks (python3-xlwt, python3-openpyxl, python3-odf).

Usage: make_big_workbook.py OUT.xls|OUT.xlsx|OUT.ods|OUT.csv [ROWS]
       make_big_workbook.py --same-text OUT.xls|OUT.xlsx
The format follows OUT's extension; ROWS data rows below the header, default 65535. A .xls sheet
holds at most 65,536 rows, so ROWS is capped at 65,535. --same-text writes 65,536 rows x 40
columns: a header row of 40 field names, then rows whose cells all hold one 201-character text.
"""
import csv
import datetime
import os
import random
import sys

import xlwt

NAMES = ["苹果汁", "绿茶", "乌龙茶", "矿泉水", "酸奶", "牛奶", "饼干", "巧克力", "咖啡豆", "大米",
         "面粉", "食用油", "酱油", "白糖", "食盐", "方便面", "薯片", "果冻", "蜂蜜", "红枣"]
SIZES = ["250ml", "500ml", "1L", "1.5L", "100g", "250g", "500g", "1kg", "5kg", "12袋装"]


def ean13(body):
    digits = [int(c) for c in body]
    total = sum(d * (3 if i % 2 else 1) for i, d in enumerate(digits))
    return int(body + str((10 - total % 10) % 10))


def label_rows(rows):
    rng = random.Random(20240315)
    start = datetime.date(2023, 1, 1)
    for r in range(1, rows + 1):
        yield ["%s %s %05d" % (rng.choice(NAMES), rng.choice(SIZES), r),
               ean13("690%09d" % rng.randrange(10 ** 9)),
               rng.randrange(50, 99999) / 100.0,
               start + datetime.timedelta(days=rng.randrange(700)),
               rng.randrange(1, 500),
               rng.choice(["浙江杭州", "广东深圳", "四川成都", "山东青岛", "Imported"])]


HEADER = ["品名", "条码", "价格", "生产日期", "数量", "产地"]


def write_xls(out, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("商品")
    styles = {2: xlwt.easyxf(num_format_str='"¥"#,##0.00'), 3: xlwt.easyxf(num_format_str="yyyy-mm-dd")}
    for col, header in enumerate(HEADER):
        sheet.write(0, col, header)
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if c in styles:
                sheet.write(r, c, value, styles[c])
            else:
                sheet.write(r, c, value)
        if r % 4096 == 0:
            sheet.flush_row_data()
    book.save(out)


def write_xlsx(out, rows):
    import openpyxl
    from openpyxl.cell import WriteOnlyCell

    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("商品")
    sheet.append(HEADER)
    for row in rows:
        cells = []
        for c, value in enumerate(row):
            cell = WriteOnlyCell(sheet, value=value)
            if c == 2:
                cell.number_format = '"¥"#,##0.00'
            elif c == 3:
                cell.number_format = "yyyy-mm-dd"
            cells.append(cell)
        sheet.append(cells)
    book.save(out)


def write_ods(out, rows):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableCell, TableRow
    from odf.text import P

    doc = OpenDocumentSpreadsheet()
    table = Table(name="商品")
    tr = TableRow()
    for header in HEADER:
        cell = TableCell(valuetype="string")
        cell.addElement(P(text=header))
        tr.addElement(cell)
    table.addElement(tr)
    for row in rows:
        tr = TableRow()
        for c, value in enumerate(row):
            if isinstance(value, datetime.date):
                cell = TableCell(valuetype="date", datevalue=value.isoformat())
                text = value.isoformat()
            elif isinstance(value, str):
                cell = TableCell(valuetype="string")
                text = value
            else:
                cell = TableCell(valuetype="currency" if c == 2 else "float", value=repr(value))
                text = repr(value)
            cell.addElement(P(text=text))
            tr.addElement(cell)
        table.addElement(tr)
    doc.spreadsheet.addElement(table)
    doc.save(out)


def write_csv(out, rows):
    with open(out, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(HEADER)
        for row in rows:
            writer.writerow([v.isoformat() if isinstance(v, datetime.date) else v for v in row])


def write_same_text(out):
    text = "同" * 1 + "x" * 200
    if out.endswith(".xlsx"):
        import openpyxl

        book = openpyxl.Workbook(write_only=True)
        sheet = book.create_sheet("Same")
        sheet.append(["F%d" % (c + 1) for c in range(40)])
        for _ in range(65535):
            sheet.append([text] * 40)
        book.save(out)
        return
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Same")
    for c in range(40):
        sheet.write(0, c, "F%d" % (c + 1))
    for r in range(1, 65536):
        for c in range(40):
            sheet.write(r, c, text)
        if r % 1024 == 0:
            sheet.flush_row_data()
    book.save(out)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--same-text":
        write_same_text(sys.argv[2])
        return
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    ext = os.path.splitext(out)[1].lower()
    rows = int(sys.argv[2]) if len(sys.argv) == 3 else 65535
    if ext == ".xls":
        rows = min(rows, 65535)
    writers = {".xls": write_xls, ".xlsx": write_xlsx, ".ods": write_ods, ".csv": write_csv}
    if ext not in writers:
        sys.exit(__doc__)
    writers[ext](out, label_rows(rows))


if __name__ == "__main__":
    main()
