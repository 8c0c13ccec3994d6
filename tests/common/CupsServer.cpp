// A private CUPS scheduler for one test run.
#include "common/CupsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cups/cups.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lbl::test {

namespace {

// The cups-pdf backend reads its configuration from the folder it was built with, not from the
// scheduler's ServerRoot; a device URI "cups-pdf:/KEY" makes it read cups-pdf-KEY.conf there.
const QString pdfConfigDir = QStringLiteral("/etc/cups");
const QString pdfConfigPrefix = QStringLiteral("cups-pdf-lbltest");

QString findCupsd()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }
    return path;
}

QString findTool(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        path =
            QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    }
    return path.isEmpty() ? name : path;
}

// Filters and the file device run as user lp, so every folder they write to must belong to lp.
bool giveToLp(const QString& path)
{
    const passwd* lp = ::getpwnam("lp");
    if (lp == nullptr) {
        return ::chmod(QFile::encodeName(path).constData(), 0777) == 0;
    }
    return ::chown(QFile::encodeName(path).constData(), lp->pw_uid, lp->pw_gid) == 0
           && ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

QByteArray ppdText(const QByteArray& nickName, const QByteArray& filter, int dpi, CupsServer::Resolution how)
{
    QByteArray text = "*PPD-Adobe: \"4.3\"\n"
                      "*FormatVersion: \"4.3\"\n"
                      "*FileVersion: \"1.0\"\n"
                      "*LanguageVersion: English\n"
                      "*LanguageEncoding: ISOLatin1\n"
                      "*PCFileName: \"LBLTEST.PPD\"\n"
                      "*Manufacturer: \"labelprint\"\n"
                      "*Product: \"("
                      + nickName
                      + ")\"\n"
                        "*ModelName: \""
                      + nickName
                      + "\"\n"
                        "*ShortNickName: \""
                      + nickName
                      + "\"\n"
                        "*NickName: \""
                      + nickName
                      + "\"\n"
                        "*PSVersion: \"(3010.000) 0\"\n"
                        "*LanguageLevel: \"3\"\n"
                        "*ColorDevice: False\n"
                        "*DefaultColorSpace: Gray\n"
                        "*FileSystem: False\n"
                        "*Throughput: \"1\"\n"
                        "*LandscapeOrientation: Plus90\n"
                        "*TTRasterizer: Type42\n"
                        "*cupsVersion: 2.4\n"
                        "*cupsManualCopies: True\n"
                        "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 "
                      + filter + "\"\n";
    const QByteArray res = QByteArray::number(dpi) + "dpi";
    if (how == CupsServer::Resolution::Option) {
        text += "*OpenUI *Resolution/Resolution: PickOne\n"
                "*OrderDependency: 10 AnySetup *Resolution\n"
                "*DefaultResolution: "
                + res
                + "\n"
                  "*Resolution "
                + res + "/" + res
                + ": \"\"\n"
                  "*CloseUI: *Resolution\n";
    } else if (how == CupsServer::Resolution::Keyword) {
        text += "*DefaultResolution: " + res + "\n";
    }
    text += "*HWMargins: 0 0 0 0\n"
            "*VariablePaperSize: True\n"
            "*MaxMediaWidth: 2000\n"
            "*MaxMediaHeight: 2000\n"
            "*CustomPageSize True: \"\"\n"
            "*ParamCustomPageSize Width: 1 points 1 2000\n"
            "*ParamCustomPageSize Height: 2 points 1 2000\n"
            "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
            "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
            "*ParamCustomPageSize Orientation: 5 int 0 0\n"
            "*OpenUI *PageSize/Media Size: PickOne\n"
            "*OrderDependency: 10 AnySetup *PageSize\n"
            "*DefaultPageSize: w142h113\n"
            "*PageSize w142h113/50 x 40 mm: \"\"\n"
            "*CloseUI: *PageSize\n"
            "*OpenUI *PageRegion: PickOne\n"
            "*OrderDependency: 10 AnySetup *PageRegion\n"
            "*DefaultPageRegion: w142h113\n"
            "*PageRegion w142h113/50 x 40 mm: \"\"\n"
            "*CloseUI: *PageRegion\n"
            "*DefaultImageableArea: w142h113\n"
            "*ImageableArea w142h113/50 x 40 mm: \"0 0 141.73 113.39\"\n"
            "*DefaultPaperDimension: w142h113\n"
            "*PaperDimension w142h113/50 x 40 mm: \"141.73 113.39\"\n";
    return text;
}

bool validQueueName(const QString& name)
{
    if (name.isEmpty() || name.size() > 100) {
        return false;
    }
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('-')) {
            return false;
        }
    }
    return true;
}

} // namespace

