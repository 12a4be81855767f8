// The named-picture cache over a small in-memory dictionary: own pictures (kind 1), pictures
// of linked names (kind 2), the default picture (kind 3), forgetting, and a cycle in stored
// links.
#include <app/StoreApp.h>

#include <platform/test/AppKit.h>
#include <res/StringIds.h>

#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// Loads "res:N" as a distinct stand-in handle per N and counts the loads.
class PictureApp : public CStoreApp {
public:
    int m_nLoads = 0;
    BOOL m_bFail = FALSE;
    std::map<std::string, int> m_handles;

    HICON Picture(const char* spec)
    {
        auto [it, inserted] = m_handles.emplace(spec, static_cast<int>(m_handles.size()) + 1);
        (void)inserted;
        return reinterpret_cast<HICON>(&m_slots[it->second]);
    }

protected:
    HICON LoadPictureSpec(const CString& strSpec) override
    {
        ++m_nLoads;
        if (m_bFail)
            throw new CException;
        return Picture(strSpec.ToUtf8().c_str());
    }

private:
    char m_slots[32] = {};
};

class NamedPictureTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        static const bool registered = (RegisterResources_storedesk(), true);
        (void)registered;
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
        StoreDictionary d;
        // Shape has its own picture; Circle and Square derive from it (linked to it in the
        // default item); Dot derives from Circle; Label has its own picture; Note has none.
        d.DeclareTypes(T("class Shape { int32 x; }\n"
                         "class Circle : Shape { int32 r; }\n"
                         "class Square : Shape { int32 a; }\n"
                         "class Dot : Circle { int32 z; }\n"
                         "class Label { int32 n; }\n"
                         "class Note { int32 k; }\n"));
        d.SetIconSpec(T("Shape"), T("res:25000"));
        d.SetIconSpec(T("Square"), T("res:25001"));
        d.SetIconSpec(T("Label"), T("res:25002"));
        m_app = std::make_unique<PictureApp>();
        m_default = m_app->LoadIcon(static_cast<UINT>(CStoreApp::kPictureDefault));
    }
    void TearDown() override
    {
        m_app.reset();
        engine::Db::SetMemoryWorkspace(nullptr);
        AppFixture::TearDown();
    }

    std::unique_ptr<PictureApp> m_app;
    HICON m_default = nullptr;
};

TEST_F(NamedPictureTest, EmptyNameGivesTheDefaultPictureWithoutCaching)
{
    ASSERT_NE(m_default, nullptr) << "icon 165 is one of the program's resources";
    EXPECT_EQ(m_app->GetNamedPicture(CString()), m_default);
    EXPECT_EQ(m_app->m_pictureCache.GetCount(), 0);
    EXPECT_EQ(m_app->m_nLoads, 0);
}

TEST_F(NamedPictureTest, OwnLinkedAndDefaultPicturesAreLookedUpOnce)
{
    struct Case {
        const char* name;
        const char* spec; // the stand-in of the expected picture; null: the default picture
        int kind;
    };
    const Case cases[] = {
        {"Shape", "res:25000", 1},  {"Square", "res:25001", 1}, // its own picture wins over the linked one
        {"Circle", "res:25000", 2},                             // through its link to Shape
        {"Dot", "res:25000", 2},                                // through Circle, then Shape
        {"Note", nullptr, 3},       {"Nobody", nullptr, 3},     // a name the dictionary does not know
    };
    for (const Case& c : cases) {
        const HICON expected = c.spec ? m_app->Picture(c.spec) : m_default;
        EXPECT_EQ(m_app->GetNamedPicture(T(c.name)), expected) << c.name;
        EXPECT_EQ(m_app->GetCachedPictureKind(T(c.name)), c.kind) << c.name;
    }
    const int nLoads = m_app->m_nLoads;
    const INT_PTR nCached = m_app->m_pictureCache.GetCount();
    for (const Case& c : cases)
        m_app->GetNamedPicture(T(c.name));
    EXPECT_EQ(m_app->m_nLoads, nLoads) << "second lookups come from the cache";
    EXPECT_EQ(m_app->m_pictureCache.GetCount(), nCached);
}

