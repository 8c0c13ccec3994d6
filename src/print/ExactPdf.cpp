// Rewrites the page dictionaries and the cross-reference table of Qt's PDF output; streams stay as they are.
#include "print/ExactPdf.h"

#include "report/Units.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

namespace lbl::print {

namespace {

// A page dictionary Qt writes is a few hundred bytes; the box is well inside that.
constexpr qsizetype pageDictionaryScan = 1024;
// The largest page box viewers accept; a larger page is written in units of 2, 4, ... points.
constexpr double maxPageUnits = 14400;

struct Edit
{
    qsizetype offset = 0; ///< where the old box starts in the source
    qsizetype length = 0; ///< the old box's length
    QByteArray text;      ///< what replaces it
};

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0')) {
        text.chop(1);
    }
    if (text.endsWith('.')) {
        text.chop(1);
    }
    return text == "-0" ? QByteArray("0") : text;
}

qsizetype find(const uchar* data, qsizetype from, qsizetype to, const char* needle)
{
    const auto* end = data + to;
    const auto* found = std::search(data + from, end, needle, needle + std::strlen(needle));
    return found == end ? -1 : found - data;
}

bool parseXref(const uchar* data, qsizetype size, qsizetype& xrefAt, QVector<qsizetype>& offsets)
{
    const qsizetype tail = std::max<qsizetype>(0, size - 64);
    const qsizetype start = find(data, tail, size, "startxref");
    if (start < 0) {
        return false;
    }
    bool ok = false;
    xrefAt = QByteArray(reinterpret_cast<const char*>(data) + start + 9, size - start - 9)
                 .trimmed()
                 .split('\n')
                 .value(0)
                 .trimmed()
                 .toLongLong(&ok);
    if (!ok || xrefAt <= 0 || xrefAt >= size
        || find(data, xrefAt, std::min(size, xrefAt + 4), "xref") != xrefAt) {
        return false;
    }
    // "xref\n0 N\n" then N entries of 20 bytes.
    const qsizetype lineEnd = find(data, xrefAt + 5, std::min(size, xrefAt + 40), "\n");
    if (lineEnd < 0) {
        return false;
    }
    const QList<QByteArray> head =
        QByteArray(reinterpret_cast<const char*>(data) + xrefAt + 5, lineEnd - xrefAt - 5)
            .trimmed()
            .split(' ');
    const qsizetype count = head.size() == 2 && head.at(0) == "0" ? head.at(1).toLongLong(&ok) : 0;
    if (!ok || count <= 0 || lineEnd + 1 + count * 20 > size) {
        return false;
    }
    offsets.resize(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char* entry = reinterpret_cast<const char*>(data) + lineEnd + 1 + i * 20;
        offsets[i] = entry[17] == 'n' ? QByteArray(entry, 10).toLongLong() : -1;
    }
    return true;
}

} // namespace

