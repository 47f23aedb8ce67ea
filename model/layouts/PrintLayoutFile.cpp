/*
 * Turns a print layout into XML text and back, and gives TPrintLayout its Load and Save. Saving
 * builds the whole text in memory, makes the folder and then hands the bytes to SaveWholeFile.
 * Loading fills a temporary layout: root attributes first, then labels collected in a list, which
 * are placed only once the document has parsed to its end. After that ValidateAlignment repairs
 * the references and TakeContents moves the result into the real layout. Failures travel as
 * LayoutFileError, but a length that cannot be read as a number counts as 0.
 */
#include "model/layouts/PrintLayoutFile.h"

#include "model/globals/DataFolders.h"
#include "model/layouts/LayoutFileName.h"
#include "model/layouts/PrintLayout.h"
#include "platform/SaveFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>
#include <cmath>
#include <vector>

namespace {

const QStringList &EnglishTypeNames()
{
    static const QStringList names = {
        QStringLiteral("Front"),   QStringLiteral("Inside"),   QStringLiteral("Back"),
        QStringLiteral("Disc"),    QStringLiteral("DVD/BD Box"), QStringLiteral("Booklet"),
        QStringLiteral("Bus.Card"), QStringLiteral("Sleeve"),  QStringLiteral("Second Disc"),
        QStringLiteral("Any Size Label")};
    return names;
}

QStringList &InstalledTypeNames()
{
    static QStringList names;
    return names;
}

// A layout file larger than this is not a layout; refuse it before parsing.
constexpr qint64 MaxLayoutFileSize = 16 * 1024 * 1024;

// Characters XML 1.0 cannot hold, not even as references, become "?" so that the file
// always reads back.
QString XmlSafe(const QString &text)
{
    QString result = text;
    const qsizetype n = result.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = result.at(i).unicode();
        // A high surrogate followed by a low one is a single character above U+FFFF, which XML
        // allows, so both halves are kept. A half on its own fails the test below, since D800 to
        // DFFF lies between its ranges.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(result.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                             || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            result[i] = QLatin1Char('?');
    }
    return result;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Reads the attributes of one element; every failure names the file and line.
class AttributeReader
{
public:
    // Build this while xml stands on a start element. Attributes and line number are copied, so
    // errors still name this element after the reader has moved on.
    AttributeReader(const QXmlStreamReader &xml, const QString &path)
        : m_attributes(xml.attributes()), m_path(path), m_line(xml.lineNumber())
    {
    }

    bool Has(const QString &name) const { return m_attributes.hasAttribute(name); }

    QString Text(const QString &name) const
    {
        if (!Has(name))
            Fail(QStringLiteral("the attribute \"%1\" is missing").arg(name));
        return m_attributes.value(name).toString();
    }

    int Integer(const QString &name) const
    {
        const QString text = Text(name);
        bool ok = false;
        // Blanks around the number are accepted, but 3.5, an empty text or a value beyond int
        // fails.
        const int value = text.trimmed().toInt(&ok, 10);
        if (!ok)
            Fail(QStringLiteral("the attribute \"%1\" is not an integer: \"%2\"").arg(name, text));
        return value;
    }

    double Number(const QString &name) const { return ParseLayoutNumber(Text(name)); }
    // Missing means 0, which for Width and Height stands for the size of the design.
    double OptionalNumber(const QString &name) const { return Has(name) ? Number(name) : 0.0; }

    bool Boolean(const QString &name) const
    {
        const QString text = Text(name).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        // Numbers are accepted too: 0 is false, 1 or -1 is true.
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok)
            Fail(QStringLiteral("the attribute \"%1\" is not True or False: \"%2\"").arg(name, text));
        return value != 0;
    }

    [[noreturn]] void Fail(const QString &reason) const
    {
        throw LayoutFileError(QStringLiteral("Print layout \"%1\", line %2: %3.").arg(m_path).arg(m_line).arg(reason));
    }

private:
    QXmlStreamAttributes m_attributes;
    QString m_path;
    qint64 m_line;
};

[[noreturn]] void FailXml(const QXmlStreamReader &xml, const QString &path)
{
    QString reason = xml.errorString();
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    throw LayoutFileError(QStringLiteral("Print layout \"%1\", line %2: %3.").arg(path).arg(xml.lineNumber()).arg(reason));
}

// One label as read from the file, with alignWith still counting in file order, dropped types
// included.
struct FileLabel
{
    int id, aligned, alignTo, alignWith;
    double spine, height, width, top, left;
};

} // namespace

// Replaces everything but ASCII letters by an underscore, so a translated name in any script gives
// a valid element name: "DVD/BD Box" becomes DVD_BD_Box. Digits are replaced too, and XML names
// may not begin with one. Empty text stays empty.
QString XMLElementName(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (!letter)
            c = QLatin1Char('_');
    }
    return result;
}

