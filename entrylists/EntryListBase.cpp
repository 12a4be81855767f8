/*
 * Keeps one stored object bound for display and answers questions about it: how many entries it
 * has, what reference opens it elsewhere, which definition to edit. The opening operations store
 * their own fields and go through the virtual Bind, which sets object, context, ownership and
 * mode; Reset undoes this and has to come before the next opening. The entry count is cached until
 * Reset, and in array mode it is the number given at opening. Work on the store needs a session
 * and runs inside a transaction or access scope. The remaining operations are defaults that do
 * nothing or give a neutral answer.
 */
#include <entrylists/EntryListBase.h>

#include <entrylists/AppServices.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <utility>

#include <memory>

namespace {

// A store failure on the default category inside reads is absorbed (FALSE); others go on.
template <class Reads>
BOOL Absorbed(Reads&& reads)
{
    return ::Trapped(StoreErrorTrap::g_defaultCategory, std::forward<Reads>(reads));
}

} // namespace

CEntryListBase::CEntryListBase() = default;

CEntryListBase::~CEntryListBase()
{
    ResetBinding();
}

CString CEntryListBase::NoClassText()
{
    return CatalogueText(IDS_ENTRYLIST_NO_CLASS);
}

BOOL CEntryListBase::HasSeveralEntries()
{
    if (m_bArray || m_strCommonClass.IsEmpty() || m_strCommonClass == NoClassText())
        return FALSE;
    if (!m_pObject || !g_session)
        return FALSE;
    if (m_bCountValid)
        return m_nCount > 1;
    // Counted into a local and not cached, so each call counts again until GetEntryCount has
    // filled the cache. A transaction that does not succeed gives FALSE, whatever was counted.
    unsigned nCount = 0;
    TransactionScope scope(u"CountSeveralEntries", kAccessReadWrite, "entries not counted (error %d)");
    scope.Run([&](StoreTransaction&) { nCount = StoreCollection::GetCount(m_pObject->GetKey()); });
    return scope.Succeeded() && nCount > 1;
}

StoreValueRef* CEntryListBase::GetOpenTarget(BOOL* pOwned, StoreValueRef** ppContext, CString& strTypeName,
                                             CString& strName)
{
    strName = m_strOwnerName;
    if (pOwned)
        *pOwned = FALSE;
    // The context and the names are filled in even when the result is null for want of an object
    // or a session.
    if (ppContext)
        *ppContext = m_pContext;
    strTypeName = m_strTypeName.IsEmpty() ? m_strCommonClass : m_strTypeName;
    if (!m_pObject || !g_session)
        return nullptr;
    // A reference of the caller's own, whoever owns the bound one: a query collection is
    // copied into a new one, so that giving the bound one back leaves the copy whole.
    StoreValueRef* pTarget = nullptr;
    {
        StoreAccessScope scope(kAccessReadWrite);
        const StoreKey key = m_pObject->GetKey();
        if (engine::QueryCollections::IsQueryKey(key)) {
            std::unique_ptr<StoreCollection> copy(StoreCollection::GetListByParts(StoreCollection::GetList(key)));
            // The copy object is deleted at the end of this branch while pTarget goes on using its
            // key, so its ownership of the query is switched off first.
            copy->SetOwnsQuery(false);
            const unsigned n = StoreCollection::GetCount(key);
            for (unsigned i = 0; i < n; ++i)
                copy->SetDefinitionValue(StoreCollection::GetAt(key, i));
            pTarget = new StoreValueRef(copy->GetKey());
        } else {
            pTarget = new StoreValueRef(key);
        }
        scope.Complete();
    }
    // The new reference starts with no cursor position (-1) and no base (0); the bound one's
    // browse state has to be carried over separately from the key.
    pTarget->SetBrowseValue(m_pObject);
    if (pOwned)
        *pOwned = TRUE;
    // Bind makes the object its own context when none is given. The caller then gets the new
    // reference as context too, not a pointer that ends with the binding; a separate context is
    // passed on as it is.
    if (ppContext && m_pContext == m_pObject)
        *ppContext = pTarget;
    return pTarget;
}

void CEntryListBase::SetFilter(const CString& strCondition)
{
    m_strFilter = strCondition;
}

void CEntryListBase::OnSettingStored(const CString&) {}
void CEntryListBase::ApplyDisplaySettings() {}
void CEntryListBase::OnSettingSaved(const CString&) {}
void CEntryListBase::OnSettingListChanged(const CString&) {}

