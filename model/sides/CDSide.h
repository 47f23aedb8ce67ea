// The base of the printable faces of a design: the page, its objects, an optional
// background picture, the page colour and the 8-bit mask that limits where objects
// show. Rectangles are pixels at 100% zoom with the page's top-left at (0, 0); canvas
// coordinates are zoomed side coordinates plus the zoomed canvas offset.
#pragma once

#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/RenderContext.h"
#include "platform/GdiRect.h"
#include "platform/TColor.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <QtGui/QImage>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPen;
class TSideOwner;
class TCDObject;

enum class TSideKind { Front, Back, DVDBox, Booklet, Sleeve, AnySize, Round, Business };

struct TSnapLines
{
    std::vector<int> Lefts, Rights, Tops, Bottoms;
};

// What a hit test found: an object, the side itself (Object null), or nothing.
struct TSideHit
{
    TCDSide *Side = nullptr;
    TCDObject *Object = nullptr;
    bool IsNil() const { return !Side && !Object; }
    bool IsSide() const { return Side && !Object; }
};

// Bleed width in inches, and the largest canvas or mask edge the model allocates.
constexpr double kBleedInches = 0.125;
constexpr int kMaxCanvasExtent = 8192;

// Colour routines of page drawing.
TColor ScaleColor(TColor color, double factor);
int PageShadowOffset(int zoom);
TColor GridDotColor(TColor color);
// The colour of a side's name under the page on a workspace of colour back: black, or
// white where black would read poorly (a dark workspace).
TColor CaptionColor(TColor back);
// A black one-pixel pen of a cut or fold line style (0 solid, 1 dash, 2 dot,
// 3 dash-dot, 4 dash-dot-dot, 5 none).
QPen LineStylePen(int style);
// Inches to pixels at the screen's resolution: Round(ppi x inches).
int SidePx(double inches);

class TCDSide
{
public:
    explicit TCDSide(TSideOwner *owner);
    virtual ~TCDSide();

    TCDSide(const TCDSide &) = delete;
    TCDSide &operator=(const TCDSide &) = delete;

    virtual TSideKind Kind() const = 0;
    // Recomputes Rect from the owner's dimensions.
    virtual void UpdateRect() = 0;

    virtual QString GetName() const;
    virtual void DrawCaption(QPainter &canvas, int zoom);
    virtual void DrawBleedFrame(QPainter &canvas, int zoom);
    virtual void DrawPage(QPainter &canvas, int zoom);
    virtual void DrawBackground(QPainter &canvas, int zoom);
    virtual void DrawObjects(QPainter &canvas, int zoom);
    virtual TSideHit HitTest(const QPoint &p, uint8_t &handle);
    virtual void SelectAll();
    virtual void DeselectAll();
    virtual TSnapLines GetSnapLines() const;
    // Prepares the mask of the drawing under way (the screen's without one).
    virtual void PrepareMask(bool sizeOnly);
    // Prepares the screen's mask, also while a print or an export draws. The mask is kept
    // while what shapes it (size, zoom, page, offset, hole) is unchanged, so a side is masked
    // once per zoom, on its first draw.
    void PrepareScreenMask(bool sizeOnly);
    virtual void InvalidateObjects(bool selectedOnly);
    // The label's size in inches, from the document's dimensions.
    virtual double PrintWidth() const;
    virtual double PrintHeight() const;
    virtual void ResetImagePool();
    // Where new objects are placed by default.
    virtual TRect GetPrintableRect() const { return Rect; }

    // Bleed width in canvas pixels at a zoom; 0 without bleed.
    virtual int BleedPixels(double zoom) const;
    bool HasBleed() const;
    bool GetEnabled() const { return Enabled; }
    TRect GetZoomedRect() const;
    QPoint GetZoomedCanvasOffset() const;
    // Bottom-right canvas point covered by the page and the objects (capped).
    QPoint GetExtent() const;

    void MoveSelected(uint8_t handle, int x, int y, const QPoint &downPoint, Qt::KeyboardModifiers shift);
    void BeginDragSelected();
    void EndDragSelected();
    void SelectInRect(const TRect &r);
    void DeleteSelected();
    // Puts an object on top of the side's objects (the current page's on a booklet).
    void AddObject(std::unique_ptr<TCDObject> object);
    void SetSelectedLocked(bool value);
    void SetBackgroundExcludesSpines(bool value);
    // Reports a change (TChange flags) to the design, unless the side is being drawn.
    void ReportChange(uint8_t what) const;
    int SelectedCount() const;
    TCDObject *FirstSelected() const;
    template <class T> int SelectedCountOf() const;
    template <class T> T *FirstSelectedOf() const;
    void DrawGridDots(QPainter &canvas, int zoom);

