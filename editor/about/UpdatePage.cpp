/*
 * Turns the HTML of an update page into version data and decides whether and under what name the
 * download it announces may be fetched. Parsing goes in two passes over the decoded page: first
 * the META tags fill the fields through a table, then the body is reduced to plain lines. The
 * comparison and the two download checks keep no state and do not call the parser, so a caller can
 * apply them in whatever order it needs, but the parser itself applies none of them to the values
 * it returns.
 */
#include "editor/about/UpdatePage.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace {
// An attribute of a tag, quoted with " or ' or not at all.
QString Attribute(const QString &tag, const QString &name)
{
    // Three alternatives, one group each: content="a b" fills group 1, content='a b' group 2 and
    // content=ab group 3, where the value ends at white space or ">".
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(tag);
    if (!m.hasMatch())
        return QString();
    // The start position tells a group that matched nothing from one that did not take part, so
    // content="" yields an empty value from group 1 instead of falling through.
    for (int i = 1; i <= 3; ++i)
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    return QString();
}

bool PlainFileName(const QString &name)
{
    // The first character must be a letter or digit, which refuses "..", ".profile" and "-x";
    // neither slash is in the set, so a name cannot carry a path.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+~-]*$"));
    return name.size() <= 200 && allowed.match(name).hasMatch();
}
} // namespace

std::optional<TUpdateInfo> ParseUpdatePage(const QByteArray &html)
{
    const QString page = QString::fromUtf8(html);
    TUpdateInfo info;
    struct TTag
    {
        const char *Name;
        QString TUpdateInfo::*Field;
    };
    // Pairs each tag name with the member it fills. A tag that occurs twice leaves the value of
    // its last occurrence.
    static const TTag tags[] = {
        {"mxAuthor", &TUpdateInfo::Author},       {"mxEmail", &TUpdateInfo::Email},
        {"mxClientSideName", &TUpdateInfo::ClientSideName}, {"mxDownload", &TUpdateInfo::Download},
        {"mxProduct", &TUpdateInfo::Product},     {"mxRedirection", &TUpdateInfo::Redirection},
        {"mxRunParameters", &TUpdateInfo::RunParameters}, {"mxVersion", &TUpdateInfo::Version},
    };
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = meta.globalMatch(page); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QString name = Attribute(tag, QStringLiteral("name"));
        for (const TTag &t : tags)
            if (name.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0)
                info.*t.Field = Attribute(tag, QStringLiteral("content")).trimmed();
    }
    if (info.Version.isEmpty())
        return std::nullopt;
    // The body as plain text: no markup of the page is rendered or fetched.
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = body.match(page);
    QString text = m.hasMatch() ? m.captured(1) : QString();
    static const QRegularExpression breaks(QStringLiteral("<(br|/p|/li|/h[1-6])\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tagsRe(QStringLiteral("<[^>]*>"));
    // Line-ending tags become newlines before the other tags are dropped; the other way round,
    // "a<br>b" would end up as "ab".
    text.replace(breaks, QStringLiteral("\n"));
    text.remove(tagsRe);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // Decoded last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a second time
    // into "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    info.Text = lines.join(QLatin1Char('\n'));
    return info;
}

int CompareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    // Parts compare as numbers, not text: "1.10" is newer than "1.9", and "1.2" equals "1.2.0". A
    // part that is not a number counts as 0.
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qlonglong x = i < pa.size() ? pa[i].trimmed().toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb[i].trimmed().toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString SafeDownloadName(const QString &givenName, const QUrl &download)
{
    const QString given = givenName.trimmed();
    // A name that was given but is refused does not fall back to the address; the empty result
    // refuses the download.
    if (!given.isEmpty())
        return PlainFileName(given) ? given : QString();
    const QString last = download.fileName();
    return PlainFileName(last) ? last : QString();
}

bool DownloadAllowed(const QUrl &download, const QUrl &page)
{
    if (!download.isValid() || download.isRelative() || download.host().isEmpty())
        return false;
    if (download.scheme() == QLatin1String("https"))
        return true;
    // Reached for schemes other than HTTPS. A port left out reads as -1 on both sides, so two
    // addresses without one still match.
    return download.scheme() == page.scheme() && download.host() == page.host() && download.port() == page.port();
}