CupsServer::CupsServer()
{
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes must not leave its scheduler running.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

CupsServer::~CupsServer()
{
    stop();
    m_dir.reset();
    if (m_envTaken) {
        if (m_savedHaveServer) {
            qputenv("CUPS_SERVER", m_savedServer);
        } else {
            qunsetenv("CUPS_SERVER");
        }
        if (m_savedHaveHome) {
            qputenv("HOME", m_savedHome);
        } else {
            qunsetenv("HOME");
        }
        if (m_savedHaveServerRoot) {
            qputenv("CUPS_SERVERROOT", m_savedServerRoot);
        } else {
            qunsetenv("CUPS_SERVERROOT");
        }
        cupsSetServer(nullptr);
    }
}

bool CupsServer::available()
{
    return !findCupsd().isEmpty();
}

QString CupsServer::rootPath() const
{
    return m_dir ? m_dir->path() : QString();
}

bool CupsServer::isRunning() const
{
    return m_cupsd.state() == QProcess::Running;
}

bool CupsServer::start()
{
    stop();
    m_error.clear();
    const QString cupsd = findCupsd();
    if (cupsd.isEmpty()) {
        m_error = QStringLiteral("cupsd is not installed");
        return false;
    }
    removeStalePdfConfigs();

    // A domain socket path must stay short, so the folder goes to /tmp when TMPDIR is deep.
    QString base = QDir::tempPath();
    if (base.size() > 60) {
        base = QStringLiteral("/tmp");
    }
    m_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/lbl-cups-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder: ") + m_dir->errorString();
        return false;
    }
    const QString root = m_dir->path();
    // QTemporaryDir makes 0700, which keeps the filters (user lp) out: "Filter failed".
    ::chmod(QFile::encodeName(root).constData(), 0755);
    for (const char* sub :
         {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log", "out", "home", "ppd"}) {
        if (!QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub))) {
            m_error = QStringLiteral("cannot create %1/%2").arg(root, QLatin1String(sub));
            return false;
        }
    }
    if (!giveToLp(root + QStringLiteral("/out"))) {
        m_error = QStringLiteral("cannot hand the output folder to user lp");
        return false;
    }
    m_socketPath = root + QStringLiteral("/cups.sock");
    m_key = QString::number(QRandomGenerator::global()->generate(), 16);

    const QByteArray r = QFile::encodeName(root);
    const QByteArray cupsdConf =
        "Listen " + QFile::encodeName(m_socketPath)
        + "\n"
          "LogLevel debug\n"
          "Browsing No\n"
          "WebInterface No\n"
          "DefaultAuthType None\n"
          "JobRetryLimit 0\n"
          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QByteArray filesConf = "ServerRoot " + r
                                 + "/etc\n"
                                   "RequestRoot "
                                 + r
                                 + "/spool\n"
                                   "CacheDir "
                                 + r
                                 + "/cache\n"
                                   "StateDir "
                                 + r
                                 + "/state\n"
                                   "TempDir "
                                 + r
                                 + "/spool/tmp\n"
                                   "AccessLog "
                                 + r
                                 + "/log/access_log\n"
                                   "ErrorLog "
                                 + r
                                 + "/log/error_log\n"
                                   "PageLog "
                                 + r
                                 + "/log/page_log\n"
                                   "FileDevice Yes\n"
                                   "SystemGroup root\n";
    if (!writeFile(root + QStringLiteral("/etc/cupsd.conf"), cupsdConf)
        || !writeFile(root + QStringLiteral("/etc/cups-files.conf"), filesConf)) {
        return false;
    }

    if (!m_envTaken) {
        m_savedHaveServer = qEnvironmentVariableIsSet("CUPS_SERVER");
        m_savedServer = qgetenv("CUPS_SERVER");
        m_savedHaveHome = qEnvironmentVariableIsSet("HOME");
        m_savedHaveServerRoot = qEnvironmentVariableIsSet("CUPS_SERVERROOT");
        m_savedServerRoot = qgetenv("CUPS_SERVERROOT");
        m_savedHome = qgetenv("HOME");
        m_envTaken = true;
    }
    qputenv("CUPS_SERVER", QFile::encodeName(m_socketPath));
    qputenv("HOME", r + "/home");
    qputenv("CUPS_SERVERROOT", r + "/etc");
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    // libcups remembers the server and its connection per thread; make it read the variable again.
    cupsSetServer(nullptr);

    m_cupsd.start(cupsd,
                  {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/etc/cupsd.conf"),
                   QStringLiteral("-s"), root + QStringLiteral("/etc/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start cupsd: ") + m_cupsd.errorString();
        return false;
    }
    if (!waitUntilAnswering(std::chrono::seconds(15))) {
        m_error = QStringLiteral("cupsd does not answer on %1: %2\n%3")
                      .arg(m_socketPath, QString::fromLocal8Bit(m_cupsd.readAll()), logTail());
        stop();
        return false;
    }
    return true;
}

