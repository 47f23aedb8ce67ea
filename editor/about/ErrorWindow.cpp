/*
 * Builds an error report, shows it to the user and posts it if the user agrees. ShowErrorReport
 * drives the sequence: MakeErrorReport collects the text and call stack, ExecuteErrorWindow runs
 * the window modally and hands back the edited record, and SendErrorReport uploads it without
 * waiting for the answer. The e-mail address does not travel in the record: AcceptSend leaves it
 * in a file-level variable that SendErrorReport reads, so the window has to be accepted before the
 * report is sent. A failed upload is reported from the reply's finished handler, when the window
 * is already gone.
 */
#include "editor/about/ErrorWindow.h"

#include "editor/about/EXEVersionData.h"
#include "editor/about/WebAddresses.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "editor/theme/ThemeSwitcher.h"
#include "editor/theme/ThemeUpdate.h"
#include "platform/TColor.h"
#include "editor/services/TransferErrors.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QSysInfo>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <execinfo.h>

namespace {
// Kept for the life of the process: AcceptSend writes it, the next window is prefilled from it and
// SendErrorReport puts it in the form. It is empty after an anonymous report.
QString g_lastEmail;
QString g_lastNotes;

const char *const kWindowName = "frmErrorWindow";
const char *const kNotSent = "The error report could not be sent: %s";
// The band at the top of the window, as designed.
constexpr QRgb kBandColor = 0xC0392B;

// Lists at most 64 frames of the calling thread, innermost first, so this function and its callers
// in this file head the list.
QString Backtrace()
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, count);
    QString text;
    // Without symbols, which happens when their memory cannot be allocated, the lines still carry
    // the frame numbers.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("  #%1 %2\n").arg(i).arg(symbols ? QString::fromLocal8Bit(symbols[i]) : QString());
    // backtrace_symbols returns one malloc block holding both the array and its strings, so this
    // single free releases everything; the strings must not be freed one by one.
    free(symbols);
    return text;
}

QLabel *Text(QWidget *parent, const QString &text, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

// Shared by all reports and owned by the application object, not by the error window, so an upload
// goes on after the window has closed. The QPointer turns null if the application destroys the
// manager, and a later call then makes a new one.
QNetworkAccessManager *Network()
{
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(qApp);
    return network;
}
} // namespace

// The call stack is taken here, so it shows the path to this call. Call it where the problem is
// noticed, before control moves elsewhere.
TErrorReport MakeErrorReport(const QString &message, bool isException)
{
    TErrorReport report;
    report.IsException = isException;
    report.Message = message;
    const TEXEVersionData &v = ExeVersion();
    // All seven values go into one arg call, which fills the places in a single pass. With chained
    // calls, a "%7" inside the error message would be taken for a place to fill.
    report.ReportText = QStringLiteral("Program: %1 %2\nSystem: %3 (%4)\nTime: %5\nError: %6\n\nCall stack:\n%7")
                            .arg(v.ProductName, v.FileVersion, QSysInfo::prettyProductName(),
                                 QSysInfo::currentCpuArchitecture(),
                                 QDateTime::currentDateTimeUtc().toString(Qt::ISODate), message, Backtrace());
    return report;
}

bool IsValidEmail(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    return at >= 1 && text.indexOf(QLatin1Char('.'), at) >= 0 && !text.endsWith(QLatin1Char('.'));
}

QString LastErrorEmail()
{
    return g_lastEmail;
}

QString LastErrorNotes()
{
    return g_lastNotes;
}

