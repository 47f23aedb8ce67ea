// The title sample of the new-label wizard: the title in its font and colour on a white
// label, always the same size. A title too wide or too tall for it is drawn smaller, down
// to 8 points, and what still does not fit is cut with "…", so that typing never widens
// the window.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QFrame>

class TTitleSample : public QFrame
{
public:
    explicit TTitleSample(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void SetTitleFont(const QFont &font);
    QFont TitleFont() const { return m_font; }
    void SetTitleColor(const QColor &color);

    // What is drawn: the font after scaling and the text after cutting.
    QFont ShownFont() const;
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double kSmallestPoints = 8.0;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect TextRect() const;

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
};
