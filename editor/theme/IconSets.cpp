/*
 * Draws action icons from SVG resources at whatever size and state Qt asks for. Both sets share
 * one drawing per image; the dark one comes from swapping colours in the SVG text before
 * rendering. The icon getters check that the drawing exists and wrap its name in an icon engine,
 * which renders the resource anew for each pixmap. An engine without a set looks up the theme at
 * that moment, so its icon follows a theme switch at the next painting.
 */
#include "editor/theme/IconSets.h"

#include "editor/theme/ThemeSwitcher.h"

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>

const char *const MainActionImages = "MainActionImages";

namespace {

const QLatin1String DarkSuffix("Dark");

QString ImagePath(const QString &image)
{
    return QStringLiteral(":/icons/%1.svg").arg(image);
}

bool IsDarkSet(const QString &set)
{
    return set == QLatin1String(MainActionImages) + DarkSuffix;
}

// The dark set recolours the outlines and pale fills of the light drawings so that they
// show on dark toolbars; coloured accents stay.
QByteArray DarkVariant(QByteArray svg)
{
    static const struct { const char *from, *to; } map[] = {
        {"#3b4656", "#e2e6ea"}, {"#ffffff", "#5c6064"}, {"#dfe6ef", "#6c7074"},
        {"#cfd9ea", "#7c8084"}, {"#cfe3f7", "#7c8084"}, {"#8a97aa", "#b0b8c4"},
    };
    // The pairs run one after another, and no replacement colour is also a source, so nothing is
    // recoloured twice. Matching is by exact bytes: a drawing that writes "#FFFFFF" or "#fff"
    // keeps its white.
    for (const auto &m : map)
        svg.replace(m.from, m.to);
    return svg;
}

QPixmap Render(const QString &set, const QString &image, const QSize &size)
{
    QFile file(ImagePath(image));
    // An empty size or an unreadable resource gives a null pixmap.
    if (size.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    if (IsDarkSet(set))
        svg = DarkVariant(svg);
    QSvgRenderer renderer(svg);
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

class TIconSetEngine : public QIconEngine
{
public:
    // An empty set stands for the set of the current theme.
    TIconSetEngine(const QString &set, const QString &image) : m_set(set), m_image(image) {}

    QString Set() const
    {
        if (!m_set.isEmpty())
            return m_set;
        const TThemeSwitcher *switcher = TThemeSwitcher::Active();
        return QLatin1String(MainActionImages) + (switcher && switcher->IsDark() ? DarkSuffix : QLatin1String());
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled)
            return Render(Set(), m_image, size);
        // A disabled image of a dark set comes from its light twin.
        QString source = Set();
        // Four is the length of DarkSuffix: "MainActionImagesDark" becomes "MainActionImages". A
        // longer or shorter suffix needs both fours changed.
        if (source.endsWith(DarkSuffix) && IconSetExists(source.chopped(4)))
            source.chop(4);
        const QPixmap normal = Render(source, m_image, size);
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // At a ratio of 2, a 16 by 16 rect asks for 32 by 32 pixels; tagging the pixmap with the
        // ratio then keeps it sharp within rect.
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }
    QIconEngine *clone() const override { return new TIconSetEngine(m_set, m_image); }
    QString key() const override { return QStringLiteral("TIconSetEngine"); }

private:
    QString m_set;
    QString m_image;
};

} // namespace

bool IconSetExists(const QString &set)
{
    return set == QLatin1String(MainActionImages) || IsDarkSet(set);
}

QIcon IconFromSet(const QString &set, const QString &image)
{
    if (!IconSetExists(set) || image.isEmpty() || !QFile::exists(ImagePath(image)))
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new TIconSetEngine(set, image));
}

QIcon ThemedIcon(const QString &image)
{
    if (image.isEmpty() || !QFile::exists(ImagePath(image)))
        return {};
    return QIcon(new TIconSetEngine(QString(), image));
}

void ApplyIconSet(QObject *holder)
{
    const QString set = holder->property("Images").toString();
    if (!IconSetExists(set))
        return;
    // An action that is both a child of the widget and in its actions() comes up twice, which only
    // sets an equal icon again. Actions owned by nested objects are reached only if added to the
    // widget itself.
    QList<QAction *> actions = holder->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    if (auto *widget = qobject_cast<QWidget *>(holder))
        actions += widget->actions();
    for (QAction *action : std::as_const(actions)) {
        const QIcon icon = IconFromSet(set, action->objectName());
        if (!icon.isNull())
            action->setIcon(icon);
    }
}