TEST_F(NamedPictureTest, ForgettingANameDropsTheLinkedPicturesBelowItOnly)
{
    for (const char* name : {"Shape", "Circle", "Dot", "Square", "Label", "Note"})
        m_app->GetNamedPicture(T(name));
    m_app->ForgetPicture(T("Shape"));
    EXPECT_EQ(m_app->GetCachedPictureKind(T("Shape")), 0) << "the name itself, whatever its kind";
    EXPECT_EQ(m_app->GetCachedPictureKind(T("Circle")), 0) << "kind 2 below it";
    EXPECT_EQ(m_app->GetCachedPictureKind(T("Dot")), 0) << "kind 2 two levels below it";
    EXPECT_EQ(m_app->GetCachedPictureKind(T("Square")), 1) << "kind 1 below it survives";
    EXPECT_EQ(m_app->GetCachedPictureKind(T("Label")), 1);
    EXPECT_EQ(m_app->GetCachedPictureKind(T("Note")), 3) << "not below it";

    // The next lookup finds the picture afresh.
    const int nLoads = m_app->m_nLoads;
    EXPECT_EQ(m_app->GetNamedPicture(T("Circle")), m_app->Picture("res:25000"));
    EXPECT_GT(m_app->m_nLoads, nLoads);

    m_app->ClearPictureCache();
    EXPECT_EQ(m_app->m_pictureCache.GetCount(), 0);
}

TEST_F(NamedPictureTest, AFailedLookupLeavesNoRecordBehind)
{
    m_app->m_bFail = TRUE;
    try {
        m_app->GetNamedPicture(T("Circle"));
        ADD_FAILURE() << "the failure passes on";
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_EQ(m_app->m_pictureCache.GetCount(), 0) << "neither Circle's nor Shape's unfinished record";
    m_app->m_bFail = FALSE;
    EXPECT_EQ(m_app->GetNamedPicture(T("Circle")), m_app->Picture("res:25000"));
    EXPECT_EQ(m_app->GetCachedPictureKind(T("Circle")), 2);
}

TEST_F(NamedPictureTest, ACycleInStoredLinksEnds)
{
    // Stored link data of an item that loops: Ring1 -> Ring2 -> Ring3 -> Ring1. The
    // dictionary never writes such links itself; a damaged or foreign store can hold them.
    engine::Db& db = engine::Db::Current();
    db.Run("INSERT INTO temp.wparent (item, lower, upper, ord) VALUES ('Loop', 'Ring1', 'Ring2', 1)");
    db.Run("INSERT INTO temp.wparent (item, lower, upper, ord) VALUES ('Loop', 'Ring2', 'Ring3', 2)");
    db.Run("INSERT INTO temp.wparent (item, lower, upper, ord) VALUES ('Loop', 'Ring3', 'Ring1', 3)");
    {
        StoreDictionary loop(T("Loop"));
        CString lower = T("Ring3");
        CString upper;
        ASSERT_TRUE(loop.NextLinkedName(lower, upper)) << "the item holds the looping links";
        EXPECT_EQ(upper, T("Ring1"));
    }
    const CString context = T("Loop");
    EXPECT_EQ(m_app->GetNamedPicture(T("Ring1"), &context), m_default);
    for (const char* name : {"Ring1", "Ring2", "Ring3"})
        EXPECT_NE(m_app->GetCachedPictureKind(T(name)), 0) << name << " ends with a record";
    EXPECT_EQ(m_app->GetNamedPicture(T("Ring2"), &context), m_default);
}

} // namespace

namespace {

class SpecApp : public CStoreApp {
public:
    HICON Load(const char* spec) { return LoadPictureSpec(CString::FromUtf8(spec)); }
};

TEST_F(NamedPictureTest, IconSpecificationsNameAProgramIconOrAnIconFile)
{
    m_app.reset(); // one application object at a time
    SpecApp app;
    EXPECT_EQ(app.Load("res:165"), app.LoadIcon(165u));
    EXPECT_NE(app.Load("res:165"), nullptr);
    for (const char* bad : {"res:", "res:16x", "res:-5", "res:99999999999", "", "/nonexistent/icon.ico"})
        EXPECT_EQ(app.Load(bad), nullptr) << bad;

    QTemporaryDir dir;
    const QString path = dir.filePath("dot.svg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><circle cx='8' cy='8' r='6'/></svg>");
    file.close();
    EXPECT_NE(app.Load(path.toUtf8().constData()), nullptr);
}

} // namespace
