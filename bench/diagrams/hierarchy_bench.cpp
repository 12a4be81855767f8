// The hierarchy diagram over a generated dictionary of 1,000 classes (eight roots, every further
// class derived from the class of half its number, three members each), written through the
// engine into a temporary store: building the model, the kind's layout (its tree state: the top
// two levels filled and expanded, then saved), the first expansion of one deep class, expanding
// the whole tree, and the first full drawing of the tree into an image (measuring its extent,
// then the printing path).
//
// Expanding the whole tree is also measured over 1,000, 3,000 and 10,000 classes of the same
// shape, each beside the reference of the same run: Graphviz `dot` laying out the same class
// graph (skipped when `dot` is not installed).
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/hierarchy/HierarchyTree.h>
#include <documents/StoreView.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/demo/StoreWriteSession.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreCollection.h>
#include <tests/fixtures/TestRuntime.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

void RegisterResources_storedesk();

namespace {

constexpr int kClasses = 1000;
// The placement of this kind is its tree state: the top-level items and the items below them
// are filled and expanded (the whole tree of 1,000 classes is ten levels deep).
constexpr int kLevels = 2;

std::string ClassName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "K%04d", i);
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

std::string TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/diagrams-bench-XXXXXX";
    if (!mkdtemp(templ.data()))
        std::abort();
    return templ;
}

// One generated store of nClasses classes, written once per run; the store of the last Get is
// the one open (the dictionary answers from the open store).
struct Store {
    std::string dir;
    std::string path;

    static std::unique_ptr<StoreConnection>& Connection()
    {
        static std::unique_ptr<StoreConnection> connection;
        return connection;
    }
    static Store& Get(int nClasses = kClasses)
    {
        static std::map<int, std::unique_ptr<Store>> stores;
        Connection().reset();
        std::unique_ptr<Store>& s = stores[nClasses];
        if (!s)
            s = std::make_unique<Store>(nClasses);
        Connection() = std::make_unique<StoreConnection>(CString::FromUtf8(s->path.c_str()), 3, nullptr);
        return *s;
    }
    explicit Store(int nClasses)
    {
        dir = TempDir();
        path = dir + "/classes" + std::to_string(nClasses) + ".store";
        StoreWriteSession session(path, 4096, "diagrams-bench");
        StoreDictionary().DeclareTypes(CString::FromUtf8(Declarations(nClasses).c_str()));
        session.Commit();
    }
    ~Store()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const CString& BoundName()
{
    static const CString name(u"Dictionary");
    return name;
}

// The store view the models are shown in: a child of a plain top-level window, as the split
// frame holds it (no document: the view only hosts the tree).
CStoreView* View()
{
    static CStoreView* pView = [] {
        auto* pHost = new CWnd;
        pHost->CreateEx(0, nullptr, u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 1000, nullptr, nullptr);
        auto* pStoreView = new CStoreView;
        pStoreView->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 960), pHost, AFX_IDW_PANE_FIRST);
        return pStoreView;
    }();
    return pView;
}

// Expands the node items from hItem on and their lower items, nLevels deep.
void ExpandLevels(CHierarchyTree* pTree, HTREEITEM hItem, int nLevels)
{
    if (nLevels <= 0)
        return;
    for (HTREEITEM h = hItem; h; h = pTree->GetNextSiblingItem(h)) {
        if (pTree->GetItemData(h) != CHierarchyTree::kNodeItem)
            continue;
        pTree->Expand(h, TVE_EXPAND);
        ExpandLevels(pTree, pTree->GetChildItem(h), nLevels - 1);
    }
}

// The node item of a name at any depth already filled.
HTREEITEM FindItem(CHierarchyTree* pTree, HTREEITEM hItem, const CString& text)
{
    for (HTREEITEM h = hItem; h; h = pTree->GetNextSiblingItem(h)) {
        if (pTree->GetItemText(h) == text)
            return h;
        if (HTREEITEM hFound = FindItem(pTree, pTree->GetChildItem(h), text))
            return hFound;
    }
    return nullptr;
}