// Builds the widgets in code, then translates them, and last restores the remembered address and
// sets the button state. SetRecord has to follow before the window is shown, as it fills in the
// report and hides the details panel.
TfrmErrorWindow::TfrmErrorWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QLatin1String(kWindowName));
    setWindowTitle(QStringLiteral("Problem"));

    m_shape = new QWidget(this);
    m_shape->setObjectName(QStringLiteral("Shape1"));
    m_shape->setFixedHeight(6);
    m_shape->setAutoFillBackground(true);
    QPalette band = m_shape->palette();
    band.setColor(QPalette::Window, QColor(kBandColor));
    m_shape->setPalette(band);

    auto *heading = Text(this, QStringLiteral("Unfortunately, our application has encountered a problem. We are sorry "
                                              "for the inconvenience."),
                         "Label1");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_label2 = Text(this, QString(), "Label2");
    // The message is arbitrary text; as plain text, any "<" or tag in it is shown literally and
    // not read as markup.
    m_label2->setTextFormat(Qt::PlainText);
    // Dark red as a palette colour, which the dark theme lightens.
    QPalette red = m_label2->palette();
    red.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    m_label2->setPalette(red);
    auto *please = Text(this, QStringLiteral("Please send us a report about this problem."), "Label3");
    please->setFont(bold);
    auto *explain = Text(this,
                         QStringLiteral("We have created an error report that you can choose to submit over your "
                                        "Internet connection. If you decide so, this information will be:"),
                         "Label4");
    auto *bullets = Text(this,
                         QStringLiteral("\u2022 sent over a secure connection to the maker of this program,\n"
                                        "\u2022 used only to find and mend the problem,\n"
                                        "\u2022 never passed on to anyone else."),
                         "Label5");
    auto *notesLabel = Text(this, QStringLiteral("Steps to reproduce or any additional notes (optional):"), "Label6");
    m_memo1 = new QPlainTextEdit(this);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setFixedHeight(64);
    auto *emailLabel = Text(this, QStringLiteral("Your Email address:"), "Label7");
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_checkBox1 = new QCheckBox(QStringLiteral("I want to submit this error anonymously"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_checkBox2 = new QCheckBox(QStringLiteral("Attach an application screenshot"), this);
    m_checkBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto *hint = Text(this,
                      QStringLiteral("You must either enter your Email address or click on the checkbox above to "
                                     "enable sending."),
                      "Label8");
    hint->setForegroundRole(QPalette::PlaceholderText); // greyed in every theme
    // The link target is just a marker. The label does not open links itself, so a click or key
    // press ends up in CopyToClipboard.
    m_copy = new QLabel(QStringLiteral("<a href=\"copy\">Copy to clipboard for manual sending</a>"), this);
    m_copy->setObjectName(QStringLiteral("Label9"));
    m_copy->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_copy, &QLabel::linkActivated, this, &TfrmErrorWindow::CopyToClipboard);

    m_details = new QPushButton(QStringLiteral("&Details >>"), this);
    m_details->setObjectName(QStringLiteral("Button3"));
    m_dontSend = new QPushButton(QStringLiteral("Don't Send"), this);
    m_dontSend->setObjectName(QStringLiteral("Button1"));
    m_send = new QPushButton(QStringLiteral("Send Error Report"), this);
    m_send->setObjectName(QStringLiteral("Button2"));
    m_send->setDefault(true);
    connect(m_details, &QPushButton::clicked, this, &TfrmErrorWindow::DetailsClick);
    connect(m_dontSend, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, [this] {
        // The widgets are read into the record before accept ends the modal loop, because
        // ExecuteErrorWindow fetches the record right after it.
        AcceptSend();
        accept();
    });
    connect(m_edit1, &QLineEdit::textChanged, this, &TfrmErrorWindow::UpdateSendState);
    connect(m_checkBox1, &QCheckBox::toggled, this, &TfrmErrorWindow::UpdateSendState);

    // The details box sits in a panel of its own, so that hiding the panel takes its whole height
    // out of the layout.
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_memo2 = new QPlainTextEdit(m_panel1);
    m_memo2->setObjectName(QStringLiteral("Memo2"));
    m_memo2->setReadOnly(true);
    m_memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *panelLayout = new QVBoxLayout(m_panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_memo2);
    m_panel1->setFixedHeight(180);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_details);
    buttons->addStretch(1);
    buttons->addWidget(m_dontSend);
    buttons->addWidget(m_send);
    auto *layout = new QVBoxLayout(this);
    // No margin at the sides and top, so the coloured band reaches the window's edges; the body
    // layout brings its own margins.
    layout->setContentsMargins(0, 0, 0, 12);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(heading);
    body->addWidget(m_label2);
    body->addSpacing(6);
    body->addWidget(please);
    body->addWidget(explain);
    body->addWidget(bullets);
    body->addSpacing(6);
    body->addWidget(notesLabel);
    body->addWidget(m_memo1);
    body->addWidget(emailLabel);
    body->addWidget(m_edit1);
    body->addWidget(m_checkBox1);
    body->addWidget(m_checkBox2);
    body->addWidget(hint);
    body->addWidget(m_copy);
    body->addSpacing(6);
    body->addLayout(buttons);
    body->addWidget(m_panel1);
    layout->addWidget(m_shape);
    layout->addLayout(body);
    setFixedWidth(520);

    m_translator = new TWindowTranslator(this, {{QStringLiteral("IDS_0"), QStringLiteral("Error")},
                                                {QStringLiteral("IDS_1"), QStringLiteral("<Unknown>")},
                                                {QStringLiteral("IDS_2"), QStringLiteral("&Details")},
                                                {QStringLiteral("IDS_3"), QLatin1String(kNotSent)}});
    // Runs once the widgets exist and have their object names and designed texts. The window title
    // is set afterwards because it joins the program's name with a translated word.
    m_translator->CaptureDesign();
    m_translator->Apply();
    setWindowTitle(QApplication::applicationDisplayName() + QLatin1Char(' ') + m_translator->Text(QStringLiteral("IDS_0")));
    m_edit1->setText(g_lastEmail);
    m_panelHeight = m_panel1->height();
    // Needed even after setText above: with no remembered address the text does not change, no
    // signal comes, and Send would stay enabled.
    UpdateSendState();
}

