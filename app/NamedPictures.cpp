// The named-picture cache of the application: the icon of every stored name that a list,
// tree, form or diagram shows, looked up in the dictionary once per name.
#include <app/StoreApp.h>

#include <res/IdsStoreList.h>
#include <schema/IconPage.h>

#include <engine/Engine.h>
#include <engine/vocabulary.h>

#include <vector>

namespace {
CStoreApp::CPictureCacheEntry* CachedRecord(const CMapStringToPtr& cache, const CString& strName)
{
    void* p = nullptr;
    return cache.Lookup(strName, p) ? static_cast<CStoreApp::CPictureCacheEntry*>(p) : nullptr;
}
} // namespace

HICON CStoreApp::LoadPictureSpec(const CString& strSpec)
{
    // the icon page writes what this reads: one format for both
    return LoadIconSpec(strSpec);
}

HICON CStoreApp::GetNamedPicture(const CString& strName, const CString* pContext)
{
    if (strName.IsEmpty())
        return LoadIcon(static_cast<UINT>(kPictureDefault));
    if (CPictureCacheEntry* pCached = CachedRecord(m_pictureCache, strName))
        return pCached->m_hIcon; // null only for a record whose lookup is still running

    // The record is entered before any link is followed: a link that leads back to this
    // name finds the record (still without a picture) instead of recursing again.
    auto* pEntry = new CPictureCacheEntry;
    m_pictureCache.SetAt(strName, pEntry);
    // A failure that leaves the lookup takes the unfinished record with it, so that no record
    // without a picture stays behind for the next call.
    struct PendingRecord {
        CMapStringToPtr& cache;
        const CString& name;
        ~PendingRecord()
        {
            CPictureCacheEntry* p = CachedRecord(cache, name);
            if (p != nullptr && p->m_nKind == 0) {
                cache.RemoveKey(name);
                delete p;
            }
        }
    } pending{m_pictureCache, strName};

    CString strSpec;
    {
        StoreDictionary dict;
        if (dict.TestDefinitionByPair(strName, strSpec)) {
            dict.Finish();
            if (HICON hIcon = LoadPictureSpec(strSpec)) {
                pEntry->m_hIcon = hIcon;
                pEntry->m_nKind = 1;
            }
        }
    }
    if (pEntry->m_hIcon == nullptr) {
        const CString strItem =
            pContext != nullptr && !pContext->IsEmpty() ? *pContext : CString::FromUtf8(kDefaultItem);
        std::vector<CString> linked;
        {
            StoreDictionary dict(strItem);
            CString strLower = strName;
            CString strUpper;
            while (dict.NextLinkedName(strLower, strUpper))
                linked.push_back(strUpper);
        }
        for (const CString& strLinked : linked) {
            HICON hIcon = GetNamedPicture(strLinked, pContext);
            // The recursion may have forgotten or replaced records; look ours up again.
            pEntry = CachedRecord(m_pictureCache, strName);
            if (pEntry == nullptr)
                return hIcon != nullptr ? hIcon : LoadIcon(static_cast<UINT>(kPictureDefault));
            if (hIcon != nullptr) {
                pEntry->m_hIcon = hIcon;
                pEntry->m_nKind = 2;
                break;
            }
        }
    }
    if (pEntry->m_hIcon == nullptr) {
        pEntry->m_hIcon = LoadIcon(static_cast<UINT>(kPictureDefault));
        pEntry->m_nKind = 3;
    }
    return pEntry->m_hIcon;
}

void CStoreApp::ForgetPicture(const CString& strName)
{
    if (CPictureCacheEntry* pEntry = CachedRecord(m_pictureCache, strName)) {
        m_pictureCache.RemoveKey(strName);
        delete pEntry;
    }
    StoreDictionary dict;
    CString strLower;
    CString strUpper = strName;
    while (dict.TestNamePair(strLower, strUpper)) {
        CPictureCacheEntry* pEntry = CachedRecord(m_pictureCache, strLower);
        if (pEntry != nullptr && pEntry->m_nKind != 1) {
            m_pictureCache.RemoveKey(strLower);
            delete pEntry;
        }
    }
}

CStoreApp::CPictureCacheMap::~CPictureCacheMap()
{
    FreeRecords();
}

void CStoreApp::CPictureCacheMap::FreeRecords()
{
    POSITION pos = GetStartPosition();
    while (pos != nullptr) {
        CString strKey;
        void* p = nullptr;
        GetNextAssoc(pos, strKey, p);
        delete static_cast<CPictureCacheEntry*>(p);
    }
    RemoveAll();
}

void CStoreApp::ClearPictureCache()
{
    m_pictureCache.FreeRecords();
}

int CStoreApp::GetCachedPictureKind(const CString& strName) const
{
    const CPictureCacheEntry* pEntry = CachedRecord(m_pictureCache, strName);
    return pEntry != nullptr ? pEntry->m_nKind : 0;
}
