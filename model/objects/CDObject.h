// The base of everything placed on a side: its rectangle (pixels at 100% in side
// coordinates), selection, lock, transparency and shadow, and the cached renderings it
// is drawn from.
#pragma once

#include "model/objects/ShadowRec.h"
#include "platform/GdiRect.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/Qt>
#include <QtGui/QImage>
#include <cstdint>
#include <vector>

class QPainter;
class TCDObjectList;
class TCDSide;

// Object type tags of stored and copied object lists.
enum TCDObjectType : int {
    otImage = 0,
    otText = 1,
    otCircledText = 2,
    otShape = 3,
    otGroup = 4,
};

// Handle codes of hit tests and drags.
enum THandle : uint8_t {
    hBody = 0,
    hTopLeft = 1,
    hTopRight = 2,
    hBottomLeft = 3,
    hBottomRight = 4,
    hTop = 5,
    hBottom = 6,
    hLeft = 7,
    hRight = 8,
};

// An object whose zoomed rectangle holds more pixels than this is rendered on the screen only
// where it lies on the canvas.
constexpr int64_t kWholeRenderingPixels = 4LL * 1024 * 1024;
// The longer side of a thumbnail kept for a larger rendering.
constexpr int kThumbnailMaxSide = 256;

// The longest width or height, in inches, that a typed size gives an object: longer than
// any label, and within what a text's rendering can hold at the usual zooms.
constexpr double kMaxTypedObjectLength = 50.0;
// r (a typed size applied to an object) with its width and height at most
// kMaxTypedObjectLength; with keepAspect both shrink alike. The top-left stays.
TRect BoundedObjectSize(const TRect &r, bool keepAspect);

// Colour of the thumbnail's background, which the toolbox draws as transparent.
constexpr uint32_t kThumbnailKeyColor = 0xFEFEFE;

// Side of the selection grips in canvas pixels at every zoom: Round(ppi x 0.07).
int GripSize();
// The grip size on a canvas drawn at ratio canvas pixels per screen pixel: grips keep
// their size on the screen.
int ScreenGripSize(double ratio);

class TCDObject
{
public:
    explicit TCDObject(TCDSide *side);
    virtual ~TCDObject();

    TCDObject(const TCDObject &) = delete;
    TCDObject &operator=(const TCDObject &) = delete;

    // The stored tag of the object's kind (TCDObjectType), -1 for the plain base.
    virtual int TypeTag() const { return -1; }

    virtual void SetDragging(bool value);
    // The setters below drop the renderings a change makes stale and report the change to
    // the design (see ReportChange); a value the object already has changes nothing.
    // A new size drops the renderings (a pure move keeps them).
    virtual void SetRect(const TRect &r);
    // Kept within 0..100.
    virtual void SetTransparency(int32_t value);
    // Transparency kept within 0..100, offsets within the toolbox's ranges.
    virtual void SetShadow(const TShadowRec &s);
    // Side and rectangle; lock, transparency and shadow are not copied.
    virtual void Assign(const TCDObject &source);
    // Rebuilds the renderings when they were dropped (Render), then draws the shadow
    // and the rendering through the side's mask.
    virtual void Draw(QPainter &canvas, int zoom);
    // Draws with the renderings kept for the side's drawing under way: the screen's are
    // the fields below, a print's or an export's are kept apart (one purpose and zoom at
    // a time), so printing leaves what the screen shows in place.
    void Paint(QPainter &canvas, int zoom);
    // Forgets the renderings kept for drawings other than the screen's.
    virtual void DropOtherRenderings() { m_otherSlots.clear(); }
    // P is a canvas point; on a hit, handle tells the grip (THandle).
    virtual bool HitTest(const QPoint &p, uint8_t &handle);
    // One step of a drag: X, Y and downPoint are canvas points.
    virtual void MoveOrResize(uint8_t handle, int x, int y, const QPoint &downPoint, Qt::KeyboardModifiers shift,
                              bool updateView);
    virtual TRect GetCanvasRect() const;
    virtual TRect GetZoomedRect() const;
    virtual void PlaceDefault();
    virtual void InvalidateCache();

    // Kind-specific answers that the base algorithms ask.
    // Transparent for the covering test (a text with a clear background, a shape that is
    // not a solid rectangle, a keyed or alpha picture).
    virtual bool IsSeeThrough() const;
    // Passed over when looking for objects that cover another (circled text).
    virtual bool IgnoredForCovering() const { return false; }
    // Always resizes about its centre (circled text).
    virtual bool AlwaysSymmetric() const { return false; }
    // Forgets undo picture pool references (pictures, and groups for their members).
    virtual void ResetImagePool() {}
    // The members of a group; null for every other object.
    virtual TCDObjectList *ChildObjects() const { return nullptr; }
    // Shows data-merge values, so its rendering changes with the record being printed
    // (texts; a group answers for its members through ChildObjects).
    virtual bool UsesMergeFields() const { return false; }
    // Pixel size of the picture the object shows, for the print resolution; empty for
    // objects that show none.
    virtual QSize PicturePixelSize() const { return QSize(); }

