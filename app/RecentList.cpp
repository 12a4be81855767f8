/*
 * Keeps a fixed number of recent store names, newest first, and shows them as numbered menu items.
 * ReadList fills the slots from the profile, Add and Remove change them in memory, and nothing is
 * saved until WriteList runs. An empty string marks an unused slot, and UpdateMenu stops at the
 * first one, so used slots must stay together at the front. The RecentNames functions compare
 * names as full paths and shorten them for display.
 */
#include <app/RecentList.h>
#include <app/StoreApp.h>

#include <res/StringIds.h>

#include <filesystem>
#include <system_error>
#include <res/Text.h>

namespace {

const TCHAR kEllipsis[] = u"...";

bool IsSeparator(TCHAR c)
{
    return c == u'\\' || c == u'/';
}

// Index of the first character of the file name.
int FileNameStart(const CString& path)
{
    LPCTSTR begin = path;
    int start = 0;
    // Every separator moves the start behind itself, so the last one wins: "C:\data\a.db" gives 8.
    // A path without one gives 0, and one that ends in a separator gives an empty name.
    for (LPCTSTR p = begin; *p != 0; p = CharNext(p)) {
        if (*p == u'\\' || *p == u'/' || *p == u':')
            start = static_cast<int>(CharNext(p) - begin);
    }
    return start;
}

CString CurrentDirectory()
{
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    // An empty result makes GetDisplayName treat no folder as the current one.
    return ec ? CString() : CString::FromUtf8(cwd.string());
}

} // namespace

namespace RecentNames {

TCHAR SeparatorOf(const CString& path)
{
    return path.Find(u'/') >= 0 ? u'/' : u'\\';
}

CString FileNameOf(const CString& path)
{
    return path.Mid(FileNameStart(path));
}

// Keeps the volume, its first folder and as many trailing folders as fit. With a limit of 20,
// "C:\data\archive\old\a.db" (24 characters) has volumeEnd 7; dropping "\archive" leaves
// "\old\a.db", and the result "C:\data\...\old\a.db" is exactly 20 long.
void Abbreviate(CString& path, int nMaxLength, BOOL bAtLeastName)
{
    const int length = path.GetLength();
    if (length <= nMaxLength)
        return;
    const int fileStart = FileNameStart(path);
    const CString fileName = path.Mid(fileStart);
    if (nMaxLength < fileName.GetLength()) {
        // The name is kept whole here even though it is longer than nMaxLength.
        path = bAtLeastName ? fileName : CString();
        return;
    }
    const TCHAR sep = SeparatorOf(path);

    // the end of the volume: a drive or a network host, and one folder after it
    auto toNextSeparator = [&](int i) {
        while (i < fileStart && !IsSeparator(path[i]))
            ++i;
        return i;
    };
    int volumeEnd = 0;
    // Scanning starts at 2 to pass the two leading separators or the drive letter and colon. A
    // path with neither keeps volumeEnd 0, and the next step then takes in its first folder.
    if ((length >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) || (length >= 2 && path[1] == u':'))
        volumeEnd = toNextSeparator(2);
    if (fileStart > 3 && volumeEnd < fileStart)
        volumeEnd = toNextSeparator(volumeEnd + 1);
    // The 5 covers a separator, the three dots and the separator before the file name.
    if (volumeEnd >= fileStart || nMaxLength < volumeEnd + 5 + fileName.GetLength()) {
        path = fileName;
        return;
    }

    // drop whole folders after the volume until the rest fits; the rest begins with a separator
    CString rest = path.Mid(volumeEnd);
    // The 4 is the added separator plus the dots; the rest already brings its own separator.
    while (volumeEnd + 4 + rest.GetLength() > nMaxLength) {
        int next = 1;
        while (next < rest.GetLength() && !IsSeparator(rest[next]))
            ++next;
        if (next >= rest.GetLength() - fileName.GetLength())
            break; // only the file name is left
        rest = rest.Mid(next);
    }
    CString result = path.Left(volumeEnd);
    result += sep;
    result += kEllipsis;
    result += rest;
    path = result;
}

CString FullName(const CString& name)
{
    // Marked names are not file paths, and resolving them against the working folder would change
    // them.
    if (name.IsEmpty() || CStoreApp::HasStoreMarker(name) || CStoreApp::HasQualifierMarker(name))
        return name;
    std::error_code ec;
    // Neither step needs the file to exist; the normalising works on the text alone and follows no
    // links.
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(name.ToUtf8()), ec);
    if (ec)
        return name;
    return CString::FromUtf8(p.lexically_normal().string());
}

