// The printers CUPS knows, asked through libcups.
#include "print/Printers.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cups/cups.h>

namespace lbl::print {

namespace {

// Ordered as libcups orders destinations: by name, ASCII letters without regard to case.
bool beforeByName(const QByteArray& a, const QByteArray& b)
{
    return qstrnicmp(a.constData(), a.size(), b.constData(), b.size()) < 0;
}

ipp_t* printerAttributes(const QString& name, const char* const* wanted, int wantedCount)
{
    const QByteArray utf8 = name.toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", utf8.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", wantedCount, nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response != nullptr && ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

int dpiFromAttribute(ipp_t* response)
{
    ipp_attribute_t* attr = ippFindAttribute(response, "printer-resolution-default", IPP_TAG_RESOLUTION);
    if (attr == nullptr) {
        return 0;
    }
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int xres = ippGetResolution(attr, 0, &yres, &units);
    if (xres <= 0) {
        return 0;
    }
    return units == IPP_RES_PER_CM ? static_cast<int>(std::lround(xres * 2.54)) : xres;
}

} // namespace

// The server's own queues, asked directly: cupsGetDests2() would also browse the network for a
// quarter of a second on every call, and list printers found there that are not installed (nor the
// lpoptions instances, which are presets of a printer, not printers).
QStringList installedPrinters()
{
    static const char* const wanted[] = {"printer-name"};
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QList<QByteArray> names;
    for (ipp_attribute_t* attr = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); attr != nullptr;
         attr = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME)) {
        names.append(QByteArray(ippGetString(attr, 0, nullptr)));
    }
    ippDelete(response);
    std::stable_sort(names.begin(), names.end(), beforeByName);
    QStringList printers;
    printers.reserve(names.size());
    for (const QByteArray& name : names) {
        printers.append(QString::fromUtf8(name));
    }
    return printers;
}

std::optional<QString> defaultPrinter()
{
    // Without a name libcups looks at LPDEST, PRINTER and lpoptions before the server's default, and
    // does not browse the network.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest == nullptr) {
        return std::nullopt;
    }
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

std::optional<QString> findPrinter(const QString& name)
{
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const QStringList names = installedPrinters();
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

int printerDpi(const QString& name)
{
    if (name.isEmpty()) {
        return fallbackDpi;
    }
    static const char* const wanted[] = {"printer-resolution-default"};
    ipp_t* response = printerAttributes(name, wanted, 1);
    if (response == nullptr) {
        return fallbackDpi;
    }
    const int dpi = dpiFromAttribute(response);
    ippDelete(response);
    return dpi > 0 ? dpi : fallbackDpi;
}

std::optional<PrinterState> printerState(const QString& name)
{
    if (name.isEmpty()) {
        return std::nullopt;
    }
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                         "printer-state-message", "printer-state-reasons"};
    ipp_t* response = printerAttributes(name, wanted, 4);
    if (response == nullptr) {
        return std::nullopt;
    }
    PrinterState state;
    ipp_attribute_t* attr = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    state.enabled = attr != nullptr && ippGetInteger(attr, 0) != IPP_PSTATE_STOPPED;
    attr = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    state.acceptingJobs = attr != nullptr && ippGetBoolean(attr, 0) != 0;
    attr = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
    if (attr != nullptr) {
        state.message = QString::fromUtf8(ippGetString(attr, 0, nullptr));
    }
    attr = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
        const QString reason = QString::fromUtf8(ippGetString(attr, i, nullptr));
        if (reason != QLatin1String("none")) {
            state.reasons.append(reason);
        }
    }
    ippDelete(response);
    return state;
}

} // namespace lbl::print
