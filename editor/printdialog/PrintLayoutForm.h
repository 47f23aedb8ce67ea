// The print dialog: the layouts of the layouts folder in a searchable list, the selected
// layout's properties and placed labels, a paper preview with pictures of the design, the
// printer with its tray, media type and copies, and Preview, LightScribe, Print, Close.
// Opened by the main window's Print command, or in dimensions-only mode only to choose a
// layout whose label sizes the caller takes.
#pragma once

#include "model/layouts/PrintLayout.h"

#include <QtCore/QHash>
#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QNetworkAccessManager;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TCDLabel;
class TLengthEdit;
class TPreviewBox;

// An address typed for a layout import: without a scheme it is taken as http; only http
// and https are fetched, so any other scheme gives an empty address.
QUrl LayoutImportAddress(const QString &typed);

class TPrintLayoutForm : public QDialog
{
    Q_OBJECT
public:
    // design: the active design (not owned); printer: the program's printer (not owned).
    TPrintLayoutForm(TCDLabel &design, QPrinter &printer, QWidget *parent = nullptr);
    ~TPrintLayoutForm() override;

    // The label type with that ID (1..10) shows bitmap, measured in inches at the
    // screen's pixels per inch.
    void SetItemPicture(int id, const QImage &bitmap);
    // Reads every "*.xml" of the layouts folder; an unreadable file is skipped and named
    // in one warning.
    void LoadLayouts();
    // The layout of the selected list entry; enables Print, LightScribe and Preview
    // exactly when there is one.
    TPrintLayout *SelectedLayout();
    int Copies() const;
    // The dialog's text of a message id ("IDS_20", ...).
    static QString Text(const QString &id);

    // Layout list and actions.
    void FilterLayouts();
    void SelectLayoutByName(const QString &name);
    bool AskSaveChanges(bool withCancel);
    void SetChanged(TPrintLayout *layout);
    void ANewExecute();
    void ACopyExecute();
    void ADeleteExecute();
    void ASaveExecute();
    void AExportExecute();
    void AImportFileExecute();
    void AImportURLExecute();
    // Starts fetching address (a scheme is added when there is none); the layout is
    // added when the reply arrives. False when nothing was started.
    bool StartUrlImport(const QString &address);
    bool UrlImportRunning() const { return m_reply != nullptr; }
    // Stops a running import from an address; nothing is added and nothing is said.
    void CancelUrlImport();
    // Reads a layout from bytes through a private temporary file, saves it into the
    // layouts folder and selects it; errors name source and cause.
    bool ImportLayoutData(const QByteArray &data, const QString &source);
    void EditNotes();

    // Preview.
    void FillPrinterLists();
    void UpdatePreviewScale();
    void DrawPreview();
    QSizeF PaperInches() const;

    // Closing paths.
    void OKBClick();
    void CancelBClick();
    void PreviewClick();
    void LightScribeClick();
    // Toggling compact mode deselects the label; the arrangement follows CompactMode.
    void SetCompactMode(bool compact);
    void ApplyArrangement();
    // The print tutorial's five balloons, from the layouts list to the toolbar.
    void ShowPrintTutorial();

    // Labels group.
    void FillLabelList();
    int SelectedLabel() const;
    void SelectLabel(int index);
    void ListView1SelectItem();
    void AddLabel(int id);
    void DeleteLabel();
    void SwitchDiscLabelClick();
    void SetAllChecks(int mode); // 0 none, 1 all, 2 invert
    void GridLayoutClick();
    void PreviewMouseDown(Qt::MouseButton button, const QPoint &pos);
    void PreviewMouseMove(const QPoint &pos);

    // Resizes the design to a placed label and shows its side; set by the caller so the
    // document window follows. Without it only the design's sizes change.
    std::function<void(const TPlacedPrintItem &item)> ResizeDesign;

    bool SuspendPaint = false;
    bool Updating = false;
    int PreviewZoom = 100;
    TPrintItemArray ItemTypes;
    std::vector<std::unique_ptr<TPrintLayout>> Layouts;
    QImage PreviewBitmap;
    bool FirstShow = true;
    int Orientation = 1;
    TPrintLayout *ChangedLayout = nullptr; // one of Layouts; not owned
    QString LastLayoutName;
    bool CompactMode = false;
    bool DimensionsOnly = false;

