// Paper trays and media types against a private CUPS scheduler with a queue of our own
// (tools/private-cups), and a job to that queue read back from CUPS.
#include "TestPaths.h"
#include "support/TestServices.h"
#include "printing/target/CupsOptions.h"
#include "printing/target/PrinterTarget.h"
#include "printing/trays/MediaIds.h"
#include "printing/trays/SetPrinterTray.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>

#include <cups/cups.h>
#include <memory>

namespace {

// The one name that the start script, lpadmin, QPrinter and cupsGetJobs2 all have to agree on.
const char *const Queue = "velmora-test";

// Trays and media types as a driver declares them; the scheduler turns the choices into
// the keywords top, bottom, manual, disc-tray and stationery, photographic-glossy,
// transparency, cdlabel.
const char *const Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VTEST.PPD"
*Manufacturer: "Velmora"
*Product: "(Test)"
*ModelName: "Velmora Test Printer"
*ShortNickName: "Velmora Test Printer"
*NickName: "Velmora Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Lower
*InputSlot Upper/Upper Tray: "<</MediaPosition 0>>setpagedevice"
*InputSlot Lower/Lower Tray: "<</MediaPosition 1>>setpagedevice"
*InputSlot Manual/Manual Feed: "<</MediaPosition 2>>setpagedevice"
*InputSlot DiscTray/Disc Tray: "<</MediaPosition 3>>setpagedevice"
*CloseUI: *InputSlot
*OpenUI *MediaType/Media Type: PickOne
*OrderDependency: 30 AnySetup *MediaType
*DefaultMediaType: Plain
*MediaType Plain/Plain Paper: "<</MediaType (Plain)>>setpagedevice"
*MediaType Glossy/Glossy Photo: "<</MediaType (Glossy)>>setpagedevice"
*MediaType Transparency/Transparency Film: "<</MediaType (Transparency)>>setpagedevice"
*MediaType CDLabel/Printable Disc: "<</MediaType (CDLabel)>>setpagedevice"
*CloseUI: *MediaType
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";

// Keeps the order of Items, so comparing the result with a list checks the order of the entries as
// well as their presence.
QStringList Keywords(const TPrinterChoices &choices)
{
    QStringList list;
    for (const auto &c : choices.Items)
        list << c.Keyword;
    return list;
}

QStringList Names(const TPrinterChoices &choices)
{
    QStringList list;
    for (const auto &c : choices.Items)
        list << c.Name;
    return list;
}

// Gives -1 when no item has the keyword. The value is passed on like an ID, so a test that relies
// on an entry has to compare the lists or check the result of the call it hands the ID to.
int IdOf(const TPrinterChoices &choices, const QString &keyword)
{
    for (const auto &c : choices.Items)
        if (c.Keyword == keyword)
            return c.ID;
    return -1;
}

// Job attributes as CUPS keeps them.
struct JobAttributes
{
    // Stays empty when the request fails or the job has no such attribute.
    QString mediaSource;
    QString mediaType;
    int copies = 0;
    // The IPP job-state number. 0 means no answer was read; it lies below every real state, so a
    // waiting loop treats it as not finished.
    int state = 0;
};

// Asks the scheduler anew on each call and copies the values out before the response is freed. On
// failure the caller gets the default values, not an error.
JobAttributes ReadJob(int jobId)
{
    JobAttributes job;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // The host is only part of the job's name here. The connection is CUPS_HTTP_DEFAULT, which
    // goes to the socket given to cupsSetServer in initTestCase.
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself, whether it succeeds or not, so only the response is
    // left to delete.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return job;
    // IPP_TAG_ZERO accepts a value of any type, so the lookup works whether the scheduler sends a
    // keyword or a name.
    if (ipp_attribute_t *a = ippFindAttribute(response, "media-source", IPP_TAG_ZERO))
        job.mediaSource = QString::fromUtf8(ippGetString(a, 0, nullptr));
    if (ipp_attribute_t *a = ippFindAttribute(response, "media-type", IPP_TAG_ZERO))
        job.mediaType = QString::fromUtf8(ippGetString(a, 0, nullptr));
    if (ipp_attribute_t *a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
        job.copies = ippGetInteger(a, 0);
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        job.state = ippGetInteger(a, 0);
    ippDelete(response);
    return job;
}

int JobCount()
{
    cups_job_t *jobs = nullptr;
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones, so a
    // job that was already printed when counted still raises the number.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

} // namespace

// Skips the running test function (a QSKIP in a helper would only leave the helper, and
// the test would go on without its scheduler).
#define REQUIRE_CUPS()                                                                         \
    do {                                                                                       \
        if (!m_running)                                                                        \
            QSKIP("cupsd could not run here; the tray tests need a private CUPS scheduler");   \
    } while (false)

// The test functions share one scheduler and one queue, started in initTestCase and stopped in
// cleanupTestCase. Tray and media choices are made on a printer that each test creates for itself,
// while changes made with lpadmin stay in the queue and have to be undone by the test that made
// them. Tests that print or list the queue's choices begin with REQUIRE_CUPS; those for fixed ids
// and PDF output run without a scheduler.
class TestTrays : public QObject
{
    Q_OBJECT

private:
    // Holds the PPD, the socket and the printed output. The folder is deleted with this object,
    // which outlives cleanupTestCase, so the scheduler can be stopped while its files still exist.
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_running = false;
    // Installs itself as the model services for as long as the test object lives, so errors and
    // questions are recorded instead of opening windows.
    TestServices m_services;

    QString Script() const { return QStringLiteral(VELMORA_SOURCE_DIR "/tools/private-cups"); }

    // True only when the program ended by itself within 30 seconds with exit code 0. The output is
    // also filled in after a non-zero exit, but is left untouched when the program could not start
    // or ran out of time; in the latter case the QProcess destructor kills it.
    static bool Run(const QString &program, const QStringList &args, QString *output = nullptr)
    {
        QProcess process;
        // Error messages go to stderr; merged, they reach the output that a failing caller prints.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        if (!process.waitForFinished(30000))
            return false;
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }


    static std::unique_ptr<QPrinter> QueuePrinter()
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(QString::fromLatin1(Queue));
        return printer;
    }

private Q_SLOTS:
    // The order counts: the PPD must be complete and the environment set before the script starts,
    // because the child process inherits the environment and is given the PPD's path.
    void initTestCase()
    {
        // The socket is created in this folder, and a Unix socket path may only be about a hundred
        // bytes long, which a deeply nested temporary folder could exceed.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/velmora-cups-XXXXXX"));
        QVERIFY(m_dir->isValid());
        // Filters run as the "lp" user and must reach the folder.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString ppd = m_dir->filePath(QStringLiteral("test.ppd"));
        QFile file(ppd);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Ppd);
        // Closing flushes the buffered text; without it the script, a separate process, could read
        // an incomplete PPD.
        file.close();

        // Every CUPS client of this process talks to the private scheduler only, with no
        // saved user options.
        const QByteArray socket = QFile::encodeName(m_dir->filePath(QStringLiteral("cups.sock")));
        // The variable reaches child programs such as lpadmin, while cupsSetServer below sets the
        // same socket for the library inside this process. A value that begins with a slash is
        // taken as a socket path.
        qputenv("CUPS_SERVER", socket);
        // CUPS looks for a user's saved options below HOME, and a tray saved there would change
        // the defaults the tests expect.
        qputenv("HOME", QFile::encodeName(m_dir->path()));
        cupsSetServer(socket.constData());

        QString output;
        // The queue keeps no default of its own: the PPD's "*DefaultInputSlot: Lower" and
        // "*DefaultMediaType: Plain" are what a job takes.
        m_running = Run(Script(), {QStringLiteral("start"), m_dir->path(), QString::fromLatin1(Queue), ppd}, &output);
        // Only a warning, so that a machine without a working cupsd skips the tray tests and still
        // runs the others.
        if (!m_running)
            qWarning("private CUPS did not start: %s", qPrintable(output));
    }

