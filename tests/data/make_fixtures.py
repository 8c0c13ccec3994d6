#!/usr/bin/python3
"""Writes the generated .xls fixtures of the sheet tests into this folder (needs python3-xlwt)."""
import os
import struct
import sys

import xlwt
import xlwt.CompoundDoc

HERE = os.path.dirname(os.path.abspath(__file__))


def sparse_dimensions(path):
    """Four values in B2:C4, but a DIMENSIONS record that declares 65,536 rows by 256 columns."""
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sparse")
    sheet.write(1, 1, "Code")
    sheet.write(1, 2, "Qty")
    sheet.write(3, 1, "X-1")
    sheet.write(3, 2, 7)
    book.save(path)
    data = bytearray(open(path, "rb").read())
    # DIMENSIONS: first row, last row + 1, first column, last column + 1, reserved.
    written = struct.pack("<HHIIHHH", 0x0200, 14, 1, 4, 1, 3, 0)
    at = data.find(written)
    if at < 0 or data.find(written, at + 1) >= 0:
        sys.exit("DIMENSIONS record not found exactly once")
    data[at:at + len(written)] = struct.pack("<HHIIHHH", 0x0200, 14, 0, 65536, 0, 256, 0)
    open(path, "wb").write(bytes(data))


def long_strings(path):
    """Shared strings longer than one record, so they continue in CONTINUE records."""
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Long")
    sheet.write(0, 0, "x" * 9000)
    sheet.write(1, 0, "价" * 5000)
    sheet.write(2, 0, "ab" + "é" * 8300 + "价")
    sheet.write(3, 0, "tail")
    book.save(path)


def records(stream):
    """(offset, id, data) of each BIFF record in a workbook stream."""
    at = 0
    while at + 4 <= len(stream):
        rid, length = struct.unpack_from("<HH", stream, at)
        yield at, rid, stream[at + 4:at + 4 + length]
        at += 4 + length


def many_sheet_entries(path, entries=1000):
    """One sheet of 1,000 values listed 1,000 times in the sheet index; the last entry is active."""
    book = xlwt.Workbook()
    sheet = book.add_sheet("Items")
    sheet.write(0, 0, "Code")
    sheet.write(0, 1, "Qty")
    for r in range(1, 500):
        sheet.write(r, 0, "C%03d" % r)
        sheet.write(r, 1, r)
    stream = bytearray(book.get_biff_data())
    found = [(at, data) for at, rid, data in records(stream) if rid == 0x0085]
    if len(found) != 1:
        sys.exit("BOUNDSHEET record not found exactly once")
    at, data = found[0]
    sheet_offset, flags = struct.unpack_from("<IH", data)
    names = [("S%04d" % k).encode() for k in range(1, entries)]
    extra = sum(4 + 8 + len(name) for name in names)
    index = [struct.pack("<HHIHBB", 0x0085, 8 + len(name), sheet_offset + extra, flags, len(name), 0) + name
             for name in names]
    struct.pack_into("<I", stream, at + 4, sheet_offset + extra)
    end = at + 4 + len(data)
    stream[end:end] = b"".join(index)
    window = [at for at, rid, data in records(stream) if rid == 0x003D]
    struct.pack_into("<H", stream, window[0] + 4 + 10, entries - 1)
    xlwt.CompoundDoc.XlsDoc().save(path, bytes(stream))


def far_corner(path, last_row):
    """Values in A1 and in column IV of the given 0-based row, nothing between."""
    book = xlwt.Workbook()
    sheet = book.add_sheet("Far")
    sheet.write(0, 0, "Code")
    sheet.write(last_row, 255, 1)
    book.save(path)


def sheet_index_at_globals(path):
    """A sheet index whose one entry points at the workbook's globals instead of its sheet."""
    book = xlwt.Workbook()
    book.add_sheet("Items").write(0, 0, "Code")
    stream = bytearray(book.get_biff_data())
    found = [at for at, rid, data in records(stream) if rid == 0x0085]
    if len(found) != 1:
        sys.exit("BOUNDSHEET record not found exactly once")
    struct.pack_into("<I", stream, found[0] + 4, 0)
    xlwt.CompoundDoc.XlsDoc().save(path, bytes(stream))


if __name__ == "__main__":
    sparse_dimensions(os.path.join(HERE, "sparse_dimensions.xls"))
    long_strings(os.path.join(HERE, "long_strings.xls"))
    many_sheet_entries(os.path.join(HERE, "many_sheet_entries.xls"))
    # A1:IV16384 holds 2^22 cells, as many as a sheet hands out at once; A1:IV16385 holds more.
    far_corner(os.path.join(HERE, "far_corner_at_limit.xls"), 16383)
    far_corner(os.path.join(HERE, "far_corner_past_limit.xls"), 16384)
    # A seed of the workbook fuzz target only.
    sheet_index_at_globals(os.path.join(HERE, "..", "..", "fuzz", "corpus", "fuzz_sheet", "sheet_index_at_globals.xls"))
