// Objects on a document window's canvas as a test places, sees and clicks them.
#pragma once

#include "editor/document/Doc.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/sides/CDSide.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <memory>

// Adds a shape with the rectangle r on top of the side's objects.
inline void AddShape(TCDSide *side, const TRect &r, bool locked = false)
{
    auto s = std::make_unique<TCDShape>(side);
    s->SetRect(r);
    s->Locked = locked;
    side->Objects->Insert(side->Objects->Count(), std::move(s));
}

// Where the user sees a point of the canvas's own pixels (the canvas holds the screen's
// device pixels: its widget's pixels times the device pixel ratio).
inline QPoint ShownPoint(const TfrmDoc &doc, int x, int y)
{
    const double r = doc.PaintBox1()->devicePixelRatioF();
    return QPoint(int(x / r), int(y / r));
}

inline QPoint ShownCenter(const TfrmDoc &doc, const TCDObject &object)
{
    const TRect r = object.GetCanvasRect();
    return ShownPoint(doc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

inline QPoint ShownCorner(const TfrmDoc &doc, const TCDObject &object)
{
    const TRect r = object.GetCanvasRect();
    return ShownPoint(doc, r.Right, r.Bottom);
}

// The side's objects in list order: 1 for a selected one, 0 for another.
inline QString SelectionPattern(const TCDSide &side)
{
    QString s;
    for (const auto &o : *side.Objects)
        s += o->Selected ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