    void SetColor(TColor color);
    // Stores the new background and hands the old one back.
    std::unique_ptr<TCDObject> SetBackground(std::unique_ptr<TCDObject> background);
    TCDObject *GetBackground() const { return Background.get(); }
    void SetMoving(bool value) { Moving = value; }

    // The zoom in percent of the drawing under way, else the owner's (the active
    // document's without owner).
    int ZoomPercent() const;
    // Canvas pixels per screen pixel of the screen's drawing (1 while a print, an export
    // or the preview draws): what marks editing keeps its size on the screen by.
    double ScreenPixelRatio() const;
    // Print mode, bleed and export of the drawing under way (the screen's: no print mode,
    // the owner's bleed).
    bool PrintMode() const;
    bool Bleed() const;
    bool Exporting() const;

    // The context the side is being drawn with (a print, an export, a preview); null for the
    // screen. A render scope sets it for its lifetime; the document is not touched.
    const TRenderContext *Drawing() const { return m_drawing; }
    void SetDrawing(const TRenderContext *context);
    // Frees the drawing's mask when the drawing is over.
    void ReleaseDrawMask() { m_drawMask = QImage(); }
    // The mask objects are drawn through: the drawing's own one while a print or export
    // draws, else the screen's.
    const QImage &DrawMask() const { return m_drawing ? m_drawMask : Mask; }
    // The canvas point of the mask's top-left pixel: the screen's mask covers the window of
    // the canvas its buffer holds; a drawing's covers the whole picture.
    QPoint DrawMaskOrigin() const;
    // The objects of a booklet page (-1: the current one); other sides have one list.
    virtual TCDObjectList *PageObjects(int page) const { return Objects; }

    TCDObjectList *Objects = nullptr; // the side's own list, or the booklet's current page
    TColor Color = clWhite;
    std::unique_ptr<TCDObject> Background;
    bool Enabled = true;
    bool ShowContents = true;
    QImage Mask; // Format_Grayscale8, 0 shows, 255 hides
    bool BackgroundExcludesSpines = false;
    TRect Rect;
    QPoint CanvasOffset;
    TSideOwner *Owner = nullptr; // not owned
    bool Moving = false;

protected:
    // Selects exactly the objects the test names, with one report when anything changed.
    void SetSelection(const std::function<bool(const TCDObject &)> &selected);
    // Mask size per the page, the objects and the owner's canvas (from the mask's origin
    // on), capped.
    QSize MaskSize(bool growForBleed) const;
    // Fills the mask in one pass: 0 inside `clear` (mask coordinates, may be empty), else 255
    // and the 4 x 4 pattern that lets 2 of 16 pixels show while editing and none in print mode
    // (in step with the canvas, wherever the mask's origin lies).
    void FillMaskPattern(const TRect &clear = TRect());
    // What shapes the mask beyond page, offset and zoom (a disc's hole and ring, a card's
    // corners).
    virtual std::array<double, 4> MaskShapeDetail() const { return {}; }
    // The canvas colour around the page.
    TColor CanvasColor() const;
    // The mask PrepareMask fills: the drawing's own while one is under way.
    QImage &MaskTarget() { return m_drawing ? m_drawMask : Mask; }
    // The page's offset on the canvas at 100%: the drawing's, else CanvasOffset.
    QPoint EffectiveOffset() const { return m_drawing ? m_drawing->Offset : CanvasOffset; }

    std::unique_ptr<TCDObjectList> m_objects;

private:
    // What the screen's mask was last built from; Image is the mask's cache key after the
    // build, so a mask swapped out or written since is built again.
    struct TMaskKey
    {
        qint64 Image = 0;
        QSize Size;
        int Zoom = 0;
        TRect Page;
        QPoint Offset;
        QPoint Origin;
        std::array<double, 4> Detail{};
        bool SizeOnly = false;
        bool operator==(const TMaskKey &) const = default;
    };
    TMaskKey ScreenMaskKey(bool sizeOnly) const;

    const TRenderContext *m_drawing = nullptr; // not owned
    QImage m_drawMask;
    TMaskKey m_screenMaskKey;
    TCDObjectList *m_screenObjects = nullptr; // Objects while a drawing shows another page
};

template <class T> int TCDSide::SelectedCountOf() const
{
    int n = 0;
    for (const auto &o : *Objects)
        if (o->Selected && dynamic_cast<const T *>(o.get()))
            ++n;
    return n;
}

template <class T> T *TCDSide::FirstSelectedOf() const
{
    for (const auto &o : *Objects)
        if (o->Selected)
            if (auto *t = dynamic_cast<T *>(o.get()))
                return t;
    return nullptr;
}
