/*
 * Holds the English texts of the program by id and finds the counterpart of an English error
 * message that arrives already filled in. The first search turns a chosen part of the table into
 * regular expressions, which are kept for later searches. A message is tried against them in
 * order; the first match gives the id, whose text is fetched from Services() and filled with the
 * values cut out of the message. The table therefore serves both as a source of texts and as the
 * grammar for recognising them, and a message that fits nothing comes back as it was.
 */
#include "model/services/MainTexts.h"

#include "model/services/ModelServices.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace {
// Built on the first call and shared by reference afterwards. Changing the wording of an entry
// that CausePatterns() uses also changes what is recognised: a message still produced with the old
// words no longer matches and stays in English. The hash has no order of its own, so the position
// of an entry here has no effect on which pattern is tried first.
const QHash<QString, QString> &Table()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("IDS_0"), QStringLiteral("Text...")},
        {QStringLiteral("IDS_1"), QStringLiteral("File format invalid!")},
        {QStringLiteral("IDS_2"), QStringLiteral("Table of content is not initialized.")},
        {QStringLiteral("IDS_3"), QStringLiteral("Printing failed: GetDIB error.")},
        {QStringLiteral("IDS_4"), QStringLiteral("Printing failed: StretchDIBits error.")},
        {QStringLiteral("IDS_5"), QStringLiteral("Printing...")},
        {QStringLiteral("IDS_6"), QStringLiteral("&Ok")},
        {QStringLiteral("IDS_7"), QStringLiteral("&Cancel")},
        {QStringLiteral("IDS_8"), QStringLiteral("File \"%s\" does not exist")},
        {QStringLiteral("IDS_9"), QStringLiteral("File \"%s\" is not Velmora file!")},
        {QStringLiteral("IDS_10"), QStringLiteral("Do you want to turn on auto check for updates option?")},
        {QStringLiteral("IDS_11"), QStringLiteral("Software will periodically check our web site for the new version of software. Don't forget to allow internet access if you use software firewall!")},
        {QStringLiteral("IDS_12"), QStringLiteral("Title")},
        {QStringLiteral("IDS_13"), QStringLiteral("Error reading image file \"%s\"")},
        {QStringLiteral("IDS_14"), QStringLiteral("Flip printed pages and feed them to the printer again.")},
        {QStringLiteral("IDS_15"), QStringLiteral("Are you sure you want to delete selected page?")},
        {QStringLiteral("IDS_16"), QStringLiteral("Press OK when ready")},
        {QStringLiteral("IDS_17"), QStringLiteral("One or more MP3/WMA files were found. Do you want to read title tag instead of filename?")},
        {QStringLiteral("IDS_18"), QStringLiteral("Exporting...")},
        {QStringLiteral("IDS_19"), QStringLiteral("Front")},
        {QStringLiteral("IDS_20"), QStringLiteral("Inside")},
        {QStringLiteral("IDS_21"), QStringLiteral("Back")},
        {QStringLiteral("IDS_22"), QStringLiteral("Disc")},
        {QStringLiteral("IDS_23"), QStringLiteral("DVD Box")},
        {QStringLiteral("IDS_24"), QStringLiteral("Booklet")},
        {QStringLiteral("IDS_25"), QStringLiteral("Business Card")},
        {QStringLiteral("IDS_26"), QStringLiteral("Sleeve")},
        {QStringLiteral("IDS_27"), QStringLiteral("(Page %d)")},
        {QStringLiteral("IDS_28"), QStringLiteral("Do you want to replace selected image? If you want to add this as a NEW image, click \"No\".")},
        {QStringLiteral("IDS_29"), QStringLiteral("Could Not Initialize TDeviceMode structure")},
        {QStringLiteral("IDS_30"), QStringLiteral("Second Disc")},
        {QStringLiteral("IDS_31"), QStringLiteral("Any Size Label")},
        {QStringLiteral("IDS_32"), QStringLiteral("cm")},
        {QStringLiteral("IDS_33"), QStringLiteral("mm")},
        {QStringLiteral("IDS_34"), QStringLiteral("\"")},
        {QStringLiteral("IDS_64"), QStringLiteral("Printer cannot be selected. Please check if it's installed properly.")},
        {QStringLiteral("IDS_118"), QStringLiteral("Use this list to select current <b>Print Layout</b> (template). You can try it right now, but you can always change it later")},
        {QStringLiteral("IDS_119"), QStringLiteral("<b>Select label</b> you wish to work on")},
        {QStringLiteral("IDS_120"), QStringLiteral("Edit your label by adding <b>texts, images, shapes</b>. Use number of tools to enhance your design")},
        {QStringLiteral("IDS_121"), QStringLiteral("You can simply drag images from <b>Image Browser</b> or from your file manager")},
        {QStringLiteral("IDS_122"), QStringLiteral("<b>Print</b> the design to your printer or <b>Export</b> it as high definition image file for professional printing service")},
        {QStringLiteral("IDS_123"), QStringLiteral("Getting Started")},
        // Why a document or a picture cannot be read, as the readers say it (%n: the
        // numbers and names they fill in).
        {QStringLiteral("IDS_124"), QStringLiteral("the file is cut short: a text states %1 bytes, %2 are left")},
        {QStringLiteral("IDS_125"), QStringLiteral("the file is cut short: a picture states %1 bytes, %2 are left")},
        {QStringLiteral("IDS_126"), QStringLiteral("unexpected end of data: %1 bytes needed at offset %2, %3 left")},
        {QStringLiteral("IDS_127"), QStringLiteral("seek outside the data: %1")},
        {QStringLiteral("IDS_128"), QStringLiteral("not a document of a version that can be read")},
        {QStringLiteral("IDS_129"), QStringLiteral("document of a later version")},
        {QStringLiteral("IDS_130"), QStringLiteral("not a %1 document")},
        {QStringLiteral("IDS_131"), QStringLiteral("%1 count out of range: %2")},
        {QStringLiteral("IDS_132"), QStringLiteral("%1 out of range: %2")},
        {QStringLiteral("IDS_133"), QStringLiteral("%1 out of range")},
        {QStringLiteral("IDS_134"), QStringLiteral("%1 longer than its field")},
        {QStringLiteral("IDS_135"), QStringLiteral("%1 nested too deeply")},
        {QStringLiteral("IDS_136"), QStringLiteral("There is not enough memory to read it.")},
        {QStringLiteral("IDS_137"), QStringLiteral("Not enough memory to read the picture.")},
        {QStringLiteral("IDS_138"), QStringLiteral("The picture file is empty.")},
        {QStringLiteral("IDS_139"), QStringLiteral("The picture file is damaged or cut short.")},
        {QStringLiteral("IDS_140"), QStringLiteral("The picture could not be decoded.")},
        {QStringLiteral("IDS_141"), QStringLiteral("The %1 picture is cut short: a part of it states %2 bytes, %3 are left.")},
        {QStringLiteral("IDS_142"), QStringLiteral("The %1 picture claims %2 x %3 pixels but holds only %4 bytes of them.")},
        {QStringLiteral("IDS_143"), QStringLiteral("The %1 picture claims %2 x %3 pixels but holds only %4 bytes.")},
        {QStringLiteral("IDS_144"), QStringLiteral("The %1 picture's header is cut short.")},
        {QStringLiteral("IDS_145"), QStringLiteral("The %1 picture's header is damaged.")},
        {QStringLiteral("IDS_146"), QStringLiteral("The %1 picture's colour map is damaged.")},
        {QStringLiteral("IDS_147"), QStringLiteral("The %1 picture is damaged or cut short.")},
        {QStringLiteral("IDS_148"), QStringLiteral("The %1 picture is cut short.")},
        {QStringLiteral("IDS_149"), QStringLiteral("The %1 picture is damaged.")},
        {QStringLiteral("IDS_150"), QStringLiteral("The %1 picture has no pixels.")},
        {QStringLiteral("IDS_151"), QStringLiteral("The %1 picture has no header.")},
        {QStringLiteral("IDS_152"), QStringLiteral("The %1 picture is too large (%2 x %3 pixels).")},
        {QStringLiteral("IDS_153"), QStringLiteral("The %1 picture cannot be read: %2")},
        {QStringLiteral("IDS_154"), QStringLiteral("The %1 picture cannot be read.")},
        {QStringLiteral("IDS_155"), QStringLiteral("The %1 picture cannot be converted.")},
        {QStringLiteral("IDS_156"), QStringLiteral("The %1 picture cannot be drawn.")},
        {QStringLiteral("IDS_157"), QStringLiteral("The file is not a %1 picture.")},
        {QStringLiteral("IDS_158"), QStringLiteral("The file is not a Windows metafile.")},
        {QStringLiteral("IDS_159"), QStringLiteral("A bitmap record in the EMF picture is cut short.")},
        {QStringLiteral("IDS_160"), QStringLiteral("A bitmap in the %1 picture is damaged.")},
        {QStringLiteral("IDS_161"), QStringLiteral("A record in the EMF picture is damaged.")},
        {QStringLiteral("IDS_162"), QStringLiteral("A bitmap in the metafile is damaged.")},
        {QStringLiteral("IDS_163"), QStringLiteral("The WMF reader cannot start.")},
        {QStringLiteral("IDS_164"), QStringLiteral("%1 pictures with %2 bits in %3 planes are not supported.")},
        {QStringLiteral("IDS_165"), QStringLiteral("%1 pictures of type %2 are not supported.")},
        {QStringLiteral("IDS_166"), QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.")},
        {QStringLiteral("IDS_167"), QStringLiteral("merge table larger than its bytes")},
        {QStringLiteral("IDS_168"), QStringLiteral("negative name length in disc contents")},
        {QStringLiteral("IDS_169"), QStringLiteral("alpha copy of a picture is no PNG file")},
        {QStringLiteral("IDS_170"), QStringLiteral("a background must be a picture")},
        {QStringLiteral("IDS_171"), QStringLiteral("The file is too large for a document (%1 MB; documents are read up to %2 MB).")},
        {QStringLiteral("IDS_172"), QStringLiteral("not enough memory for a picture of this resolution")},
        // Messages about files the main window opens, saves and exports.
        {QStringLiteral("IDS_173"), QStringLiteral("Cannot open \"%1\": %2")},
        {QStringLiteral("IDS_174"), QStringLiteral("Could not save \"%1\": %2")},
        {QStringLiteral("IDS_175"), QStringLiteral("Could not export \"%1\": %2")},
        // Why printing, a print layout or a setting failed, as the printing layer and the
        // stores say it.
        {QStringLiteral("IDS_176"), QStringLiteral("A print job is already running")},
        {QStringLiteral("IDS_177"), QStringLiteral("No print job is running")},
        {QStringLiteral("IDS_178"), QStringLiteral("Cannot create a spool file in %1")},
        {QStringLiteral("IDS_179"), QStringLiteral("Not enough memory for a page of %1 x %2 pixels")},
        {QStringLiteral("IDS_180"), QStringLiteral("Not enough memory for a preview page of %1 x %2 pixels")},
        {QStringLiteral("IDS_181"), QStringLiteral("Not enough memory to render the label")},
        {QStringLiteral("IDS_182"), QStringLiteral("The file %1 could not be written: it is read-only")},
        {QStringLiteral("IDS_183"), QStringLiteral("The file %1 could not be written: %2")},
        {QStringLiteral("IDS_184"), QStringLiteral("The file %1 could not be written")},
        {QStringLiteral("IDS_185"), QStringLiteral("The label \"%1\" of the print layout is too large to print: %2 x %3 inches.")},
        {QStringLiteral("IDS_186"), QStringLiteral("The print job could not be started")},
        {QStringLiteral("IDS_187"), QStringLiteral("The print job could not be written")},
        {QStringLiteral("IDS_188"), QStringLiteral("The printer could not start a new page")},
        {QStringLiteral("IDS_189"), QStringLiteral("The printing system did not take the job: %1")},
        {QStringLiteral("IDS_190"), QStringLiteral("There is no picture to print")},
        {QStringLiteral("IDS_191"), QStringLiteral("Print layout \"%1\", line %2: %3.")},
        {QStringLiteral("IDS_192"), QStringLiteral("Cannot open the print layout \"%1\": %2.")},
        {QStringLiteral("IDS_193"), QStringLiteral("Cannot write the print layout \"%1\": %2.")},
        {QStringLiteral("IDS_194"), QStringLiteral("Cannot create the folder \"%1\".")},
        {QStringLiteral("IDS_195"), QStringLiteral("The print layout \"%1\" is too large.")},
        {QStringLiteral("IDS_196"), QStringLiteral("Cannot open file \"%1\". %2")},
        {QStringLiteral("IDS_197"), QStringLiteral("The key \"%1\" cannot be written.")},
        // A file named with why it cannot be read, below the message.
        {QStringLiteral("IDS_198"), QStringLiteral("\"%1\": %2")},
        // Why a print layout file cannot be read, within IDS_191.
        {QStringLiteral("IDS_199"), QStringLiteral("the attribute \"%1\" is missing")},
        {QStringLiteral("IDS_200"), QStringLiteral("the attribute \"%1\" is not an integer: \"%2\"")},
        {QStringLiteral("IDS_201"), QStringLiteral("the attribute \"%1\" is not True or False: \"%2\"")},
        // Why a document is not saved over its file, within IDS_174.
        {QStringLiteral("IDS_202"), QStringLiteral("the file is read-only")},
        // Why a print layout's sizes cannot be printed.
        {QStringLiteral("IDS_203"), QStringLiteral("The label \"%1\" of the print layout cannot be printed at its size: %2.")},
        {QStringLiteral("IDS_204"), QStringLiteral("The paper size of the print layout cannot be used: %1.")},
        {QStringLiteral("IDS_205"), QStringLiteral("a width or height is below zero")},
        {QStringLiteral("IDS_206"), QStringLiteral("a length is smaller than %1 inches")},
        {QStringLiteral("IDS_207"), QStringLiteral("a length is larger than %1 inches")},
        {QStringLiteral("IDS_208"), QStringLiteral("the inner diameter is not smaller than the outer one")},
    };
    return table;
}
} // namespace

