// Small designs for the renderer's tests: objects that fill their rectangle with a colour,
// optionally showing a data-merge value or standing for a picture of a given pixel size,
// and layouts built in code.
#pragma once

#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObject.h"
#include "model/sides/CDSide.h"
#include "model/text/CDCircledText.h"
#include "model/text/CustomFields.h"
#include "platform/picture/Picture.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QTextCursor>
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

// A photo of dark noise (grey 20 to 40, its green raised by greenLift) covering the side.
inline void AddDarkPhoto(TCDSide &side, quint32 seed, int greenLift = 0)
{
    QImage photo(600, 600, QImage::Format_RGB32);
    QRandomGenerator noise(seed);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const int v = 20 + int(noise.bounded(21));
            photo.setPixel(x, y, qRgb(v, v + greenLift, v));
        }
    auto image = std::make_unique<TCDImage>(&side);
    image->SetPicture(Picture(PictureClass::Bitmap, photo));
    image->Rect = side.Rect;
    side.Objects->Add(std::move(image));
}

// Inside-out circled text of one size and colour.
inline void AddInsideOutCircledText(TCDSide &side, const QString &words, double points, const QColor &colour)
{
    auto text = std::make_unique<TCDCircledText>(&side);
    text->SetText(words);
    text->InsideOut = true;
    QTextCursor cursor(&text->Editor.Edit());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontPointSize(points);
    format.setForeground(colour);
    cursor.mergeCharFormat(format);
    text->InvalidateCache();
    side.Objects->Add(std::move(text));
}
