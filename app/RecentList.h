// The recent list of the File menu: the last stores opened, newest first.
#pragma once

#include <platform/framework.h>

#include <vector>

class CAppRecentFileList {
public:
    // nStart: the index the first entry's command counts from (the command of entry i is
    // ID_FILE_MRU_FILE1 + nStart + i); entries live in the profile under lpszSection with
    // keys made from lpszEntryFormat and the 1-based entry number.
    CAppRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
    virtual ~CAppRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    const CString& operator[](int nIndex) const { return m_arrNames[static_cast<size_t>(nIndex)]; }

    // Puts the name, as given, at the top; the same store further down moves up instead of
    // being repeated, otherwise the oldest entry drops out.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // The menu text of an entry: FALSE for an empty entry; an entry in lpszCurDir shows its
    // title only; any other its folder and title, abbreviated to the display length.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    // Replaces the items from pCmdUI's position on with one numbered item per entry; with no
    // entry the placeholder item stays and is disabled.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

    void ReadList();
    void WriteList();

    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strSectionName;
    CString m_strEntryFormat;

private:
    std::vector<CString> m_arrNames;
};

namespace RecentNames {

// The folder separator of a path: the slash when the path has one, else the backslash.
TCHAR SeparatorOf(const CString& path);
// The part after the last backslash, slash or colon.
CString FileNameOf(const CString& path);
// Shortens the path to at most nMaxLength characters: whole folders after the volume are
// replaced by the ellipsis mark; when even that does not fit, the file name alone (or, without
// bAtLeastName, nothing) remains.
void Abbreviate(CString& path, int nMaxLength, BOOL bAtLeastName);
// The name as a full path (made absolute against the working folder, "." and ".." resolved);
// names with the store or qualifier marker as they are.
CString FullName(const CString& name);
// TRUE when the two names designate the same store.
BOOL SameName(const CString& a, const CString& b);

} // namespace RecentNames