bool CupsServer::waitUntilAnswering(std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray socket = QFile::encodeName(m_socketPath);
    while (timer.elapsed() < timeout.count()) {
        if (m_cupsd.state() != QProcess::Running) {
            return false;
        }
        if (QFileInfo::exists(m_socketPath)) {
            http_t* http = httpConnect2(socket.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                        1000, nullptr);
            if (http != nullptr) {
                ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
                const bool ok = cupsLastError() <= IPP_STATUS_OK_CONFLICTING
                                || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
                ippDelete(response);
                httpClose(http);
                if (ok) {
                    return true;
                }
            }
        }
        m_cupsd.waitForFinished(50);
    }
    return false;
}

void CupsServer::stop()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(15000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    removePdfConfigs();
    cupsSetServer(nullptr);
}

bool CupsServer::writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
    return true;
}

bool CupsServer::run(const QString& program, const QStringList& arguments, QString* output)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(findTool(program), arguments);
    if (!process.waitForFinished(30000)) {
        m_error = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 %2 failed (exit %3): %4")
                      .arg(program, arguments.join(QLatin1Char(' ')))
                      .arg(process.exitCode())
                      .arg(QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    return true;
}

QString CupsServer::outputDir(const QString& queue) const
{
    return rootPath() + QStringLiteral("/out/") + queue;
}

bool CupsServer::addQueue(const QString& name, const QString& deviceUri, const QString& ppdPath)
{
    if (!validQueueName(name)) {
        m_error = QStringLiteral("bad queue name \"%1\"").arg(name);
        return false;
    }
    // -E must follow -p, or it asks for encryption instead of enabling the queue.
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"),
                                           QStringLiteral("-v"), deviceUri, QStringLiteral("-P"), ppdPath});
}

