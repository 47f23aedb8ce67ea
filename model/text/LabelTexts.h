// Visiting every text object of a document: what renaming a data-merge field rewrites.
#pragma once

#include <QtCore/QString>
#include <functional>

class TCDLabel;
class TCDText;

// Every text object (circled texts and spines included) of the ten sides in the order
// Front, Inside, Back, Disc, Second disc, DVD box, Booklet, Business card, Sleeve, Any
// size: the side's objects with the members of groups at any depth, every booklet page,
// and the spine of the back inlay and of the DVD box after their side's objects.
void ForEachLabelText(const TCDLabel &label, const std::function<void(TCDText &)> &visit);

// Every "%%" + oldName + "%%" of every text becomes "%%" + newName + "%%"; texts without
// one keep their source bytes.
void RenameFieldInTexts(const TCDLabel &label, const QString &oldName, const QString &newName);
