// The text editor: the rich text of one text, circled text or spine with its frame,
// background, angle and layout flags. The dialog edits its own copy of the text; the
// object changes on Apply or OK, except that Inside Out turns a circled text at once.
#pragma once

#include "platform/TColor.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <cstdint>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextCharFormat;
class QTextBlockFormat;
class QToolBar;
class QToolButton;
class TCDText;
class TColorButton;
class TfrmDoc;
class TRichMemo;
class TWindowTranslator;

class TfrmTextEdit : public QDialog
{
    Q_OBJECT
public:
    // doc may be null (no window to mark modified or to read its design).
    TfrmTextEdit(TfrmDoc *doc, TCDText &text, QWidget *parent = nullptr);
    // Stores the window's bounds and the zoom.
    ~TfrmTextEdit() override;

    // Adapts the controls to the object's kind and fills them from it.
    void Fill();
    // Writes the dialog's state to the object, records a snapshot and redraws.
    void ApplyClick();
    // After Cancel: the object turns back to the angle and side it had when the dialog
    // opened or at the last Apply (Inside Out turns it at once).
    void RestoreShown();
    // The faces the text names (as it opened and as it is now), acceptable in the font
    // boxes although the system may lack them.
    QStringList OwnFaces() const;

    // The selection's formats shown on the toolbars.
    void UpdateToolbar();
    // The angle box read as a number (0 when not a number).
    int GetAngle() const;
    // " * " for a circled text, a line break for the others.
    QString GetListSeparator() const;
    // The design's contents list as the whole text (asks to read the drive when empty).
    void AReadDriveExecute();
    // The custom-fields drop-down: Edit Custom Fields and one item per field.
    void BuildFieldsMenu();
    // A field's placeholder typed at the caret.
    void FieldItemClick(const QString &placeholder);

    // The boxes' acceptance, as Enter or a list choice runs it; false when refused (the
    // box keeps its previous text).
    bool AcceptFontName(const QString &text);
    bool AcceptFontSize(const QString &text);
    bool AcceptNumberBox(QComboBox *box, const QString &text);
    void AcceptZoom(const QString &text);
    // Enables the vertical alignment and sizing actions for the angle box's angle.
    void cmbAngleChange();

    bool IsCircled() const { return m_circled; }
    bool IsSpine() const { return m_spine; }

    TCDText *TextObject;
    uint8_t VAlign = 1;
    bool Filling = false;

    TRichMemo *Memo1;
    QToolBar *SpTBXToolbar1;
    QToolBar *SpTBXToolbar2;
    QToolBar *SpTBXToolbar3;
    TColorButton *btnBackColor;
    QLabel *lblFrame;
    QComboBox *seFrameWidth;
    TColorButton *btnFrameColor;
    QLabel *lblAngle;
    QComboBox *cmbAngle;
    QComboBox *cmbZoom;
    QToolButton *CustomFieldsPopup;
    QComboBox *cmbFontName;
    QComboBox *cmbFontSize;
    TColorButton *btnColorButton;
    QToolButton *btnLTR;
    QToolButton *btnRTL;
    QToolButton *btnLineSpacing;
    QMenu *SpTBXPopupMenu1;
    QMenu *mnuParagraph;
    QMenu *mnuLineSpacing;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;

    QAction *AUndo, *ARedo, *ACut, *ACopy, *APaste, *AChooseFont;
    QAction *ABold, *AItalic, *AUnderline, *AStrikeout, *ASubscript, *ASuperscript;
    QAction *AFontInc, *AFontDec;
    QAction *ALeft, *ACenter, *ARight, *AJustified;
    QAction *ALineSpacing1, *ALineSpacing115, *ALineSpacing15, *ALineSpacing2, *ALineSpacing25, *ALineSpacing3;
    QAction *AVTop, *AVCenter, *AVBottom, *ALTR, *ARTL;
    QAction *ATransparent, *AAutoSize, *AStretch, *AInsideOut, *AReadDrive, *ACustomFields;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateActions();
    void CreateToolbars();
    void CreatePopupMenu();
    void Connect();
    QString Text(const char *id) const;
    // Handles Enter and Esc wherever the focus is; true when the key was used.
    bool FormKeyDown(QWidget *target, QKeyEvent *event);
    QComboBox *BoxOf(QObject *object) const;
    // The box's text: accepted from typing (refocus: focus back to the text after).
    void AcceptBox(QComboBox *box, bool refocus);
    void SetBoxText(QComboBox *box, const QString &text);
    void MergeCharFormat(const QTextCharFormat &format);
    // Each paragraph of the selection changed by change.
    template <class Change> void ChangeBlocks(Change change);
    void StepFontSize(int step);
    void ChooseFont();
    void ColorButtonClick();
    void BackColorPicked(TColor color);
    void InsideOutClick();
    void SetBackColor(TColor color);
    void ACustomFieldsExecute();

    TfrmDoc *m_doc;
    TWindowTranslator *m_translator = nullptr;
    bool m_circled = false;
    bool m_spine = false;
    TColor m_backColor = 0xFFFFFF;
    QHash<QComboBox *, QString> m_accepted; // the last text each box accepted
    QStringList m_ownFaces;                  // the faces of the text as it opened
    int m_shownAngle = 0;                    // the object's angle and side as last recorded
    bool m_shownInsideOut = false;
    QAction *m_backColorItem = nullptr;
    QAction *m_frameLabelItem = nullptr;
    QAction *m_frameWidthItem = nullptr;
    QAction *m_frameColorItem = nullptr;
    QAction *m_angleLabelItem = nullptr;
    QAction *m_angleItem = nullptr;
    QAction *m_lineSpacingItem = nullptr;
    QAction *m_ltrItem = nullptr;
    QAction *m_rtlItem = nullptr;
};

// Opens the text editor on a text of doc's design; true on OK.
bool RunTextEditor(TfrmDoc &doc, TCDText &text);
// Sets the text editor's entry routine.
void RegisterTextEditor();
