#!/usr/bin/python3
"""Writes the fmt_* fixtures: one label list in every format the import takes, and small .xlsx
files for each trap of that format. Needs python3-openpyxl, python3-odf and python3-xlwt."""
import datetime
import os
import zipfile

import openpyxl
import xlwt
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableCell, TableRow
from odf.text import P
from odf.config import ConfigItem, ConfigItemMapEntry, ConfigItemMapIndexed, ConfigItemSet

HERE = os.path.dirname(os.path.abspath(__file__))

HEADER = ["Article", "Name", "EAN", "Code", "Price", "Made", "InStock"]
DATE1 = datetime.date(2024, 3, 15)
DATE2 = datetime.date(2024, 1, 2)
# None is an empty cell; the empty list an empty row.
ROWS = [
    ["A-001", "苹果汁 1L", 6901234567892, "00123", 12.5, DATE1, True],
    [],
    ["A-002", "绿茶 500ml", 4006381333931, "0456", 3.99, DATE2, False],
    ["A-003", None, None, "7", 0.5, None, None],
]
OTHER = [["Wrong", "sheet"], ["not", "this"]]
# What the typeless formats hold: the texts the typed ones give under the C locale.
TEXTS = {DATE1: "15 Mar 2024", DATE2: "2 Jan 2024", True: "True", False: "False",
         6901234567892: "6901234567892", 4006381333931: "4006381333931", 12.5: "12.5", 3.99: "3.99",
         0.5: "0.5"}


def text_of(value):
    return TEXTS.get(value, value) if not isinstance(value, str) else value


def write_xls(path):
    wb = xlwt.Workbook(encoding="utf-8")
    other = wb.add_sheet("Other")
    for r, row in enumerate(OTHER):
        for c, v in enumerate(row):
            other.write(r, c, v)
    ws = wb.add_sheet("Labels")
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for c, v in enumerate(HEADER):
        ws.write(0, c, v)
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                ws.write(r, c, v, date)
            else:
                ws.write(r, c, v)
    ws.set_selected(True)
    wb.set_active_sheet(1)
    wb.save(path)


def write_xlsx(path):
    wb = openpyxl.Workbook()
    other = wb.active
    other.title = "Other"
    for row in OTHER:
        other.append(row)
    ws = wb.create_sheet("Labels")
    ws.append(HEADER)
    for row in ROWS:
        ws.append(row if row else [None])
    for r in range(2, len(ROWS) + 2):
        ws.cell(r, 6).number_format = "yyyy-mm-dd"
    wb.active = 1
    other.sheet_view.tabSelected = False
    wb.save(path)


def ods_cell(value):
    if value is None:
        return TableCell()
    if isinstance(value, bool):
        cell = TableCell(valuetype="boolean", booleanvalue="true" if value else "false")
    elif isinstance(value, datetime.date):
        cell = TableCell(valuetype="date", datevalue=value.isoformat())
    elif isinstance(value, (int, float)):
        cell = TableCell(valuetype="float", value=repr(value))
    else:
        cell = TableCell(valuetype="string")
    cell.addElement(P(text=str(text_of(value)) if not isinstance(value, datetime.date) else value.isoformat()))
    return cell


def write_ods(path):
    doc = OpenDocumentSpreadsheet()
    for name, rows in (("Other", OTHER), ("Labels", [HEADER] + ROWS)):
        table = Table(name=name)
        for row in rows:
            tr = TableRow()
            for v in row:
                tr.addElement(ods_cell(v))
            if not row:
                tr.addElement(TableCell())
            table.addElement(tr)
        doc.spreadsheet.addElement(table)
    views = ConfigItemSet(name="ooo:view-settings")
    indexed = ConfigItemMapIndexed(name="Views")
    entry = ConfigItemMapEntry()
    item = ConfigItem(name="ActiveTable", type="string")
    item.addText("Labels")
    entry.addElement(item)
    indexed.addElement(entry)
    views.addElement(indexed)
    doc.settings.addElement(views)
    doc.save(path)


def csv_line(values, delimiter):
    out = []
    for v in values:
        t = "" if v is None else str(text_of(v))
        if any(ch in t for ch in (delimiter, '"', "\n", "\r")):
            t = '"' + t.replace('"', '""') + '"'
        out.append(t)
    return delimiter.join(out)


def write_csv(path, encoding, delimiter, bom=b""):
    lines = [csv_line(HEADER, delimiter)] + [csv_line(row, delimiter) for row in ROWS]
    with open(path, "wb") as f:
        f.write(bom + ("\r\n".join(lines) + "\r\n").encode(encoding))