// An id that is not in the table gives a null string, not an error, so a caller can test the
// result with isEmpty().
QString EnglishMainText(const QString &id)
{
    return Table().value(id);
}

namespace {
// The reader causes of the table, in the order they are tried (a narrower pattern before a
// wider one), each as an anchored expression with one group per %n.
struct TCausePattern
{
    // Leads from the recognised message to its replacement: the expression is built from the
    // English text of this id, and Services() is asked for the text of the same id.
    QString Id;
    QRegularExpression Expression;
    QList<int> Numbers; // the n of each group, in order
};

// Builds the list once, on the first call, from the English texts themselves, so that pattern and
// text cannot drift apart. An entry such as "seek outside the data: %1" becomes an expression that
// accepts the fixed words exactly and captures what stands in place of %1.
const QList<TCausePattern> &CausePatterns()
{
    static const QList<TCausePattern> patterns = [] {
        static const QRegularExpression place(QStringLiteral("%(\\d)"));
        QList<TCausePattern> list;
        // The ids go in ascending order, and that order decides between patterns that fit the same
        // message. "The file a.ini could not be written: it is read-only" fits both IDS_182 and
        // IDS_183; 182 comes first and replaces the whole sentence, while 183 would capture "it is
        // read-only" as a value. A new text that is a special case of another needs the lower id.
        // Ids outside these ranges, such as 173 to 175, 198 and 202, are never tried.
        QList<int> ids;
        for (int i = 124; i <= 172; ++i)
            ids << i;
        for (int i = 176; i <= 197; ++i)
            ids << i;
        for (int i = 199; i <= 201; ++i)
            ids << i;
        for (int i = 203; i <= 208; ++i)
            ids << i;
        for (const int i : std::as_const(ids)) {
            TCausePattern p;
            p.Id = QStringLiteral("IDS_%1").arg(i);
            // Each id in the ranges must exist in the table. A gap would give an empty text here
            // and with it the expression "^$", which matches an empty message.
            const QString english = EnglishMainText(p.Id);
            QString expression = QStringLiteral("^");
            qsizetype from = 0;
            // Walks through the placeholders from left to right; from marks the end of the last
            // one, so each round adds the fixed words in between and then a group. Only one digit
            // is read after the percent sign, which limits a text to %0 to %9.
            for (auto it = place.globalMatch(english); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // Escaping keeps the punctuation of the texts literal. Without it the brackets in
                // "(%2 x %3 pixels)" of IDS_152 would open a group of their own and shift the
                // numbers of those after it, and a full stop would accept any character.
                expression += QRegularExpression::escape(english.mid(from, m.capturedStart() - from));
                // The group takes as little as the rest of the expression allows, but at least one
                // character, so a message whose value was empty is not recognised. For "unexpected
                // end of data: 4 bytes needed at offset 100, 2 left" the three groups of IDS_126
                // hold 4, 100 and 2.
                expression += QStringLiteral("(.+?)");
                // Remembers which placeholder the group stands for, since the groups count by
                // position in the English text and the replacement may use another order.
                p.Numbers << m.captured(1).toInt();
                from = m.capturedEnd();
            }
            // Adds the words after the last placeholder, or the whole text if it has none. The
            // anchors make the expression cover the complete message; without the closing one, a
            // lazy group at the end would stop after a single character.
            expression += QRegularExpression::escape(english.mid(from)) + QLatin1Char('$');
            // Lets a captured value contain line breaks, which a dot would otherwise refuse.
            p.Expression = QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
            list << p;
        }
        return list;
    }();
    return patterns;
}
} // namespace

