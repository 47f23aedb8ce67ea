#include "FormatTestBytes.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/format/FormatVersion.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "model/text/CustomFields.h"
#include "platform/BinaryStream.h"
#include "support/TestServices.h"

#include <QtTest/QTest>

namespace {
QByteArray Save(TCDLabel &label, bool undo = false)
{
    StreamWriter out;
    label.SaveToStream(out, undo);
    return out.TakeData();
}

qint32 I32At(const QByteArray &b, int pos)
{
    return qFromLittleEndian<qint32>(b.constData() + pos);
}

// A document that uses every label-level field and side part the format stores.
void Fill(TCDLabel &label)
{
    label.OnlyFolders = true;
    label.ContentsDepth = 5;
    label.ContentsColumns = 2;
    label.ShowContents = true;
    label.FolderFont.setFamily(QStringLiteral("Times New Roman"));
    label.FolderFontColor = 0x0000FF;
    label.FileFont.setItalic(true);
    label.Dim.SleeveWidth = 5.0;
    label.Dim.BusinessCornerRadius = 0.0;
    label.FrontSide->Color = 0x123456;
    label.InsideSide->Enabled = false;
    label.DiscSide->ShowContents = false;
    label.BookletSide->AddPage();
    label.BookletSide->AddPage();
    label.BusinessSide->Rectangular = 1;
    label.AnySide->FirstView = false;
    TFileList *folder = label.Contents->AddFolder(QStringLiteral("Folder"));
    folder->Add(QStringLiteral("Song é.mp3"));
    folder->AddFolder(QStringLiteral("Empty"));
    label.Contents->Add(QStringLiteral("readme.txt"));
    label.Fields->SetFieldCount(2);
    TCustomRecord *rec = label.Fields->AddRecord();
    rec->SetValue(0, QStringLiteral("Anna"));
    rec->SetValue(1, QStringLiteral("Berlin"));
    rec->Printed = true;
    label.Fields->AddRecord()->SetValue(1, QStringLiteral("Oslo"));
}
} // namespace

