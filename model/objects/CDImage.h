// The picture object: a picture file's image placed on a side, scaled to its rectangle or
// repeated as tiles, with one colour that can be made transparent and, for PNG files
// with an alpha channel, that channel. The same class serves as a side's background.
#pragma once

#include "model/objects/CDObject.h"
#include "platform/TColor.h"
#include "platform/picture/Picture.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <cstdint>

// Tolerance in percent of the largest colour distance within which pixels of the
// transparent colour's neighbourhood become transparent.
constexpr int kImageTransparentTolerance = 20;
// The smallest scale tiles are drawn at (a stored 0 would make tiles of no size); the
// stored scale itself is kept as it was set or read.
constexpr double kMinTileScale = 0.1;

class TCDImage : public TCDObject
{
public:
    explicit TCDImage(TCDSide *side);

    int TypeTag() const override { return otImage; }

    // Reads a picture file, the type taken from its extension. On failure the main
    // window's "IDS_13" message names the file, false is returned and the object keeps
    // the picture it had. Unless keepRect, the rectangle takes the picture's pixel size.
    bool LoadFromFile(const QString &fileName, bool keepRect);

    const Picture &GetPicture() const { return m_picture; }
    QSize PicturePixelSize() const override { return QSize(m_picture.Width(), m_picture.Height()); }
    // Replaces the picture together with its alpha copy (none when null); the scaled
    // cache and the renderings are dropped. PictureChanged is left to the caller.
    void SetPicture(const Picture &picture, const QImage &alpha = QImage());
    // The same with an alpha copy read from a PNG file: its bytes are kept and written
    // back unchanged, and its colour type decides HasAlpha.
    void SetPicture(const Picture &picture, const Picture &alphaCopy);
    // The PNG file's own image, kept so that its alpha channel is drawn; null when none.
    const QImage &AlphaPNG() const { return m_alpha.Image(); }
    // The alpha copy as a PNG picture (empty when none).
    const Picture &AlphaCopy() const { return m_alpha; }
    // True for an alpha copy with an alpha channel (PNG colour types 4 and 6, and palettes
    // with partly transparent entries): the picture is drawn from it. A copy without one
    // is kept and saved, but the picture is drawn from Picture.
    bool HasAlpha() const;
    const QImage &ScaledCache() const { return m_scaledCache; }

    TColor TransparentColor() const { return m_transparentColor; }
    // Changes only how the picture is drawn: the scaled cache and the renderings are
    // dropped, the picture itself counts as unchanged.
    void SetTransparentColor(TColor color);
    bool Tiled() const { return m_tiled; }
    void SetTiled(bool value);
    double TileScale() const { return m_tileScale; }
    // Kept as it is given (anything not finite gives 1); tiles are drawn at a scale of at
    // least kMinTileScale.
    void SetTileScale(double value);
    // The picture differs from its copy in the document's picture pool.
    bool PictureChanged() const { return m_pictureChanged; }
    void SetPictureChanged(bool value);
    int32_t PoolIndex() const { return m_poolIndex; }
    void SetPoolIndex(int32_t index) { m_poolIndex = index; }

    // 0 turns the picture a quarter clockwise, 1 half round, 2 a quarter anticlockwise;
    // quarter turns exchange the rectangle's width and height about its top-left corner.
    void Rotate(int kind);
    // 0: the picture's pixel size; 1: the picture's ratio keeping the width; 2: keeping
    // the height.
    void ResetSize(int mode);
    // Takes this picture out of its side's object list and makes it the side's
    // background (the old background is freed). False when the object is in no list of
    // its side.
    bool SetAsBackground(bool excludeSpines);

    void Assign(const TCDObject &source) override;
    void Draw(QPainter &canvas, int zoom) override;
    void InvalidateCache() override;
    bool IsSeeThrough() const override;
    void ResetImagePool() override;

    // The size of one tile in pixels at a zoom (at least 1 x 1).
    QSize TileSize(int zoom) const;

protected:
    QImage Render(int zoom) override;
    QImage RenderPart(int zoom, const TRect &part) override;

private:
    // Draws a large plain picture for a print, an export or the preview a band of rows at
    // a time; false when it is drawn through its rendering instead.
    bool DrawInBands(QPainter &canvas);
    // The picture (or its alpha copy) at size with the transparent colour applied.
    QImage Scaled(const QSize &size) const;
    // The part of Scaled(size), made without the whole.
    QImage ScaledPart(const QSize &size, const QRect &part) const;
    void DropCaches();

    Picture m_picture;
    Picture m_alpha; // PNG class; empty when there is no alpha copy
    QImage m_scaledCache;
    TColor m_transparentColor = clNone;
    bool m_tiled = false;
    double m_tileScale = 1.0;
    bool m_pictureChanged = true;
    int32_t m_poolIndex = 0;
};