def html_escape(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write_html(path):
    rows = [HEADER] + ROWS
    body = []
    for r, row in enumerate(rows):
        tag = "th" if r == 0 else "td"
        cells = "".join("<%s>%s</%s>" % (tag, "" if v is None else html_escape(str(text_of(v))), tag) for v in row)
        body.append("  <tr>%s</tr>" % cells)
    page = ('<html>\n<head><meta http-equiv="Content-Type" content="text/html; charset=gb2312">'
            "<title>导出</title></head>\n<body>\n<table border=1>\n" + "\n".join(body)
            + "\n</table>\n<table><tr><td>second table</td></tr></table>\n</body>\n</html>\n")
    with open(path, "wb") as f:
        f.write(page.encode("gb18030"))


def xmlss_cell(v):
    if v is None:
        return "<Cell/>"
    if isinstance(v, bool):
        return '<Cell><Data ss:Type="Boolean">%d</Data></Cell>' % v
    if isinstance(v, datetime.date):
        return '<Cell ss:StyleID="d"><Data ss:Type="DateTime">%sT00:00:00.000</Data></Cell>' % v.isoformat()
    if isinstance(v, (int, float)):
        return '<Cell><Data ss:Type="Number">%r</Data></Cell>' % v
    return '<Cell><Data ss:Type="String">%s</Data></Cell>' % html_escape(v)


def write_xmlss(path):
    def sheet(name, rows):
        out = ['<Worksheet ss:Name="%s"><Table>' % name]
        for row in rows:
            out.append("<Row>%s</Row>" % "".join(xmlss_cell(v) for v in row))
        out.append("</Table></Worksheet>")
        return "\n".join(out)

    doc = ('<?xml version="1.0" encoding="UTF-8"?>\n<?mso-application progid="Excel.Sheet"?>\n'
           '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"\n'
           ' xmlns:o="urn:schemas-microsoft-com:office:office"\n'
           ' xmlns:x="urn:schemas-microsoft-com:office:excel"\n'
           ' xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">\n'
           '<Styles><Style ss:ID="d"><NumberFormat ss:Format="Short Date"/></Style></Styles>\n'
           + sheet("Other", OTHER) + "\n" + sheet("Labels", [HEADER] + ROWS) + "\n"
           '<ExcelWorkbook xmlns="urn:schemas-microsoft-com:office:excel"><ActiveSheet>1</ActiveSheet>'
           "</ExcelWorkbook>\n</Workbook>\n")
    with open(path, "wb") as f:
        f.write(doc.encode("utf-8"))


# Hand-made .xlsx parts for the traps a writer does not make.
CT = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
      'content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')
T_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
T_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
S_MAIN = "http://purl.oclc.org/ooxml/spreadsheetml/main"
S_REL = "http://purl.oclc.org/ooxml/officeDocument/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"


def rels(entries):
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">' % PKG_REL
            + "".join('<Relationship Id="%s" Type="%s" Target="%s"/>' % e for e in entries) + "</Relationships>")


def xlsx(name, sheets, shared=None, styles=None, workbook_pr="", active=0, strict=False, absolute=False):
    main, rel = (S_MAIN, S_REL) if strict else (T_MAIN, T_REL)
    prefix = "/xl/" if absolute else ""
    wb_rels = [("rId%d" % (i + 1), rel + "/worksheet", prefix + "worksheets/sheet%d.xml" % (i + 1))
               for i in range(len(sheets))]
    if shared is not None:
        wb_rels.append(("rIdS", rel + "/sharedStrings", prefix + "sharedStrings.xml"))
    if styles is not None:
        wb_rels.append(("rIdY", rel + "/styles", prefix + "styles.xml"))
    workbook = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s">%s'
                '<bookViews><workbookView activeTab="%d"/></bookViews><sheets>' % (main, rel, workbook_pr, active)
                + "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (s[0], i + 1, i + 1)
                          for i, s in enumerate(sheets)) + "</sheets></workbook>")
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CT)
        z.writestr("_rels/.rels", rels([("rId1", rel + "/officeDocument",
                                         "/xl/workbook.xml" if absolute else "xl/workbook.xml")]))
        z.writestr("xl/workbook.xml", workbook)
        z.writestr("xl/_rels/workbook.xml.rels", rels(wb_rels))
        for i, (_, data) in enumerate(sheets):
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1),
                       '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s</sheetData>'
                       "</worksheet>" % (main, data))
        if shared is not None:
            z.writestr("xl/sharedStrings.xml", '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s">%s</sst>'
                       % (main, "".join(shared)))
        if styles is not None:
            z.writestr("xl/styles.xml", '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s">%s'
                       "</styleSheet>" % (main, styles))