BOOL CEntryListBase::UsesSetting(const CString&)
{
    return FALSE;
}

HGLOBAL CEntryListBase::Detach(CString&)
{
    // The virtual Reset, so an implementation's own clearing runs as well, unlike in the
    // destructor.
    Reset();
    return nullptr;
}

void CEntryListBase::Reset()
{
    ResetBinding();
}

void CEntryListBase::ResetBinding()
{
    m_strTypeName.Empty();
    delete m_pCursor;
    m_pCursor = nullptr;
    // Only an owned reference is given up here; a borrowed one stays with whoever passed it in.
    // The context is merely forgotten below, since it is borrowed or is the object itself.
    if (m_pObject && m_bOwned) {
        // without a connection nothing is given back to it; the reference is only deleted
        if (g_session)
            g_session->SetFlag(m_pObject, 1);
        else
            delete m_pObject;
    }
    delete m_pQuery;
    m_pQuery = nullptr;
    m_strFilter.Empty();
    m_pObject = nullptr;
    m_pContext = nullptr;
    m_bOwned = FALSE;
    m_bCountValid = FALSE;
    m_nCount = 0;
    m_bArray = FALSE;
    m_bArrayOfRefs = FALSE;
}

BOOL CEntryListBase::OpenWithSetting(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult,
                                     CString& strTypeName, StoreValueRef* pContext, CString&, HGLOBAL)
{
    Bind(pObject, bOwned, nMode, strName, pResult, strTypeName, pContext);
    return TRUE;
}

int CEntryListBase::Bind(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int*, CString& strTypeName,
                         StoreValueRef* pContext)
{
    // every caller resets before binding again; one that does not is marked, and reset here
    if (m_pObject) {
        ASSERT(m_pObject == nullptr);
        // Copied before Reset because strTypeName may refer to m_strTypeName itself, which Reset
        // empties. Putting the text back lets the assignment below work in that case too.
        const CString strKeptType = strTypeName;
        Reset();
        m_strTypeName = strKeptType;
    }
    m_strTypeName = strTypeName;
    // GetOpenTarget compares the two pointers to recognise a binding without a context of its own.
    m_pContext = pContext ? pContext : pObject;
    m_pObject = pObject;
    m_bOwned = bOwned;
    m_pAccess = g_session ? &g_session->GetObjectAccess() : nullptr;
    m_strOwnerName = strName;
    m_nMode = nMode;
    // Open and OpenTyped pass mode 0, so they never ask for a common class.
    m_bFindCommonClass = nMode != 0;
    m_pCursor = nullptr;
    return 1;
}

int CEntryListBase::OpenNamed(StoreValueRef* pObject, const CString& strTypePrefix, const CString& strElementType,
                              BOOL bOwned, int nMode, CString strName, int* pResult, CString& strTypeName,
                              StoreValueRef* pContext)
{
    // Stored ahead of the call because Bind is virtual: an overriding Bind already finds these
    // fields set.
    m_strTypeName = strTypeName;
    m_strTypePrefix = strTypePrefix;
    m_strElementType = strElementType;
    return Bind(pObject, bOwned, nMode, strName, pResult, strTypeName, pContext);
}

int CEntryListBase::OpenTyped(StoreValueRef* pObject, BOOL bOwned, CString strName, CString strTypeName,
                              StoreValueRef* pContext)
{
    m_strTypeName = strTypeName;
    int nDiscarded = 0;
    return Bind(pObject, bOwned, 0, strName, &nDiscarded, strTypeName, pContext);
}

int CEntryListBase::Open(StoreValueRef* pObject, BOOL bOwned, CString strName, StoreValueRef* pContext)
{
    int nDiscarded = 0;
    CString strEmpty;
    return Bind(pObject, bOwned, 0, strName, &nDiscarded, strEmpty, pContext);
}

int CEntryListBase::OpenArrayElements(StoreValueRef* pArray, const CString& strTypePrefix,
                                      const CString& strElementType, int nMode, CString strName, int* pResult,
                                      CString& strTypeName, int nOffset, UINT nCount, int nStride)
{
    m_strTypeName = strTypeName;
    // Array mode is set before Bind, which keeps it only when nothing is bound, so Reset has to
    // come first. Reset also ends array mode before an ordinary opening.
    m_bArray = TRUE;
    m_nArrayOffset = nOffset;
    m_nArrayCount = nCount;
    m_nArrayStride = nStride;
    m_strTypePrefix = strTypePrefix;
    m_strElementType = strElementType;
    // The array is bound as not owned, so Reset leaves it to the caller, and without a context it
    // becomes its own.
    return Bind(pArray, FALSE, nMode, strName, pResult, strTypeName, nullptr);
}

