/*
 * Keeps each page of a booklet as its own object list and points the inherited Objects at one of
 * them, so that the side code works on a single page. The methods here keep at least one page in
 * Pages, and those that insert, delete or move pages bring PageIndex back in step with Objects.
 */
#include "model/sides/Booklet.h"

#include "model/sides/SideOwner.h"
#include "model/objects/CDObject.h"
#include "model/services/ModelServices.h"

#include <algorithm>

TBooklet::TBooklet(TSideOwner *owner) : TFrontSide(owner)
{
    TBooklet::UpdateRect();
    // A page must exist before SetPageIndex, whose clamp needs an upper bound of at least 0.
    Pages.push_back(std::make_unique<TCDObjectList>());
    SetPageIndex(0);
}

TBooklet::~TBooklet()
{
    // Pages is destroyed before the base classes, so the pointer would dangle while their
    // destructors run.
    Objects = nullptr;
}

void TBooklet::UpdateRect()
{
    if (Owner)
        Rect = TRect(0, 0, SidePx(Owner->Dim.BookletWidth), SidePx(Owner->Dim.BookletHeight));
}

QString TBooklet::GetName() const
{
    if (!Owner)
        return QString();
    QString page = Services().MainText(QStringLiteral("IDS_27"));
    page.replace(QLatin1String("%d"), QString::number(PageIndex + 1));
    return Owner->SideText[siBooklet] + QLatin1Char(' ') + page;
}

void TBooklet::InvalidateObjects(bool selectedOnly)
{
    TCDObjectList *current = Objects;
    // The base method sees only Objects, so each page is put there in turn; the destructor puts
    // the former list back even if a call throws.
    struct Restore
    {
        TBooklet *self;
        TCDObjectList *list;
        ~Restore() { self->Objects = list; }
    } restore{this, current};
    for (const auto &page : Pages) {
        Objects = page.get();
        TCDSide::InvalidateObjects(selectedOnly);
    }
}

void TBooklet::ResetImagePool()
{
    TCDSide::ResetImagePool();
    for (const auto &page : Pages)
        for (const auto &o : *page)
            o->ResetImagePool();
}

double TBooklet::PrintWidth() const
{
    return Owner ? Owner->Dim.BookletWidth : TCDSide::PrintWidth();
}

double TBooklet::PrintHeight() const
{
    return Owner ? Owner->Dim.BookletHeight : TCDSide::PrintHeight();
}

int TBooklet::AddPage()
{
    Pages.push_back(std::make_unique<TCDObjectList>());
    return PageCount() - 1;
}

int TBooklet::InsertPage(int index)
{
    if (index < 0)
        index = 0;
    if (index >= PageCount())
        return AddPage();
    // Lists are held by pointer, so Objects stays valid when the vector shifts; only the index can
    // change. With page 2 current, inserting at 2 makes it page 3.
    Pages.insert(Pages.begin() + index, std::make_unique<TCDObjectList>());
    // Keep the current list current.
    if (index <= PageIndex)
        ++PageIndex;
    return index;
}

void TBooklet::DeletePage(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    // Compared before the erase, which frees the list.
    const bool wasCurrent = Pages[static_cast<size_t>(index)].get() == Objects;
    TCDObjectList *current = Objects;
    Pages.erase(Pages.begin() + index);
    if (Pages.empty())
        Pages.push_back(std::make_unique<TCDObjectList>());
    if (wasCurrent) {
        // The page that moved into the gap becomes current, or the new last one: deleting page 3
        // of 0 to 3 leads to page 2.
        SetPageIndex(PageIndex);
    } else {
        // The current page may have moved down by one.
        for (int i = 0; i < PageCount(); ++i)
            if (Pages[static_cast<size_t>(i)].get() == current)
                PageIndex = i;
        SetPageIndex(PageIndex);
    }
}

void TBooklet::MovePage(int from, int to)
{
    if (from < 0 || from >= PageCount() || to < 0 || to >= PageCount() || from == to)
        return;
    TCDObjectList *current = Objects;
    auto page = std::move(Pages[static_cast<size_t>(from)]);
    Pages.erase(Pages.begin() + from);
    // The target counts after the removal: moving 0 to 2 in A B C D gives B C A D.
    Pages.insert(Pages.begin() + to, std::move(page));
    for (int i = 0; i < PageCount(); ++i)
        if (Pages[static_cast<size_t>(i)].get() == current)
            PageIndex = i;
}

TCDObjectList *TBooklet::PageObjects(int page) const
{
    // A negative page stands for the current list.
    if (page < 0)
        return Objects;
    return Pages[static_cast<size_t>(std::clamp(page, 0, PageCount() - 1))].get();
}

void TBooklet::SetPageIndex(int index)
{
    PageIndex = std::clamp(index, 0, PageCount() - 1);
    Objects = Pages[static_cast<size_t>(PageIndex)].get();
}