class TestFormat : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup() { services.reset(); }

    void headerAndFirstSide()
    {
        TCDLabel label;
        label.FrontSide->Color = 0x123456;
        const QByteArray b = Save(label);
        QCOMPARE(b.left(8), QByteArray("\x07Velmora", 8));
        QCOMPARE(b.mid(8, 43), QByteArray(43, '\0'));
        QCOMPARE(b.mid(51, 4), QByteArray("\x03" "8.0", 4));
        QCOMPARE(b.mid(55, 9), QByteArray(9, '\0'));
        // Contents settings, two font records and eighteen doubles come before the
        // front side: enabled, contents flag, colour.
        QCOMPARE(b.at(348), char(1));
        QCOMPARE(I32At(b, 350), 0x123456);
        // An empty contents list and no merge table end the file.
        QCOMPARE(I32At(b, b.size() - 4), 0);
    }

    void saveLoadSaveIsIdentical()
    {
        TCDLabel label;
        Fill(label);
        const QByteArray first = Save(label);
        TCDLabel copy;
        QVERIFY(copy.LoadFromStream(first, false));
        QCOMPARE(Save(copy), first);
        QVERIFY(services->errors.isEmpty());
        QCOMPARE(copy.BookletSide->PageCount(), 3);
        QVERIFY(*copy.Contents == *label.Contents);
        QCOMPARE(copy.Fields->GetRecord(0)->GetValue(1), QStringLiteral("Berlin"));
        QCOMPARE(copy.FrontSide->Owner, &copy);
    }

    void versionText_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("bodyVersion");
        QTest::addColumn<bool>("loads");
        QTest::newRow("8.00") << QByteArray("Velmora") << QByteArray("8.00") << 8.0 << true;
        QTest::newRow("8.0005 within tolerance") << QByteArray("Velmora") << QByteArray("8.0005") << 8.0 << true;
        QTest::newRow("8.01") << QByteArray("Velmora") << QByteArray("8.01") << 8.0 << false;
        QTest::newRow("8.1") << QByteArray("Velmora") << QByteArray("8.1") << 8.0 << false;
        QTest::newRow("3") << QByteArray("Velmora") << QByteArray("3") << 3.0 << true;
        QTest::newRow("2.5 between formats") << QByteArray("Velmora") << QByteArray("2.5") << 3.0 << false;
        QTest::newRow("unreadable") << QByteArray("Velmora") << QByteArray("eight") << 8.0 << false;
        QTest::newRow("comma") << QByteArray("Velmora") << QByteArray("8,0") << 8.0 << false;
        QTest::newRow("nan") << QByteArray("Velmora") << QByteArray("nan") << 8.0 << false;
        QTest::newRow("sibling 5.02") << QByteArray("Tessaly") << QByteArray("5.02") << 5.02 << true;
        QTest::newRow("other product") << QByteArray("Velmorx") << QByteArray("8.0") << 8.0 << false;
        QTest::newRow("product case") << QByteArray("VELMORA") << QByteArray("8.0") << 8.0 << false;
        QTest::newRow("longer product") << QByteArray("Velmora2") << QByteArray("8.0") << 8.0 << false;
    }
    void versionText()
    {
        QFETCH(QByteArray, product);
        QFETCH(QByteArray, text);
        QFETCH(double, bodyVersion);
        QFETCH(bool, loads);
        TestDoc doc(bodyVersion, text, product);
        doc.head().emptySides().noContents();
        TCDLabel label;
        label.FrontSide->Color = 0x0000FF;
        doc.bytes.replace(348 - (doc.from(5) ? 0 : doc.from(3.3) ? 16 : 48) + 2, 4, QByteArray("\x11\x22\x33\x00", 4));
        QCOMPARE(label.LoadFromStream(doc.bytes, false), loads);
        QCOMPARE(label.FrontSide->Color, loads ? 0x332211 : 0x0000FF);
        QCOMPARE(services->errors, loads ? QStringList() : QStringList{QStringLiteral("File format invalid!")});
        QCOMPARE(FormatVersionInEffect().Value, 8.0L);
    }

    void versionGates_data()
    {
        QTest::addColumn<double>("version");
        for (double v : {3.0, 3.3, 4.0, 5.0, 5.01, 7.0, 7.01, 7.1, 7.11, 7.2, 8.0})
            QTest::newRow(QByteArray::number(v).constData()) << v;
    }
    // Each gate's fields are read exactly when the version holds them; sides a version
    // lacks keep their defaults.
    void versionGates()
    {
        QFETCH(double, version);
        TestDoc doc(version, QByteArray::number(version));
        doc.head({5.0, 4.0, 6.0, 4.5, 0.3, 4.7, 1.5, 7.0, 10.0, 0.3, 5.0, 4.0, 3.0, 2.0, 0.5, 0.1, 4.5, 4.4})
            .emptySides();
        doc.i32(1).str32("x.txt").b(false);
        TCDLabel label;
        QVERIFY(label.LoadFromStream(doc.bytes, false));
        QCOMPARE(label.Dim.FrontWidth, 5.0);
        QCOMPARE(label.Dim.BookletHeight, 4.0);
        QCOMPARE(label.Dim.BusinessWidth, version >= 3.3 ? 3.0 : 3.15);
        QCOMPARE(label.Dim.SleeveHeight, version >= 5 ? 4.4 : 4.92);
        QCOMPARE(label.Contents->Name(0), QStringLiteral("x.txt"));
        QCOMPARE(label.BookletSide->ShowContents, version >= 5.01 ? false : true);
        QCOMPARE(label.AnySide->FirstView, true);
        QVERIFY(services->errors.isEmpty());
    }

    void mergeTable()
    {
        TestDoc doc(8, "8.0");
        doc.head().emptySides().noContents();
        doc.i32(2).str32("NAME").str32("CITY").i32(1).b(true).i32(3).str32("Anna").str32("Rome").str32("extra");
        TCDLabel label;
        QVERIFY(label.LoadFromStream(doc.bytes, false));
        QCOMPARE(label.Fields->FieldCount(), 2);
        QCOMPARE(label.Fields->GetFieldName(1), QStringLiteral("CITY"));
        QCOMPARE(label.Fields->RecordCount(), 1);
        QCOMPARE(label.Fields->GetRecord(0)->GetValue(1), QStringLiteral("Rome"));
        QVERIFY(label.Fields->GetRecord(0)->Printed);

        // A file without the table resets the whole table, names included.
        TestDoc bare(8, "8.0");
        bare.head().emptySides().noContents();
        QVERIFY(label.LoadFromStream(bare.bytes, false));
        QCOMPARE(label.Fields->FieldCount(), 0);
        QCOMPARE(label.Fields->RecordCount(), 0);
        // And an empty table writes nothing after the contents record.
        QCOMPARE(Save(label).size(), bare.bytes.size());
    }

    void bookletPages_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("index");
        QTest::newRow("current page kept") << 3 << 2 << 3 << 2;
        QTest::newRow("current page clamped") << 2 << 4 << 2 << 1;
        QTest::newRow("no pages") << 0 << 1 << 1 << 0;
        QTest::newRow("negative count") << -5 << 0 << 1 << 0;
    }
    void bookletPages()
    {
        QFETCH(int, stored);
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(int, index);
        TestDoc doc(8, "8.0");
        doc.head().emptySide().emptySide().emptySide().text("").emptySide().emptySide().emptySide().text("");
        doc.b(true).b(true).i32(0).b(false).i32(stored);
        for (int p = 0; p < stored; ++p)
            doc.i32(0);
        doc.emptySide().i32(0).emptySide().emptySide().b(true).noContents();
        TCDLabel label;
        for (int p = 0; p < 5; ++p)
            label.BookletSide->AddPage();
        label.BookletSide->SetPageIndex(current);
        QVERIFY(label.LoadFromStream(doc.bytes, false));
        QCOMPARE(label.BookletSide->PageCount(), pages);
        QCOMPARE(label.BookletSide->PageIndex, index);
        QCOMPARE(label.BookletSide->Objects, label.BookletSide->Page(index));
    }

    // A refused file leaves the open document exactly as it was.
    void refusedFileChangesNothing()
    {
        TCDLabel label;
        Fill(label);
        const QByteArray before = Save(label);
        QByteArray damaged = before;
        damaged.chop(30);
        QVERIFY(!label.LoadFromStream(damaged, false));
        QCOMPARE(services->errors, QStringList{QStringLiteral("File format invalid!")});
        QCOMPARE(Save(label), before);
    }
};

QTEST_MAIN(TestFormat)
#include "tst_format.moc"
