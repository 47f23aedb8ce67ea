// The search filter of the print dialog's layout list.
#pragma once

#include <QtCore/QStringList>

class TPrintLayout;

// True when every word occurs in the layout's Name or Notes, ignoring the case of ASCII
// letters; true for no words.
bool LayoutMatchesWords(const TPrintLayout &layout, const QStringList &words);
