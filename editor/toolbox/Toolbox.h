// The docked toolbox: five collapsible bars (Labels, Effects, Text, Picture, Shape). The
// Labels bar switches sides, applies print-layout sizes and chooses objects; the other
// bars show the first selected object of their kind and edit every selected object of
// that kind on the active document's current side at once. Each edit is one undo step;
// the canvas is redrawn by a short one-shot timer, so a run of quick edits redraws once.
#pragma once

#include "editor/main/ActionTable.h"
#include "editor/widgets/ShapeControls.h"
#include "model/layouts/PrintLayout.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTextCursor;
class QToolButton;
class TBrushStyleList;
class TCDImage;
class TCDObject;
class TCDShape;
class TCDSide;
class TCDText;
class TColorButton;
class TfrmDoc;
class TfrmVelmoraMain;
class TGradientList;
class TObjectChooser;
class TOwnerDrawnList;
class TPenStyleList;
class TToolboxBar;
class TWindowTranslator;

class TfrmToolbox : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmToolbox(TfrmVelmoraMain *main, QWidget *parent = nullptr);
    ~TfrmToolbox() override;

    // Bits of the bars in the setting "ToolboxStates".
    enum TBarBit { bbLabels = 1, bbEffects = 2, bbText = 4, bbPicture = 8, bbShape = 16 };
    // The sum of the bits of the expanded bars, and its inverse.
    int ExpandedBars() const;
    void SetExpandedBars(int bits);

    // The print layouts of the layouts folder (or of folder) that place at least one
    // label; the one named by the setting "LastPrintLayout" is chosen and applied.
    void LoadLayouts();
    void LoadLayouts(const QString &folder);
    // Applies the chosen layout's sizes to the active document; byUser marks the
    // document modified (false when a new document takes the last layout).
    void cmbLayoutChange(bool byUser);
    // The object chooser lists the objects of side.
    void FillObjectList(TCDSide *side);
    // Shows the bars that fit the active document's selection and fills them.
    void UpdateToolbox();
    void ShowEffectsProperties(TCDObject *object);
    void ShowTextProperties(TCDText *text);
    void ShowPictureProperties(TCDImage *picture);
    void ShowShapeProperties(TCDShape *shape);
    void UpdateShadowControls();
    void UpdatePictureControls();
    void UpdateShapeControls();
    // The Labels bar's two lists show only while the bar is expanded.
    void PlaceLabelsBarCombos();
    // Ticks the side item (0..9 in the bar's order).
    void SetSideItem(int item);
    // Restarts the redraw timer; resize asks it to fit the canvas to the side first. A
    // pending resize is kept when a plain redraw follows before the timer fires.
    void StartRedraw(bool resize);
    void RedrawTimerTimer();
    QTimer *RedrawTimer() { return &m_redrawTimer; }
    // Redraws the timer has run (for tests and the benchmark).
    int RedrawCount() const { return m_redrawCount; }
    // Side items and command items take the captions and hints of the main window's
    // actions in the current language.
    void LanguageChanged();

    bool Updating = false;
    std::vector<std::unique_ptr<TPrintLayout>> Layouts;
    QStringList ObjectTexts;

    TToolboxBar *tboxLabels, *tboxEffects, *tboxText, *tboxPicture, *tboxShape;
    // Labels bar.
    std::vector<QToolButton *> SideItems; // Front, Inside, Back, Sleeve, DVD/BD Box, Booklet, Disc,
                                          // Second Disc, Business Card, Any Size
    QToolButton *btnGetFromLayout, *btnLabelProperties;
    QComboBox *cmbLayout;
    TObjectChooser *cmbObjects;
    // Effects bar.
    QSlider *slTransparency;
    QCheckBox *cbShadowActive;
    QSpinBox *seShOffsetX, *seShOffsetY;
    QSlider *slShTransparency;
    QLabel *lblShOffsetX, *lblShOffsetY, *lblShTransparency;
    // Text bar.
    QFontComboBox *cmbFontName;
    QComboBox *cmbFontSize;
    QToolButton *btnFontBold, *btnFontItalic, *btnFontUnderline;
    QToolButton *btnLeftJust, *btnCenterJust, *btnRightJust, *btnBothJust;
    TColorButton *btnFontColor, *btnBkColor;
    QToolButton *btnTransparent;
    QSlider *slAngle;
    QToolButton *btnTextMore;
    // Picture bar.
    QToolButton *btnFlipHor, *btnFlipVert, *btnEffects, *btnSetAsBack, *btnResetSize, *btnResetRatioKeepHor,
        *btnResetRatioKeepVer, *btnResize, *btnTile;
    QSlider *slTileScale;
    QLabel *lblTileScale;
    QToolButton *btnPictureMore;
    // Shape bar.
    TOwnerDrawnList *cmbShapeType;
    TPenStyleList *cmbPenStyle;
    QSpinBox *sePenWidth;
    TColorButton *btnPenColor;
    QToolButton *btnPenClear;
    TBrushStyleList *cmbBrushStyle;
    TColorButton *btnBrushColor;
    TGradientList *cmbGradType;
    TColorButton *btnSecondColor;
    QSlider *slRounded, *slStarAdjust, *slRotate;
    QLabel *lblRounded, *lblStarAdjust, *lblRotate, *lblFill, *lblGradient;

    // Edit handlers, reachable without clicking.
    void FontSizeEnter();
    void FontSizeSelect(int index);
    // Sets the size typed or chosen in the size box on the selected texts.
    void ApplyFontSize(const QString &text);
    void FlipPictures(int tag);
    void RunEffects();
    void ObjectChosen(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildLabelsBar();
    void BuildEffectsBar();
    void BuildTextBar();
    void BuildPictureBar();
    void BuildShapeBar();
    void ConnectEdits();
    void WatchActiveDocument();
    // A slider edit: applies the value, restarts the redraw and records one undo step per
    // change from the keyboard, wheel or groove, or per drag when the handle is released.
    void ConnectSlider(QSlider *slider, bool resize, std::function<void(int)> apply);

    TfrmDoc *Doc() const;
    TCDSide *CurrentSide() const;
    // Runs edit on every selected object of the current side that is a T, in list order.
    template <class T> void ForSelected(const std::function<void(T &)> &edit);
    // Runs edit as one edit of the active document: one undo step (none when record is
    // false, as while a slider is dragged), the redraw left to the timer.
    void Edit(const std::function<void()> &edit, bool resize = false, bool record = true);
    // The active document announced a new selection or an edit: the bars and the object
    // chooser follow.
    void DocumentChanged(bool selection);
    void EditTexts(const std::function<void(TCDText &, QTextCursor &)> &edit);
    void EditShapes(const std::function<void(TCDShape &)> &edit);
    void ApplyShadow();
    // The button runs the main window's action and follows its enabled state (and its
    // caption and hint when takeText).
    void LinkButton(QToolButton *button, TActionId id, bool takeText);

    TfrmVelmoraMain *m_main; // not owned
    QPointer<TfrmDoc> m_watched;
    bool m_selfEdit = false; // an edit of the toolbox's own is under way
    QTimer m_redrawTimer;
    int m_redrawTag = 0;
    int m_redrawCount = 0;
    QButtonGroup *m_sideGroup = nullptr;
    QButtonGroup *m_alignGroup = nullptr;
    TWindowTranslator *m_translator = nullptr;
    TShapeControls m_shapeControls;
    QWidget *m_bars = nullptr;
};