BOOL SameName(const CString& a, const CString& b)
{
    // The comparison is case-sensitive, and relative names depend on the working folder at the
    // time of the call.
    return FullName(a).Compare(FullName(b)) == 0;
}

} // namespace RecentNames

// A size of zero or less becomes one slot, so the first and last elements can be used without a
// check.
CAppRecentFileList::CAppRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                       int nMaxDispLen)
    : m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_arrNames(static_cast<size_t>(nSize > 0 ? nSize : 1))
{}

void CAppRecentFileList::Add(LPCTSTR lpszPathName)
{
    const CString name(lpszPathName);
    const int size = GetSize();
    // Starting at the last slot makes "not found" overwrite the oldest entry. With A, B, C, D,
    // adding C gives C, A, B, D, and adding E gives E, A, B, C. The last slot needs no comparison,
    // as a match there has the same effect.
    int found = size - 1;
    for (int i = 0; i < size - 1; ++i) {
        if (!m_arrNames[static_cast<size_t>(i)].IsEmpty() &&
            RecentNames::SameName(m_arrNames[static_cast<size_t>(i)], name)) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i)
        m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i - 1)];
    m_arrNames[0] = name;
}

void CAppRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    for (int i = nIndex; i < GetSize() - 1; ++i)
        m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i + 1)];
    m_arrNames.back().Empty();
}

BOOL CAppRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                        BOOL bAtLeastName) const
{
    if (nIndex < 0 || nIndex >= GetSize() || m_arrNames[static_cast<size_t>(nIndex)].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[static_cast<size_t>(nIndex)];
    const CString fileName = RecentNames::FileNameOf(path);
    CString title = fileName;
    const int dot = title.ReverseFind(u'.');
    // A leading dot is no extension, so ".store" stays whole, while "a.b.c" becomes "a.b".
    if (dot > 0)
        title = title.Left(dot);
    const CString folder = path.Left(path.GetLength() - fileName.GetLength());
    CString curDir = lpszCurDir ? CString(lpszCurDir, nCurDir) : CString();
    // The folder taken from the path ends with its separator, so the current folder needs one too
    // before they can be compared.
    if (!curDir.IsEmpty() && !IsSeparator(curDir[curDir.GetLength() - 1]))
        curDir += RecentNames::SeparatorOf(path);
    if (!folder.IsEmpty() && folder.Compare(curDir) == 0) {
        strName = title;
        return TRUE;
    }
    strName = folder + title;
    RecentNames::Abbreviate(strName, m_nMaxDisplayLength, bAtLeastName);
    return TRUE;
}

void CAppRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    if (m_arrNames[0].IsEmpty()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (pMenu == nullptr)
        return;
    const UINT firstId = pCmdUI->m_nID;
    // Goes through all slots, not just the used ones, to remove the placeholder and any items left
    // from an earlier update.
    for (int i = 0; i < GetSize(); ++i)
        pMenu->DeleteMenu(firstId + static_cast<UINT>(i), MF_BYCOMMAND);

    const CString curDir = CurrentDirectory();
    CString format;
    format = CatalogueText(IDS_RECENT_MENU_ITEM);
    UINT position = pCmdUI->m_nIndex;
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        if (!GetDisplayName(name, i, curDir, curDir.GetLength()))
            break;
        // A single ampersand would be taken as a shortcut mark and vanish from the name.
        name.Replace(u"&", u"&&");
        CString text;
        text.Format(format, i + 1, static_cast<LPCTSTR>(name));
        pMenu->InsertMenu(position++, MF_STRING | MF_BYPOSITION, firstId + static_cast<UINT>(i), text);
    }
    // the routing goes on after the items just inserted
    pCmdUI->m_nIndex = position - 1;
    // With m_nIndex at 5 and three items inserted, position is 8 and m_nIndex becomes 7. The item
    // count has changed as well and must be taken again.
    pCmdUI->m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    // Tells the framework that the enabled state is settled, so it does not disable the new items
    // for want of a handler.
    pCmdUI->m_bEnableChanged = TRUE;
}

void CAppRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<size_t>(i)] = app ? app->GetProfileString(m_strSectionName, entry, u"") : CString();
    }
}

void CAppRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString& name = m_arrNames[static_cast<size_t>(i)];
        // A null value deletes the key, so a removed entry does not come back at the next
        // ReadList.
        app->WriteProfileString(m_strSectionName, entry, name.IsEmpty() ? nullptr : static_cast<LPCTSTR>(name));
    }
}