bool CupsServer::addPdfQueue(const QString& name)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    if (!validQueueName(name)) {
        m_error = QStringLiteral("bad queue name \"%1\"").arg(name);
        return false;
    }
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    if (!QFileInfo::exists(ppd)) {
        m_error = QStringLiteral("cups-pdf is not installed (package printer-driver-cups-pdf)");
        return false;
    }
    const QString dir = outputDir(name);
    const QString spool = rootPath() + QStringLiteral("/spool/cups-pdf-") + name;
    if (!QDir().mkpath(dir) || !giveToLp(dir) || !QDir().mkpath(spool)) {
        m_error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    QString key = m_key + QLatin1Char('x') + name;
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('_'));
    const QString config = pdfConfigDir + QLatin1Char('/') + pdfConfigPrefix + key + QStringLiteral(".conf");
    const QByteArray text = "Out " + QFile::encodeName(dir)
                            + "\n"
                              "AnonDirName "
                            + QFile::encodeName(dir)
                            + "\n"
                              "Spool "
                            + QFile::encodeName(spool)
                            + "\n"
                              "Log "
                            + QFile::encodeName(rootPath())
                            + "/log\n"
                              "LogType 3\n"
                              "Grp root\n";
    if (!writeFile(config, text)) {
        m_error += QStringLiteral(" (cups-pdf reads its per-queue configuration only there)");
        return false;
    }
    m_pdfConfigs.append(config);
    return addQueue(name, QStringLiteral("cups-pdf:/lbltest") + key, ppd);
}

bool CupsServer::addFileQueue(const QString& name, int dpi, Resolution how)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    const QString dir = outputDir(name);
    const QString ppd = rootPath() + QStringLiteral("/ppd/") + name + QStringLiteral(".ppd");
    if (!validQueueName(name) || !QDir().mkpath(dir) || !giveToLp(dir)) {
        m_error = QStringLiteral("cannot prepare queue \"%1\"").arg(name);
        return false;
    }
    // "-" after pdftopdf: the page goes to the device as PDF, readable by pdftotext.
    if (!writeFile(ppd, ppdText("labelprint test PDF", "-", dpi, how))) {
        return false;
    }
    return addQueue(name, QStringLiteral("file://") + dir + QStringLiteral("/output.pdf"), ppd);
}

bool CupsServer::addRawQueue(const QString& name)
{
    if (!validQueueName(name)) {
        m_error = QStringLiteral("bad queue name \"%1\"").arg(name);
        return false;
    }
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file:///dev/null"), QStringLiteral("-m"), QStringLiteral("raw")});
}

bool CupsServer::addFailingQueue(const QString& name)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    const QString dir = outputDir(name);
    const QString ppd = rootPath() + QStringLiteral("/ppd/") + name + QStringLiteral(".ppd");
    if (!validQueueName(name) || !QDir().mkpath(dir) || !giveToLp(dir)) {
        m_error = QStringLiteral("cannot prepare queue \"%1\"").arg(name);
        return false;
    }
    if (!writeFile(ppd, ppdText("labelprint test failing filter", "/bin/false", 203, Resolution::Option))) {
        return false;
    }
    return addQueue(name, QStringLiteral("file://") + dir + QStringLiteral("/output.pdf"), ppd);
}

bool CupsServer::addSocketQueue(const QString& name, quint16 port)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    const QString ppd = rootPath() + QStringLiteral("/ppd/") + name + QStringLiteral(".ppd");
    if (!validQueueName(name)) {
        m_error = QStringLiteral("bad queue name \"%1\"").arg(name);
        return false;
    }
    if (!writeFile(ppd, ppdText("labelprint test socket", "-", 203, Resolution::Option))) {
        return false;
    }
    return addQueue(name, QStringLiteral("socket://127.0.0.1:%1").arg(port), ppd);
}

