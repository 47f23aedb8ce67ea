// The window of one open design: the canvas with its rulers and scroll area, mouse
// selection, moving and resizing, and the document's snapshot history.
#pragma once

#include "editor/document/EditScope.h"
#include "editor/main/ActionTable.h"
#include "editor/main/DocumentWindow.h"
#include "model/document/LabelView.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMimeData;
class TCDObject;
class TCDImage;
struct TRect;
enum TSideIndex : int;
class TCDSide;
class QPainter;
class QScrollArea;
class TCDLabel;
class TDocCanvas;
class TRuler;
class TfrmVelmoraMain;

class TfrmDoc : public QWidget, public TDocumentWindow
{
    Q_OBJECT
public:
    explicit TfrmDoc(QWidget *parent = nullptr);
    ~TfrmDoc() override;

    // TDocumentWindow
    QWidget *Widget() override { return this; }
    // The forwarding from the main window reaches these by the main window's name.
    QAction *FindAction(const QString &name) override;
    QAction *DocAction(TActionId id) const { return m_actions[size_t(id)]; }
    QString Caption() const override { return windowTitle(); }
    bool Modified() const override { return m_modified; }
    void SetModified(bool value) override;
    bool CloseQuery() override;
    void CanvasResized(int, int) override { UpdateCanvasSize(); }
    void LanguageChanged() override;
    void ThemeChanged() override;
    int Zoom() const override;

    TCDLabel *Label() const { return m_label.get(); }
    QString FileName;

    // True when the back buffer was replaced (it then needs a redraw).
    bool UpdateCanvasSize();
    // The one redraw: the document draws its current side and the canvas repaints.
    void RefreshCanvas();
    // How often the canvas was redrawn (for tests and the benchmark).
    int RedrawCount() const { return m_redrawCount; }
    void UpdateRulers();
    void UpdateRulerSelection();
    void ApplyMeasUnit();
    // The setting "DefaultZoom": 100 asks for zoom-to-page, any other value goes to the
    // main window's zoom box as if typed.
    void ApplyDefaultZoom();
    // Pushes the settings the document draws with (drive, cut and fold lines, bleed,
    // spine directions) into it; run at creation and after the options change.
    void PushSettings();
    void SetZoom(int percent);
    // The side the window shows (a TSideIndex); setting it resizes and redraws the canvas.
    int CurrentSideIndex() const;
    void SetCurrentSide(int index);
    // The column dividers of the disc-contents listing.
    bool ShowContents() const;
    void SetShowContents(bool value);
    bool IsEmpty() const;
    // Untitled naming and captions, run when the window's tab is selected.
    void FormActivate();

    // The snapshot history: index UndoPosition - 1 is the current state.
    const std::vector<QByteArray> &UndoList() const { return m_undoList; }
    int UndoPosition() const { return m_undoPosition; }
    // Empties the history and records the document as its only state.
    void ResetUndo();
    void EditUndo1Execute();
    void EditRedo1Execute();
    bool CanUndo() const { return m_undoPosition > 1; }
    bool CanRedo() const { return m_undoPosition < int(m_undoList.size()); }
    // The command states through the main window's one routine (only this window's own
    // actions when it is in none or not the active one), then the position edits.
    void UpdateCommandStates();
    // TDocumentWindow: what the command states are computed from.
    void FillCommandContext(TCommandContext &context) const override;
    // The clipboard changed: Paste follows what it holds now.
    void ClipboardChanged();
    // Copies the selected objects (and removes them when cut) as the private block.
    void EditCut1Execute(bool cut);
    // Edit > Paste: pastes what the clipboard holds.
    bool EditPaste1Execute();
    // The one paste routine of Edit > Paste, the context menu and dropping: a private
    // block whole, with one snapshot (a malformed block adds nothing); without one an
    // image, else rich or plain text from another program.
    bool Paste(const QMimeData &mime);
    static constexpr qsizetype kMaxPastedText = 4 * 1024 * 1024;

