#include "editor/dialogs/TitleFit.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {
// The title bar's icon, its close, maximise and minimise buttons and the gaps between
// them, as common window managers draw them at normal font sizes, in multiples of the
// font's height.
constexpr double kBarControlsInLines = 9.0;
} // namespace

int TitleWidth(const QWidget &window)
{
    QString title = window.windowTitle();
    title.remove(QStringLiteral("[*]"));
    // The window system appends the program's name to every title that does not hold it.
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program))
        title += title.isEmpty() ? program : QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + int(kBarControlsInLines * metrics.height());
}

void FitTitle(QWidget &window)
{
    const int need = TitleWidth(window);
    QLayout *layout = window.layout();
    const QLayout::SizeConstraint constraint = layout ? layout->sizeConstraint() : QLayout::SetDefaultConstraint;
    auto *box = qobject_cast<QBoxLayout *>(layout);
    const bool vertical =
        box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop);
    auto *grid = qobject_cast<QGridLayout *>(layout);
    if (qobject_cast<QMessageBox *>(&window) && grid) {
        // A message box sets its own fixed size from its layout's minimum when shown: a
        // strut across the layout's columns widens it from inside.
        const QMargins margins = grid->contentsMargins();
        const int inner = need - margins.left() - margins.right();
        const char *const kStrut = "titleStrut";
        if (window.property(kStrut).toInt() < inner) {
            grid->addItem(new QSpacerItem(inner, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          std::max(1, grid->columnCount()));
            window.setProperty(kStrut, inner);
        }
    } else if (constraint != QLayout::SetDefaultConstraint && constraint != QLayout::SetNoConstraint && vertical) {
        // A layout that sets the window's size itself (a fixed size, say) is widened from
        // inside, by a strut as wide as the title needs.
        const QMargins margins = box->contentsMargins();
        const int inner = need - margins.left() - margins.right();
        const char *const kStrut = "titleStrut";
        if (window.property(kStrut).toInt() < inner) {
            box->addStrut(inner);
            window.setProperty(kStrut, inner);
        }
    } else if (window.minimumWidth() == window.maximumWidth() && window.minimumWidth() < need) {
        // A window of a fixed width keeps it fixed, at the width its title needs.
        window.setFixedWidth(need);
    } else if (window.minimumWidth() < need) {
        window.setMinimumWidth(std::min(need, window.maximumWidth()));
    }
    if (window.width() < need && window.maximumWidth() >= need)
        window.resize(need, window.height());
}

namespace {

class TShowFitter : public QObject
{
public:
    explicit TShowFitter(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            FitTitle(*static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void KeepTitleFitted(QWidget &window)
{
    const char *const kFitted = "titleFittedOnShow";
    if (window.property(kFitted).toBool())
        return;
    window.setProperty(kFitted, true);
    new TShowFitter(window);
}
