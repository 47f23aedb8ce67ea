// The booklet: pages of the front's size, each with its own objects; Objects is always
// the current page's list.
#pragma once

#include "model/sides/FrontSide.h"

class TBooklet : public TFrontSide
{
public:
    explicit TBooklet(TSideOwner *owner);
    ~TBooklet() override;

    TSideKind Kind() const override { return TSideKind::Booklet; }
    void UpdateRect() override;
    QString GetName() const override;
    void InvalidateObjects(bool selectedOnly) override;
    void ResetImagePool() override;
    double PrintWidth() const override;
    double PrintHeight() const override;

    // Appends an empty page; returns its index.
    int AddPage();
    // Inserts an empty page at index (appends beyond the end); returns its index.
    int InsertPage(int index);
    // Frees a page and its objects; an index out of range does nothing. The last page
    // is replaced by an empty one.
    void DeletePage(int index);
    // Moves a page; indexes out of range do nothing. The current page stays current.
    void MovePage(int from, int to);
    int PageCount() const { return static_cast<int>(Pages.size()); }
    // Clamped into the pages.
    void SetPageIndex(int index);
    TCDObjectList *Page(int index) const { return Pages.at(static_cast<size_t>(index)).get(); }
    // The page at index kept within the pages, as SetPageIndex keeps it.
    TCDObjectList *PageObjects(int page) const override;

    std::vector<std::unique_ptr<TCDObjectList>> Pages;
    int PageIndex = 0;
};