void TfrmErrorWindow::SetRecord(const TErrorReport &record)
{
    m_record = record;
    // For a problem that is not an exception the window shows "<Unknown>" in the current language;
    // the message itself is still in the report text.
    m_label2->setText(record.IsException ? record.Message : m_translator->Text(QStringLiteral("IDS_1")));
    m_memo2->setPlainText(record.ReportText);
    m_checkBox2->setChecked(record.AttachScreenshot);
    m_memo1->setPlainText(record.AddedText);
    // DetailsClick takes its direction from this hidden state, so a new record starts with the
    // panel closed, matching the ">>" on the button.
    m_panel1->hide();
    // Makes the layout take in the new texts and the hidden panel at once; otherwise the size hint
    // could still be the old one.
    layout()->activate();
    resize(width(), layout()->sizeHint().height());
}

void TfrmErrorWindow::UpdateSendState()
{
    const bool anonymous = m_checkBox1->isChecked();
    // Disabling the field keeps its text, so clearing the anonymous box brings the typed address
    // back and its check with it.
    m_edit1->setEnabled(!anonymous);
    m_send->setEnabled(anonymous || IsValidEmail(m_edit1->text()));
}

// Moves the user's choices into the record and the remembered values. The message and report text
// stay as SetRecord stored them.
void TfrmErrorWindow::AcceptSend()
{
    m_record.AttachScreenshot = m_checkBox2->isChecked();
    m_record.AddedText = m_memo1->toPlainText();
    // An anonymous report also wipes the address remembered from an earlier one, so
    // SendErrorReport has none to add and the next window opens with an empty field.
    g_lastEmail = m_checkBox1->isChecked() ? QString() : m_edit1->text();
    g_lastNotes = m_record.AddedText;
}

void TfrmErrorWindow::DetailsClick()
{
    const QString details = m_translator->Text(QStringLiteral("IDS_2"));
    const bool show = m_panel1->isHidden();
    m_panel1->setVisible(show);
    // Rebuilt from the translated word on each click, so the arrows do not pile up.
    m_details->setText(details + (show ? QStringLiteral(" <<") : QStringLiteral(" >>")));
    // The window grows downwards and upwards by half of the panel each.
    const int half = m_panelHeight / 2;
    layout()->activate();
    resize(width(), layout()->sizeHint().height());
    move(x(), y() + (show ? -half : half));
}

// Copies the report text even while the details panel is closed. The user's notes and address are
// not part of it.
void TfrmErrorWindow::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(m_memo2->toPlainText());
}

