// A text laid along the circle inscribed in its rectangle: outside the circle reading
// clockwise over the top, or inside out reading anticlockwise under the centre. Angle
// turns the whole text about the centre.
#pragma once

#include "model/text/CDText.h"

#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <vector>

class QPainter;

// The point at radius and angle (degrees anticlockwise from 3 o'clock) about centre.
QPoint PolarPoint(const QPoint &centre, double radius, double angleDeg);
// Distance (rounded) and angle (whole degrees, 0..359) of p about centre.
void PointToPolar(const QPoint &p, const QPoint &centre, int &distance, int &angle);
// The arc of the circle drawn anticlockwise from one angle to the other; equal angles
// draw the whole circle.
void DrawArc(QPainter &canvas, const QPoint &centre, int radius, int from, int to);

// The format of one character on the circle.
struct TCharFormat
{
    QString FaceName;
    int Height = 0; // pixels at 100%
    bool Bold = false;
    bool Italic = false;
    int Charset = 0;
    QColor Color;
    bool StrikeOut = false;
    bool Underline = false;
    bool RightToLeftChar = false;
    bool RightToLeftParagraph = false;
    bool Arabic = false;
    int VerticalOffset = 0; // 0 none, 1 subscript, 2 superscript
};

class TCDCircledText : public TCDText
{
public:
    explicit TCDCircledText(TCDSide *side);
    ~TCDCircledText() override;

    int TypeTag() const override { return otCircledText; }
    void Assign(const TCDObject &source) override;
    void Draw(QPainter &canvas, int zoom) override;
    bool HitTest(const QPoint &p, uint8_t &handle) override;
    void MoveOrResize(uint8_t handle, int x, int y, const QPoint &downPoint, Qt::KeyboardModifiers shift,
                      bool updateView) override;
    void InvalidateCache() override;
    bool IgnoredForCovering() const override { return true; }
    bool AlwaysSymmetric() const override { return true; }

    // Greatest text height of a character or Arabic run at a zoom (at least 1), cached.
    int MaxCharHeight(int zoom);
    // Width of the characters from..to (0-based, inclusive; -1 for all) at a zoom; the
    // whole text's width is cached.
    int TextWidth(int zoom, int from = 0, int to = -1);
    // Half the smaller side of the rectangle at the document's zoom.
    int MaxRadius() const;
    // The letters stand on the inside of the circle.
    void SetInsideOut(bool value);

    bool InsideOut = false;
    int32_t CharHeightCache = -1;
    int32_t TextWidthCache = -1;
    std::vector<TCharFormat> CharFormats;
    int32_t CharHeightZoom = 0;
    int32_t TextWidthZoom = 0;
    int32_t StartAngle = 0;
    int32_t EndAngle = 0;
    int32_t Radius = 0;
    int32_t CharHeight = 0;
    int32_t ArcLength = 0;

protected:
    QImage Render(int zoom) override;

private:
    void BuildCharFormats();
    // The font of character j at a zoom (no underline or strike-out: those are arcs).
    QFont FontOf(int j, int zoom) const;
    // Index past the Arabic letters that start at j (j + 1 when j is no Arabic letter).
    int ArabicRunEnd(int j) const;
    // The string drawn for the characters j..end - 1.
    QString Piece(int j, int end) const;
    int PieceWidth(int j, int end, int zoom) const;
    void DrawGuides(QPainter &canvas) const;

    QString m_chars; // GetPlainText, parallel to CharFormats
};