bool CupsServer::addLabelQueue(const QString& name, LabelDriver driver, int dpi, const QString& deviceUri)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    if (!validQueueName(name)) {
        m_error = QStringLiteral("bad queue name \"%1\"").arg(name);
        return false;
    }
    QString uri = deviceUri;
    if (uri.isEmpty()) {
        const QString dir = outputDir(name);
        if (!QDir().mkpath(dir) || !giveToLp(dir)) {
            m_error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
        uri = QStringLiteral("file://") + labelOutput(name);
    }
    const char* model = driver == LabelDriver::Zpl    ? "drv:///sample.drv/zebra.ppd"
                        : driver == LabelDriver::Epl2 ? "drv:///sample.drv/zebraep2.ppd"
                                                      : "drv:///sample.drv/dymo.ppd";
    // The scheduler generates the PPD from CUPS's driver files in its default DataDir; the Resolution
    // option picks the dpi the filter renders and the printer is told.
    if (!run(QStringLiteral("lpadmin"),
             {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
              QStringLiteral("-m"), QLatin1String(model)})) {
        return false;
    }
    const QString resolution = QString::number(dpi) + QStringLiteral("dpi");
    for (const QueueOption& option : queueOptions(name)) {
        if (option.keyword == QLatin1String("Resolution") && !option.choices.contains(resolution)) {
            m_error = QStringLiteral("the driver of %1 offers %2, not %3")
                          .arg(name, option.choices.join(QLatin1Char(' ')), resolution);
            return false;
        }
    }
    return setQueueOption(name, QStringLiteral("Resolution"), resolution);
}

QString CupsServer::labelOutput(const QString& name) const
{
    return outputDir(name) + QStringLiteral("/output.prn");
}

bool CupsServer::addPwgRasterQueue(const QString& name, int dpi, const QString& deviceUri)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    const QString ppd = rootPath() + QStringLiteral("/ppd/") + name + QStringLiteral(".ppd");
    if (!validQueueName(name) || !QDir().mkpath(rootPath() + QStringLiteral("/ppd"))) {
        m_error = QStringLiteral("cannot prepare queue \"%1\"").arg(name);
        return false;
    }
    // What CUPS writes for an IPP Everywhere printer: PWG raster goes to the printer as it is.
    const QByteArray text = ppdText("labelprint test driverless", "-", dpi, Resolution::Option)
                            + "*cupsFilter2: \"image/pwg-raster image/pwg-raster 0 -\"\n";
    if (!writeFile(ppd, text)) {
        return false;
    }
    return addQueue(name, deviceUri, ppd);
}

bool CupsServer::addRawSocketQueue(const QString& name, quint16 port, const QString& deviceId)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the private cupsd is not running");
        return false;
    }
    if (!validQueueName(name)) {
        m_error = QStringLiteral("bad queue name \"%1\"").arg(name);
        return false;
    }
    const QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(port);
    if (deviceId.isEmpty()) {
        return run(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                    QStringLiteral("-m"), QStringLiteral("raw")});
    }
    if (deviceId.contains(QLatin1Char('"')) || deviceId.contains(QLatin1Char('\n'))) {
        m_error = QStringLiteral("a device ID cannot hold quotes or line breaks");
        return false;
    }
    // Without a cupsFilter line CUPS would take the queue for a PostScript printer; the one
    // pass-through filter keeps it a queue that sends only the printer's own bytes. Nothing answers
    // SNMP on 127.0.0.1: without cupsSNMPSupplies False the socket backend waits some 4 s for it
    // before every job, as it would for a network printer without SNMP.
    const QByteArray ppd = "*PPD-Adobe: \"4.3\"\n"
                           "*FormatVersion: \"4.3\"\n"
                           "*FileVersion: \"1.0\"\n"
                           "*LanguageVersion: English\n"
                           "*LanguageEncoding: ISOLatin1\n"
                           "*PCFileName: \"LBLRAW.PPD\"\n"
                           "*Manufacturer: \"labelprint\"\n"
                           "*Product: \"(labelprint test raw printer)\"\n"
                           "*ModelName: \"labelprint test raw printer\"\n"
                           "*ShortNickName: \"labelprint test raw printer\"\n"
                           "*NickName: \"labelprint test raw printer\"\n"
                           "*1284DeviceID: \""
                           + deviceId.toLatin1()
                           + "\"\n"
                             "*PSVersion: \"(3010.000) 0\"\n"
                             "*LanguageLevel: \"3\"\n"
                             "*ColorDevice: False\n"
                             "*DefaultColorSpace: Gray\n"
                             "*FileSystem: False\n"
                             "*Throughput: \"1\"\n"
                             "*cupsVersion: 2.4\n"
                             "*cupsSNMPSupplies: False\n"
                             "*cupsFilter2: \"application/vnd.cups-raw application/vnd.cups-raw 0 -\"\n"
                             "*OpenUI *PageSize/Media Size: PickOne\n"
                             "*OrderDependency: 10 AnySetup *PageSize\n"
                             "*DefaultPageSize: w156h85\n"
                             "*PageSize w156h85/55 x 30 mm: \"\"\n"
                             "*CloseUI: *PageSize\n"
                             "*DefaultImageableArea: w156h85\n"
                             "*ImageableArea w156h85/55 x 30 mm: \"0 0 155.91 85.04\"\n"
                             "*DefaultPaperDimension: w156h85\n"
                             "*PaperDimension w156h85/55 x 30 mm: \"155.91 85.04\"\n";
    const QString path = rootPath() + QStringLiteral("/ppd/") + name + QStringLiteral(".ppd");
    if (!writeFile(path, ppd)) {
        return false;
    }
    return addQueue(name, uri, path);
}