    // Components, by the names translations and tests find them with.
    QTreeWidget *LayoutsLB = nullptr;
    QLineEdit *mbTBXEdit4 = nullptr;
    QTabBar *TabSet1 = nullptr;
    QLabel *Label15 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *LayoutName = nullptr;
    QComboBox *UnitsCB = nullptr;
    QToolButton *Image1 = nullptr;
    QToolButton *Image2 = nullptr;
    QComboBox *MediaTypeCB = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    TLengthEdit *Edit2 = nullptr;
    TLengthEdit *Edit3 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    TLengthEdit *Edit4 = nullptr;
    TLengthEdit *Edit5 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr; // "Print position"
    QLabel *LabelLeft = nullptr;
    QLabel *LabelTop = nullptr;
    QCheckBox *mbTBXCheckBox1 = nullptr;
    TLengthEdit *mbTBXEdit1 = nullptr;
    TLengthEdit *mbTBXEdit2 = nullptr;
    TLengthEdit *mbTBXEdit3 = nullptr;
    QLabel *LabelWidth = nullptr;
    QLabel *LabelHeight = nullptr;
    QLabel *LabelSpine = nullptr;
    QWidget *MainPanel = nullptr;
    TPreviewBox *pb = nullptr;
    QToolBar *ToolBar = nullptr;
    QLineEdit *PrinterName = nullptr;
    QComboBox *TrayCB = nullptr;
    QSpinBox *CopiesSE = nullptr;
    QPushButton *mbTBXButton1 = nullptr; // Preview
    QPushButton *Button1 = nullptr;      // LightScribe
    QPushButton *OKB = nullptr;
    QPushButton *CancelB = nullptr;
    QScrollArea *GroupsScroll = nullptr; // the properties and labels groups
    QMenu *LayoutMenu = nullptr;
    QMenu *LabelMenu = nullptr;
    QMenu *AddLabelMenu = nullptr;
    QTimer SearchTimer;
    QHash<QString, QAction *> Actions;
    QAction *Action(const QString &name) const { return Actions.value(name); }

    void done(int result) override;
    // Asks about a changed layout; closes unless the answer is Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    QWidget *BuildPropertiesGroup();
    QWidget *BuildLabelsGroup();
    void BuildMenus();
    QAction *MakeAction(const char *name, const QString &caption, std::function<void()> run);
    void LayoutSelectionChanged();
    void ApplyLayout(TPrintLayout *layout);
    void UpdateLayoutActions();
    void UpdatePrintButtons(const TPrintLayout *layout);
    QTreeWidgetItem *EntryOf(const TPrintLayout *layout) const;
    void SelectEntry(const TPrintLayout *layout);
    // Whether the search and the tab let the layout into the list.
    bool Listed(const TPrintLayout &layout) const;
    // Refills the list with a layout just added in it, selected.
    void ShowAddedLayout(TPrintLayout *layout);
    TPrintLayout *AddNewLayout();
    void UrlReplyFinished();
    void ShowLabelSize(const TPlacedPrintItem &item);
    // Shows the printer's name whole in the Printer box.
    void ShowPrinterName();
    void ScrollToSelectedLayout();
    // Sizes and places the window within the screen's free area.
    void KeepOnScreen();
    QMargins FrameMargins() const;
    // Sets the printer's media type for the next job (0: the printer's own).
    void ChooseMediaType(int id);
    void DropPreviewPictures(TPrintLayout *layout);
    void ApplyPositionVisibility();
    void PositionChanged();
    void LabelEditChanged(TLengthEdit *edit, double value);
    void FromDesignClicked();
    void UnitsChanged();
    void SetOrientationClicked(int tag);
    void LabelChecksChanged();
    void LabelChanged();
    void ShowLightScribeWarning();
    void RefreshNotesLine();

    TCDLabel &m_design;
    QPrinter &m_printer;
    std::array<QImage, 10> m_pictures;
    // The design pictures scaled to the preview zoom m_previewPicturesZoom (0: none yet),
    // shared by the placed labels of the layout shown; only the types placed are scaled.
    std::array<QImage, 10> m_previewPictures;
    std::array<bool, 10> m_previewScaled{};
    int m_previewPicturesZoom = 0;
    QSize m_previewPicturesBox; // the paint box's size the pictures were scaled for
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_replyAddress;
    int m_mediaTypeChosen = 0; // the media type this dialog set on the printer, 0 none
    QLabel *m_pageWidthCaption = nullptr;
    QLabel *m_pageHeightCaption = nullptr;
    TPrintLayout *m_current = nullptr; // the layout the controls show
};