bool writeExactPdf(const QString& sourcePath, QIODevice& target, const QVector<QSizeF>& pagesMm,
                   QString& error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        error = source.errorString();
        return false;
    }
    const qsizetype size = source.size();
    const uchar* data = size > 0 ? source.map(0, size) : nullptr;
    if (data == nullptr) {
        error =
            QCoreApplication::translate("lbl::print", "cannot map the file: %1").arg(source.errorString());
        return false;
    }
    qsizetype xrefAt = 0;
    QVector<qsizetype> offsets;
    if (!parseXref(data, size, xrefAt, offsets)) {
        error = QCoreApplication::translate("lbl::print",
                                            "no cross-reference table where the PDF writer puts it");
        return false;
    }

    QVector<std::pair<qsizetype, qsizetype>> byOffset; // offset, object number
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        if (offsets.at(i) > 0 && offsets.at(i) < xrefAt) {
            byOffset.append({offsets.at(i), i});
        }
    }
    std::sort(byOffset.begin(), byOffset.end());

    // Pages are written as they are finished, so file order is page order.
    QVector<Edit> edits;
    qsizetype pages = 0;
    // Objects added after the last one: a page in larger units starts its content with a scale.
    QByteArray added;
    QVector<qsizetype> addedAt;
    for (const auto& [offset, object] : byOffset) {
        const qsizetype scanEnd = std::min(xrefAt, offset + pageDictionaryScan);
        const qsizetype objEnd = find(data, offset, scanEnd, "endobj");
        const qsizetype limit = objEnd < 0 ? scanEnd : objEnd;
        const qsizetype stream = find(data, offset, limit, "stream");
        const qsizetype dictEnd = stream < 0 ? limit : stream;
        if (find(data, offset, dictEnd, "/Type /Page\n") < 0) {
            continue;
        }
        const qsizetype box = find(data, offset, dictEnd, "/MediaBox [");
        const qsizetype boxEnd = box < 0 ? -1 : find(data, box, dictEnd, "]");
        if (boxEnd < 0) {
            continue;
        }
        if (pages >= pagesMm.size()) {
            error = QCoreApplication::translate("lbl::print", "more pages than were painted");
            return false;
        }
        const QList<QByteArray> values =
            QByteArray(reinterpret_cast<const char*>(data) + box + 11, boxEnd - box - 11)
                .simplified()
                .split(' ');
        if (values.size() != 4) {
            error = QCoreApplication::translate("lbl::print", "a page box of %1 values").arg(values.size());
            return false;
        }
        const double topPt = values.at(3).toDouble();
        const QSizeF exact(report::mmToPoints(pagesMm.at(pages).width()),
                           report::mmToPoints(pagesMm.at(pages).height()));
        ++pages;
        const double largest = std::max({exact.width(), std::abs(topPt), std::abs(topPt - exact.height())});
        int unit = 1;
        while (largest / unit > maxPageUnits) {
            unit *= 2;
        }
        if (unit > 1) {
            const qsizetype contents = find(data, offset, dictEnd, "/Contents ");
            const qsizetype contentsEnd = contents < 0 ? -1 : find(data, contents, dictEnd, " R");
            if (contentsEnd < 0) {
                error = QCoreApplication::translate("lbl::print", "a page without its contents");
                return false;
            }
            const QByteArray reference(reinterpret_cast<const char*>(data) + contents + 10,
                                       contentsEnd + 2 - contents - 10);
            const QByteArray scale = number(1.0 / unit) + " 0 0 " + number(1.0 / unit) + " 0 0 cm\n";
            addedAt.append(added.size());
            const qsizetype objectNumber = offsets.size() + addedAt.size() - 1;
            added += QByteArray::number(objectNumber) + " 0 obj\n<<\n/Length "
                     + QByteArray::number(scale.size()) + "\n>>\nstream\n" + scale + "endstream\nendobj\n";
            Edit contentsEdit;
            contentsEdit.offset = contents;
            contentsEdit.length = contentsEnd + 2 - contents;
            contentsEdit.text = "/Contents [" + QByteArray::number(objectNumber) + " 0 R " + reference + ']';
            edits.append(contentsEdit);
        }
        Edit edit;
        edit.offset = box;
        edit.length = boxEnd + 1 - box;
        edit.text = "/MediaBox [0 " + number((topPt - exact.height()) / unit) + ' '
                    + number(exact.width() / unit) + ' ' + number(topPt / unit) + ']';
        if (unit > 1) {
            edit.text += " /UserUnit " + QByteArray::number(unit);
        }
        edits.append(edit);
    }
    if (pages != pagesMm.size()) {
        error = QCoreApplication::translate("lbl::print", "%1 pages in the file, %2 painted")
                    .arg(pages)
                    .arg(pagesMm.size());
        return false;
    }
    // User units came with PDF 1.6.
    if (!added.isEmpty() && size > 8 && std::memcmp(data, "%PDF-1.", 7) == 0 && data[7] < '6') {
        edits.append({0, 8, QByteArray("%PDF-1.6")});
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.offset < b.offset; });

    const auto shiftAt = [&edits](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit& edit : edits) {
            if (edit.offset >= offset) {
                break;
            }
            shift += edit.text.size() - edit.length;
        }
        return shift;
    };
    // Offsets grow with the edits before them; walk both in order instead of summing per object.
    QVector<qsizetype> newOffsets(offsets.size(), -1);
    {
        qsizetype shift = 0;
        qsizetype next = 0;
        for (const auto& [offset, object] : byOffset) {
            while (next < edits.size() && edits.at(next).offset < offset) {
                shift += edits.at(next).text.size() - edits.at(next).length;
                ++next;
            }
            newOffsets[object] = offset + shift;
        }
    }

    qsizetype copied = 0;
    const auto copyTo = [&](qsizetype end) {
        if (end > copied
            && target.write(reinterpret_cast<const char*>(data) + copied, end - copied) != end - copied) {
            return false;
        }
        copied = end;
        return true;
    };
    for (const Edit& edit : edits) {
        if (!copyTo(edit.offset) || target.write(edit.text) != edit.text.size()) {
            error = target.errorString();
            return false;
        }
        copied = edit.offset + edit.length;
    }
    if (!copyTo(xrefAt) || target.write(added) != added.size()) {
        error = target.errorString();
        return false;
    }
    const qsizetype addedStart = xrefAt + shiftAt(xrefAt);
    for (const qsizetype at : addedAt) {
        newOffsets.append(addedStart + at);
    }
    QByteArray xref = "xref\n0 " + QByteArray::number(newOffsets.size()) + '\n';
    for (qsizetype i = 0; i < newOffsets.size(); ++i) {
        xref += i == 0 || newOffsets.at(i) < 0
                    ? QByteArray("0000000000 65535 f \n")
                    : QByteArray::number(newOffsets.at(i)).rightJustified(10, '0') + " 00000 n \n";
    }
    const qsizetype trailer = find(data, xrefAt, size, "trailer");
    const qsizetype startxref = find(data, xrefAt, size, "startxref");
    if (trailer < 0 || startxref < trailer) {
        error = QCoreApplication::translate("lbl::print", "no trailer after the cross-reference table");
        return false;
    }
    QByteArray trailerText(reinterpret_cast<const char*>(data) + trailer, startxref - trailer);
    if (!addedAt.isEmpty()) {
        const qsizetype sizeAt = trailerText.indexOf("/Size ");
        qsizetype sizeEnd = sizeAt < 0 ? -1 : sizeAt + 6;
        while (sizeEnd >= 0 && sizeEnd < trailerText.size() && std::isdigit(uchar(trailerText.at(sizeEnd)))) {
            ++sizeEnd;
        }
        if (sizeAt < 0) {
            error = QCoreApplication::translate("lbl::print", "no object count in the trailer");
            return false;
        }
        trailerText.replace(sizeAt, sizeEnd - sizeAt, "/Size " + QByteArray::number(newOffsets.size()));
    }
    xref += trailerText;
    xref += "startxref\n" + QByteArray::number(addedStart + added.size()) + "\n%%EOF\n";
    if (target.write(xref) != xref.size()) {
        error = target.errorString();
        return false;
    }
    return true;
}

} // namespace lbl::print