    void SetSelected(bool value);
    // Locked objects keep their place and size; their grips are drawn grey.
    void SetLocked(bool value);
    void SetSide(TCDSide *side) { Side = side; }
    // Part of a design: held by a side's, booklet page's or group's list, or as a side's
    // background or spine. Only such objects report their changes; a copy a dialog edits
    // does not.
    bool Attached() const { return m_attached; }
    void SetAttached(bool value) { m_attached = value; }
    // Reports a change (TChange flags) to the design the object belongs to. Changes made
    // while the object's side is being drawn are part of that drawing and go unreported.
    void ReportChange(uint8_t what) const;

    int ZoomedWidth() const { return GetZoomedRect().Width(); }
    int ZoomedHeight() const { return GetZoomedRect().Height(); }

    void ApplyTransparencyAndShadow();
    // Draws the thumbnail of the screen rendering into r, made when the rendering is new
    // since the last thumbnail (the last one is kept while there is no rendering).
    void DrawThumbnail(QPainter &canvas, const TRect &r) const;
    // Gives an object that has not been drawn (one wholly under an opaque picture is
    // skipped by the canvas) a thumbnail of its own look.
    void EnsureThumbnail();
    void KeepInsideSide();
    void DrawGrips(QPainter &canvas) const;
    void MoveUp(bool oneStep);
    void MoveDown(bool oneStep);
    bool IsCovered() const;

    // Zoom of the object's document in percent.
    int Zoom() const;

    // Renderings rebuilt by Draw since the program started (for the benchmark).
    static int RenderingsBuilt;

    double SaveRect[4] = {0, 0, 0, 0};
    TRect Rect;
    bool Selected = false;
    bool Dragging = false;
    TRect DragStartRect;
    bool Locked = false;
    int32_t Transparency = 0;
    TShadowRec Shadow;
    mutable QImage Thumbnail;
    QImage Rendering;
    QImage ShadowRendering;
    TRect CachedRect;
    TCDSide *Side = nullptr; // not owned

protected:
    // Where the side's mask hides part of a rendering on the screen, the premultiplied,
    // masked copy drawn instead; kept for one rendering, mask and canvas position.
    struct BlitCache
    {
        QImage masked;
        bool checked = false;
        bool hides = false;
        qint64 renderingKey = 0;
        qint64 maskKey = 0;
        QPoint at;
    };
    // Draws a rendering for the screen at rect's top-left through the mask with the
    // pixels DrawPNGMasked gives.
    static void DrawCached(QPainter &canvas, const QImage &image, const QImage &mask, QPoint maskOrigin, const TRect &rect,
                           BlitCache &cache);

    // The renderings of one purpose and zoom; Parts holds those of kinds that render in
    // pieces (the two strips of a spine).
    struct TRenderSlot
    {
        int Purpose = 0;
        int Zoom = 0;
        QImage Rendering;
        QImage ShadowRendering;
        QImage Thumbnail;
        TRect CachedRect;
        BlitCache BlitRendering;
        BlitCache BlitShadow;
        int Angle = 0;
        TRect Part;
        bool PartOnly = false;
        std::vector<TRenderSlot> Parts;
    };
    // Exchanges the object's renderings with the slot's.
    virtual void SwapRenderSlot(TRenderSlot &slot);

    // Builds the object's look at the zoom as a non-premultiplied ARGB image of its zoomed
    // size; a null image draws nothing. The base has no look.
    virtual QImage Render(int zoom);
    // The part (pixels of the zoomed rectangle, within it) of what Render would make, for an
    // object far larger than the canvas it is drawn on. The base cuts it out of the whole
    // rendering; kinds that can draw a part alone do so.
    virtual QImage RenderPart(int zoom, const TRect &part);

    // Where the screen's Rendering lies in the zoomed rectangle: at its top-left for a whole
    // rendering, or the part of a huge object that lies on the canvas (PartOnly).
    TRect RenderedPart;
    bool PartOnly = false;

private:
    void UpdateThumbnail() const;
    void MakeThumbnail(const QImage &rendering) const;
    // The part of the zoomed rectangle to render for a drawing on canvas: the whole rectangle
    // (0, 0, width, height) unless the object is huge, then what lies on the canvas's device
    // or shadows onto it, with a margin, on a grid of kPartGrid pixels; empty when nothing
    // of it is seen.
    TRect ScreenPart(const QPainter &canvas, const TRect &canvasRect, int zoom) const;

    bool m_attached = false;

    BlitCache m_blitRendering;
    BlitCache m_blitShadow;
    mutable qint64 m_thumbnailOf = 0; // cache key of the rendering the thumbnail shows
    std::vector<TRenderSlot> m_otherSlots;
};