bool TfrmErrorWindow::event(QEvent *event)
{
    // A window in a colour other than the standard face colour (a dark theme) gives the
    // band at its top its own colour; otherwise the band keeps its designed colour. The
    // theme reaches the window as it is activated: both are watched.
    if (event->type() == QEvent::WindowActivate || event->type() == TThemeUpdate::ThemeAppliedEvent()) {
        const QColor window = palette().color(QPalette::Window);
        // Two colours count as standard: the classic button face and the system palette's window
        // colour. In both cases the band is red; in any other it takes the window's colour and so
        // blends in.
        const bool standard = window == TColorToQColor(ColorToRGB(clBtnFace)) ||
                              window == TThemeSwitcher::SystemPalette().color(QPalette::Window);
        QPalette band = m_shape->palette();
        band.setColor(QPalette::Window, standard ? QColor(kBandColor) : window);
        m_shape->setPalette(band);
    }
    // The event is just observed here; the base class still has to handle the activation.
    return QDialog::event(event);
}

// Returns true when the user chose to send. The record is replaced in that case alone, so after a
// refusal the caller still holds the report as it was passed in.
bool ExecuteErrorWindow(TErrorReport &record)
{
    TfrmErrorWindow window(QApplication::activeWindow());
    window.SetRecord(record);
    const bool send = Dialogs().RunModal(window) == QDialog::Accepted;
    if (send)
        record = window.Record();
    return send;
}

// Posts the report and returns at once with the running reply. An empty address means the built-in
// one. The reply deletes itself after finishing, so a caller that keeps it longer should hold it
// in a QPointer.
QNetworkReply *SendErrorReport(const TErrorReport &record, const QUrl &address)
{
    // Form fields, each value percent-encoded whole ("+", "&" and "=" included).
    QByteArray body;
    // A value "a+b&c" is written as "a%2Bb%26c"; left bare, "+" would be read as a blank and "&"
    // as the start of a new field. Names are not encoded, so they must be plain ASCII without such
    // characters.
    auto add = [&body](const QString &name, const QString &value) {
        if (!body.isEmpty())
            body += '&';
        body += name.toLatin1() + '=' + QUrl::toPercentEncoding(value);
    };
    add(QStringLiteral("ver"), ExeVersion().FileVersion);
    add(QStringLiteral("error"), record.Message);
    add(QStringLiteral("report"), record.ReportText);
    // The first line is the address and the notes follow. After an anonymous report the first line
    // is blank.
    add(QStringLiteral("steps_to_reproduce"), g_lastEmail + QLatin1Char('\n') + record.AddedText);
    if (record.AttachScreenshot) {
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("frmVelmoraMain"))
                window = w;
        // With no visible main window the field is left out and the report goes without a picture.
        if (window) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // grab renders the widget itself and not the screen, so other windows lying over it
            // are not in the picture.
            window->grab().save(&buffer, "PNG");
            add(QStringLiteral("screenshot"), QString::fromLatin1(png.toBase64()));
        }
    }
    QNetworkRequest request(address.isEmpty() ? QUrl(QLatin1String(kErrorReportAddress)) : address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = Network()->post(request, body);
    // The reply is both sender and context, so the handler goes away with it and does not depend
    // on the error window.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        if (reply->error() != QNetworkReply::NoError) {
            qWarning("The error report could not be sent: %s", qUtf8Printable(reply->errorString()));
            // The error window and its translator may be gone by now, so the text comes from the
            // dispatcher under the same window name and id, with the English text as the default.
            const QString text = TLanguageDispatcher::Instance().Text(QLatin1String(kWindowName), QStringLiteral("IDS_3"),
                                                                      QLatin1String(kNotSent));
            Dialogs().ShowError(QApplication::activeWindow(),
                                QString(text).replace(QStringLiteral("%s"), TransferFailureCause(reply)));
        }
        // Deletion is deferred because this runs inside the reply's own signal, and it comes last
        // because the error text above is read from the reply.
        reply->deleteLater();
    });
    return reply;
}

// Blocks while the window is open, then returns with the upload still running. If the user
// declines, the record is dropped and nothing is posted.
void ShowErrorReport(const QString &message, bool isException)
{
    TErrorReport record = MakeErrorReport(message, isException);
    if (ExecuteErrorWindow(record))
        SendErrorReport(record);
}