    // ---- commands of the window (DocCommands.cpp, DocCommandStates.cpp) ----
    void AInsertTextExecute();
    void AInsertCircledTextExecute();
    void AInsertShapeExecute();
    void AInsertPictureExecute();
    // Another picture file into the first selected picture, in its frame.
    void AReplaceImageExecute();
    // A picture file as a new object (image null) or into a picture object, keeping its
    // frame's centre and fitting the picture's proportions inside it. False when the file
    // could not be read (the model has shown why; nothing changed).
    bool InsertPictureFile(const QString &fileName, TCDImage *image = nullptr);
    void AScanExecute();
    // A scanned image becomes a new PCX picture with the scanner's resolution.
    void ScannerImageAcquired(const QImage &image, double dpiX, double dpiY);
    void ADeleteExecute();
    void APropertiesExecute();
    void AChangeBkColorExecute();
    // tag 1 turns a quarter left, 2 half round, 3 a quarter right.
    void ARotate90Execute(int tag);
    void ALockExecute();
    void ASetAsBackgroundExecute();
    void ASetBackgroundExecute();
    void AClearBackgroundExecute();
    void ASideBkColorExecute();
    // delta +1 for more contents columns, -1 for fewer.
    void AColIncExecute(int delta);
    void AViewFrontExecute(TSideIndex index);
    void AEditSpineExecute();
    void AReadDriveExecute();
    // Union of the selected objects' rectangles (pixels at 100%, side coordinates);
    // empty (0,0,0,0) without a selection.
    TRect GetSelectionBounds() const;
    // Fills the main window's position and size boxes from the selection; only the active
    // document writes them.
    void UpdatePositionEdits();
    // The main window when this is its active document, else nullptr: what the window
    // shows of a document (boxes, bars, zoom, side list, status) belongs to the active one.
    TfrmVelmoraMain *ShownIn() const;
    // Announces the selection (at the end of the edit under way, else at once) although
    // no object reported a change of it: another side or page is shown, a stored state
    // was loaded. The toolbox then shows the bars of the selection.
    void SelectionReplaced();
    void UpdateToolbox() { SelectionReplaced(); }
    // The canvas's context menu; built when first asked for (it holds main-window actions).
    QMenu *PopupMenu1();
    void PopupMenu1Popup(const QPoint &globalPos);
    // The toolbox's side-bar item of a side.
    static int ToolboxSideItem(TSideIndex index);

    // Canvas pixels per logical pixel of the paint box: the screen's device pixel ratio,
    // or 1 where the canvas would be too large at it.
    double PixelRatio() const { return m_view.PixelRatio; }
    // A point of the paint box (logical pixels) in canvas pixels, and back.
    QPoint CanvasPoint(const QPointF &logical) const;
    QPoint LogicalPoint(const QPoint &canvas) const;
    // The canvas point under a point of the screen.
    QPoint CanvasPointAt(const QPoint &globalPos) const;

    // Canvas handlers (canvas pixels: the paint box's pixels times PixelRatio).
    void PaintBox1Paint(QPainter &painter);
    void PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &p, bool doubleClick);
    void PaintBox1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, const QPoint &p);
    void PaintBox1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &p);

    TRuler *RulerTop() const { return m_rulerTop; }
    TRuler *RulerLeft() const { return m_rulerLeft; }
    QScrollArea *ScrollBox1() const { return m_scrollBox; }
    QWidget *PaintBox1() const;
    const QImage &OffscreenGraphic() const { return m_offscreen; }
    // The canvas point at the buffer's top-left, and the whole canvas's size (canvas pixels).
    QPoint BufferOriginShown() const { return m_view.Origin; }
    QSize CanvasSize() const { return m_canvasSize; }
    // The rubber band being drawn (paint-box pixels), empty when none.
    QRect RubberBand() const { return m_rubberBand; }
    uint8_t GrabbedHandle() const { return m_grabbedHandle; }
    bool DraggingObjects() const { return m_dragging; }
    QString StatusPosition() const { return m_statusPosition; }
    // The editing tutorial (after a drag, while the setting "TutEdit" asks for it).
    void ShowEditTutorial();
    // Whether the editing tutorial was shown in this run (Reset All Tutorials clears it).
    static bool &EditTutorialShown();

    QPoint MousePoint;
    int InsertX = 0;
    int InsertY = 0;

