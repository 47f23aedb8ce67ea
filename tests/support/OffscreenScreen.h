#pragma once
// Runs a GUI test on an offscreen screen of a given size (the offscreen platform's own screen
// is 800×600), so that windows which keep within the screen meet the size a user's has.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QCoreApplication>
#include <QtTest/QtTest>

namespace TestScreen {

// Points the offscreen platform at a screen of width × height; other platforms are left alone.
// Returns the file to remove once the application has read it.
inline QString UseOffscreenScreen(int width, int height)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform != "offscreen")
        return {};
    const QString file = QDir::temp().filePath(
        QStringLiteral("velmora-screen-%1x%2-%3.json")
            .arg(width).arg(height).arg(QCoreApplication::applicationPid()));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                  .arg(width).arg(height).toUtf8());
    out.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
    return file;
}

} // namespace TestScreen

// As QTEST_MAIN, on a screen of width × height.
#define QTEST_MAIN_ON_SCREEN(TestObject, width, height)                                      \
    int main(int argc, char *argv[])                                                         \
    {                                                                                        \
        const QString screenFile = TestScreen::UseOffscreenScreen(width, height);            \
        QApplication app(argc, argv);                                                        \
        if (!screenFile.isEmpty())                                                           \
            QFile::remove(screenFile);                                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                             \
        TestObject tc;                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                           \
        return QTest::qExec(&tc, argc, argv);                                                \
    }
