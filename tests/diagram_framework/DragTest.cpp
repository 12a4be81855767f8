// The drag gesture: exclusive-or feedback on a real image, the drop at the last point shown,
// and a drag whose button-up never comes.
#include "FakeDiagram.h"

#include <diagrams/framework/DiagramDrag.h>

#include <engine/core/StoreTypes.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

// An image with a varied background, a device context on it and a model with one node.
struct DragBench {
    // The image member is declared ahead of dc, so it is destroyed after the device context that
    // draws into it.
    DragBench() : image(320, 240, QImage::Format_RGB32)
    {
        // Neighbouring pixels get different colours, so an outline that is off by a pixel or
        // erased elsewhere cannot blend in. Pixel (40, 50), for example, gets red 280 & 0xFF = 24,
        // green 250 and blue 270 & 0xFF = 14.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
        before = image.copy();
        dc.CreateImageDC(&image);
        CPen* pen = new CPen(PS_SOLID, 0, RGB(30, 120, 200));
        pens.reset(pen);
        dc.SelectObject(pen);
        node = model.Node("Item", 60, 30);
        node->MoveTo(CPoint(10, 10));
        node->m_bPicked = TRUE;
    }
    const QImage& Pixels()
    {
        // Flushing first lets the caller compare an image that holds the drawing issued so far.
        dc.FlushDevice();
        return image;
    }
    QImage image, before;
    CDC dc;
    std::unique_ptr<CPen> pens;
    CFakeDiagram model{engine::FromUtf8("Probe"), 3};
    CFakeNode* node = nullptr;
    CViewFonts fonts;
};

TEST(DragFeedback, DrawnTwiceAtOnePointRestoresTheImage)
{
    DragBench b;
    b.model.DrawDragFeedback(b.node, &b.dc, &b.fonts, CPoint(40, 50));
    EXPECT_NE(b.Pixels(), b.before) << "the outline was drawn";
    b.model.DrawDragFeedback(b.node, &b.dc, &b.fonts, CPoint(40, 50));
    EXPECT_EQ(b.Pixels(), b.before);
}

TEST(DragTracker, EndsAtTheLastPointWhetherTheButtonComesUpOrNot)
{
    // Both endings run through the same expectations, so losing the capture must drop the node
    // just as a button-up does.
    for (const bool captureLost : {false, true}) {
        SCOPED_TRACE(captureLost ? "capture lost" : "button up");
        DragBench b;
        CDiagramDragTracker drag;
        ASSERT_TRUE(drag.Begin(&b.model, b.node, &b.dc, &b.fonts, CPoint(20, 20)));
        EXPECT_FALSE(drag.Begin(&b.model, b.node, &b.dc, &b.fonts, CPoint(0, 0))) << "one drag at a time";
        EXPECT_TRUE(drag.Move(&b.dc, &b.fonts, CPoint(100, 80)));
        EXPECT_TRUE(drag.Move(&b.dc, &b.fonts, CPoint(150, 120)));
        EXPECT_NE(b.Pixels(), b.before) << "the outline stands at the last point";
        EXPECT_EQ(b.node->m_pt, CPoint(10, 10)) << "the node moves only on the drop";
        EXPECT_TRUE(captureLost ? drag.Abandon(&b.dc, &b.fonts) : drag.End(&b.dc, &b.fonts));
        EXPECT_FALSE(drag.IsDragging());
        EXPECT_EQ(b.Pixels(), b.before) << "every outline was erased";
        ASSERT_EQ(b.model.m_drops.size(), 1u);
        EXPECT_EQ(b.model.m_drops[0], CPoint(150, 120));
        EXPECT_EQ(b.node->m_pt, CPoint(150, 120));
        // The node is 60 by 30 and lands at (150, 120), so its far corner is 150 + 60 = 210 and
        // 120 + 30 = 150.
        EXPECT_EQ(b.model.m_sizeExtent, CSize(210, 150)) << "the extent follows the drop";
        EXPECT_FALSE(drag.End(&b.dc, &b.fonts)) << "a second end does nothing";
        EXPECT_FALSE(drag.Move(&b.dc, &b.fonts, CPoint(1, 1)));
        EXPECT_EQ(b.model.m_drops.size(), 1u);
    }
}

TEST(DragTracker, BeginsOnlyOverAPickedShape)
{
    // The node covers x from 10 to 70 and y from 10 to 40, so (20, 20) lies inside it and (200,
    // 200) outside. The second case differs from the third only in the picked flag.
    struct Case {
        const char* what;
        CPoint pt;
        BOOL picked;
        bool starts;
    } cases[] = {
        {"empty space", CPoint(200, 200), TRUE, false},
        {"a shape not picked", CPoint(20, 20), FALSE, false},
        {"a picked shape", CPoint(20, 20), TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragBench b;
        b.node->m_bPicked = c.picked;
        CDiagramDragTracker drag;
        EXPECT_EQ(drag.BeginAt(&b.model, &b.dc, &b.fonts, c.pt) != FALSE, c.starts);
        EXPECT_EQ(drag.IsDragging() != FALSE, c.starts);
        EXPECT_EQ(drag.GetShape(), c.starts ? b.node : nullptr);
        EXPECT_EQ(drag.GetModel(), c.starts ? static_cast<CDiagramGestures*>(&b.model) : nullptr);
        EXPECT_EQ(b.Pixels() != b.before, c.starts) << "the outline shows only when the drag starts";
    }
}

TEST(DragTracker, RepaintRedrawsTheOutlineTheModelPaintedOver)
{
    DragBench b;
    CDiagramDragTracker drag;
    ASSERT_TRUE(drag.Begin(&b.model, b.node, &b.dc, &b.fonts, CPoint(30, 30)));
    // the window is painted again: the background comes back, then the tracker draws the outline
    b.dc.FlushDevice();
    // The assignment replaces the pixels but keeps the QImage object whose address dc was given.
    // The flush comes first so that earlier strokes belong to the old pixels.
    b.image = b.before.copy();
    EXPECT_TRUE(drag.Repaint(&b.dc, &b.fonts));
    // End erases by drawing the outline once more. Had Repaint not put it back on the fresh
    // background, this stroke would leave an outline behind and the comparison below would fail.
    EXPECT_TRUE(drag.End(&b.dc, &b.fonts));
    EXPECT_EQ(b.Pixels(), b.before);
}

} // namespace
