/*
 * Reads a language file into a nested table of language, window, key and text. Load fetches the
 * bytes and hands them to Parse, which checks size, encoding and the signature line before it
 * walks the remaining lines once. The current language and window are carried from line to line,
 * so a text belongs to the headers last seen above it. The first error empties the object, and a
 * partly read file is not kept.
 */
#include "editor/language/LanguageFile.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

const char *const TLanguageFile::Signature = "Velmora language file 1";

namespace {
// Undoes the escapes of a value: \n, \t, \s (a blank that is not trimmed) and \\.
bool Unescape(const QString &raw, QString *out)
{
    out->clear();
    out->reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\')) {
            out->append(c);
            continue;
        }
        // Steps to the character behind the backslash; a lone backslash at the end of the value
        // has none and is an error.
        if (++i >= raw.size())
            return false;
        switch (raw.at(i).unicode()) {
        case 'n': out->append(QLatin1Char('\n')); break;
        case 't': out->append(QLatin1Char('\t')); break;
        case 's': out->append(QLatin1Char(' ')); break;
        case '\\': out->append(QLatin1Char('\\')); break;
        default: return false;
        }
    }
    return true;
}
} // namespace

bool TLanguageFile::Parse(const QByteArray &data, QString *error)
{
    m_languages.clear();
    m_texts.clear();
    auto fail = [&](int line, const QString &message) {
        m_languages.clear();
        m_texts.clear();
        if (error)
            *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message;
        return false;
    };

    if (data.size() > MaxFileSize)
        return fail(0, QStringLiteral("the file is too large"));
    // Stateless makes a multi-byte character cut off at the end of the data count as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return fail(0, QStringLiteral("the file is not UTF-8 text"));

    const QStringList lines = text.split(QLatin1Char('\n'));
    QString first = lines.value(0).trimmed();
    if (first.startsWith(QChar(0xFEFF)))
        first = first.mid(1).trimmed();
    if (first != QLatin1String(Signature))
        return fail(1, QStringLiteral("not a Velmora language file"));

    QString language;
    QString window;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const int lineNo = int(n + 1);
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // "language " has nine characters, hence mid(9); the bare word yields an empty name and
        // fails below. This test precedes the key test, so a key cannot begin with "language ".
        if (line == QLatin1String("language") || line.startsWith(QLatin1String("language "))) {
            language = line.mid(9).trimmed();
            if (language.isEmpty())
                return fail(lineNo, QStringLiteral("language without a name"));
            if (m_languages.contains(language))
                return fail(lineNo, QStringLiteral("language \"%1\" appears twice").arg(language));
            m_languages << language;
            m_texts.insert(language, {});
            // Without this, texts placed before the new language's first window header would land
            // in the window of the previous language.
            window.clear();
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
                return fail(lineNo, QStringLiteral("malformed window name"));
            if (language.isEmpty())
                return fail(lineNo, QStringLiteral("window before the first language"));
            window = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // The first "=" splits the line, so a text may contain more of them: "A.Hint = x=y" gives
        // "x=y". Position 0 would mean an empty key.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(lineNo, QStringLiteral("expected key = text"));
        if (window.isEmpty())
            return fail(lineNo, QStringLiteral("text outside a window"));
        QString value;
        // Trimming comes before unescaping, so a blank written as \s at either end survives.
        if (!Unescape(line.mid(eq + 1).trimmed(), &value))
            return fail(lineNo, QStringLiteral("bad escape"));
        // A repeated key replaces the earlier text, and a window header that appears again adds to
        // the same window.
        m_texts[language][window].insert(line.left(eq).trimmed(), value);
    }
    return true;
}

bool TLanguageFile::Load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_languages.clear();
        m_texts.clear();
        if (error)
            *error = file.errorString();
        return false;
    }
    // Read one byte more than allowed, so that Parse sees an oversized file as such.
    return Parse(file.read(MaxFileSize + 1), error);
}
