// The update page: an HTML page whose META tags name the newest version and its
// download, and the rules a download must pass before anything is fetched.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <optional>

struct TUpdateInfo
{
    QString Author;         // "mxAuthor"
    QString Email;          // "mxEmail"
    QString ClientSideName; // "mxClientSideName": the name the download is saved under
    QString Download;       // "mxDownload": the package's address
    QString Product;        // "mxProduct"
    QString Redirection;    // "mxRedirection"
    QString RunParameters;  // "mxRunParameters": ignored, nothing downloaded is run
    QString Version;        // "mxVersion"
    QString Text;           // the page's text, for the information window
};

// The META tags of a page; nothing when the page names no version.
std::optional<TUpdateInfo> ParseUpdatePage(const QByteArray &html);

// Compares dotted version numbers part by part (missing parts are 0): negative, 0 or
// positive as a is older than, the same as or newer than b.
int CompareVersions(const QString &a, const QString &b);

// The name a download is saved under: the name given when it is a plain file name
// (letters, digits, ".", "-", "_", "+", "~"; no path, not starting with "."), the last
// part of the address's path otherwise; empty (refused) when neither is one.
QString SafeDownloadName(const QString &givenName, const QUrl &download);

// A download address is fetched only over HTTPS, or from the update page's own scheme,
// host and port (a local test or mirror page).
bool DownloadAllowed(const QUrl &download, const QUrl &page);
