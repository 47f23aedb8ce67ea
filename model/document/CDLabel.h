// One design: the ten printable sides with their objects, the label dimensions in
// inches, the zoom and current side and the picture pools that undo snapshots refer to.
// Printing and export draw it through a render scope and change nothing on it.
#pragma once

#include "model/document/LabelView.h"
#include "model/document/SideKinds.h"
#include "model/globals/FontRec.h"
#include "model/sides/CDSide.h"
#include "model/sides/SideOwner.h"
#include "platform/TColor.h"
#include "platform/picture/Picture.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFileList;
struct TContentsSide;
class TPlacedPrintItem;
class TPrintLayout;
class QPainter;
class TCDObject;
class TFrontSide;
class TBackSide;
class TRoundSide;
class TDVDBox;
class TBooklet;
class TBusiness;
class TSleeve;
class TAnySide;
class TCustomFields;
class TCustomRecord;
class StreamWriter;

// The defaults every new document copies (filled once at program start).
TLabelDimensions &DefaultLabelDimensions();

class TCDLabel : public TSideOwner
{
public:
    // canvas: where Redraw paints (not owned, may be null: a document used only for
    // rendering).
    explicit TCDLabel(QImage *canvas = nullptr);
    ~TCDLabel();

    TCDLabel(const TCDLabel &) = delete;
    TCDLabel &operator=(const TCDLabel &) = delete;

    // Draws the current side on the canvas for the screen.
    void Redraw();
    // Draws a side into picture with the contexts of the render scope under way (the
    // screen's without one); the picture's background is filled first. With top, picture
    // holds the rows from top on of the side's whole picture (a print's band of rows).
    void Render(QImage &picture, int sideIndex, QPoint origin = QPoint()) const;
    // Every object of the design: backgrounds, every booklet page, group members, spines.
    void VisitObjects(const std::function<void(TCDObject &)> &visit) const;
    // The ten sides and the scratch side in creation order.
    std::vector<TCDSide *> AllSides() const;
    TSideHit HitTest(const QPoint &p, uint8_t &handle);
    int SelectedCount() const;
    template <class T> int SelectedCountOf() const;
    void SetZoom(int value);
    // The device pixel ratio of the screen the design is shown on (see TLabelView).
    void SetPixelRatio(double ratio);
    // Index modulo 128; anything but 0..9 gives null.
    TCDSide *GetSide(int index) const;
    TCDSide *CurrentSide() const { return GetSide(m_view->CurrentSideIndex); }
    // 0..9; anything else (the first disc, the scratch side, null) gives 3.
    int IndexOfSide(const TCDSide *side) const override;
    int ScreenZoom() const override { return m_view->CanvasZoom(); }
    double ScreenPixelRatio() const override { return m_view->PixelRatio; }
    QPoint ScreenOrigin() const override { return m_view->Origin; }
    // Tells the listeners what changed (nothing while a redraw or a load is under way,
    // except that objects fitted to their content by a redraw are told once it is done);
    // the window showing the design decides when to redraw.
    void Changed(uint8_t what) override;
    const TCustomRecord *MergeRecord() const override;
    // A listener hears every change report of the design (what changed); the id it gets
    // removes it again.
    int AddChangeListener(std::function<void(uint8_t)> listener);
    void RemoveChangeListener(int id);
    void UpdateSideRects();
    // Takes the size of one placed label into the design (no spine); a label without a
    // width or height changes nothing, sizes out of range are not taken.
    void ApplyPlacedItemSize(const TPlacedPrintItem &item);
    // Takes the sizes (and spines) of every placed label and enables their sides.
    void ApplyLayoutSizes(const TPrintLayout &layout);
    void LoadSideNames();
    void ClearImagePool();
    // Replaces the canvas (not owned); export and printing swap it for a while.
    void SetCanvas(QImage *canvas) { Canvas = canvas; }

