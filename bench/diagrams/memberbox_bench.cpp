// The member-box diagram (kind 3) over a generated dictionary of 1,000 and of 10,000 classes (eight
// roots, every further class derived from the class of half its number, three members each: the
// boxes of half the classes are hubs of link groups), written through the engine into a
// temporary store: building the model with its automatic placement and first drawing into a
// screen-sized image, one step of a box drag's feedback (the tracker's erase and draw), and a
// full save of the layout. Beside them, in the same run, the reference: Qt's painter drawing the
// same boxes (rectangle, header and footer lines, name and member lines) and a cubic curve per
// link at the same places into the same image. The cloud (kind 2) and nested-box (kind 5) models
// are built, drawn, dragged and saved over the same dictionaries, beside the same reference.
#include <diagrams/cloud/CloudDiagram.h>
#include <diagrams/memberbox/MemberBoxDiagram.h>
#include <diagrams/nested/NestedBoxDiagram.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/demo/StoreWriteSession.h>
#include <engine/dict/StoreDictionary.h>
#include <tests/fixtures/TestRuntime.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

void RegisterResources_storedesk();

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

std::string ClassName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "K%05d", i);
    return name;
}

std::string Declarations(int nClasses)
{
    std::string text;
    for (int i = 0; i < nClasses; ++i) {
        text += "class " + ClassName(i);
        if (i >= 8)
            text += " : " + ClassName(i / 2);
        text += " home 1 { text name" + std::to_string(i) + " marked; int32 count" + std::to_string(i) +
                "; float64 value" + std::to_string(i) + "; }\n";
    }
    return text;
}

// One generated store per size; only one is open at a time (the engine has one connection).
struct Store {
    std::string dir;
    std::unique_ptr<StoreConnection> connection;
    int nOpen = 0;

