// The new-label wizard's choices: one fixed 964-byte record, stored as it is in the
// setting "NewWizardData".
#pragma once

#include "model/globals/FontRec.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>

class TRegistryCenter;

// The record's fields; the four texts are kept whole here, as typed, and take the code
// page only in the stored bytes (ToBytes).
struct TNewWizardRec
{
    static constexpr qsizetype ByteSize = 964;
    static constexpr int MaxTitle = 100;
    static constexpr int MaxPath = 255;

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

    const QString &GetTitle() const { return m_title; }
    const QString &GetLayoutName() const { return m_layoutName; }
    const QString &GetTemplateFile() const { return m_templateFile; }
    const QString &GetBackgroundFile() const { return m_backgroundFile; }
    // The title is cut to 100 characters.
    void SetTitle(const QString &text);
    // Each text is kept as given; the result says whether the stored bytes hold it
    // unchanged (at most 255 bytes in the code page).
    bool SetLayoutName(const QString &text);
    bool SetTemplateFile(const QString &text);
    bool SetBackgroundFile(const QString &text);

    // Whether a text fits a field of maxBytes unchanged.
    static bool Fits(const QString &text, int maxBytes);

    // The 964 bytes as stored (texts in the code page, cut to their fields), and back
    // (anything but 964 bytes gives false).
    QByteArray ToBytes() const;
    static bool FromBytes(const QByteArray &bytes, TNewWizardRec &rec);

private:
    QString m_title;
    QString m_layoutName;
    QString m_templateFile;
    QString m_backgroundFile;
};

// The record as the settings keep it: "NewWizardData" (964 bytes), and beside it, for each
// text the code page cannot hold, the text itself as a string value. A text value is
// taken only while the record still holds what it would store of that text. False (rec
// unchanged) when there is no record of 964 bytes.
// A stored title size of 0 or less is read as 24.
bool ReadStoredNewWizardRec(const TRegistryCenter &store, TNewWizardRec &rec);
// Throws RegistryError when the registry refuses the write.
void WriteStoredNewWizardRec(const TRegistryCenter &store, const TNewWizardRec &rec);

// The defaults: title text, Arial 24 bold, title and background on the usual sides, from
// a print layout, the template defaultTemplate. Fields without a default stay as they are.
void NewWizardDefaults(TNewWizardRec &rec, const QString &title, const QString &defaultTemplate);