    // The document as stored (model/format): a snapshot in undo mode holds pool indexes
    // instead of pictures and the selection of every side.
    void SaveToStream(StreamWriter &out, bool undoMode);
    // Reads a whole document; it replaces this one only when every record was read.
    // A refused file shows "IDS_1" with the file's name (when given) and the cause, and
    // changes nothing (false).
    bool LoadFromStream(const QByteArray &data, bool undoMode, const QString &fileName = QString());
    // The same for files of the old format only.
    bool LoadFromOldStream(const QByteArray &data, const QString &fileName = QString());

    // What the window showing the design shows (zoom, current side, a redraw under way):
    // the window's own view once attached, else the design's.
    TLabelView &View() { return *m_view; }
    const TLabelView &View() const { return *m_view; }
    // Null goes back to the design's own view.
    void AttachView(TLabelView *view) { m_view = view ? view : &m_ownView; }

    QString FileName;
    bool ShowContents = false;
    std::vector<std::shared_ptr<Picture>> PicturePool;
    std::vector<Picture> AlphaPool; // parallel to PicturePool; empty for none
    QString DrivePath;
    int ContentsDepth = 3;
    int ContentsColumns = 3;
    bool OnlyFolders = false;
    QFont FolderFont;
    QFont FileFont;
    TColor FolderFontColor = clBlack;
    TColor FileFontColor = clBlack;
    uint8_t FolderFontCharset = 1;
    uint8_t FileFontCharset = 1;
    // The two font records as the document held them, and the fonts they gave: written
    // again as they were (a size of 0, style bits of their own) while the fonts above are
    // unchanged.
    struct TFontRead
    {
        TFontRec Rec;
        QFont Font;
    };
    std::optional<TFontRead> FolderFontRead;
    std::optional<TFontRead> FileFontRead;
    int ContentsIndent = 10;

    std::unique_ptr<TBackSide> BackSide;
    std::unique_ptr<TFrontSide> FrontSide;
    std::unique_ptr<TFrontSide> InsideSide;
    std::unique_ptr<TFrontSide> ScratchSide;
    std::unique_ptr<TRoundSide> DiscSide;
    std::unique_ptr<TRoundSide> Disc2Side;
    std::unique_ptr<TDVDBox> DVDSide;
    std::unique_ptr<TBooklet> BookletSide;
    std::unique_ptr<TBusiness> BusinessSide;
    std::unique_ptr<TSleeve> SleeveSide;
    std::unique_ptr<TAnySide> AnySide;
    // The data-merge table; renaming a field rewrites the placeholders of every text.
    std::unique_ptr<TCustomFields> Fields;

    // Disc contents: the tree of names and the listing drawn from it.
    std::unique_ptr<TFileList> Contents;
    // Fills Contents from DrivePath (a folder or mount point).
    void ReadDriveContents();
    // Column dividers of the listing; a change is reported like any other.
    void SetShowContents(bool value);

private:
    TLabelView m_ownView;
    TLabelView *m_view = &m_ownView;
    std::vector<std::pair<int, std::function<void(uint8_t)>>> m_listeners;
    int m_nextListener = 1;
    bool m_redrawing = false;
    uint8_t m_drawnChanges = 0; // what the redraw under way reported of its own
    void Notify(uint8_t what);
    void FillCanvasBackground();
    void DrawDiscContents(QPainter &canvas, int sideIndex, int zoom, int page) const;
    // The sides (and booklet pages) the listing flows over, in flow order.
    std::vector<TContentsSide> ContentsFlow() const;
    // Stores a label type's width, height (one sleeve panel, the hole for discs) and
    // spine (0 keeps it) in inches.
    void StoreTypeSize(int id, double width, double height, double spine);
};

template <class T> int TCDLabel::SelectedCountOf() const
{
    const TCDSide *side = CurrentSide();
    return side ? side->SelectedCountOf<T>() : 0;
}