void BM_HierarchyModelBuild(benchmark::State& state)
{
    Store::Get();
    for (auto _ : state) {
        auto model = std::make_unique<CHierarchyDiagram>(BoundName(), View());
        benchmark::DoNotOptimize(model->m_pNodes->m_nodes.GetCount());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HierarchyModelBuild)->Unit(benchmark::kMillisecond);

void BM_HierarchyLayout(benchmark::State& state)
{
    Store::Get();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<CHierarchyDiagram>(BoundName(), View());
        state.ResumeTiming();
        ExpandLevels(model->m_pTree, model->m_pTree->GetRootItem(), kLevels);
        model->SaveLayout();
        state.PauseTiming();
        state.counters["items"] = static_cast<double>(model->m_pTree->GetCount());
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HierarchyLayout)->Unit(benchmark::kMillisecond);

// What one click waits for: the first expansion of a deep class (its members, the inherited ones
// and its lower classes).
void BM_HierarchyExpandDeepItem(benchmark::State& state)
{
    Store::Get();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<CHierarchyDiagram>(BoundName(), View());
        model->SelectInItemTree(model->NodeOf(CString(u"K0250")));
        HTREEITEM hItem = FindItem(model->m_pTree, model->m_pTree->GetRootItem(), CString(u"K0250"));
        state.ResumeTiming();
        model->m_pTree->Expand(hItem, TVE_EXPAND);
        state.PauseTiming();
        state.counters["children"] = 0;
        for (HTREEITEM h = model->m_pTree->GetChildItem(hItem); h; h = model->m_pTree->GetNextSiblingItem(h))
            state.counters["children"] += 1;
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HierarchyExpandDeepItem)->Unit(benchmark::kMillisecond);

// The whole tree opened: every node item of the classes expanded (their members and lower
// classes filled), from a freshly built model.
void BM_HierarchyExpandAll(benchmark::State& state)
{
    const int nClasses = static_cast<int>(state.range(0));
    Store::Get(nClasses);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<CHierarchyDiagram>(BoundName(), View());
        state.ResumeTiming();
        ExpandLevels(model->m_pTree, model->m_pTree->GetRootItem(), nClasses);
        state.PauseTiming();
        state.counters["items"] = static_cast<double>(model->m_pTree->GetCount());
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HierarchyExpandAll)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference: Graphviz `dot` laying out the same class graph (one node per class with its
// three members as its label, one edge from each class to its base).
void BM_DotReference(benchmark::State& state)
{
    const int nClasses = static_cast<int>(state.range(0));
    if (std::system("command -v dot >/dev/null 2>&1") != 0) {
        state.SkipWithError("dot is not installed");
        return;
    }
    const std::string dir = TempDir();
    const std::string graph = dir + "/classes.dot";
    {
        std::ofstream out(graph);
        out << "digraph classes {\n  node [shape=record];\n";
        for (int i = 0; i < nClasses; ++i)
            out << "  " << ClassName(i) << " [label=\"{" << ClassName(i) << "|name" << i << "\\lcount" << i
                << "\\lvalue" << i << "\\l}\"];\n";
        for (int i = 8; i < nClasses; ++i)
            out << "  " << ClassName(i / 2) << " -> " << ClassName(i) << ";\n";
        out << "}\n";
    }
    const std::string command = "dot -Tplain -o /dev/null '" + graph + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("dot failed");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_DotReference)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HierarchyFirstDraw(benchmark::State& state)
{
    Store::Get();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<CHierarchyDiagram>(BoundName(), View());
        ExpandLevels(model->m_pTree, model->m_pTree->GetRootItem(), kLevels);
        state.ResumeTiming();
        CSize extent;
        model->GetExtent(&extent);
        QImage image(extent.cx, extent.cy, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc;
            dc.CreateImageDC(&image, nullptr, DT_RASPRINTER);
            model->Draw(&dc, nullptr);
        }
        state.PauseTiming();
        state.counters["width"] = extent.cx;
        state.counters["height"] = extent.cy;
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HierarchyFirstDraw)->Unit(benchmark::kMillisecond);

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
    Store::Connection().reset();
    return 0;
}
