// The new-label wizard's choices: one fixed 964-byte record, stored as it is in the
// setting "NewWizardData".
#pragma once

#include "model/globals/FontRec.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

struct TNewWizardRec
{
    static constexpr qsizetype ByteSize = 964;
    static constexpr int MaxTitle = 100;
    static constexpr int MaxPath = 255;

    uint8_t TitleLength = 0;
    char Title[MaxTitle] = {}; // Windows-1252
    uint8_t Pad1[3] = {};
    TFontRec TitleFont;
    // Sides the title goes on.
    uint8_t TitleOnFront = 0;
    uint8_t TitleOnInside = 0;
    uint8_t TitleOnDVDBox = 0;
    uint8_t TitleOnBooklet = 0;
    uint8_t TitleOnSpines = 0;
    uint8_t TitleOnDisc = 0;
    uint8_t TitleOnBusiness = 0;
    uint8_t TitleOnSleeve = 0;
    uint8_t TitleOnAnySize = 0; // not offered by the wizard
    uint8_t UseLayout = 0; // 1 from a print layout, 0 from a template file
    uint8_t LayoutNameLength = 0;
    char LayoutName[MaxPath] = {};
    uint8_t TemplateFileLength = 0;
    char TemplateFile[MaxPath] = {};
    uint8_t BackgroundFileLength = 0;
    char BackgroundFile[MaxPath] = {};
    uint8_t Tiled = 0;
    // Sides the background goes on.
    uint8_t BackOnFront = 0;
    uint8_t BackOnInside = 0;
    uint8_t BackOnBack = 0;
    uint8_t BackOnDisc = 0;
    uint8_t BackOnDVDBox = 0;
    uint8_t BackOnBooklet = 0;
    uint8_t BackOnBusiness = 0;
    uint8_t BackOnSleeve = 0;
    uint8_t BackOnAnySize = 0; // not offered by the wizard
    uint8_t ReadDrive = 0;
    uint8_t ReplaceTitle = 0;
    uint8_t SaveImmediately = 0;
    uint8_t PrintImmediately = 0;

    QString GetTitle() const;
    QString GetLayoutName() const;
    QString GetTemplateFile() const;
    QString GetBackgroundFile() const;
    // Store the text; false (and nothing stored) when it does not fit: too long in bytes
    // or holding characters the code page lacks. The title is cut to 100 characters.
    void SetTitle(const QString &text);
    bool SetLayoutName(const QString &text);
    bool SetTemplateFile(const QString &text);
    bool SetBackgroundFile(const QString &text);

    // Whether a text fits a field of maxBytes unchanged.
    static bool Fits(const QString &text, int maxBytes);

    // The 964 bytes as stored, and back (anything but 964 bytes gives nullopt-like false).
    QByteArray ToBytes() const;
    static bool FromBytes(const QByteArray &bytes, TNewWizardRec &rec);
};

static_assert(sizeof(TNewWizardRec) == TNewWizardRec::ByteSize, "TNewWizardRec must keep its 964-byte layout");
static_assert(offsetof(TNewWizardRec, TitleFont) == 104 && offsetof(TNewWizardRec, TitleOnFront) == 172
                  && offsetof(TNewWizardRec, UseLayout) == 181 && offsetof(TNewWizardRec, LayoutNameLength) == 182
                  && offsetof(TNewWizardRec, TemplateFileLength) == 438
                  && offsetof(TNewWizardRec, BackgroundFileLength) == 694 && offsetof(TNewWizardRec, Tiled) == 950
                  && offsetof(TNewWizardRec, BackOnFront) == 951 && offsetof(TNewWizardRec, ReadDrive) == 960
                  && offsetof(TNewWizardRec, PrintImmediately) == 963,
              "TNewWizardRec fields must sit at their stored offsets");

// The defaults: title text, Arial 24 bold, title and background on the usual sides, from
// a print layout, the template defaultTemplate. Fields without a default stay as they are.
void NewWizardDefaults(TNewWizardRec &rec, const QString &title, const QString &defaultTemplate);
