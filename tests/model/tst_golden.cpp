// Every fixture read and written again gives exactly the bytes kept in
// tests/fixtures/golden: documents (saved and as undo snapshots), print layouts and
// RTF. Rewriting the model must not change a single byte of what it writes.
// VELMORA_WRITE_GOLDEN=1 writes the golden files anew (only after a deliberate change
// of a format).
#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayout.h"
#include "model/layouts/PrintLayoutFile.h"
#include "platform/BinaryStream.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "support/TestServices.h"

#include "TestPaths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>

namespace {

const QString Fixtures = QStringLiteral(VELMORA_FIXTURES "/");
const QString Golden = QStringLiteral(VELMORA_FIXTURES "/golden/");

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FixtureFiles(const QString &folder, const QStringList &patterns)
{
    return QDir(Fixtures + folder).entryList(patterns, QDir::Files, QDir::Name);
}

TPrintItemArray LayoutTypes()
{
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, QString()));
    return types;
}

// What today's code writes for one fixture; empty when it could not be read.
QByteArray Rewrite(const QString &kind, const QString &file, bool undo)
{
    const QByteArray in = ReadAll(Fixtures + kind + QLatin1Char('/') + file);
    if (in.isEmpty())
        return {};
    if (kind == QLatin1String("documents")) {
        TCDLabel label;
        if (!label.LoadFromStream(in, false))
            return {};
        StreamWriter out;
        label.SaveToStream(out, undo);
        return out.TakeData();
    }
    if (kind == QLatin1String("layouts")) {
        const TPrintItemArray types = LayoutTypes();
        const auto layout = TPrintLayout::Create(Fixtures + kind + QLatin1Char('/') + file, types);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // A layout file carries the program's version, as the program sets it at start.
        QCoreApplication::setApplicationVersion(QStringLiteral("8.0.0.0"));
        WritePrintLayoutFile(*layout, path);
        return ReadAll(path);
    }
    // A text whose font table names no usable font is written in the document's default
    // font: a fixed one, not the machine's.
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial")));
    ReadRtf(in, doc);
    return WriteRtf(doc);
}

} // namespace

class TestGolden : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup() { services.reset(); }

    void rewrite_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("golden");
        const QStringList documents = FixtureFiles(QStringLiteral("documents"), {"*.vlm", "*.vlt", "*.tsy"});
        QVERIFY(documents.size() >= 4);
        for (const QString &f : documents) {
            QTest::newRow(qPrintable(f)) << "documents" << f << false << f + QStringLiteral(".saved");
            QTest::newRow(qPrintable(f + QStringLiteral(" undo"))) << "documents" << f << true
                                                                    << f + QStringLiteral(".undo");
        }
        for (const QString &f : FixtureFiles(QStringLiteral("layouts"), {"*.xml"}))
            QTest::newRow(qPrintable(f)) << "layouts" << f << false << f + QStringLiteral(".saved");
        for (const QString &f : FixtureFiles(QStringLiteral("rtf"), {"*.rtf"}))
            QTest::newRow(qPrintable(f)) << "rtf" << f << false << f + QStringLiteral(".saved");
    }
    void rewrite()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(bool, undo);
        QFETCH(QString, golden);
        const QByteArray written = Rewrite(kind, file, undo);
        QVERIFY2(!written.isEmpty(), qPrintable(kind + QLatin1Char('/') + file + QStringLiteral(" not read")));
        const QString path = Golden + kind + QLatin1Char('/') + golden;
        if (qEnvironmentVariableIntValue("VELMORA_WRITE_GOLDEN")) {
            QDir().mkpath(Golden + kind);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(written) == written.size());
            return;
        }
        const QByteArray expected = ReadAll(path);
        QVERIFY2(!expected.isEmpty(), qPrintable(path + QStringLiteral(" missing")));
        if (written != expected) {
            qsizetype at = 0;
            while (at < written.size() && at < expected.size() && written[at] == expected[at])
                ++at;
            QFAIL(qPrintable(QStringLiteral("%1: first difference at byte %2 (%3 bytes written, %4 kept)")
                                 .arg(golden)
                                 .arg(at)
                                 .arg(written.size())
                                 .arg(expected.size())));
        }
    }
};

QTEST_MAIN(TestGolden)
#include "tst_golden.moc"
