// The file work behind the options dialog and the configuration wizard: the proxy port
// as typed, moving the backgrounds folder, and reading, replacing and writing the default
// template "Default.vlt".
#pragma once

#include <QtCore/QString>

class QLineEdit;
class TCDLabel;

// The port a proxy-port box stands for: its digits as a number, at most 65535 (0 stays
// 0: the look-up then names the port it cannot use); empty (after trimming) or not a
// number gives emptyPort (8080 in the options dialog, 0 in the configuration wizard).
int ProxyPortFromText(const QString &text, int emptyPort = 8080);
// Makes a line edit a proxy-port box: at most 5 characters, digits only (typed or
// pasted), and when it is left its text becomes ProxyPortFromText of what it holds.
void SetupProxyPortEdit(QLineEdit *edit, int emptyPort = 8080);

// The zoom list's item (0 for 25% .. 7 for 200%) of a stored DefaultZoom; values outside
// 25..200 give the nearest end.
int ZoomIndexOfSetting(int zoom);

// Empty when the backgrounds folder may move from oldFolder to newFolder; otherwise the
// cause, for a message: an empty target, or one folder inside the other (compared as
// canonical paths, so links and "/./" count as what they name).
QString BackgroundsMoveProblem(const QString &oldFolder, const QString &newFolder);
// Whether two folder paths name the same folder (canonical paths when they exist).
bool SameFolder(const QString &a, const QString &b);
// A folder as typed, made absolute: "~" stands for the home folder, a relative path is
// taken from the working folder; cleaned and ending with "/". Empty stays empty.
QString AbsoluteFolder(const QString &typed);
// The files (and links) of oldFolder, its subfolders included, that moving its contents
// into newFolder would put over a file of the same name there, in the order the move
// meets them.
QStringList MoveConflicts(const QString &oldFolder, const QString &newFolder);

// Reads a document or template file whole into label (no message shown). Empty on
// success; otherwise the cause, and label is unchanged.
QString ReadTemplateFile(const QString &fileName, TCDLabel &label);
// Writes label in the document format to fileName through a save file, so a failed
// write leaves the old file whole. Empty on success; otherwise the cause.
QString WriteTemplateFile(const QString &fileName, TCDLabel &label);
// Replaces the templates folder's "Default.vlt" by source after reading source as a
// template. Nothing happens (empty result) when source is that file itself. Empty on
// success; otherwise the cause, with the old "Default.vlt" left whole.
QString CopyDefaultTemplate(const QString &source, const QString &templatesFolder);