    void cleanupTestCase()
    {
        // Runs even when m_running is false, since a start that failed or timed out may have left
        // a process behind.
        if (m_dir)
            Run(Script(), {QStringLiteral("stop"), m_dir->path()});
    }

    void listsTraysAndMediaTypesWithNames()
    {
        REQUIRE_CUPS();
        auto printer = QueuePrinter();
        const TPrinterChoices bins = ListPrinterBins(*printer);
        QCOMPARE(Keywords(bins), QStringList({"top", "bottom", "manual", "disc-tray"}));
        QCOMPARE(Names(bins), QStringList({"Upper Tray", "Lower Tray", "Manual Feed", "Disc Tray"}));
        // Counted from 0 in the order of the PPD: Upper is 0 and Lower, the default, is 1.
        QCOMPARE(bins.Index, 1); // the PPD's default
        QCOMPARE(bins.ID, IdOf(bins, QStringLiteral("bottom")));
        QCOMPARE(GetPrinterBin(*printer), bins.ID);

        const TPrinterChoices media = ListPrinterMediaTypes(*printer);
        QCOMPARE(Keywords(media), QStringList({"stationery", "photographic-glossy", "transparency", "cdlabel"}));
        QCOMPARE(Names(media), QStringList({"Plain Paper", "Glossy Photo", "Transparency Film", "Printable Disc"}));
        // The ids do not follow the list: glossy stands second but has id 3, and transparency
        // stands third but has id 2. Keywords without a small fixed number, such as cdlabel, get
        // an id from FirstDerivedMediaId upwards.
        QCOMPARE(IdOf(media, QStringLiteral("stationery")), 1);
        QCOMPARE(IdOf(media, QStringLiteral("transparency")), 2);
        QCOMPARE(IdOf(media, QStringLiteral("photographic-glossy")), 3);
        QVERIFY(IdOf(media, QStringLiteral("cdlabel")) >= FirstDerivedMediaId);
        // The PPD's default media type.
        QCOMPARE(media.Index, 0);
        QCOMPARE(media.ID, 1);
    }

