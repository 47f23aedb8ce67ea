/*
 * Asks for a scanner, resolution and mode, then acquires an image while showing progress. RunScan
 * drives it: LoadDevices fills the device box, DeviceChanged refills the other two boxes from the
 * chosen device's capabilities, and Options reads the answers back after the dialog was accepted.
 * The device box shows a label but carries the device name as item data, and that name is what the
 * scanner functions receive. LoadDevices has to succeed before the dialog is run.
 */
#include "editor/document/ScanDialog.h"

#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/services/ModelServices.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {
// Used twice under IDS_0: given to the translator as a message of this window, and as the English
// text in RunScan.
const char *const kScanning = "Scanning...";
} // namespace

TScanDialog::TScanDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScan"));
    setWindowTitle(QStringLiteral("Acquire"));
    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("cmbDevice"));
    m_resolution = new QComboBox(this);
    m_resolution->setObjectName(QStringLiteral("cmbResolution"));
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("cmbMode"));
    auto *form = new QFormLayout;
    const auto row = [this, form](const char *name, const char *caption, QWidget *field) {
        auto *label = new QLabel(QLatin1String(caption), this);
        label->setObjectName(QLatin1String(name));
        // The buddy makes the letter marked with "&" in the caption move the focus to the field.
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("lblDevice", "&Scanner:", m_device);
    row("lblResolution", "&Resolution:", m_resolution);
    row("lblMode", "&Mode:", m_mode);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Scan"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnScan"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_device->setMinimumWidth(280);
    connect(m_device, &QComboBox::currentIndexChanged, this, [this] { DeviceChanged(); });

    // Comes last, when the widgets have their object names and English captions.
    auto *translator = new TWindowTranslator(this, {{QStringLiteral("IDS_0"), QLatin1String(kScanning)}});
    translator->CaptureDesign();
    translator->Apply();
}

bool TScanDialog::LoadDevices(QString *error)
{
    const QList<TScanDevice> devices = Scanner::Devices(error);
    {
        // Clearing the box and adding the first item both change the current index; unblocked,
        // they would run DeviceChanged while the list is still being filled.
        const QSignalBlocker quiet(m_device);
        m_device->clear();
        for (const TScanDevice &d : devices)
            m_device->addItem(d.Label, d.Name);
    }
    if (devices.isEmpty()) {
        // A reason already given by the scanner layer is kept; the general text only fills an
        // empty one. The caller may pass no error string.
        if (error && error->isEmpty())
            *error = QStringLiteral("no scanner found");
        return false;
    }
    // The first item added is already current, so this normally emits no signal, and DeviceChanged
    // has to be called directly.
    m_device->setCurrentIndex(0);
    DeviceChanged();
    return true;
}

void TScanDialog::DeviceChanged()
{
    const TScanCapabilities caps = Scanner::Capabilities(m_device->currentData().toString());
    m_resolution->clear();
    for (int r : caps.Resolutions)
        m_resolution->addItem(QStringLiteral("%1 dpi").arg(r), r);
    // findData gives -1 when the device's default is not among its resolutions.
    int r = m_resolution->findData(caps.DefaultResolution);
    if (r < 0) {
        // Without a usable default of the device: the step nearest 150 dpi.
        for (int i = 0; i < m_resolution->count(); ++i)
            if (r < 0 || std::abs(m_resolution->itemData(i).toInt() - 150) <
                             std::abs(m_resolution->itemData(r).toInt() - 150))
                r = i;
    }
    // For 75, 100, 200 and 300 dpi the loop picks 100: it is as near to 150 as 200 is, and the
    // strict comparison keeps the earlier one. With no resolutions r is still -1, and the empty
    // box is disabled below.
    m_resolution->setCurrentIndex(std::max(r, 0));
    m_resolution->setEnabled(m_resolution->count() > 0);
    m_mode->clear();
    m_mode->addItems(caps.Modes);
    const int m = m_mode->findText(caps.DefaultMode);
    m_mode->setCurrentIndex(m >= 0 ? m : 0);
    m_mode->setEnabled(m_mode->count() > 0);
}

TScanOptions TScanDialog::Options() const
{
    TScanOptions o;
    o.Device = m_device->currentData().toString();
    o.Resolution = m_resolution->currentData().toInt();
    o.Mode = m_mode->currentText();
    return o;
}

TScanResult RunScan(QWidget *parent)
{
    TScanResult result;
    TScanDialog dialog(parent);
    // On failure the reason is already in result.Error, and the dialog is not shown.
    if (!dialog.LoadDevices(&result.Error))
        return result;
    if (Dialogs().RunModal(dialog) != QDialog::Accepted) {
        result.Cancelled = true;
        return result;
    }
    const TScanOptions options = dialog.Options();
    Services().ShowProgress(TLanguageDispatcher::Instance().Text(QStringLiteral("frmScan"), QStringLiteral("IDS_0"),
                                                                 QLatin1String(kScanning)),
                            1000);
    // The callback receives a running total while StepProgress takes increments: totals of 200 and
    // then 350 step by 200 and 150. A total that repeats or falls back steps nothing.
    int shown = 0;
    result = Scanner::Acquire(options, [&shown](int done) {
        if (done > shown) {
            Services().StepProgress(done - shown);
            shown = done;
        }
        // Returning false is how a cancelled progress window reaches Acquire.
        return !Services().ProgressCancelled();
    });
    Services().CloseProgress();
    return result;
}
