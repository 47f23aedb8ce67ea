// Small designs for the renderer's tests: objects that fill their rectangle with a colour,
// optionally showing a data-merge value or standing for a picture of a given pixel size,
// and layouts built in code.
#pragma once

#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDObject.h"
#include "model/sides/CDSide.h"
#include "model/text/CustomFields.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <memory>

class TFillObject : public TCDObject
{
public:
    TFillObject(TCDSide *side, const TRect &rect, QColor colour) : TCDObject(side), m_colour(colour)
    {
        Rect = rect;
    }
    QSize PicturePixelSize() const override { return pictureSize; }
    bool UsesMergeFields() const override { return fields != nullptr; }

    QSize pictureSize;              // stands for a picture of this many pixels
    TCustomFields *fields = nullptr; // shows the first unprinted record
    QStringList *renderLog = nullptr; // the record value each rendering showed

protected:
    QImage Render(int zoom) override
    {
        if (fields && renderLog) {
            const TCustomRecord *record = fields->FirstUnprintedRecord();
            *renderLog << (record ? record->GetValue(0) : QStringLiteral("-"));
        }
        const TRect z = GetZoomedRect();
        QImage image(std::max(z.Width(), 1), std::max(z.Height(), 1), QImage::Format_ARGB32);
        image.fill(m_colour);
        return image;
    }

private:
    QColor m_colour;
};

inline TFillObject *AddFill(TCDLabel &label, int sideIndex, const TRect &rect, QColor colour)
{
    TCDSide *side = label.GetSide(sideIndex);
    auto object = std::make_unique<TFillObject>(side, rect, colour);
    TFillObject *raw = object.get();
    side->Objects->Add(std::move(object));
    return raw;
}

inline TPrintItemArray TestItemTypes()
{
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, QString::number(id)));
    return types;
}

// Places a label of type id with its top-left corner at (left, top) inches.
inline TPlacedPrintItem *Place(TPrintLayout &layout, int id, double left, double top, double width = 0,
                               double height = 0)
{
    return layout.AddPlacedItem(id, PlaceAbsolute, AlignRight, -1, 0.0, height, width, top, left);
}
