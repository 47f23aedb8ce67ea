/*
 * Prints the toolbox's measured sizes and saves screenshots under three themes, for a person to
 * compare. Each pass builds a fresh main window, starts it, switches the theme and waits for it to
 * appear before measuring. With ALLBARS set in the environment, even to an empty value, three
 * selected objects are added first. The one check is that the window gets exposed; a failure there
 * ends the slot, so later themes are not run.
 */
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/PrintCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/options/OptionsDialogs.h"
#include "editor/theme/ThemeSwitcher.h"
#include "editor/toolbox/Toolbox.h"
#include "editor/toolbox/ToolboxBar.h"
#include "editor/document/Doc.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/objects/CDImage.h"
#include "model/text/CDText.h"
#include "model/sides/CDSide.h"
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
class TestDiag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void diag() {
        for (QString theme : {QStringLiteral("Modern Dark"), QStringLiteral("Modern Light"), QStringLiteral("Default")}) {
        // Declared before the window, so they are destroyed after it at the end of each pass.
        TempFolders folders; RecordingDialogs dialogs;
        SetSeedFolder(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
        TfrmVelmoraMain m;
        RegisterOptionsDialogs(m);
        new TDocumentManager(&m); new TPrintCommands(&m); new TMainCommands(&m);
        CreateImageBrowser(m);
        m.Start();
        m.TBXSwitcher1()->SetTheme(theme);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QTest::qWait(300);
        if (qEnvironmentVariableIsSet("ALLBARS")) {
            auto *doc = dynamic_cast<TfrmDoc *>(m.ActiveDocument());
            TCDSide *side = doc->Label()->CurrentSide();
            auto addo = [&](auto o, TRect r){ o->SetRect(r); o->SetSelected(true); side->Objects->Insert(side->Objects->Count(), std::move(o)); };
            addo(std::make_unique<TCDShape>(side), TRect(10,10,50,50));
            addo(std::make_unique<TCDImage>(side), TRect(60,10,90,50));
            addo(std::make_unique<TCDText>(side), TRect(10,60,90,90));
            doc->SelectionReplaced();
            QTest::qWait(300);
        }
        auto *sa = m.findChild<QScrollArea *>(QStringLiteral("ToolboxScrollBox"));
        qDebug() << theme << "main" << m.size() << "dock" << sa->parentWidget()->size() << "viewport" << sa->viewport()->size()
                 << "hbar" << sa->horizontalScrollBar()->isVisible() << sa->horizontalScrollBar()->maximum()
                 << "widget" << sa->widget()->size() << "min" << sa->widget()->minimumSizeHint() << sa->widget()->minimumSize();
        for (QWidget *w : sa->widget()->findChildren<QWidget *>()) {
            if (!w->isVisible()) continue;
            // Maps the widget's top right corner into the viewport, so a printed "right" beyond
            // the viewport's width means the widget is cut off: one starting at 200 and 60 wide
            // ends at 260, 20 past a 240 viewport.
            const QPoint p = w->mapTo(sa->viewport(), QPoint(w->width(), 0));
            if (w->parentWidget() && w->parentWidget()->objectName() == QStringLiteral("tboxTextBody"))
                qDebug() << "  " << w->metaObject()->className() << w->objectName() << "right" << p.x() << "size" << w->size() << "minhint" << w->minimumSizeHint() << "hint" << w->sizeHint();
        }
        // The folder must exist beforehand: save() creates none and its result is not checked. The
        // second grab takes the whole toolbox widget, including what is scrolled out of view.
        m.grab().save(QStringLiteral("/tmp/pdiag/") + theme + QStringLiteral(".png"));
        sa->widget()->grab().save(QStringLiteral("/tmp/pdiag/tb-") + theme + QStringLiteral(".png"));
        }
    }
};
QTEST_MAIN(TestDiag)
#include "tst_zzdiag.moc"