    // The tray a job without one goes to: the queue's saved default first, then the PPD
    // driver's default as the queue keeps it (lpadmin -o InputSlot=... rewrites it).
    void reportsTheTrayAJobTakes_data()
    {
        // Both columns hold lpadmin arguments that follow "-p" and the queue name. undo has to
        // restore what the PPD declares, because the next row uses the same queue.
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QStringList>("undo");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("PPD default") << QStringList() << QStringList() << "bottom";
        QTest::newRow("PPD option saved") << QStringList{"-o", "InputSlot=Upper"}
                                          << QStringList{"-o", "InputSlot=Lower"} << "top";
        // The PPD default is still Lower in this row, so the answer "manual" shows that the
        // queue's saved default is the stronger one.
        QTest::newRow("queue default") << QStringList{"-o", "media-source-default=manual"}
                                       << QStringList{"-R", "media-source-default"} << "manual";
    }
    void reportsTheTrayAJobTakes()
    {
        QFETCH(QStringList, set);
        QFETCH(QStringList, undo);
        QFETCH(QString, keyword);
        REQUIRE_CUPS();
        const QStringList queue{QStringLiteral("-p"), QString::fromLatin1(Queue)};
        QString output;
        if (!set.isEmpty())
            QVERIFY2(Run(QStringLiteral("lpadmin"), queue + set, &output), qPrintable(output));
        // A failing check returns from the function at once, so the undo sits in a scope guard.
        // Otherwise one failure would leave its default to the rows and tests that follow.
        const auto restore = qScopeGuard([&] {
            if (!undo.isEmpty())
                Run(QStringLiteral("lpadmin"), queue + undo);
        });
        // Created only after lpadmin has changed the queue, so nothing read at creation can be out
        // of date.
        auto printer = QueuePrinter();
        const TPrinterChoices bins = ListPrinterBins(*printer);
        // For the row with "bottom" the list is top, bottom, manual, disc-tray, so Index has to be
        // 1.
        QCOMPARE(bins.Index, int(Keywords(bins).indexOf(keyword)));
        QCOMPARE(GetPrinterBin(*printer), IdOf(bins, keyword));
        // A tray chosen for the job wins over every default.
        QVERIFY(SetPrinterBin(*printer, IdOf(bins, QStringLiteral("disc-tray"))));
        QCOMPARE(GetPrinterBin(*printer), IdOf(bins, QStringLiteral("disc-tray")));
    }