QString LayoutTypeName(int id)
{
    if (id < 1 || id > 10)
        return QString();
    const QStringList &installed = InstalledTypeNames();
    // A list of another length is ignored as a whole, so at(id - 1) stays in range and languages
    // are not mixed.
    return installed.size() == 10 ? installed.at(id - 1) : EnglishTypeNames().at(id - 1);
}

void SetLayoutTypeNames(const QStringList &names)
{
    InstalledTypeNames() = names;
}

// Writes a length with three decimals, working on decimal digits held as text: digits holds the
// significant ones and intDigits says how many stand before the point. So 2.54 gives digits 254,
// intDigits 1 and the text 2.540, and 12345.6789 becomes 12345.680, as only seven significant
// digits are kept.
QString FormatLayoutNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    // Start from 18 significant digits and round half away from zero to at most seven
    // significant digits and three decimals.
    const QString sci = QString::number(value, 'e', 17); // [-]d.ddddddddddddddddde[+-]xx
    const bool negative = sci.startsWith(QLatin1Char('-'));
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0)).remove(QLatin1Char('.'));
    int intDigits = sci.mid(ePos + 1).toInt() + 1; // digits before the decimal point
    if (value == 0.0)
        digits.clear();

    // The number of digits kept. 0.0006 has intDigits -3, so keep is 0: its first digit decides
    // the rounding and gives 0.001. With 0.00004 keep is -1 and nothing is left, giving 0.000.
    const int keep = std::min(7, intDigits + 3);
    if (keep < 0 || digits.isEmpty()) {
        digits.clear();
    } else {
        const bool roundUp = keep < digits.size() && digits.at(keep) >= QLatin1Char('5');
        digits.truncate(keep);
        if (roundUp) {
            int i = keep - 1;
            // Carries through trailing nines; when all are nines a 1 goes in front and the number
            // gains an integer digit: 9.9996 keeps 9999, turns into 0000, then 10000 with
            // intDigits 2, and is written 10.000.
            for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
                digits[i] = QLatin1Char('0');
            if (i >= 0) {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            } else {
                digits.prepend(QLatin1Char('1'));
                ++intDigits;
            }
        }
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
    }
    // A negative value that rounds to nothing, such as -0.0001, loses its sign and is written
    // 0.000.
    const QString sign = negative && !digits.isEmpty() ? QStringLiteral("-") : QString();

    if (intDigits > 7 && !digits.isEmpty()) {
        // Too large for seven digits: d.dddddd with at least three exponent digits.
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += QLatin1Char('.') + digits.mid(1, 6);
        // 123456789 keeps 1234568 with intDigits 9 and is written 1.234568E+008.
        const int exponent = intDigits - 1;
        return sign + mantissa + QStringLiteral("E+") + QStringLiteral("%1").arg(exponent, 3, 10, QLatin1Char('0'));
    }

    QString intPart, fracPart;
    for (int i = 0; i < intDigits; ++i)
        intPart += i < digits.size() ? digits.at(i) : QLatin1Char('0');
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    // Positions before the first digit count as zero: for 0.0006 intDigits ends at -2, so the loop
    // runs from -2 to 0 and builds 001.
    for (int i = intDigits; i < intDigits + 3; ++i)
        fracPart += i >= 0 && i < digits.size() ? digits.at(i) : QLatin1Char('0');
    return sign + intPart + QLatin1Char('.') + fracPart;
}

double ParseLayoutNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Text that is no number, and infinity or NaN, gives 0 rather than an error, so one bad length
    // does not stop a layout from loading.
    return ok && std::isfinite(value) ? value : 0.0;
}