QString TranslatedCause(const QString &english, int depth)
{
    for (const TCausePattern &p : CausePatterns()) {
        const QRegularExpressionMatch m = p.Expression.match(english);
        if (!m.hasMatch())
            continue;
        QString text = Services().MainText(p.Id);
        // Without a replacement text the search ends here and later patterns are not tried. In a
        // nested call this gives back only the inner cause in English, while the sentence around
        // it is still replaced.
        if (text.isEmpty())
            return english;
        // Filled in one pass, so that a name holding "%2" is not filled again.
        QString result;
        static const QRegularExpression place(QStringLiteral("%(\\d)"));
        // Marks how far the replacement text has been copied. The search for placeholders runs
        // over that text alone, and inserted values go straight to the result.
        qsizetype from = 0;
        for (auto it = place.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch hole = it.next();
            result += text.mid(from, hole.capturedStart() - from);
            // Looks up the group by placeholder number, so the replacement text may reorder,
            // repeat or drop placeholders. If it names %2 first, indexOf(2) gives 1 for a text
            // with %1 and %2, and captured(2) is inserted; the added 1 is needed because
            // captured(0) is the whole match. A number the English text does not have gives -1,
            // and the placeholder stays visible in the result.
            const int group = p.Numbers.indexOf(hole.captured(1).toInt());
            // A cause within a cause ("line 2: the attribute ... is missing") is told too.
            result += group < 0 ? hole.captured(0)
                      : depth > 0 ? m.captured(group + 1)
                                  : TranslatedCause(m.captured(group + 1), depth + 1);
            from = hole.capturedEnd();
        }
        // Adds what follows the last placeholder; with no placeholders from is still 0 and the
        // whole replacement text is returned.
        return result + text.mid(from);
    }
    // Reached when no pattern fits, as with file names, plain numbers or messages from elsewhere,
    // so callers can pass in whatever text they have.
    return english;
}