bool CupsServer::setQueueOption(const QString& name, const QString& key, const QString& value)
{
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-o"), key + QLatin1Char('=') + value});
}

QList<CupsServer::QueueOption> CupsServer::queueOptions(const QString& name)
{
    QList<QueueOption> options;
    QString text;
    if (!run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), name, QStringLiteral("-l")}, &text)) {
        return options;
    }
    // lpoptions exits 0 even when it cannot read the queue's PPD, and says so instead.
    if (text.startsWith(QLatin1String("lpoptions:"))) {
        m_error = text.trimmed();
        return options;
    }
    // Each line: "Keyword/Text: choice *default choice".
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0) {
            continue;
        }
        QueueOption option;
        const QString head = line.left(colon);
        const qsizetype slash = head.indexOf(QLatin1Char('/'));
        option.keyword = slash < 0 ? head : head.left(slash);
        option.text = slash < 0 ? head : head.mid(slash + 1);
        for (QString choice : line.mid(colon + 2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (choice.startsWith(QLatin1Char('*'))) {
                choice.remove(0, 1);
                option.defaultChoice = choice;
            }
            option.choices.append(choice);
        }
        options.append(option);
    }
    return options;
}

int CupsServer::submit(const QString& queue, const QString& file, const QStringList& options)
{
    QStringList arguments{QStringLiteral("-d"), queue};
    for (const QString& option : options) {
        arguments << QStringLiteral("-o") << option;
    }
    arguments << QStringLiteral("--") << file;
    QString output;
    if (!run(QStringLiteral("lp"), arguments, &output)) {
        return 0;
    }
    // "request id is QUEUE-42 (1 file(s))"
    static const QRegularExpression id(QStringLiteral(R"(request id is \S+-(\d+))"));
    const QRegularExpressionMatch match = id.match(output);
    if (!match.hasMatch()) {
        m_error = QStringLiteral("lp printed no job id: %1").arg(output);
        return 0;
    }
    return match.captured(1).toInt();
}

int CupsServer::lastJob(const QString& queue) const
{
    http_t* http = httpConnect2(QFile::encodeName(m_socketPath).constData(), 0, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    if (http == nullptr) {
        return 0;
    }
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < count; ++i) {
        last = std::max(last, jobs[i].id);
    }
    cupsFreeJobs(count, jobs);
    httpClose(http);
    return last;
}

QStringList CupsServer::jobAttribute(int jobId, const QString& name) const
{
    QStringList values;
    http_t* http = httpConnect2(QFile::encodeName(m_socketPath).constData(), 0, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
    if (http == nullptr) {
        return values;
    }
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    const QByteArray wanted = name.toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 wanted.constData());
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* attr =
        response != nullptr ? ippFindAttribute(response, wanted.constData(), IPP_TAG_ZERO) : nullptr;
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
        const ipp_tag_t tag = ippGetValueTag(attr);
        values.append(tag == IPP_TAG_ENUM || tag == IPP_TAG_INTEGER
                          ? QString::number(ippGetInteger(attr, i))
                          : QString::fromUtf8(ippGetString(attr, i, nullptr)));
    }
    ippDelete(response);
    httpClose(http);
    return values;
}

