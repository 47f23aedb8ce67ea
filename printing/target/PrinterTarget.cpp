#include "printing/target/PrinterTarget.h"

#include "printing/target/CupsOptions.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>
#include <QtGui/QPen>
#include <QtPrintSupport/QPrinter>

#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

PrinterTarget::PrinterTarget(QPrinter &printer) : m_printer(printer), m_copies(qMax(1, printer.copyCount())) {}

PrinterTarget::~PrinterTarget()
{
    if (Printing())
        Abort();
}

bool PrinterTarget::IsQueue() const
{
    return m_printer.outputFormat() == QPrinter::NativeFormat && m_printer.outputFileName().isEmpty()
           && !m_printer.printerName().isEmpty();
}

QPageLayout PrinterTarget::PageLayout() const
{
    return m_printer.pageLayout();
}

bool PrinterTarget::SetPageLayout(const QPageLayout &layout)
{
    if (Printing())
        return false;
    return m_printer.setPageLayout(layout);
}

bool PrinterTarget::CanCopy() const
{
    return IsQueue() || !m_spoolFile.isEmpty();
}

int PrinterTarget::DpiX() const
{
    return m_printer.resolution();
}

int PrinterTarget::DpiY() const
{
    return m_printer.resolution();
}

void PrinterTarget::BeginDoc()
{
    if (Printing())
        throw PrintError(QStringLiteral("A print job is already running"));
    if (IsQueue()) {
        // A name without ".pdf" keeps the printer on its CUPS engine (paper sizes,
        // margins and resolution of the queue) while the job goes to the file.
        QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/velmora-job-XXXXXX"));
        spool.setAutoRemove(false);
        if (!spool.open())
            throw PrintError(QStringLiteral("Cannot create a spool file in %1").arg(QDir::tempPath()));
        m_spoolFile = spool.fileName();
        spool.close();
        m_printer.setOutputFileName(m_spoolFile);
    } else if (!m_printer.outputFileName().isEmpty()) {
        // The job goes to a new file beside the chosen one; the chosen name stays as it was
        // until the whole job is written.
        const QString chosen = m_printer.outputFileName();
        // A link to a file is written through, as to the file itself.
        const QString target = QFileInfo(chosen).isSymLink() ? QFileInfo(chosen).symLinkTarget() : chosen;
        const QFileInfo info(target);
        // A file its owner made read-only stays as it is, also for a user the system would
        // let write it.
        const bool readOnly = info.exists()
                              && (!info.isWritable()
                                  || (info.ownerId() == geteuid() && !(info.permissions() & QFile::WriteOwner)));
        if (readOnly)
            throw PrintError(QStringLiteral("The file %1 could not be written: it is read-only").arg(target));
        // The same extension keeps the printer's output format as the chosen name sets it.
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.velmora-print-XXXXXX") + suffix);
        temp.setAutoRemove(false);
        if (!temp.open())
            throw PrintError(QStringLiteral("The file %1 could not be written: %2").arg(target, temp.errorString()));
        m_pdfChosen = chosen;
        m_pdfFile = target;
        m_pdfTemp = temp.fileName();
        temp.close();
        m_printer.setOutputFileName(m_pdfTemp);
    }
    m_printer.setDocName(Title());
    // Copies go to CUPS with the job; the printer itself draws each page once.
    m_printer.setCopyCount(1);
    if (!m_painter.begin(&m_printer)) {
        DropSpoolFile();
        DropPdfFile();
        throw PrintError(QStringLiteral("The print job could not be started"));
    }
    // The PDF engine decides whether a pen is stroked or its outline filled when the pen
    // reaches it, and the pen the painter starts with reaches it before the engine knows
    // the painter is opaque: until another pen is set, a line one device pixel wide is a
    // filled strip that prints faint. Setting the pen anew makes every line of the job a
    // stroke from the first page on.
    m_painter.setPen(Qt::NoPen);
    m_painter.setPen(QPen());
}

void PrinterTarget::NewPage()
{
    if (Printing() && !m_printer.newPage())
        throw PrintError(QStringLiteral("The printer could not start a new page"));
}

