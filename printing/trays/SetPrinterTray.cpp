/*
 * Lists the trays and media types of a CUPS queue and stores a chosen one in the printer's CUPS
 * options. List does the reading: it opens a Destination, gives each supported keyword an id and a
 * name, and marks the current one. Choose runs List again to turn an id back into its keyword, so
 * both have to number the keywords in the same way. The public functions differ only in the option
 * name they pass, and nothing is kept between calls.
 */
#include "printing/trays/SetPrinterTray.h"

#include "model/services/ModelServices.h"
#include "printing/target/CupsOptions.h"
#include "printing/target/PrintTarget.h"
#include "printing/trays/MediaIds.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryFile>
#include <QtPrintSupport/QPrinter>

#include <cups/cups.h>
#include <cups/ppd.h>
#include <algorithm>
#include <cstring>

namespace {

const char *const MediaSource = "media-source";
const char *const MediaTypeAttr = "media-type";

// One CUPS destination with its capabilities, freed on leaving scope.
class Destination
{
public:
    // "office/draft" is split into queue "office" and instance "draft"; a plain "office" passes a
    // null instance, which CUPS takes as the queue itself. With an empty name nothing is looked up
    // and the object stays invalid.
    explicit Destination(const QString &printerName)
    {
        if (printerName.isEmpty())
            return;
        m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests);
        const QByteArray name = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
        const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toUtf8();
        m_dest = cupsGetDest(name.constData(), instance.isEmpty() ? nullptr : instance.constData(), m_count, m_dests);
        if (m_dest)
            m_info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
    }
    ~Destination()
    {
        if (m_info)
            cupsFreeDestInfo(m_info);
        if (m_dests)
            cupsFreeDests(m_count, m_dests);
    }
    // A copy would free the same CUPS data twice.
    Destination(const Destination &) = delete;
    Destination &operator=(const Destination &) = delete;

    // The queue can be known while its capabilities could not be fetched, so both pointers are
    // checked before use.
    bool IsValid() const { return m_dest && m_info; }
    cups_dest_t *Dest() const { return m_dest; }
    cups_dinfo_t *Info() const { return m_info; }

private:
    cups_dest_t *m_dests = nullptr;
    int m_count = 0;
    // Points into m_dests and is freed with that list, not by itself.
    cups_dest_t *m_dest = nullptr;
    cups_dinfo_t *m_info = nullptr;
};

// The choice a PPD queue's driver takes when a job names none: the PPD's own default
// ("*DefaultInputSlot", "*DefaultMediaType") or the queue's saved PPD option. The scheduler
// lists a PPD option's choices in the PPD's order, one keyword each, so the choice's
// position gives its keyword; else its text is matched with the keywords' names.
QString PpdDefaultKeyword(const Destination &d, const char *option, ipp_attribute_t *supported)
{
    const char *ppdOption = std::strcmp(option, MediaSource) == 0 ? "InputSlot" : "MediaType";
    QTemporaryFile file;
    if (!supported || !file.open())
        return QString();
    // Only the name is needed from here on: CUPS fills the file by its path. The object stays in
    // scope so that the file is removed on every return.
    file.close();
    QByteArray buffer = QFile::encodeName(file.fileName());
    // CUPS may write another path into this buffer, so it gets at least 1024 bytes; a 40-byte name
    // is padded with zeros to that size, and a longer one keeps room for its end mark.
    buffer.resize(std::max<qsizetype>(buffer.size() + 1, 1024), '\0');
    // A time of zero asks for the PPD whatever its age, so OK is the one status that counts as
    // success.
    time_t modtime = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (cupsGetPPD3(CUPS_HTTP_DEFAULT, d.Dest()->name, &modtime, buffer.data(), size_t(buffer.size()))
        != HTTP_STATUS_OK)
        return QString();
    ppd_file_t *ppd = ppdOpenFile(buffer.constData());
    if (!ppd)
        return QString();
    // The order matters: marking the defaults resets the earlier marks, so the queue's saved
    // options have to come after it to win.
    ppdMarkDefaults(ppd);
    cupsMarkOptions(ppd, d.Dest()->num_options, d.Dest()->options);
    QString keyword;
    const ppd_option_t *choices = ppdFindOption(ppd, ppdOption);
    const ppd_choice_t *chosen = ppdFindMarkedChoice(ppd, ppdOption);
    // The pointer is used as an index below, so it must lie within this option's own array of
    // choices.
    if (choices && chosen && chosen >= choices->choices && chosen < choices->choices + choices->num_choices) {
        const int count = ippGetCount(supported);
        // With five choices and five keywords, the third choice takes the keyword at index 2. If
        // the counts differ, positions say nothing, and the first keyword whose localized text
        // equals the choice's text is taken.
        if (choices->num_choices == count) {
            keyword = QString::fromUtf8(ippGetString(supported, int(chosen - choices->choices), nullptr));
        } else {
            for (int i = 0; i < count && keyword.isEmpty(); ++i) {
                const char *value = ippGetString(supported, i, nullptr);
                const char *text = value ? cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, d.Dest(), d.Info(), option, value)
                                         : nullptr;
                if (text && std::strcmp(text, chosen->text) == 0)
                    keyword = QString::fromUtf8(value);
            }
        }
    }
    ppdClose(ppd);