    // Layouts store media type ids: an id must never change meaning.
    void idsAreFixedByTheKeyword_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("mediaType");
        QTest::addColumn<int>("bin");
        // When a row fails, the mapping has to be put back, not the number here: a layout saved
        // with 637147833 would otherwise no longer mean cdlabel.
        QTest::newRow("stationery") << "stationery" << 1 << 14534;
        QTest::newRow("transparency") << "transparency" << 2 << 11178;
        QTest::newRow("photographic-glossy") << "photographic-glossy" << 3 << 2042;
        QTest::newRow("cdlabel") << "cdlabel" << 637147833 << 31563;
        QTest::newRow("manual") << "manual" << 563151587 << 28556;
        QTest::newRow("disc-tray") << "disc-tray" << 151190592 << 16239;
    }
    void idsAreFixedByTheKeyword()
    {
        QFETCH(QString, keyword);
        QFETCH(int, mediaType);
        QFETCH(int, bin);
        // Both functions get only the keyword and no printer, so this test needs no scheduler.
        QCOMPARE(MediaTypeIdForKeyword(keyword), mediaType);
        QCOMPARE(BinIdForKeyword(keyword), bin);
    }

    void choosesByIdNotPosition()
    {
        REQUIRE_CUPS();
        auto printer = QueuePrinter();
        const TPrinterChoices media = ListPrinterMediaTypes(*printer);
        const int disc = IdOf(media, QStringLiteral("cdlabel"));
        QVERIFY(SetPrinterMediaType(*printer, disc));
        QCOMPARE(CupsOption(*printer, QStringLiteral("media-type")), QStringLiteral("cdlabel"));
        // The media type is kept in two options, media-type and the media-col collection, and they
        // have to agree.
        QCOMPARE(CupsOption(*printer, QStringLiteral("media-col")), QStringLiteral("{media-type=cdlabel}"));
        // Listed again because media was filled before the choice was made and still shows the old
        // selection.
        TPrinterChoices now = ListPrinterMediaTypes(*printer);
        QCOMPARE(now.ID, disc);
        QCOMPARE(now.Index, 3);

        // Positions are no ids: 3 is glossy, wherever it stands in the list.
        QVERIFY(SetPrinterMediaType(*printer, 3));
        QCOMPARE(CupsOption(*printer, QStringLiteral("media-type")), QStringLiteral("photographic-glossy"));

        // An id the printer does not list changes nothing.
        QVERIFY(!SetPrinterMediaType(*printer, 12345));
        // The printer has four trays, so 4 would pass if a count or a position were mistaken for
        // an id.
        QVERIFY(!SetPrinterBin(*printer, 4));
        QCOMPARE(CupsOption(*printer, QStringLiteral("media-type")), QStringLiteral("photographic-glossy"));
        // No tray was chosen on this printer, so the refused call must not have left the option
        // behind. isNull is stricter than isEmpty: an empty value that is not null would fail.
        QVERIFY(CupsOption(*printer, QStringLiteral("media-source")).isNull());

        // 0 leaves the choice to the printer again: its own default, plain paper.
        QVERIFY(SetPrinterMediaType(*printer, 0));
        QVERIFY(CupsOption(*printer, QStringLiteral("media-type")).isNull());
        // media-col has to go together with media-type, or the job would still ask for glossy
        // paper.
        QVERIFY(CupsOption(*printer, QStringLiteral("media-col")).isNull());
        QCOMPARE(ListPrinterMediaTypes(*printer).ID, 1);
    }

    void pdfPrinterHasNoTrays()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir->filePath(QStringLiteral("x.pdf")));
        QVERIFY(ListPrinterBins(printer).Items.empty());
        QCOMPARE(GetPrinterBin(printer), 0);
        QVERIFY(ListPrinterMediaTypes(printer).Items.empty());
        // Reading from a printer without trays gives empty lists and 0, but setting one throws.
        // The message is compared word for word, so rewording it breaks this test.
        try {
            SetPrinterBin(printer, 1);
            QFAIL("no error");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could Not Initialize TDeviceMode structure"));
        }
    }

    // The job CUPS holds carries the tray, the media type and the copies; the spooled
    // output carries the driver's code for them.
    void jobCarriesTrayMediaAndCopies()
    {
        REQUIRE_CUPS();
        auto printer = QueuePrinter();
        const TPrinterChoices bins = ListPrinterBins(*printer);
        const TPrinterChoices media = ListPrinterMediaTypes(*printer);
        QVERIFY(SetPrinterBin(*printer, IdOf(bins, QStringLiteral("manual"))));
        QVERIFY(SetPrinterMediaType(*printer, IdOf(media, QStringLiteral("cdlabel"))));

        PrinterTarget target(*printer);
        QVERIFY(target.CanCopy());
        target.SetCopies(3);
        target.SetTitle(QStringLiteral("Disc label"));
        target.BeginDoc();
        target.Painter()->fillRect(QRect(100, 100, 300, 300), Qt::blue);
        target.EndDoc();
        QVERIFY(target.LastJobId() > 0);
        // A QPrinter with an output file name prints to that file, so a name left behind would
        // keep the next document away from the queue.
        QVERIFY(printer->outputFileName().isEmpty()); // back on the queue

        // Read and compared before the wait below, so the attributes are checked even where the
        // filters cannot run.
        const JobAttributes job = ReadJob(target.LastJobId());
        QCOMPARE(job.mediaSource, QStringLiteral("manual"));
        QCOMPARE(job.mediaType, QStringLiteral("cdlabel"));
        QCOMPARE(job.copies, 3);

        QElapsedTimer timer;
        timer.start();
        int state = job.state;
        // Pending (3), held (4) and processing (5) keep the loop going; stopped (6), canceled (7),
        // aborted (8) and completed (9) end it. A failed read gives 0 and is simply tried again
        // until the 30 seconds are over.
        while (state < IPP_JSTATE_STOPPED && timer.elapsed() < 30000) {
            QThread::msleep(100);
            state = ReadJob(target.LastJobId()).state;
        }
        // A timeout lands here too, with a state below completed.
        if (state != IPP_JSTATE_COMPLETED)
            QSKIP("the filters of the private scheduler did not finish the job; attributes were checked");
        QFile out(m_dir->filePath(QStringLiteral("out.prn")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray spooled = out.readAll();
        // Manual is the PPD choice with MediaPosition 2, while the default Lower has 1. Finding 2
        // and (CDLabel) shows that the keywords were turned back into the driver's own choices.
        QVERIFY(spooled.contains("MediaPosition 2"));
        QVERIFY(spooled.contains("(CDLabel)"));
    }

    void abortedJobNeverReachesTheQueue()
    {
        REQUIRE_CUPS();
        auto printer = QueuePrinter();
        // Compared with a count taken now and not with zero, because finished jobs of earlier
        // tests may still be listed.
        const int before = JobCount();
        PrinterTarget target(*printer);
        target.BeginDoc();
        target.Painter()->fillRect(QRect(0, 0, 100, 100), Qt::red);
        // Leaves one finished page and one open page, so the abort has to discard both.
        target.NewPage();
        target.Abort();
        QCOMPARE(JobCount(), before);
        QVERIFY(printer->outputFileName().isEmpty());
        QCOMPARE(target.LastJobId(), 0);
    }
};

// Creates the application object that printing and painting need. The moc output is included below
// the class because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestTrays)
#include "tst_trays.moc"