// Writes the root's attributes, then one empty element per label in the order of Items, which
// AlignWith counts by. Selected and Picture are not stored, so loaded labels start selected and
// without a preview. Description and Version are not read back by ReadPrintLayoutFile.
QByteArray PrintLayoutToXml(const TPrintLayout &layout)
{
    QString out;
    QXmlStreamWriter xml(&out); // a string target: no encoding in the declaration
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("Layout"));
    xml.writeAttribute(QStringLiteral("Description"), QStringLiteral("Quillark Software Open Print Layout file"));
    xml.writeAttribute(QStringLiteral("Version"), QCoreApplication::applicationVersion());
    xml.writeAttribute(QStringLiteral("Name"), XmlSafe(layout.Name));
    xml.writeAttribute(QStringLiteral("Units"), QString::number(layout.Units()));
    xml.writeAttribute(QStringLiteral("MediaType"), QString::number(layout.MediaType));
    xml.writeAttribute(QStringLiteral("Orientation"), QString::number(layout.Orientation));
    xml.writeAttribute(QStringLiteral("PrinterPageSize"), BoolText(layout.PrinterPageSize));
    xml.writeAttribute(QStringLiteral("CustomPageWidth"), FormatLayoutNumber(layout.CustomPageWidth));
    xml.writeAttribute(QStringLiteral("CustomPageHeight"), FormatLayoutNumber(layout.CustomPageHeight));
    // The reader requires every grid attribute once GridInfoPresent is True, so they are written
    // together or not at all.
    if (layout.GridInfoPresent) {
        xml.writeAttribute(QStringLiteral("GridInfoPresent"), BoolText(true));
        xml.writeAttribute(QStringLiteral("GridID"), QString::number(layout.GridID));
        xml.writeAttribute(QStringLiteral("GridRows"), QString::number(layout.GridRows));
        xml.writeAttribute(QStringLiteral("GridColumns"), QString::number(layout.GridColumns));
        xml.writeAttribute(QStringLiteral("GridLeft"), FormatLayoutNumber(layout.GridLeft));
        xml.writeAttribute(QStringLiteral("GridTop"), FormatLayoutNumber(layout.GridTop));
        xml.writeAttribute(QStringLiteral("GridWidth"), FormatLayoutNumber(layout.GridWidth));
        xml.writeAttribute(QStringLiteral("GridHeight"), FormatLayoutNumber(layout.GridHeight));
        xml.writeAttribute(QStringLiteral("GridDistH"), FormatLayoutNumber(layout.GridDistH));
        xml.writeAttribute(QStringLiteral("GridDistV"), FormatLayoutNumber(layout.GridDistV));
    }
    // The writer turns line breaks and tabs into character references, so they survive.
    xml.writeAttribute(QStringLiteral("Notes"), XmlSafe(layout.Notes));

    for (const auto &item : layout.Items) {
        const int id = item->ItemType ? item->ItemType->ID : 0;
        QString element = XMLElementName(LayoutTypeName(id));
        // An element needs a name, and a label without a type has ID 0 and thus none.
        if (element.isEmpty())
            element = QStringLiteral("Label");
        xml.writeEmptyElement(element);
        xml.writeAttribute(QStringLiteral("ID"), QString::number(id));
        xml.writeAttribute(QStringLiteral("Aligned"), QString::number(item->Aligned));
        xml.writeAttribute(QStringLiteral("Left"), FormatLayoutNumber(item->Left));
        xml.writeAttribute(QStringLiteral("Top"), FormatLayoutNumber(item->Top));
        xml.writeAttribute(QStringLiteral("Width"), FormatLayoutNumber(item->Width));
        xml.writeAttribute(QStringLiteral("Height"), FormatLayoutNumber(item->Height));
        xml.writeAttribute(QStringLiteral("Spine"), FormatLayoutNumber(item->Spine));
        xml.writeAttribute(QStringLiteral("AlignWith"), QString::number(item->AlignWith));
        xml.writeAttribute(QStringLiteral("AlignTo"), QString::number(item->AlignTo));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toUtf8();
}