int CEntryListBase::OpenArrayElementsFrom(StoreValueRef* pArray, const CString& strTypePrefix,
                                          const CString& strElementType, int nMode, CString strName, int* pResult,
                                          CString& strTypeName, UINT nCount, int nStride)
{
    m_strTypeName = strTypeName;
    m_bArray = TRUE;
    m_bArrayOfRefs = TRUE;
    m_nArrayCount = nCount;
    m_nArrayOffset = 0;
    m_nArrayStride = nStride;
    m_strTypePrefix = strTypePrefix;
    m_strElementType = strElementType;
    return Bind(pArray, FALSE, nMode, strName, pResult, strTypeName, nullptr);
}

UINT CEntryListBase::GetEntryCount()
{
    if (!m_pObject)
        return 0;
    if (m_bArray)
        return m_nArrayCount;
    // The flag, not the number, tells whether counting has happened, so an empty collection is not
    // counted again.
    if (m_bCountValid)
        return m_nCount;
    if (!g_session)
        return 0;
    TransactionScope scope(u"CountEntries", kAccessReadWrite, "entries not counted (error %d)");
    scope.Run([&](StoreTransaction&) {
        Absorbed([&] {
            m_nCount = StoreCollection::GetCount(m_pObject->GetKey());
            // Set only after the count has arrived: an absorbed failure leaves it FALSE and the
            // next call tries again. With 3 entries, later calls return 3 without a transaction.
            m_bCountValid = TRUE;
        });
    });
    return m_nCount;
}

BOOL CEntryListBase::Create(const RECT&, CWnd*, UINT)
{
    return TRUE;
}

StoreValueRef* CEntryListBase::GetSelectedObject()
{
    return nullptr;
}

CString CEntryListBase::GetSettingName()
{
    return CatalogueText(IDS_ENTRYLIST_NO_SETTING);
}

void CEntryListBase::SelectSetting(const CString&) {}

void CEntryListBase::SetContext(CEntryPanel* pPanel, CObjectFormDlg* pForm, StoreValueRef* pOwnerObject,
                                const CString& strEntryName, const CString& strEntryClass)
{
    m_pNotifyPanel = pPanel;
    m_pOwnerWnd = pForm;
    m_pOwnerObject = pOwnerObject;
    m_strEntryName = strEntryName;
    m_strEntryClass = strEntryClass;
    // The hint belongs to the previous context; left in place, it would reach
    // EditSelectedDefinition as the class.
    m_strClassHint.Empty();
}

StoreValueRef* CEntryListBase::GetBinding(StoreValueRef** ppContext)
{
    if (ppContext)
        *ppContext = m_pContext;
    return m_pObject;
}

void CEntryListBase::EditSelectedDefinition()
{
    StoreValueRef* pRef = GetSelectedObject();
    if (!pRef)
        return;
    CAppServices* pApp = CAppServices::Get();
    if (!pApp) {
        delete pRef;
        return;
    }
    // Copies, because the application takes both texts by non-const reference; its changes do not
    // reach the members.
    CString strName = m_strOwnerName;
    CString strClass = m_strClassHint;
    pApp->EditEntryDefinition(strName, pRef, strClass);
    delete pRef;
}

void CEntryListBase::ApplyCommandText(const char*) {}

StoreValueRef* CEntryListBase::LocateForOpening(StoreValueRef* pRef)
{
    // Takes ownership at once, so the passed reference is deleted on every way out, including the
    // early return without a session.
    std::unique_ptr<StoreValueRef> ref(pRef);
    if (!ref || !g_session)
        return nullptr;
    StoreValueRef* pLocated = nullptr;
    const BOOL bLocated = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreAccessScope scope(kAccessReadWrite);
        pLocated = g_session->LocateObject(ref.get());
        scope.Complete();
    });
    // A trapped failure and a search that yields nothing end alike, with the trap's message shown
    // and null returned.
    if (!bLocated || !pLocated) {
        AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND, 0);
        return nullptr;
    }
    g_session->ReportObject(pLocated);
    return pLocated;
}
