#!/usr/bin/python3
"""Writes label_features.xlsx: a few records with a price, a date, a quantity of copies and an EAN-13
(missing, right and wrong check digits) for the label field features. Needs python3-openpyxl."""
import datetime
import os

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))

ROWS = [
    ["NAME", "PRICE", "DAY", "QTY", "EAN"],
    ["A", 4.5, datetime.date(2024, 3, 15), 1, "400638133393"],
    ["B", 2, datetime.date(2024, 3, 4), 3, "6901234567892"],
    ["C", 1234.5, datetime.date(2024, 12, 31), 0, "9501101530003"],
    ["D", 0.125, datetime.date(2024, 1, 2), 1, "4006381333932"],
    ["E", 7, datetime.date(2024, 6, 30), 2.5, "6901234567892"],
    ["F", 1234567.891, datetime.date(2025, 1, 9), 1, "9501101530003"],
]

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Labels"
for row in ROWS:
    sheet.append(row)
for cell in sheet["C"][1:]:
    cell.number_format = "yyyy-mm-dd"
book.save(os.path.join(HERE, "label_features.xlsx"))
