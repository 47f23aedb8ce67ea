// The program's data folders. Every folder path ends with "/" unless said otherwise.
#pragma once

#include <QtCore/QString>

QString ExeFolder();
QString UserDataFolder();
QString SharedDataFolder();
QString UserLayoutsFolder();
QString UserTemplatesFolder();
QString LayoutsFolder();
QString TemplatesFolder();
QString DocumentsFolder(); // no trailing "/"
QString TempFolder();
QString BackgroundsFolder();