bool CupsServer::setDefault(const QString& name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool CupsServer::disable(const QString& name, const QString& reason)
{
    return run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), reason, name});
}

bool CupsServer::reject(const QString& name, const QString& reason)
{
    return run(QStringLiteral("cupsreject"), {QStringLiteral("-r"), reason, name});
}

bool CupsServer::remove(const QString& name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

QStringList CupsServer::outputFiles(const QString& queue) const
{
    QStringList files;
    if (!m_dir) {
        return files;
    }
    const QFileInfoList infos =
        QDir(outputDir(queue)).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : infos) {
        if (info.size() > 0) {
            files.append(info.absoluteFilePath());
        }
    }
    return files;
}

bool CupsServer::waitForJobs(std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray socket = QFile::encodeName(m_socketPath);
    while (true) {
        http_t* http =
            httpConnect2(socket.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (http == nullptr) {
            m_error = QStringLiteral("the private cupsd does not answer");
            return false;
        }
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
        bool busy = false;
        for (int i = 0; i < count && !busy; ++i) {
            if (jobs[i].state == IPP_JSTATE_PROCESSING) {
                busy = true;
            } else if (jobs[i].state == IPP_JSTATE_PENDING) {
                cups_dest_t* dest = cupsGetNamedDest(http, jobs[i].dest, nullptr);
                const char* state =
                    dest ? cupsGetOption("printer-state", dest->num_options, dest->options) : nullptr;
                busy = state == nullptr || QByteArray(state) != QByteArray::number(IPP_PSTATE_STOPPED);
                cupsFreeDests(dest ? 1 : 0, dest);
            }
        }
        cupsFreeJobs(count, jobs);
        httpClose(http);
        if (!busy) {
            return true;
        }
        if (timer.elapsed() >= timeout.count()) {
            m_error = QStringLiteral("jobs still busy after %1 ms\n%2").arg(timeout.count()).arg(logTail());
            return false;
        }
        QThread::msleep(100);
    }
}

QString CupsServer::logTail() const
{
    QFile log(rootPath() + QStringLiteral("/log/error_log"));
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray all = log.readAll();
    QList<QByteArray> lines;
    for (const QByteArray& line : all.split('\n')) {
        if (line.startsWith("E ") || line.startsWith("W ")) {
            lines.append(line);
        }
    }
    while (lines.size() > 20) {
        lines.removeFirst();
    }
    return QString::fromLocal8Bit(lines.join('\n'));
}

void CupsServer::removePdfConfigs()
{
    for (const QString& config : std::as_const(m_pdfConfigs)) {
        QFile::remove(config);
    }
    m_pdfConfigs.clear();
}

void CupsServer::removeStalePdfConfigs()
{
    // A crashed run leaves its cups-pdf configuration behind; its scheduler no longer answers then.
    const QStringList names =
        QDir(pdfConfigDir).entryList({pdfConfigPrefix + QStringLiteral("*.conf")}, QDir::Files);
    for (const QString& name : names) {
        QFile file(pdfConfigDir + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray first = file.readLine().trimmed();
        file.close();
        if (!first.startsWith("Out ")) {
            continue;
        }
        // Out is <root>/out/<queue>; the scheduler's socket is <root>/cups.sock.
        QDir root(QFile::decodeName(first.mid(4)));
        const bool up =
            root.cdUp() && root.cdUp() && QFileInfo::exists(root.filePath(QStringLiteral("cups.sock")));
        http_t* http =
            up ? httpConnect2(QFile::encodeName(root.filePath(QStringLiteral("cups.sock"))).constData(), 0,
                              nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)
               : nullptr;
        if (http != nullptr) {
            httpClose(http);
        } else {
            file.remove();
        }
    }
}

} // namespace lbl::test
