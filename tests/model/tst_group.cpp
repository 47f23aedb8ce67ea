/*
 * Checks how an object group takes objects over from its side, gives them back, and passes moves,
 * zoom and picture resets down to nested members. A new label with a 600 x 600 canvas is built for
 * a test, and the objects go onto its front side. Adding an object to a group by plain pointer
 * takes it out of the side's list, so the pointers a test holds stay usable while the owner
 * changes. Drawing is checked through the render counter of the fill objects, which tells a new
 * rendering from a reused one.
 */
#include "ModelTestSupport.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/sides/FrontSide.h"
#include "support/TestServices.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

Q_DECLARE_METATYPE(TRect)

class TestGroup : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;
    // The label keeps a pointer to this image, so the canvas is declared before it and outlives
    // it.
    QImage canvas;
    std::unique_ptr<TCDLabel> label;
    // Belongs to the label: invalid once cleanup has dropped the label, until init sets it again.
    TCDSide *side = nullptr;

    // The side takes ownership. The returned pointer is only for looking at the object and must
    // not be deleted.
    TFillObject *Add(const TRect &r, bool selected = false)
    {
        auto *o = new TFillObject(side, r);
        o->SetSelected(selected);
        side->Objects->Add(std::unique_ptr<TCDObject>(o));
        return o;
    }
    TCDObjectGroup *AddGroup()
    {
        auto *g = new TCDObjectGroup(side);
        side->Objects->Add(std::unique_ptr<TCDObject>(g));
        return g;
    }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<TestServices>();
        canvas = QImage(600, 600, QImage::Format_ARGB32);
        label = std::make_unique<TCDLabel>(&canvas);
        label->SetZoom(100);
        side = label->FrontSide.get();
    }
    void cleanup()
    {
        // Taken down in the reverse order of init, so the label still has its services while it is
        // destroyed.
        label.reset();
        services.reset();
    }

    void groupAndUngroupKeepTheOrder()
    {
        TFillObject *o[5];
        for (int i = 0; i < 5; ++i)
            o[i] = Add(TRect(10 * i, 5 * i, 10 * i + 20, 5 * i + 30), i % 2 == 0);
        // The group is put on the side first and gathers the selected objects afterwards. It is
        // not selected, so it does not gather itself.
        TCDObjectGroup *g = AddGroup();
        g->GroupSelected();
        // Five objects and the group make six, less the three that moved into it.
        QCOMPARE(side->Objects->Count(), 3);
        QCOMPARE(side->Objects->GetItem(0), o[1]);
        QCOMPARE(side->Objects->GetItem(1), o[3]);
        QCOMPARE(side->Objects->GetItem(2), g);
        QCOMPARE(g->Children.Count(), 3);
        // The union of the members: o[0] gives left and top 0, and o[4], at (40, 20, 60, 50),
        // gives right and bottom.
        QCOMPARE(g->Rect, TRect(0, 0, 60, 50));
        for (TFillObject *m : {o[0], o[2], o[4]})
            QVERIFY(!m->Selected);

        // Ungrouped at the group's place, selected, in their former order.
        side->Objects->Insert(0, std::make_unique<TFillObject>(side, TRect(0, 0, 1, 1)));
        // The side holds four entries now, with the group last at index 3. The members go in
        // before it and push it to 6, so it stays on the side, empty.
        g->Ungroup();
        QCOMPARE(g->Children.Count(), 0);
        QCOMPARE(g->Rect, TRect());
        QCOMPARE(side->Objects->Count(), 7);
        QCOMPARE(side->Objects->GetItem(3), o[0]);
        QCOMPARE(side->Objects->GetItem(4), o[2]);
        QCOMPARE(side->Objects->GetItem(5), o[4]);
        QCOMPARE(side->Objects->GetItem(6), g);
        for (TFillObject *m : {o[0], o[2], o[4]})
            QVERIFY(m->Selected);
    }

    void boundsSkipEmptyMembers()
    {
        TCDObjectGroup *g = AddGroup();
        QCOMPARE(g->Rect, TRect());
        auto inner = std::make_unique<TCDObjectGroup>(side);
        inner->AddObject(std::make_unique<TCDObjectGroup>(side)); // empty at any depth
        g->AddObject(std::move(inner));
        QCOMPARE(g->Rect, TRect());
        // The group has a child, yet counts as empty because nothing but empty groups is in it.
        QVERIFY(g->IsEmptyGroup());
        g->AddObject(Add(TRect(100, 120, 150, 160)));
        // The empty member adds nothing. Counting its zero rectangle would pull left and top to 0.
        QCOMPARE(g->Rect, TRect(100, 120, 150, 160));
        QCOMPARE(side->Objects->Count(), 1);
        // A member that is a line (no height) still counts.
        g->AddObject(std::make_unique<TFillObject>(side, TRect(200, 300, 260, 300)));
        QCOMPARE(g->Rect, TRect(100, 120, 260, 300));
    }

    void movingMovesNestedMembers()
    {
        TFillObject *a = Add(TRect(0, 0, 10, 10));
        TFillObject *b = Add(TRect(50, 50, 70, 80));
        auto *inner = new TCDObjectGroup(side);
        side->Objects->Add(std::unique_ptr<TCDObject>(inner));
        inner->AddObject(b);
        TCDObjectGroup *g = AddGroup();
        g->AddObject(a);
        g->AddObject(inner);
        const TRect r = g->Rect;
        // Only the change of the left top corner counts, here (10, 5). Members at both levels
        // shift by it and keep their sizes.
        g->SetRect(TRect(r.Left + 10, r.Top + 5, 9999, 9999)); // the size is not used
        QCOMPARE(a->Rect, TRect(10, 5, 20, 15));
        QCOMPARE(b->Rect, TRect(60, 55, 80, 85));
        QCOMPARE(inner->Rect, b->Rect);
        QCOMPARE(g->Rect, TRect(10, 5, 80, 85));
    }

    void gripsMoveTheGroup()
    {
        TCDObjectGroup *g = AddGroup();
        g->AddObject(Add(TRect(100, 100, 200, 200)));
        g->SetSelected(true);
        const TRect c = g->GetCanvasRect();
        // A value that is no expected result, so a hit test that leaves the handle unset is
        // noticed.
        uint8_t handle = 99;
        // A point one pixel outside the corner still hits, as it lies on a grip. The answer is the
        // body, so dragging there moves the group instead of resizing it.
        QVERIFY(g->HitTest(QPoint(c.Right + 1, c.Bottom + 1), handle));
        QCOMPARE(handle, uint8_t(hBody));
        handle = 99;
        QVERIFY(g->HitTest(QPoint(c.Left, c.Top + (c.Bottom - c.Top) / 2), handle));
        QCOMPARE(handle, uint8_t(hBody));
    }

    void zoomReachesMembersAndGroupsShowWhatIsBelow()
    {
        // Lies between the two members added below, in the middle of the group's bounds of (0, 0,
        // 100, 100).
        TFillObject *below = Add(TRect(40, 40, 60, 60));
        TCDObjectGroup *g = AddGroup();
        auto *a = new TFillObject(side, TRect(0, 0, 20, 20));
        auto *b = new TFillObject(side, TRect(80, 80, 100, 100));
        g->AddObject(std::unique_ptr<TCDObject>(a));
        g->AddObject(std::unique_ptr<TCDObject>(b));
        label->Redraw();
        QCOMPARE(a->renders, 1);
        // The object inside the group's bounds but under no member is drawn.
        QCOMPARE(below->renders, 1);
        label->SetZoom(200);
        label->Redraw();
        QCOMPARE(a->renders, 2);
        // 20 pixels at 200% are 40, so the member itself was rendered at the new zoom, not just
        // the group.
        QCOMPARE(a->Rendering.size(), QSize(40, 40));
        // A move keeps the members' renderings.
        g->SetSelected(true);
        side->BeginDragSelected();
        // The mouse goes from 250 to 300, which is 50 canvas pixels or 25 at a zoom of 200%: the
        // new left edge of the first member.
        g->MoveOrResize(hBody, 300, 300, QPoint(250, 250), Qt::NoModifier, false);
        label->Redraw();
        side->EndDragSelected();
        QCOMPARE(a->renders, 2);
        QCOMPARE(a->Rect.Left, 25);
    }

    void imagePoolResetReachesNestedPictures()
    {
        auto *picture = new TCDImage(side);
        // Cleared, and given a pool index, so that the reset has something to undo.
        picture->SetPictureChanged(false);
        picture->SetPoolIndex(4);
        auto inner = std::make_unique<TCDObjectGroup>(side);
        inner->AddObject(std::unique_ptr<TCDObject>(picture));
        TCDObjectGroup *g = AddGroup();
        g->AddObject(std::move(inner));
        // The picture is two groups deep, so a reset that looked only at the side's own list would
        // miss it and leave it with a stale pool index.
        label->ClearImagePool();
        QVERIFY(picture->PictureChanged());
        QCOMPARE(picture->PoolIndex(), 0);
    }
};

QTEST_MAIN(TestGroup)
#include "tst_group.moc"