void PrinterTarget::EndDoc()
{
    if (!Printing())
        return;
    const bool written = m_painter.end();
    if (!m_pdfFile.isEmpty()) {
        const QString target = m_pdfFile;
        if (!written) {
            DropPdfFile();
            throw PrintError(QStringLiteral("The file %1 could not be written").arg(target));
        }
        CommitPdfFile();
        return;
    }
    if (m_spoolFile.isEmpty()) {
        if (!written)
            throw PrintError(QStringLiteral("The file %1 could not be written").arg(m_printer.outputFileName()));
        return;
    }
    try {
        if (!written)
            throw PrintError(QStringLiteral("The print job could not be written"));
        Submit();
    } catch (...) {
        DropSpoolFile();
        throw;
    }
    DropSpoolFile();
}

void PrinterTarget::Abort()
{
    if (!Printing())
        return;
    m_printer.abort();
    m_painter.end();
    if (!m_spoolFile.isEmpty())
        DropSpoolFile();
    else if (!m_pdfFile.isEmpty())
        DropPdfFile();
    else if (!m_printer.outputFileName().isEmpty())
        QFile::remove(m_printer.outputFileName());
}

void PrinterTarget::CommitPdfFile()
{
    const QString target = m_pdfFile;
    const QString temp = m_pdfTemp;
    // The file takes the permissions of the one it replaces, else those of any new file.
    if (QFileInfo::exists(target)) {
        QFile::setPermissions(temp, QFile::permissions(target));
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        chmod(QFile::encodeName(temp).constData(), 0666 & ~mask);
    }
    // rename() replaces an existing file in one step: the old one stays whole until then.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString cause = QString::fromLocal8Bit(strerror(errno));
        DropPdfFile();
        throw PrintError(QStringLiteral("The file %1 could not be written: %2").arg(target, cause));
    }
    m_pdfTemp.clear();
    DropPdfFile();
}

void PrinterTarget::DropPdfFile()
{
    if (m_pdfFile.isEmpty())
        return;
    if (!m_pdfTemp.isEmpty())
        QFile::remove(m_pdfTemp);
    m_printer.setOutputFileName(m_pdfChosen);
    m_pdfChosen.clear();
    m_pdfFile.clear();
    m_pdfTemp.clear();
}

void PrinterTarget::DropSpoolFile()
{
    if (m_spoolFile.isEmpty())
        return;
    QFile::remove(m_spoolFile);
    m_spoolFile.clear();
    m_printer.setOutputFileName(QString()); // back to the queue
}

void PrinterTarget::Submit()
{
    // The options Qt's CUPS engine would send, then the printer's own CUPS options.
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = m_printer.pageLayout();
    options.emplace_back(std::pair<QByteArray, QByteArray>{"media", layout.pageSize().key().toUtf8()});
    if (m_copies > 1)
        options.emplace_back(std::pair<QByteArray, QByteArray>{"copies", QByteArray::number(m_copies)});
    if (m_copies > 1 && m_printer.collateCopies())
        options.emplace_back(std::pair<QByteArray, QByteArray>{"Collate", "True"});
    switch (m_printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back(std::pair<QByteArray, QByteArray>{"sides", "one-sided"});
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back(std::pair<QByteArray, QByteArray>{"sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                : "two-sided-short-edge"});
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back(std::pair<QByteArray, QByteArray>{"sides", "two-sided-long-edge"});
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back(std::pair<QByteArray, QByteArray>{"sides", "two-sided-short-edge"});
        break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.emplace_back(std::pair<QByteArray, QByteArray>{"landscape", ""});
    const QStringList extra = CupsOptions(m_printer);
    for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
        options.emplace_back(std::pair<QByteArray, QByteArray>{extra.at(i).toUtf8(), extra.at(i + 1).toUtf8()});

    std::vector<cups_option_t> list;
    list.reserve(options.size());
    for (auto &option : options)
        list.push_back(cups_option_t{option.first.data(), option.second.data()});

    // "queue/instance" names a saved set of options; CUPS takes the queue alone.
    const QByteArray queue = m_printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray file = QFile::encodeName(m_spoolFile);
    const QByteArray title = Title().toUtf8();
    const int job = cupsPrintFile(queue.constData(), file.constData(), title.constData(),
                                  static_cast<int>(list.size()), list.data());
    if (job <= 0)
        throw PrintError(QStringLiteral("The printing system did not take the job: %1")
                             .arg(QString::fromUtf8(cupsLastErrorString())));
    m_lastJobId = job;
}