def write_traps():
    # Shared strings with runs and phonetic runs, inline strings, escapes; rows and cells without r.
    xlsx("fmt_x_strings.xlsx",
         [("Strings",
           '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr">'
           '<is><t>inline</t></is></c></row>'
           '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="inlineStr"><is><r><t>in</t></r><r><t>runs</t></r>'
           '<rPh sb="0" eb="1"><t>ルビ</t></rPh></is></c><c r="C2" t="s"><v>3</v></c></row>'
           '<row><c t="s"><v>4</v></c><c><v>7</v></c><c r="E3" t="inlineStr"><is><t>_x005F_x0041_</t></is></c></row>'
           '<row><c t="inlineStr"><is><t>row four</t></is></c></row>')],
         shared=['<si><t>Name</t></si>',
                 '<si><r><t>Bold</t></r><r><rPr><b/></rPr><t xml:space="preserve"> part</t></r></si>',
                 '<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si>',
                 '<si><t>line1_x000D__x000A_line2</t></si>',
                 '<si><t>third</t></si>'])
    # Relationship targets written from the package root.
    xlsx("fmt_x_absolute.xlsx", [("Abs", '<row r="1"><c r="A1" t="inlineStr"><is><t>absolute</t></is></c>'
                                         '<c r="B1"><v>42</v></c></row>')], absolute=True)
    # The strict namespaces, with the second sheet active.
    xlsx("fmt_x_strict.xlsx", [("First", '<row r="1"><c r="A1" t="inlineStr"><is><t>first</t></is></c></row>'),
                               ("Second", '<row r="2"><c r="B2" t="inlineStr"><is><t>strict</t></is></c>'
                                          '<c r="C2" t="b"><v>1</v></c></row>')], strict=True, active=1)
    date_styles = ('<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>'
                   '<numFmt numFmtId="165" formatCode="&quot;$&quot;#,##0.00"/></numFmts><cellXfs count="9">'
                   '<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="22"/><xf numFmtId="21"/>'
                   '<xf numFmtId="31"/><xf numFmtId="57"/><xf numFmtId="164"/><xf numFmtId="165"/>'
                   '<xf numFmtId="32"/></cellXfs>')
    cells = "".join('<row r="%d"><c r="A%d" s="1"><v>%s</v></c></row>' % (i + 1, i + 1, v)
                    for i, v in enumerate(["1", "59", "60", "61", "45366"]))
    for name, pr in (("fmt_x_1904_true.xlsx", '<workbookPr date1904="true"/>'),
                     ("fmt_x_1904_one.xlsx", '<workbookPr date1904="1"/>'),
                     ("fmt_x_1904_false.xlsx", '<workbookPr date1904="false"/>'),
                     ("fmt_x_1904_absent.xlsx", '<workbookPr/>')):
        xlsx(name, [("Dates", cells)], styles=date_styles, workbook_pr=pr)
    # Built-in and custom formats, booleans, errors, formulas with and without cached values.
    xlsx("fmt_x_types.xlsx",
         [("Types",
           '<row r="1"><c r="A1" s="2"><v>45366.5729166667</v></c><c r="B1" s="3"><v>0.3541666666667</v></c>'
           '<c r="C1" s="4"><v>45366</v></c><c r="D1" s="5"><v>45366</v></c><c r="E1" s="6"><v>45366</v></c>'
           '<c r="F1" s="7"><v>12.5</v></c><c r="G1" s="8"><v>0.75</v></c><c r="H1" s="0"><v>1.5E-6</v></c></row>'
           '<row r="2"><c r="A2" t="b"><v>1</v></c><c r="B2" t="b"><v>0</v></c><c r="C2" t="e"><v>#N/A</v></c>'
           '<c r="D2" t="e"><v>#DIV/0!</v></c><c r="E2"><f>0.1+0.2</f><v>0.30000000000000004</v></c>'
           '<c r="F2" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="G2"><f>1+1</f></c>'
           '<c r="H2" t="d" s="1"><v>2024-03-15T00:00:00</v></c></row>')],
         styles=date_styles)


def main():
    write_xls(os.path.join(HERE, "fmt_labels.xls"))
    write_xlsx(os.path.join(HERE, "fmt_labels.xlsx"))
    write_ods(os.path.join(HERE, "fmt_labels.ods"))
    write_csv(os.path.join(HERE, "fmt_labels_utf8bom.csv"), "utf-8", ",", b"\xef\xbb\xbf")
    write_csv(os.path.join(HERE, "fmt_labels_gb18030.csv"), "gb18030", ";")
    write_csv(os.path.join(HERE, "fmt_labels_utf16.txt"), "utf-16-le", "\t", b"\xff\xfe")
    write_html(os.path.join(HERE, "fmt_labels_html.xls"))
    write_xmlss(os.path.join(HERE, "fmt_labels_xmlss.xls"))
    write_traps()


if __name__ == "__main__":
    main()
