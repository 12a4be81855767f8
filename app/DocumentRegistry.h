// The registries of open documents and frames that the application object keeps: the primary
// store document, one list per kind of document or frame, the browse frame and the flag of
// closing everything. The lists are private to CRegistryList; the registry's users reach them
// only through its operations. Nothing here owns what it points to: windows destroy
// themselves and the framework deletes the documents.
#pragma once

#include <platform/framework.h>

#include <type_traits>
#include <vector>

class CBrowseFrame;
class CEntryChildFrame;
class CFormChildFrame;
class CStoreDoc;

// One registry: the documents or frames of one kind, in the order registered.
template <class T>
class CRegistryList {
public:
    CRegistryList() = default;
    CRegistryList(const CRegistryList&) = delete;
    CRegistryList& operator=(const CRegistryList&) = delete;

    INT_PTR GetCount() const { return m_list.GetCount(); }
    BOOL IsEmpty() const { return m_list.IsEmpty(); }
    BOOL Contains(const T* p) const { return p != nullptr && m_list.Find(const_cast<T*>(p)) != nullptr; }
    // The first entry, the n-th (from 0) and the last; null when there is none.
    T* GetHead() const { return m_list.IsEmpty() ? nullptr : static_cast<T*>(m_list.GetHead()); }
    T* GetAt(INT_PTR n) const
    {
        POSITION pos = n >= 0 ? m_list.FindIndex(n) : nullptr;
        return pos ? static_cast<T*>(m_list.GetAt(pos)) : nullptr;
    }
    T* GetTail() const { return m_list.IsEmpty() ? nullptr : static_cast<T*>(m_list.GetTail()); }

    // Appends the entry (an entry may be registered once only where the caller checks it).
    void Add(T* p) { m_list.AddTail(p); }
    // Takes the entry out; FALSE when it was not registered.
    BOOL Remove(const T* p)
    {
        POSITION pos = p ? m_list.Find(const_cast<T*>(p)) : nullptr;
        if (!pos)
            return FALSE;
        m_list.RemoveAt(pos);
        return TRUE;
    }
    void RemoveTail()
    {
        if (!m_list.IsEmpty())
            m_list.RemoveTail();
    }
    void RemoveAll() { m_list.RemoveAll(); }

    // Calls fn for every entry in order; fn may take entries out of this registry (the walk
    // is guarded). A fn that answers a BOOL ends the walk by answering TRUE, and Walk then
    // answers TRUE.
    template <class Fn>
    BOOL Walk(Fn fn)
    {
        CListWalkGuard guard(m_list);
        POSITION pos = m_list.GetHeadPosition();
        while (pos != nullptr) {
            T* p = static_cast<T*>(m_list.GetNext(pos));
            if (p == nullptr)
                continue;
            if constexpr (std::is_void_v<decltype(fn(p))>)
                fn(p);
            else if (fn(p))
                return TRUE;
        }
        return FALSE;
    }
    // The first entry that passes the test, or null.
    template <class Pred>
    T* Find(Pred pred)
    {
        T* pFound = nullptr;
        Walk([&](T* p) {
            if (!pred(p))
                return FALSE;
            pFound = p;
            return TRUE;
        });
        return pFound;
    }

    // The handles of the entries' live windows, in order: taken before a walk that closes
    // windows, so that a window another one destroyed meanwhile is skipped by its handle and
    // never reached through a stale pointer.
    std::vector<HWND> Handles() const
    {
        std::vector<HWND> handles;
        POSITION pos = m_list.GetHeadPosition();
        while (pos) {
            auto* pWnd = static_cast<T*>(m_list.GetNext(pos));
            if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()))
                handles.push_back(pWnd->GetSafeHwnd());
        }
        return handles;
    }

private:
    mutable CPtrList m_list{10};
};

// The registries, in the order the application declares them.
class CDocumentRegistry {
public:
    CDocumentRegistry() = default;
    CDocumentRegistry(const CDocumentRegistry&) = delete;
    CDocumentRegistry& operator=(const CDocumentRegistry&) = delete;

    CStoreDoc* m_pCurrentStoreDoc = nullptr;          // the primary store document, or null
    CRegistryList<CStoreDoc> m_storeDocs;             // further store documents, in the order constructed
    CRegistryList<CFrameWnd> m_diagramFrames;         // frames of object diagrams (CDiagramDoc)
    CRegistryList<CFrameWnd> m_readOnlyDiagramFrames; // frames of read-only object diagrams
    CRegistryList<CEntryChildFrame> m_entryFrames;    // frames of object documents
    CRegistryList<CFormChildFrame> m_objectForms;     // stored-object form frames, in the order opened
    CRegistryList<CWnd> m_inspectors;                 // inspector windows (CInspectorFrame)
    CBrowseFrame* m_pBrowseFrame = nullptr;           // the one browse frame, or null
    BOOL m_bClosingAll = FALSE;                       // TRUE only while closing the primary closes everything
};
