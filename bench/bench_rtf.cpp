// Reads and draws rich texts that switch format in every run: one paragraph of 10,000
// bold on/off runs, and 10,000 runs each in a font of its own. Also opens a document
// holding each text. Prints the times beside plain Qt building and drawing the same runs.
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/FrontSide.h"
#include "model/text/CDText.h"
#include "model/text/RichText.h"
#include "platform/BinaryStream.h"
#include "platform/rtf/RtfReader.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 10000;

double Ms(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

QByteArray BoldRuns()
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ";
    for (int i = 0; i < kRuns; ++i)
        rtf += i % 2 ? "\\b0 w " : "\\b w ";
    return rtf + "}";
}

QByteArray FontRuns()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < kRuns; ++i)
        rtf += "{\\f" + QByteArray::number(i) + " Face" + QByteArray::number(i) + ";}";
    rtf += "}\\pard\\fs20 ";
    for (int i = 0; i < kRuns; ++i)
        rtf += "\\f" + QByteArray::number(i) + " w ";
    return rtf + "}";
}

// Plain Qt: the same runs inserted and drawn, formats given per run.
double QtReference(bool fonts)
{
    return Ms([fonts] {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.beginEditBlock();
        for (int i = 0; i < kRuns; ++i) {
            QTextCharFormat f;
            if (fonts)
                f.setFontFamilies({QStringLiteral("Face%1").arg(i)});
            else
                f.setFontWeight(i % 2 ? QFont::Normal : QFont::Bold);
            c.insertText(QStringLiteral("w "), f);
        }
        c.endEditBlock();
        doc.setTextWidth(800);
        QImage image(800, 600, QImage::Format_ARGB32);
        QPainter p(&image);
        doc.drawContents(&p, QRectF(0, 0, 800, 600));
    });
}

void Measure(const char *name, const QByteArray &rtf, bool fonts)
{
    const double read = Ms([&] {
        QTextDocument doc;
        ReadRtf(rtf, doc);
    });
    const double draw = Ms([&] {
        QImage image(800, 600, QImage::Format_ARGB32);
        QPainter p(&image);
        DrawRichTextSource(rtf, p, TRect(0, 0, 800, 600), 100);
    });
    // A document holding the text, opened from its bytes and its side drawn.
    QByteArray file;
    {
        TCDLabel label;
        auto text = std::make_unique<TCDText>(label.FrontSide.get());
        SetRichText(rtf, text->GetEditor());
        text->Rect = TRect(0, 0, 400, 400);
        label.FrontSide->Objects->Add(std::move(text));
        StreamWriter out;
        label.SaveToStream(out, false);
        file = out.TakeData();
    }
    const double open = Ms([&] {
        TCDLabel label;
        label.LoadFromStream(file, false);
        QImage canvas(800, 800, QImage::Format_ARGB32);
        QPainter p(&canvas);
        label.FrontSide->Objects->GetItem(0)->Draw(p, 100);
    });
    const double reference = QtReference(fonts);
    std::printf("%s: read %.0f ms, draw %.0f ms, open and draw a document %.0f ms; plain Qt %.0f ms "
                "(draw %.1fx, document %.1fx)\n",
                name, read, draw, open, reference, draw / reference, open / reference);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Measure("10,000 bold on/off runs", BoldRuns(), false);
    Measure("10,000 fonts", FontRuns(), true);
    return 0;
}