Q_SIGNALS:
    // Panel 0 of the main window's status bar.
    void StatusPositionChanged(const QString &text);
    void ModifiedChanged(bool modified);
    void CaptionChanged(const QString &caption);
    // The setting "DefaultZoom" of 100 means zoom to fit the page, a main-window command.
    void ZoomPageRequested();
    // Any other default zoom, to be applied through the main window's zoom box.
    void ZoomTextRequested(int percent);
    // The command states were refreshed (selection, side, undo position or contents).
    void CommandStatesChanged();
    // Asks the main window to save this document; the slot sets *saved.
    void SaveRequested(bool *saved);
    // Undo or redo loaded a state whose enabled sides may differ.
    void SidesChanged();
    // Which objects are selected changed, whatever changed it (the mouse, the keys, undo
    // and redo, pasting, select all, grouping, inserting, deleting, the object chooser,
    // another side): announced once per edit, after the redraw and before the command
    // states. The toolbox, the object chooser and the rulers follow it.
    void SelectionChanged();
    // An edit changed the design (its step is recorded): what shows the selected objects'
    // values refreshes.
    void Edited();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TEditScope;
    void BeginEdit();
    void EndEdit(TEditKind kind, bool cancelled, bool redrawLater);
    // A change the design reported: gathered for the edit under way, else shown at once.
    void DesignChanged(uint8_t what);
    // The end of an edit: canvas size and one redraw (when asked), the selection
    // announced, the command states.
    void Flush(bool redraw, bool edited);
    bool PasteBlock(TCDSide &side, const QByteArray &block);
    bool PasteImage(TCDSide &side, const QImage &pasted);
    bool PasteText(TCDSide &side, const QMimeData &mime);
    // Adds an object from another program, selected alone, at the insertion point (or
    // where new objects go) unless it was placed already.
    void PlacePasted(TCDSide &side, std::unique_ptr<TCDObject> object, bool placed = false);
    void PlaceAtInsertPoint(TCDObject &object);
    void FormCreate();
    // The paint box covers the whole canvas and at least the scroll box's client area.
    void FitPaintBox();
    // The whole canvas's size in the paint box's logical pixels.
    QSize ShownCanvasSize() const;
    // Where the buffer's window lies on a canvas larger than one buffer: about the part the
    // view shows; (0, 0) when the buffer holds the whole canvas.
    QPoint BufferOrigin() const;
    // Moves the buffer's window to the part of the canvas the view shows, and draws it.
    void FollowView();
    // A length in the screen's logical pixels in canvas pixels.
    int CanvasPixels(int logical) const;
    void TakeSnapshot();
    void LoadSnapshot(int index);
    void SetHandleCursor(uint8_t handle, bool hovering);
    QAction *AddAction(TActionId id, const QString &text);
        void CreateCommandActions();
    // Runs an insert dialog on a new object; Cancel takes the object out again.
    template <class T> void InsertObject(bool placeAtInsertPoint);
    void AfterPictureAdded(TCDImage *image, bool placed);
    // Where Properties goes for the current selection and last click, and whether the
    // window it opens exists.
    enum class TPropertiesTarget { None, Text, Picture, Shape, BackSpine, DVDSpine, Background, Label };
    TPropertiesTarget PropertiesTarget() const;
    bool PropertiesAvailable(TPropertiesTarget target) const;
    QAction *MainAction(TActionId id) const;

    TRuler *m_rulerTop = nullptr;
    TRuler *m_rulerLeft = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    TDocCanvas *m_paintBox = nullptr;
    std::array<QAction *, kActionCount> m_actions{};

    bool m_clickPending = false;
    bool m_dragging = false;
    QPoint m_downPoint;
    uint8_t m_grabbedHandle = 0;
    bool m_modified = false;
    int m_lastDragX = 0;
    int m_lastDragY = 0;
    QImage m_offscreen;
    QSize m_canvasSize{1, 1}; // the whole canvas in canvas pixels; the buffer holds a window of it
    double m_screenRatio = 0;     // the paint box's device pixel ratio the canvas was fitted to
    bool m_refitPosted = false;   // a refit for another screen's ratio is on its way
    // What this window shows of its design; the design reads it while attached.
    TLabelView m_view;
    std::unique_ptr<TCDLabel> m_label;
    std::vector<QByteArray> m_undoList;
    int m_undoPosition = 0;
    QRect m_rubberBand;
    QString m_statusPosition;
    QMenu *m_popupMenu = nullptr;
    QWidget *m_popupHost = nullptr; // the window whose actions the context menu holds
    int m_snapshotsTaken = 0;       // tells whether a dialog recorded a step

    // What the edit under way (the outermost open scope) asks for.
    struct TEditState
    {
        int Depth = 0;
        bool Snapshot = false;
        bool Modified = false;
        bool Untracked = false;
        bool Redraw = false;      // a scope that was not cancelled wants the canvas redrawn
        bool RedrawLater = false; // the caller's timer redraws
    } m_edit;
    uint8_t m_pending = 0; // TChange flags reported since the last flush
    bool m_selectionReplaced = false;
    bool m_flushing = false;
    bool m_flushPosted = false; // a flush of changes made outside any edit is on its way
    bool m_finishing = false; // SetModified leaves the command states to the flush
    int m_redrawCount = 0;
    bool m_clipboardPastes = false; // the clipboard holds something Paste takes
};
