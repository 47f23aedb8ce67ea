// The document window's own texts ("IDS_0".."IDS_14"), English.
#pragma once

#include <QtCore/QString>

QString DocText(int id);