#pragma GCC diagnostic pop
    return keyword; // the temporary file (or the link a local queue puts there) goes with it
}

// The queue's default for an option: its saved options first (lpoptions, lpadmin
// defaults), then the printer's "-default" attribute, then the default media collection,
// then the PPD driver's default.
QString DefaultKeyword(const Destination &d, const char *option, ipp_attribute_t *supported)
{
    // Each step that yields no string falls through to the next. The PPD comes last, as it means
    // fetching and parsing a whole file.
    if (const char *value = cupsGetOption(option, d.Dest()->num_options, d.Dest()->options))
        return QString::fromUtf8(value);
    if (ipp_attribute_t *attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.Dest(), d.Info(), option))
        if (const char *value = ippGetString(attr, 0, nullptr))
            return QString::fromUtf8(value);
    if (ipp_attribute_t *col = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.Dest(), d.Info(), "media-col"))
        if (ipp_t *media = ippGetCollection(col, 0))
            if (ipp_attribute_t *attr = ippFindAttribute(media, option, IPP_TAG_ZERO))
                if (const char *value = ippGetString(attr, 0, nullptr))
                    return QString::fromUtf8(value);
    return PpdDefaultKeyword(d, option, supported);
}

// The queue's own texts ("media-source.manual" = "Manual Feed"), read from the strings
// file the scheduler offers for it. Empty when there is none or it cannot be fetched.
QHash<QString, QString> PrinterStrings(const Destination &d)
{
    QHash<QString, QString> strings;
    const char *uri = cupsGetOption("printer-uri-supported", d.Dest()->num_options, d.Dest()->options);
    if (!uri)
        return strings;
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-strings-uri");
    // cupsDoRequest frees the request itself, so only the response is deleted below.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QByteArray resource;
    if (response) {
        if (ipp_attribute_t *attr = ippFindAttribute(response, "printer-strings-uri", IPP_TAG_URI)) {
            // Only the path is used: the file is fetched over the default CUPS connection,
            // whatever host the URI names. Negative results are errors, while those above OK are
            // mere warnings and are accepted.
            char scheme[32], user[256], host[256], path[1024];
            int port = 0;
            if (httpSeparateURI(HTTP_URI_CODING_ALL, ippGetString(attr, 0, nullptr), scheme, sizeof scheme, user,
                                sizeof user, host, sizeof host, &port, path, sizeof path)
                >= HTTP_URI_STATUS_OK)
                resource = path;
        }
        ippDelete(response);
    }
    if (resource.isEmpty())
        return strings;

    QTemporaryFile file;
    if (!file.open())
        return strings;
    if (cupsGetFd(CUPS_HTTP_DEFAULT, resource.constData(), file.handle()) != HTTP_STATUS_OK)
        return strings;
    // CUPS has written through the file's descriptor, so reading must go back to the start.
    file.seek(0);
    // Lines of the form "key" = "text"; with backslash escapes.
    static const QRegularExpression line(
        QStringLiteral(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re"));
    static const QRegularExpression escape(QStringLiteral(R"re(\\(.))re"));
    int lines = 0;
    // Bounds the work on a huge file: at most 99999 reads of up to 65536 bytes each.
    while (!file.atEnd() && ++lines < 100000) {
        const QString text = QString::fromUtf8(file.readLine(65536));
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        QString value = m.captured(2);
        // Line breaks go first, since the general rule after it would turn the escape into a bare
        // letter n.
        value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        value.replace(escape, QStringLiteral("\\1"));
        // When a key occurs twice, the later text replaces the earlier one.
        strings.insert(m.captured(1), value);
    }
    return strings;
}

// "disc-tray" becomes "Disc tray" when nothing better is known.
QString NameFromKeyword(const QString &keyword)
{
    QString name = keyword;
    name.replace(QLatin1Char('-'), QLatin1Char(' '));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// Returns an empty list when the printer is not on its native format, the queue cannot be opened
// or it does not offer the option. Callers can't tell these cases apart from the result.
TPrinterChoices List(const QPrinter &printer, const char *option)
{
    TPrinterChoices result;
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return result;
    const Destination d(printer.printerName());
    if (!d.IsValid())
        return result;
    ipp_attribute_t *supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d.Dest(), d.Info(), option);
    if (!supported)
        return result;

    const bool isType = std::strcmp(option, MediaTypeAttr) == 0;
    QHash<QString, QString> strings;
    bool stringsRead = false;
    QSet<int> used;
    const int count = ippGetCount(supported);
    for (int i = 0; i < count; ++i) {
        const char *value = ippGetString(supported, i, nullptr);
        const QString keyword = QString::fromUtf8(value ? value : "").trimmed();
        // Entries without a text are skipped, so positions in the result can differ from those in
        // the CUPS attribute.
        if (keyword.isEmpty())
            continue;
        TPrinterChoice choice;
        choice.Keyword = keyword;
        const char *localized = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, d.Dest(), d.Info(), option, value);
        // A text equal to the keyword is no real name, so the queue's own strings are tried next.
        if (localized && std::strcmp(localized, value) != 0) {
            choice.Name = QString::fromUtf8(localized);
        } else {
            // Fetching the strings takes requests to the server, so it is done at the first
            // keyword that needs them and at most once per list.
            if (!stringsRead) {
                strings = PrinterStrings(d);
                stringsRead = true;
            }
            choice.Name = strings.value(QString::fromLatin1(option) + QLatin1Char('.') + keyword);
        }
        if (choice.Name.trimmed().isEmpty())
            choice.Name = NameFromKeyword(keyword);
        int id = isType ? MediaTypeIdForKeyword(keyword) : BinIdForKeyword(keyword);
        // If two trays both hash to 300, the first keeps 300 and the second gets 301. An id after
        // a clash thus depends on the order of the list, not on the keyword alone.
        while (used.contains(id))
            id = isType ? NextMediaTypeId(id) : NextBinId(id);
        used.insert(id);
        choice.ID = id;
        result.Items.push_back(choice);
    }

    QString current = CupsOption(printer, QString::fromLatin1(option));
    // A choice made for this printer object comes before the queue's default. The test is for
    // null, so an option set to an empty text does not fall back.
    if (current.isNull())
        current = DefaultKeyword(d, option, supported);
    // If the current keyword is not in the list, Index and ID keep their initial values.
    for (size_t i = 0; i < result.Items.size(); ++i) {
        if (result.Items[i].Keyword == current) {
            result.Index = static_cast<int>(i);
            result.ID = result.Items[i].ID;
            break;
        }
    }
    return result;
}

// The scheduler hands a PPD driver the tray and media type it finds in the job's
// "media-col", not the plain "media-source" and "media-type": keep it in step with them.
void UpdateMediaCol(QPrinter &printer)
{
    QStringList members;
    for (const char *option : {MediaSource, MediaTypeAttr}) {
        const QString value = CupsOption(printer, QString::fromLatin1(option));
        if (!value.isNull())
            members << QString::fromLatin1(option) + QLatin1Char('=') + value;
    }
    // The value is built anew each time: tray "tray-2" with type "stationery" gives
    // {media-source=tray-2 media-type=stationery}, replacing whatever the option held. With
    // neither set, the option is removed, so the queue's defaults apply.
    if (members.isEmpty())
        RemoveCupsOption(printer, QStringLiteral("media-col"));
    else
        SetCupsOption(printer, QStringLiteral("media-col"), QLatin1Char('{') + members.join(QLatin1Char(' ')) + QLatin1Char('}'));
}

// Throws when the printer is not a named queue; returns false and leaves the options as they are
// when no entry has the id.
bool Choose(QPrinter &printer, const char *option, int id)
{
    const QString name = QString::fromLatin1(option);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        throw PrintError(Services().MainText(QStringLiteral("IDS_29")));
    // Zero clears the choice and can't be confused with an entry: listed ids are 1 to 3 or start
    // at 256.
    if (id == 0) {
        RemoveCupsOption(printer, name);
        UpdateMediaCol(printer);
        return true;
    }
    // A hash can't be turned back into its text, so the list is built again and searched for the
    // id.
    const TPrinterChoices choices = List(printer, option);
    for (const TPrinterChoice &choice : choices.Items) {
        if (choice.ID == id) {
            const bool set = SetCupsOption(printer, name, choice.Keyword);
            // Has to follow the change above, because it reads the option back. It runs whether or
            // not the option could be set.
            UpdateMediaCol(printer);
            return set;
        }
    }
    return false;
}

} // namespace

TPrinterChoices ListPrinterBins(const QPrinter &printer)
{
    return List(printer, MediaSource);
}

TPrinterChoices ListPrinterMediaTypes(const QPrinter &printer)
{
    return List(printer, MediaTypeAttr);
}

// Builds the whole list, with its requests to CUPS, just for this one id, so a caller that also
// needs the entries should take both from a single ListPrinterBins result.
int GetPrinterBin(const QPrinter &printer)
{
    return ListPrinterBins(printer).ID;
}

bool SetPrinterBin(QPrinter &printer, int binId)
{
    return Choose(printer, MediaSource, binId);
}

bool SetPrinterMediaType(QPrinter &printer, int mediaId)
{
    return Choose(printer, MediaTypeAttr, mediaId);
}