    static Store& Get()
    {
        static Store s;
        return s;
    }
    void Open(int nClasses)
    {
        if (nOpen == nClasses)
            return;
        connection.reset();
        if (dir.empty()) {
            const char* base = std::getenv("TMPDIR");
            std::string templ = std::string(base && *base ? base : "/tmp") + "/memberbox-bench-XXXXXX";
            if (!mkdtemp(templ.data()))
                std::abort();
            dir = templ;
        }
        const std::string path = dir + "/classes" + std::to_string(nClasses) + ".store";
        if (!std::filesystem::exists(path)) {
            StoreWriteSession session(path, 4096, "memberbox-bench");
            StoreDictionary().DeclareTypes(CString::FromUtf8(Declarations(nClasses).c_str()));
            session.Commit();
        }
        connection = std::make_unique<StoreConnection>(CString::FromUtf8(path.c_str()), 3, nullptr);
        nOpen = nClasses;
    }
    ~Store()
    {
        connection.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const CString& BoundName()
{
    static const CString name(u"Dictionary");
    return name;
}

// The font set: empty, so every text is drawn and measured in the device context's own font
// (the reference draws in one font of the same size).
CViewFonts* Fonts()
{
    static CViewFonts fonts;
    return &fonts;
}

struct Screen {
    QImage image{kScreenWidth, kScreenHeight, QImage::Format_RGB32};
    Screen() { image.fill(Qt::white); }
};

void DrawInto(CDiagramContent& model, QImage& image)
{
    CDC dc;
    dc.CreateImageDC(&image, nullptr);
    model.Draw(&dc, Fonts());
}

// A model built, placed and drawn once (the state a drag or a save starts from).
std::unique_ptr<CMemberBoxDiagram> DrawnModel(Screen& screen)
{
    auto model = std::make_unique<CMemberBoxDiagram>(BoundName(), 3);
    DrawInto(*model, screen.image);
    return model;
}

void BM_MemberBoxBuildPlaceFirstDraw(benchmark::State& state)
{
    Store::Get().Open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Screen screen;
        auto model = std::make_unique<CMemberBoxDiagram>(BoundName(), 3);
        DrawInto(*model, screen.image);
        state.PauseTiming();
        state.counters["boxes"] = model->m_pBoxes->m_list.GetCount();
        state.counters["links"] = model->m_pLinks->m_list.GetCount();
        state.counters["width"] = model->m_sizeExtent.cx;
        state.counters["height"] = model->m_sizeExtent.cy;
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemberBoxBuildPlaceFirstDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One mouse move of a box drag: the outline erased at the last point and drawn at the new one.
void BM_MemberBoxDragStep(benchmark::State& state)
{
    Store::Get().Open(static_cast<int>(state.range(0)));
    Screen screen;
    auto model = DrawnModel(screen);
    CMemberBox* pBox = model->m_pBoxes->m_list.GetHead();
    CDC dc;
    dc.CreateImageDC(&screen.image, nullptr);
    CPoint at = pBox->m_ptPos + CSize(10, 8);
    model->DrawDragFeedback(pBox, &dc, Fonts(), at);
    for (auto _ : state) {
        model->DrawDragFeedback(pBox, &dc, Fonts(), at);
        at.x = at.x % 600 + 3;
        model->DrawDragFeedback(pBox, &dc, Fonts(), at);
    }
    model->DrawDragFeedback(pBox, &dc, Fonts(), at);
}
BENCHMARK(BM_MemberBoxDragStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The layout save: every route and group route, then every box position and size, one unit.
void BM_MemberBoxSaveLayout(benchmark::State& state)
{
    Store::Get().Open(static_cast<int>(state.range(0)));
    Screen screen;
    auto model = DrawnModel(screen);
    for (auto _ : state)
        model->SaveLayout();
}
BENCHMARK(BM_MemberBoxSaveLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The other kinds over the same dictionaries: the model built, placed and drawn, and its layout saved.
template <class Model>
void BM_KindBuildPlaceFirstDraw(benchmark::State& state)
{
    Store::Get().Open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Screen screen;
        auto model = std::make_unique<Model>(BoundName());
        DrawInto(*model, screen.image);
        state.PauseTiming();
        state.counters["width"] = model->m_sizeExtent.cx;
        state.counters["height"] = model->m_sizeExtent.cy;
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KindBuildPlaceFirstDraw<CCloudDiagram>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindBuildPlaceFirstDraw<CNestedBoxDiagram>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

template <class Model>
void BM_KindSaveLayout(benchmark::State& state)
{
    Store::Get().Open(static_cast<int>(state.range(0)));
    Screen screen;
    auto model = std::make_unique<Model>(BoundName());
    DrawInto(*model, screen.image);
    for (auto _ : state)
        model->SaveLayout();
}
BENCHMARK(BM_KindSaveLayout<CCloudDiagram>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindSaveLayout<CNestedBoxDiagram>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One mouse move of a node drag in the other kinds: the outline erased at the last point and
// drawn at the new one (the first node: a cloud, or a top-level box with the boxes nested in it).
CDiagramShape* FirstNode(CCloudDiagram& model)
{
    return model.m_pNodes->m_nodes.GetHead();
}
CDiagramShape* FirstNode(CNestedBoxDiagram& model)
{
    return model.m_pNodes->m_boxes.GetHead();
}

template <class Model>
void BM_KindDragStep(benchmark::State& state)
{
    Store::Get().Open(static_cast<int>(state.range(0)));
    Screen screen;
    auto model = std::make_unique<Model>(BoundName());
    DrawInto(*model, screen.image);
    CDiagramShape* pNode = FirstNode(*model);
    CDC dc;
    dc.CreateImageDC(&screen.image, nullptr);
    CPoint pos;
    pNode->GetPosition(&pos);
    CPoint at = pos + CSize(10, 8);
    model->DrawDragFeedback(pNode, &dc, Fonts(), at);
    for (auto _ : state) {
        model->DrawDragFeedback(pNode, &dc, Fonts(), at);
        at.x = at.x % 600 + 3;
        model->DrawDragFeedback(pNode, &dc, Fonts(), at);
    }
    model->DrawDragFeedback(pNode, &dc, Fonts(), at);
}
BENCHMARK(BM_KindDragStep<CCloudDiagram>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindDragStep<CNestedBoxDiagram>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reference: the boxes and curves of the placed model drawn with Qt's painter directly.
void BM_QtReferenceDraw(benchmark::State& state)
{
    Store::Get().Open(static_cast<int>(state.range(0)));
    Screen placed;
    auto model = DrawnModel(placed);
    struct Box {
        QRect rect;
        QString name;
        QStringList lines;
    };
    std::vector<Box> boxes;
    for (POSITION pos = model->m_pBoxes->m_list.GetHeadPosition(); pos;) {
        CMemberBox* p = model->m_pBoxes->m_list.GetNext(pos);
        Box b{QRect(p->m_ptPos.x, p->m_ptPos.y, p->m_size.cx, p->m_size.cy), p->m_strName.ToQString(), {}};
        POSITION posType = p->m_types.GetHeadPosition();
        for (POSITION m = p->m_members.GetHeadPosition(); m;)
            b.lines << p->m_members.GetNext(m).ToQString() + QStringLiteral(": ") +
                           p->m_types.GetNext(posType).ToQString();
        boxes.push_back(std::move(b));
    }
    std::vector<QPainterPath> curves;
    for (POSITION pos = model->m_pLinks->m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = model->m_pLinks->m_list.GetNext(pos);
        auto add = [&](const CMemberBoxLink* l) {
            if (l->m_route[0].x == kNotSet)
                return;
            QPainterPath path(QPointF(l->m_route[0].x, l->m_route[0].y));
            path.cubicTo(l->m_route[1].x, l->m_route[1].y, l->m_route[2].x, l->m_route[2].y, l->m_route[3].x,
                         l->m_route[3].y);
            curves.push_back(path);
        };
        add(p);
        if (auto* g = dynamic_cast<CLinkGroup*>(p))
            for (POSITION q = g->m_groupLinks.GetHeadPosition(); q;)
                add(g->m_groupLinks.GetNext(q));
    }
    const QFont normal;
    QFont bold = normal;
    bold.setBold(true);
    const QRect screen(0, 0, kScreenWidth, kScreenHeight);
    for (auto _ : state) {
        Screen target;
        QPainter painter(&target.image);
        for (const Box& b : boxes) {
            if (!b.rect.intersects(screen))
                continue;
            painter.setPen(Qt::black);
            painter.drawRect(b.rect);
            painter.setFont(bold);
            painter.drawText(b.rect.x() + 10, b.rect.y() + 15, b.name);
            painter.drawLine(b.rect.left(), b.rect.top() + 22, b.rect.right(), b.rect.top() + 22);
            painter.setFont(normal);
            int y = b.rect.y() + 39;
            for (const QString& line : b.lines) {
                painter.drawText(b.rect.x() + 9, y, line);
                y += 20;
            }
            painter.drawLine(b.rect.left(), b.rect.bottom() - 22, b.rect.right(), b.rect.bottom() - 22);
        }
        painter.setBrush(Qt::NoBrush);
        for (const QPainterPath& path : curves)
            painter.drawPath(path);
        painter.end();
        benchmark::DoNotOptimize(target.image.constBits());
    }
    state.counters["curves"] = static_cast<double>(curves.size());
}
BENCHMARK(BM_QtReferenceDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reference of a drag step: a dashed rectangle drawn twice in exclusive-or mode.
void BM_QtReferenceDragStep(benchmark::State& state)
{
    Screen screen;
    QPainter painter(&screen.image);
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    int x = 10;
    for (auto _ : state) {
        painter.drawRect(QRect(x, 40, 200, 400));
        x = x % 600 + 3;
        painter.drawRect(QRect(x, 40, 200, 400));
    }
}
BENCHMARK(BM_QtReferenceDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TestStoreRuntime runtime;
    RegisterResources_storedesk();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
