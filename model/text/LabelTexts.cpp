/*
 * Walks the text objects of a document and hands each one to a callback; renaming a merge field is
 * one such callback. ForEachLabelText goes through the sides in a fixed order and passes their
 * object lists to VisitList, which alternates with VisitObject to descend into groups. The
 * callback runs in the middle of that walk, so it may change a text but must not add or remove
 * objects in the lists.
 */
#include "model/text/LabelTexts.h"

#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/text/CDText.h"
#include "model/text/CustomFields.h"
#include "platform/rtf/RichTextValue.h"

namespace {

void VisitObject(TCDObject *object, const std::function<void(TCDText &)> &visit, int depth);

void VisitList(const TCDObjectList *list, const std::function<void(TCDText &)> &visit, int depth)
{
    if (!list)
        return;
    for (const auto &o : *list)
        VisitObject(o.get(), visit, depth);
}

// A text is visited before its own children. Top-level objects have depth 0; an object at depth
// 1000 is still visited, but its children are not.
void VisitObject(TCDObject *object, const std::function<void(TCDText &)> &visit, int depth)
{
    if (!object)
        return;
    if (auto *text = dynamic_cast<TCDText *>(object))
        visit(*text);
    // Groups nest as deep as a document says; a bound keeps a damaged one finite.
    if (depth < 1000)
        VisitList(object->ChildObjects(), visit, depth + 1);
}

} // namespace

void ForEachLabelText(const TCDLabel &label, const std::function<void(TCDText &)> &visit)
{
    // The list must name kSideCount sides: a shorter one would compile, fill up with zeros and
    // visit the side of index 0 again.
    const int order[kSideCount] = {siFront,   siInside,  siBack,         siDisc,   siDisc2,
                                   siDVDBox,  siBooklet, siBusinessCard, siSleeve, siAnySize};
    for (int index : order) {
        TCDSide *side = label.GetSide(index);
        if (!side)
            continue;
        // For a booklet the pages' lists are walked in place of the side's own Objects.
        if (auto *booklet = dynamic_cast<TBooklet *>(side)) {
            for (int page = 0; page < booklet->PageCount(); ++page)
                VisitList(booklet->Page(page), visit, 0);
        } else {
            VisitList(side->Objects, visit, 0);
        }
        if (auto *back = dynamic_cast<TBackSide *>(side))
            VisitObject(back->Spine.get(), visit, 0);
        if (auto *box = dynamic_cast<TDVDBox *>(side))
            VisitObject(box->Spine.get(), visit, 0);
    }
}

void RenameFieldInTexts(const TCDLabel &label, const QString &oldName, const QString &newName)
{
    ForEachLabelText(label, [&](TCDText &text) {
        const QByteArray rtf = text.Editor.Rtf();
        const QByteArray renamed = RenameFieldInRtf(rtf, oldName, newName);
        // Unchanged texts skip SetRtf, so neither their source nor their cache is disturbed.
        if (renamed == rtf)
            return;
        text.Editor.SetRtf(renamed);
        text.InvalidateCache();
    });
}
