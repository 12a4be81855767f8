/*
 * Checks run-time class information, creation of objects by class name, and the exception classes
 * with their macros. The small classes at the top differ in their macros: DYNAMIC gives type tests
 * only, DYNCREATE adds creation by name, and SERIAL adds a schema number. The tests ask these
 * classes for kinds, downcasts and new objects, which the caller must delete. The exception tests
 * follow a thrown pointer through its handlers and then check message texts, reporting and result
 * codes.
 */
#include "AssertCapture.h"

#include <platform/core/Core.h>

#include <gtest/gtest.h>

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CBox : public CShape {
    DECLARE_DYNCREATE(CBox)
protected:
    CBox() = default; // creation by class name reaches protected constructors
public:
    int m_n = 42;
};
IMPLEMENT_DYNCREATE(CBox, CShape)

class CStored : public CObject {
    DECLARE_SERIAL(CStored)
};
// The schema number 3 is stored in the run-time class. CBox, which has no serial macro, reports
// 0xFFFF instead.
IMPLEMENT_SERIAL(CStored, CObject, 3)

struct Mixin {
    virtual ~Mixin() = default;
    int m_mix = 0;
};
// The base with run-time class information comes first. Mixin is not a CObject and does not appear
// in the run-time class chain.
class CMixed : public CBox, public Mixin {
    DECLARE_DYNCREATE(CMixed)
};
IMPLEMENT_DYNCREATE(CMixed, CBox)

TEST(RuntimeClass, KindsAndDowncasts)
{
    CObject* box = RUNTIME_CLASS(CBox)->CreateObject();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsKindOf(RUNTIME_CLASS(CBox)));
    EXPECT_TRUE(box->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(box->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(box->IsKindOf(RUNTIME_CLASS(CStored)));
    EXPECT_STREQ(box->GetRuntimeClass()->m_lpszClassName, "CBox");
    EXPECT_EQ(DYNAMIC_DOWNCAST(CBox, box)->m_n, 42);
    // A failed dynamic downcast gives null, as does a null input, so neither needs a separate
    // check before the call.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CStored, box), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CBox, static_cast<CObject*>(nullptr)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CShape, box), box);
    {
        AssertCapture capture;
        // What STATIC_DOWNCAST(CStored, box) checks, without performing the wrong cast.
        platform::detail::AssertKindOf(RUNTIME_CLASS(CStored), box, __FILE__, __LINE__);
        EXPECT_ASSERTS(capture, 1);
    }
    delete box;

    // The run-time base is the first base.
    CObject* mixed = CRuntimeClass::CreateObject("CMixed");
    ASSERT_NE(mixed, nullptr);
    EXPECT_TRUE(mixed->IsKindOf(RUNTIME_CLASS(CBox)));
    EXPECT_EQ(RUNTIME_CLASS(CMixed)->m_pBaseClass, RUNTIME_CLASS(CBox));
    CMixed* m = DYNAMIC_DOWNCAST(CMixed, mixed);
    ASSERT_NE(m, nullptr);
    // The cast to the second base moves the pointer to the Mixin part, so this also shows that
    // creation by name built the whole object.
    EXPECT_EQ(static_cast<Mixin*>(m)->m_mix, 0);
    delete mixed;
}

TEST(RuntimeClass, CreationByName)
{
    platform::RegisterRuntimeClass(RUNTIME_CLASS(CBox)); // explicit registration is idempotent
    CObject* a = CRuntimeClass::CreateObject("CBox");
    CObject* b = CRuntimeClass::CreateObject(u"CBox");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS(CBox)));
    delete a;
    delete b;
    EXPECT_EQ(CRuntimeClass::FromName("CShape"), RUNTIME_CLASS(CShape));
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr); // not creatable
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("cbox"), nullptr); // names are case-sensitive
    EXPECT_EQ(RUNTIME_CLASS(CStored)->m_wSchema, 3u);
    EXPECT_EQ(RUNTIME_CLASS(CBox)->m_wSchema, 0xFFFFu);
}

// ---- exceptions ----
TEST(Exceptions, CatchMacrosSeeThrownPointers)
{
    int reached = 0;
    TRY
    {
        AfxThrowFileException(CFileException::accessDenied, 13, u"data.bin");
    }
    // This handler is for an unrelated class and must be passed over, so the second one sets
    // reached to 2. The handler that ends the exception also has to call Delete on it.
    CATCH(CArchiveException, e)
    {
        reached = 1;
        e->Delete();
    }
    AND_CATCH(CFileException, e)
    {
        reached = 2;
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        EXPECT_EQ(e->m_lOsError, 13);
        EXPECT_EQ(e->m_strFileName.ToUtf8(), "data.bin");
        e->Delete();
    }
    END_CATCH
    EXPECT_EQ(reached, 2);

    CException* caught = nullptr;
    try {
        TRY
        {
            AfxThrowUserException();
        }
        CATCH(CUserException, e)
        {
            // The same exception goes on to the outer catch, so it must not be deleted here. The
            // outer code keeps the pointer and deletes it after the checks.
            THROW_LAST();
        }
        END_CATCH
    } catch (CException* e) {
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_TRUE(caught->IsKindOf(RUNTIME_CLASS(CUserException)));
    caught->Delete();
}

TEST(Exceptions, MessagesAndReporting)
{
    CArchiveException bad(CArchiveException::badIndex, u"store.sdk");
    const CString text = bad.GetErrorText();
    EXPECT_NE(text.Find(u"store.sdk"), -1);
    TCHAR small[6];
    EXPECT_TRUE(bad.GetErrorMessage(small, 6));
    EXPECT_EQ(_tcslen(small), 5u); // cut to the buffer

    EXPECT_TRUE(CMemoryException().GetErrorMessage(small, 6));
    // A user exception has no text of its own, so the call reports failure. ReportError further
    // down relies on this to use the default message id it is given.
    EXPECT_FALSE(CUserException().GetErrorMessage(small, 6));
    COleDispatchException disp(u"no such member", 77, 5);
    UINT help = 0;
    EXPECT_TRUE(disp.GetErrorMessage(small, 6, &help));
    EXPECT_EQ(help, 77u);

    // The reporter lambda captures nothing, so the variable it fills must have static storage.
    static CString reported;
    auto previous = platform::SetErrorReporter([](const CString& t, UINT) {
        reported = t;
        return 1;
    });
    bad.ReportError();
    EXPECT_EQ(reported, text);
    CUserException().ReportError(0, IDS_PLATFORM_MEMORY); // no text of its own: the default
    EXPECT_EQ(reported, CMemoryException().GetErrorText());
    // The reporter is shared by the whole process, so it is put back for later tests.
    platform::SetErrorReporter(previous);

    // An exception that is not a COleException gives a general failure code, whereas a
    // COleException passes on the code it was built with.
    EXPECT_EQ(COleException::Process(&bad), static_cast<SCODE>(0x80004005L));
    COleException ole(static_cast<SCODE>(0x80020009L));
    EXPECT_EQ(COleException::Process(&ole), static_cast<SCODE>(0x80020009L));
    EXPECT_NE(ole.GetErrorText().Find(u"0x80020009"), -1);
}

} // namespace