// Fills layout step by step, so an error can leave it half changed; Load passes a temporary one
// for that reason. Its ItemTypes must be set beforehand, since they decide which labels are kept.
void ReadPrintLayoutFile(TPrintLayout &layout, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutFileError(QStringLiteral("Cannot open the print layout \"%1\": %2.").arg(path, file.errorString()));
    if (file.size() > MaxLayoutFileSize)
        throw LayoutFileError(QStringLiteral("The print layout \"%1\" is too large.").arg(path));

    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement())
        FailXml(xml, path);

    // The root element may have any name.
    {
        const AttributeReader root(xml, path);
        layout.Name = root.Text(QStringLiteral("Name"));
        // Comes before the lengths are read because it rescales those already held: a GridLeft of
        // 10 read first would become 254 when going from inches to millimetres.
        layout.SetUnits(root.Integer(QStringLiteral("Units")));
        layout.MediaType = root.Has(QStringLiteral("MediaType")) ? root.Integer(QStringLiteral("MediaType")) : 0;
        layout.Orientation = root.Integer(QStringLiteral("Orientation"));
        layout.PrinterPageSize = root.Boolean(QStringLiteral("PrinterPageSize"));
        layout.CustomPageWidth = root.Number(QStringLiteral("CustomPageWidth"));
        layout.CustomPageHeight = root.Number(QStringLiteral("CustomPageHeight"));
        // Boolean throws on a missing attribute, so Has is asked first. When the value is False,
        // the grid attributes are not looked at.
        layout.GridInfoPresent = root.Has(QStringLiteral("GridInfoPresent"))
                                 && root.Boolean(QStringLiteral("GridInfoPresent"));
        if (layout.GridInfoPresent) {
            layout.GridID = root.Integer(QStringLiteral("GridID"));
            layout.GridRows = root.Integer(QStringLiteral("GridRows"));
            layout.GridColumns = root.Integer(QStringLiteral("GridColumns"));
            layout.GridLeft = root.Number(QStringLiteral("GridLeft"));
            layout.GridTop = root.Number(QStringLiteral("GridTop"));
            layout.GridWidth = root.Number(QStringLiteral("GridWidth"));
            layout.GridHeight = root.Number(QStringLiteral("GridHeight"));
            layout.GridDistH = root.Number(QStringLiteral("GridDistH"));
            layout.GridDistV = root.Number(QStringLiteral("GridDistV"));
        }
        layout.Notes = root.Has(QStringLiteral("Notes")) ? root.Text(QStringLiteral("Notes")) : QString();
    }

    // Every child element is a label whatever its name (the name is the label type's
    // name in the language it was saved in); comments and text between them are skipped.
    std::vector<FileLabel> labels;
    while (xml.readNextStartElement()) {
        const AttributeReader a(xml, path);
        FileLabel label;
        label.left = a.Number(QStringLiteral("Left"));
        label.top = a.Number(QStringLiteral("Top"));
        label.width = a.OptionalNumber(QStringLiteral("Width"));
        label.height = a.OptionalNumber(QStringLiteral("Height"));
        label.spine = a.OptionalNumber(QStringLiteral("Spine"));
        label.alignWith = a.Integer(QStringLiteral("AlignWith"));
        label.alignTo = a.Integer(QStringLiteral("AlignTo"));
        label.aligned = a.Integer(QStringLiteral("Aligned"));
        label.id = a.Integer(QStringLiteral("ID"));
        labels.push_back(label);
        // Moves past the label's end tag; otherwise the next readNextStartElement would meet that
        // tag, return false and end the loop after one label.
        xml.skipCurrentElement();
    }
    // The whole document must be well-formed, also after the root element.
    while (!xml.atEnd())
        xml.readNext();
    // The label loop also ends on a parse error, so a failure among the labels surfaces here too.
    if (xml.hasError())
        FailXml(xml, path);

    // Labels of an unknown type are dropped; references to later labels are renumbered
    // to match, and a label aligned to a dropped one is placed by its own position.
    layout.Items.clear();
    // Maps a label's place in the file to its place in Items, -1 for a dropped one. With label 0
    // dropped out of three it is {-1, 0, 1}, so AlignWith 2 becomes 1 and AlignWith 0 becomes -1.
    std::vector<int> newIndex(labels.size(), -1);
    for (size_t i = 0; i < labels.size(); ++i) {
        const FileLabel &l = labels[i];
        if (layout.AddPlacedItem(l.id, l.aligned, l.alignTo, l.alignWith, l.spine, l.height, l.width, l.top, l.left))
            newIndex[i] = static_cast<int>(layout.Items.size()) - 1;
    }
    if (layout.Items.size() != labels.size()) {
        for (const auto &item : layout.Items) {
            // References outside the file's list have no entry in newIndex; ValidateAlignment
            // deals with those that are too large.
            if (item->AlignWith < 0 || static_cast<size_t>(item->AlignWith) >= labels.size())
                continue;
            item->AlignWith = newIndex[item->AlignWith];
            // An aligned label with a negative AlignWith would be placed at 0 instead of at its
            // Left and Top.
            if (item->AlignWith < 0 && item->Aligned == PlaceAligned)
                item->Aligned = PlaceAbsolute;
        }
    }
}

void WritePrintLayoutFile(const TPrintLayout &layout, const QString &path)
{
    const QByteArray data = PrintLayoutToXml(layout);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw LayoutFileError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    QString cause;
    if (!SaveWholeFile(path, data, &cause))
        throw LayoutFileError(QStringLiteral("Cannot write the print layout \"%1\": %2.").arg(path, cause));
}

// A layout reads and saves itself through the file routines above.
void TPrintLayout::Load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // Read into a copy and take it over only when the whole file has been read, so that
    // an error part-way leaves this layout as it was.
    TPrintLayout temp;
    // Gives temp the label types, without which AddPlacedItem would drop every label. It also
    // brings the present grid values, which stay when the file has no grid, converted to the
    // file's units.
    temp.Assign(*this);
    temp.Name = Name;
    temp.Notes = Notes;
    ReadPrintLayoutFile(temp, path);
    ValidateAlignment(temp);
    // Relinks the labels to this layout before temp is destroyed at the end of the function.
    TakeContents(temp);
}

void TPrintLayout::Save()
{
    if (FileName.isEmpty()) {
        const QString folder = LayoutsFolder();
        // Kept in FileName, so later saves write the same file.
        FileName = folder + MakeLayoutFileName(folder, Name, true);
    }
    WritePrintLayoutFile(*this, FileName);
}
