/*
 * Builds the form that shows one stored object as a column of entry panels, and the MDI child
 * frame around it. The form's constructor settles the object name, then makes panels for the
 * entries of a defined class, for a whole value without a class, or for a class the dictionary
 * does not define; it throws when nothing can be shown. The frame creates the form and holds the
 * same object reference. It supplies title, icon and commands, and passes palette, font and store
 * changes on to the form.
 */
#include <forms/StoredObjectForm.h>
#include <res/Text.h>

#include <forms/PanelFactory.h>
#include <forms/ArrayPanel.h>
#include <forms/DecodingPanels.h>
#include <forms/ObjectPanels.h>
#include <forms/StoredFormServices.h>
#include <forms/SummaryPanel.h>
#include <forms/TextPanels.h>
#include <res/IdsStoredForm.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>
#include <engine/vocabulary.h>

#include <string>

namespace {

// The object name that skips the dictionary question and replaces a declined one: the default item.
CString DefaultItemName()
{
    return engine::FromUtf8(kDefaultItem);
}

CString WholeValueEntryName(StoreKey key)
{
    // Format takes untyped arguments, so the key text is cast to a plain string pointer. A key
    // text of 42 gives the entry name #42.
    CString name;
    name.Format(u"#%s", static_cast<LPCTSTR>(StoreRuntime::GetKeyText(key)));
    return name;
}

// One special format probe: the format, the flag it is asked with.
struct SpecialFormat {
    const char* pszFormat;
    int nFlag;
};

// The position in this table is the case number in CreateSpecialPanel, and the earlier entry wins
// when a class has several formats. Reordering the table means reordering that switch and changes
// which panel is preferred.
const SpecialFormat s_specialFormats[6] = {
    {kFormatPictureA, 1}, {kFormatPictureB, 0}, {kFormatMedia2A, 1},
    {kFormatMediaA, 1},   {kFormatMedia2B, 0},  {kFormatMediaB, 0},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// CStoredObjectForm

CStoredObjectForm::CStoredObjectForm(CWnd* pFrame, const CString& className, const CString& typeName,
                                     StoreValueRef* pObject, const CString& objectName)
    : CObjectFormDlg(pFrame)
{
    // These members are set before anything is built, because the name check and the panel
    // builders read them instead of taking parameters.
    m_strClassName = className;
    m_strTypeName = typeName;
    m_pObjectRef = pObject;
    m_strObjectName = objectName;
    m_bHasSecondary = FALSE;

    // The panels reach the store through the connection; without one there is nothing to show.
    if (g_session == nullptr || m_pObjectRef == nullptr)
        throw new CObjectFormException(CatalogueText(IDS_SFORM_NO_CONNECTION));

    try {
        // This comes first because it may replace m_strObjectName, which selects the dictionary
        // opened next and is handed to the panels.
        if (!CheckObjectName())
            throw new CObjectFormException(CatalogueText(IDS_SFORM_NAME_DECLINED, m_strClassName));

        BOOL bDefined = FALSE;
        {
            // The block closes this dictionary before the builders run, as they open dictionaries
            // of their own.
            StoreDictionary d3(m_strObjectName);
            bDefined = !m_strClassName.IsEmpty() && d3.IsDefined(m_strClassName);
            d3.Finish();
        }
        // An empty class name leaves bDefined FALSE and means a whole value. A name that is
        // present but undefined still gets one panel, with the class name as its entry type.
        if (bDefined)
            BuildClassPanels();
        else if (m_strClassName.IsEmpty())
            BuildWholeObjectPanel();
        else
            BuildUnknownClassPanel();
    } catch (...) {
        // The base destroys no panel that has no window yet; the ones made so far go here.
        POSITION pos = m_panels.GetHeadPosition();
        while (pos != nullptr)
            delete static_cast<CEntryPanel*>(m_panels.GetNext(pos));
        // The base part of the object is already constructed, so its destructor runs after the
        // rethrow; it must not find the deleted panels in the list.
        m_panels.RemoveAll();
        throw;
    }
}

CStoredObjectForm::~CStoredObjectForm()
{
    // Runs only for a form whose constructor finished; one that threw is never reported to the
    // application here.
    storedform::RemoveObjectForm(GetParentWnd());
}

// Returns TRUE when building may go on. The question comes up only if the class is defined in the
// dictionary opened without a name but not in the one of m_strObjectName; Yes then switches the
// form to the default item.
BOOL CStoredObjectForm::CheckObjectName()
{
    if (m_strObjectName == DefaultItemName() || m_strClassName.IsEmpty())
        return TRUE;
    BOOL bAsk = FALSE;
    {
        StoreDictionary d1;
        if (d1.IsDefined(m_strClassName)) {
            d1.Finish();
            StoreDictionary d2(m_strObjectName);
            bAsk = !d2.IsDefined(m_strClassName);
            d2.Finish();
        }
    }
    if (!bAsk)
        return TRUE;
    const CString question = CatalogueText(IDS_SFORM_NAME_QUESTION, m_strClassName, m_strObjectName);
    // Any answer but Yes gives FALSE, which the constructor turns into an exception, so no form
    // appears.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 875) != IDYES)
        return FALSE;
    m_strObjectName = DefaultItemName();
    return TRUE;
}

// Puts the panel in the form's list, from which the constructor's cleanup deletes it on failure.
// m_bHasSecondary is only ever raised here, so one secondary panel is enough to set it.
void CStoredObjectForm::AppendPanel(CEntryPanel* pPanel, BOOL bSecondary)
{
    AddPanel(pPanel);
    // A panel kind may make itself secondary from the dictionary; show-all must reach it then.
    if (bSecondary || pPanel->m_bSecondary)
        m_bHasSecondary = TRUE;
}

void CStoredObjectForm::BuildClassPanels()
{
    // The special picture or media panel comes first where the class has a special format (the
    // first format that answers decides); the entries then show only with Show All.
    BOOL bSpecial = FALSE;
    StoreObjectAccess& access = g_session->GetObjectAccess();
    for (int i = 0; i < 6; ++i) {
        const SpecialFormat& f = s_specialFormats[i];
        if (!access.HasFormat(engine::FromUtf8(f.pszFormat), m_strClassName, 0, f.nFlag))
            continue;
        CEntryPanel* p = CreateSpecialPanel(i);
        if (p != nullptr) {
            AppendPanel(p, FALSE);
            bSpecial = TRUE;
        }
        break;
    }

    // The 10 is the lists' allocation block size, not a limit on the number of entries.
    CStringList names(10);
    CStringList paths(10);
    CStringList types(10);
    // The three lists are parallel: the same position in each describes one entry. The type name
    // decides which entries are listed, and the class name stands in when it is empty.
    StoreObjectAccess::ListEntries(m_strObjectName, m_strTypeName.IsEmpty() ? m_strClassName : m_strTypeName, names,
                                   paths, types);
    // A class without entries is an error only if no special panel was made; a picture or media
    // panel alone is a complete form.
    if (names.IsEmpty()) {
        if (m_panels.IsEmpty())
            throw new CObjectFormException(CatalogueText(IDS_SFORM_NO_ENTRIES, m_strClassName));
        return;
    }

    POSITION pn = names.GetHeadPosition();
    POSITION pp = paths.GetHeadPosition();
    POSITION pt = types.GetHeadPosition();
    while (pn != nullptr && pp != nullptr && pt != nullptr) {
        const CString entry = names.GetNext(pn);
        const CString path = paths.GetNext(pp);
        const CString type = types.GetNext(pt);
        CString entryKey;
        const int r = StoreDictionaryAccess::OpenEntryDictionary(m_strObjectName, m_strClassName, entry, entryKey);
        // With a special panel all entries become secondary. Without one, only those for which
        // OpenEntryDictionary returned 0 do.
        const BOOL bSecondary = bSpecial || r == 0;
        // An entry for which no panel can be made is left out and the others still show, whereas
        // the two single-panel builders throw. The count of 1 keeps the entry type as listed.
        if (CEntryPanel* p = CreateEntryPanel(entry, type, path, bSecondary ? 1 : 0, 0, 1))
            AppendPanel(p, bSecondary);
    }
}

CEntryPanel* CStoredObjectForm::CreateSpecialPanel(int nFormat)
{
    switch (nFormat) {
    case 0: return new CPicturePanelFmtA(m_strObjectName, m_pObjectRef, this);
    case 1: return new CPicturePanelFmtB(m_strObjectName, m_pObjectRef, this);
    case 2: return new CMediaPanel2FmtA(m_strObjectName, m_pObjectRef, this);
    case 3: return new CMediaPanelFmtA(m_strObjectName, m_pObjectRef, this);
    case 4: return new CMediaPanel2FmtB(m_strObjectName, m_pObjectRef, this);
    case 5: return new CMediaPanelFmtB(m_strObjectName, m_pObjectRef, this);
    default: return nullptr;
    }
}

void CStoredObjectForm::BuildWholeObjectPanel()
{
    // From here on the class name is a caption and no longer empty, so the constructor's test for
    // an empty name has to come before this call.
    m_strClassName = CatalogueText(IDS_SFORM_VALUE_CLASS);
    m_strTypeName = CatalogueText(IDS_SFORM_VALUE_TYPE);

    // The body only reads; the panel is made after the bracket from the attempt that succeeded,
    // so an attempt that is retried leaves nothing behind.
    int ok = 0;
    int count = 0;
    CString first;
    CString second;
    StoreKey key = 0;
    const std::string report = engine::ToUtf8(CatalogueText(IDS_SFORM_READ_REPORT));
    TransactionScope scope(u"ReadStoredObject", kAccessReadWrite, report.c_str());
    // The bracket commits the attempt itself.
    const TransactionScope::Status status = scope.Run([&](StoreTransaction&) {
        // Each attempt starts from empty results, so texts or a count from an abandoned attempt
        // cannot mix with those of the next.
        first.Empty();
        second.Empty();
        count = 0;
        key = m_pObjectRef->GetKey();
        ok = StoreObjectAccess::ReadEntryTexts(key, first, second, &count);
    });
    if (status != TransactionScope::Committed && status != TransactionScope::Ended)
        throw new CObjectFormException(CatalogueText(IDS_SFORM_NO_VALUE_PANEL, CString()));
    // The bracket can end well although the read itself found nothing, so its result is tested
    // separately from the status.
    if (ok == 0)
        throw new CObjectFormException(CatalogueText(IDS_SFORM_READ_FAILED));
    // The order is deliberate: the second text read is the entry type, the first the value path.
    // The read's result goes along as nValue, which takes part in choosing the panel kind.
    CEntryPanel* p = CreateEntryPanel(WholeValueEntryName(key), second, first, 0, ok, static_cast<unsigned>(count));
    if (p == nullptr)
        throw new CObjectFormException(CatalogueText(IDS_SFORM_NO_VALUE_PANEL, second));
    AppendPanel(p, FALSE);
}

void CStoredObjectForm::BuildUnknownClassPanel()
{
    CString entry;
    {
        // Reading the key needs store access; the scope is completed before the panel is made,
        // since only the text is used afterwards.
        StoreAccessScope scope(kAccessReadWrite);
        entry = WholeValueEntryName(m_pObjectRef->GetKey());
        scope.Complete();
    }
    CEntryPanel* p = CreateEntryPanel(entry, m_strClassName, engine::FromUtf8(kSelfPath), 0, 0, 1);
    if (p == nullptr)
        throw new CObjectFormException(CatalogueText(IDS_SFORM_NO_CLASS_PANEL, m_strClassName));
    AppendPanel(p, FALSE);
}

// Makes the panel for one entry and leaves it to the caller, which hands it to AppendPanel. Null
// means that no kind fits or that a StoreException stopped the making; other exceptions pass
// through. The texts come by value because the type may be rewritten below.
CEntryPanel* CStoredObjectForm::CreateEntryPanel(CString entryName, CString typeText, CString valuePath, int bSecondary,
                                                 int value, unsigned count)
{
    // Several values become one counted type. With a count of 3 the dictionary is first filled for
    // the counted type from the path, the single type and 3, and only then does typeText change,
    // so the choice below sees the counted type. Counts of 0 and 1 skip this.
    if (count > 1) {
        const CString counted = CountedEntryType(typeText, count);
        StoreDictionary d;
        const CString pathCopy = valuePath;
        d.FillPanelByParts(counted, pathCopy, typeText, static_cast<int>(count));
        d.Finish();
        typeText = counted;
    }

    // Declared outside the try block because the handler needs the same query to decide what a
    // failure means.
    EntryPanelQuery query;
    query.strEntryName = entryName;
    query.strEntryType = typeText;
    query.strFormType = m_strTypeName;
    query.nValue = value;

    try {
        const EntryPanelChoice choice = ChooseEntryPanelKind(query);
        switch (choice.kind) {
        case EntryPanelKind::Text:
            return new CTextEntryPanel(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                       m_pObjectRef, this);
        case EntryPanelKind::Text2:
            return new CTextEntryPanel2(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                        m_pObjectRef, this);
        case EntryPanelKind::Text0:
            return new CTextEntryPanel0(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                        m_pObjectRef, this);
        case EntryPanelKind::Summary:
            return new CSummaryEntryPanel(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                          m_pObjectRef, this);
        case EntryPanelKind::Object:
            return new CObjectEntryPanel(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                         m_pObjectRef, this);
        case EntryPanelKind::Object2:
            return new CObjectEntryPanel2(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                          m_pObjectRef, this);
        case EntryPanelKind::Array:
            return new CArrayEntryPanel(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                        m_pObjectRef, this);
        case EntryPanelKind::None: return nullptr;
        }
    } catch (StoreException* e) {
        // A failure while the panel is made (its dictionary queries) is decided like one inside
        // the rules: code 11 gives an array panel, any other code none.
        const BOOL bArray = ResolveFactoryFailure(*e, query).kind == EntryPanelKind::Array;
        // Store exceptions are caught by pointer and must be freed by the catcher, but only after
        // ResolveFactoryFailure has read this one.
        e->Delete();
        if (bArray) {
            try {
                return new CArrayEntryPanel(bSecondary, m_strObjectName, m_strTypeName, entryName, typeText, valuePath,
                                            m_pObjectRef, this);
            } catch (StoreException* e2) {
                // The answer is not used this time: the array panel was the last attempt, and the
                // method goes on to return null.
                ResolveFactoryFailure(*e2, query);
                e2->Delete();
            }
        }
    }
    return nullptr;
}

BOOL CStoredObjectForm::OnInitDialog()
{
    // The base call comes first because the buttons have windows only afterwards; the handle tests
    // cover a dialog without one of them. The layout runs last, when the buttons have their final
    // state.
    CObjectFormDlg::OnInitDialog();
    if (m_btnCancel.GetSafeHwnd() != nullptr)
        m_btnCancel.ShowWindow(SW_HIDE);
    if (m_btnOK.GetSafeHwnd() != nullptr)
        m_btnOK.SetWindowText(CatalogueText(IDS_SFORM_OK_TEXT));
    Relayout(TRUE);
    return TRUE;
}

void CStoredObjectForm::DoDataExchange(CDataExchange* pDX)
{
    CObjectFormDlg::DoDataExchange(pDX);
}

// Only tells the panels about the font; the frame's ApplyDisplaySettings refreshes the form
// afterwards.
void CStoredObjectForm::ApplyAppFont()
{
    POSITION pos = m_panels.GetHeadPosition();
    while (pos != nullptr)
        static_cast<CEntryPanel*>(m_panels.GetNext(pos))->OnAppFontChanged();
}

// ---------------------------------------------------------------------------------------------
// CStoredFormFrame

IMPLEMENT_DYNCREATE(CStoredFormFrame, CFormChildFrame)

BEGIN_MESSAGE_MAP(CStoredFormFrame, CFormChildFrame)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_ERASEBKGND()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_SETFOCUS()
    ON_COMMAND(ID_FORM_EDIT_ENTRY_DEFINITION, OnEditEntryDefinition)
    ON_UPDATE_COMMAND_UI(ID_FORM_EDIT_ENTRY_DEFINITION, OnUpdateEditEntryDefinition)
    ON_COMMAND(ID_FORM_OPEN_OBJECT_DIAGRAM, OnOpenObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_FORM_OPEN_OBJECT_DIAGRAM, OnUpdateOpenObjectDiagram)
    ON_COMMAND(ID_FORM_OPEN_INSPECTOR, OnOpenInspector)
    ON_UPDATE_COMMAND_UI(ID_FORM_OPEN_INSPECTOR, OnUpdateOpenInspector)
END_MESSAGE_MAP()

CStoredFormFrame::CStoredFormFrame() = default;

CStoredFormFrame::CStoredFormFrame(CWnd* pMainWnd, const CString& className, const CString& typeName,
                                   StoreValueRef* pObject, const CString& name)
    : CFormChildFrame(name)
{
    (void)pMainWnd;
    // Only the shown texts get the captions for a value without a class. The form below still
    // receives the empty class name, by which it recognises that case.
    if (className.IsEmpty()) {
        m_strShownClass = CatalogueText(IDS_SFORM_VALUE_CLASS);
        m_strShownType = CatalogueText(IDS_SFORM_VALUE_TYPE);
    } else {
        m_strShownType = typeName;
        m_strShownClass = className;
    }
    const CString context = engine::FromUtf8(kDefaultItem);
    m_hIcon = storedform::GetNamedPicture(m_strShownClass, &context);
    // The form's constructor may throw, and then the frame is not constructed either. On success
    // frame and form hold the same pObject pointer, not copies.
    m_pForm = new CStoredObjectForm(this, className, typeName, pObject, name);
    m_pObjectRef = pObject;
}

CStoredFormFrame::~CStoredFormFrame() = default;

// With Show All on, the entries shown are those of the type, so the type names the form; otherwise
// the class does. Titles, menus and commands use this text.
CString CStoredFormFrame::GetCurrentClassText() const
{
    return m_pForm != nullptr && m_pForm->m_bShowAll ? m_strShownType : m_strShownClass;
}

// The title is built completely in a local before SetTitle, so a failed read cannot leave half a
// title. The caption is redrawn only if the window exists.
void CStoredFormFrame::UpdateTitle()
{
    if (g_session == nullptr || m_pObjectRef == nullptr)
        return;
    CString title;
    try {
        title = BuildTitle();
    } catch (StoreException* e) {
        // The title could not be read: the frame keeps the one it has.
        e->Delete();
        return;
    }
    SetTitle(title);
    if (GetSafeHwnd() != nullptr)
        OnUpdateFrameTitle(FALSE);
}

// The caption IDS_SFORM_VALUE_CLASS marks a value without a class: its title combines the
// formatted title and the key text. Otherwise the title combines the current class text and the
// object's name, with the class text passed as a hint.
CString CStoredFormFrame::BuildTitle()
{
    CString title;
    if (!m_strShownClass.IsEmpty() && m_strShownClass != CatalogueText(IDS_SFORM_VALUE_CLASS)) {
        m_strDisplayName = m_strShownType;
        const CString c = GetCurrentClassText();
        const std::string hint = engine::ToUtf8(c);
        const CString name = g_session->GetObjectAccess().GetObjectName(m_pObjectRef, hint.c_str(), nullptr, nullptr);
        title = CatalogueText(IDS_SFORM_TITLE_CLASS, c, name);
    } else {
        CString t;
        CString keyText;
        // Title and key text are read inside one read access. The display name is assigned after
        // it, so a failed read leaves the former one in place.
        AccessScope::Read([&] {
            t = storedform::FormatObjectTitle(m_pObjectRef);
            keyText = StoreRuntime::GetKeyText(m_pObjectRef->GetKey());
        });
        m_strDisplayName = t;
        title = CatalogueText(IDS_SFORM_TITLE_VALUE, t, keyText);
    }
    return title;
}

// Tells whether this frame already shows the given object. Object and object name must both agree;
// after that an empty class on either side matches. For a frame showing type A, a request for
// class B matches only if bMatchClass is set and the dictionary accepts the pair A, B.
BOOL CStoredFormFrame::ShowsObject(StoreValueRef* pObject, const CString& strClass, const CString& strName,
                                   BOOL bMatchClass)
{
    if (g_session == nullptr)
        return FALSE;
    {
        StoreAccessScope scope(kAccessReadWrite);
        StoreDatabase* db = g_session->GetDatabase();
        // The null test must stay first, since the comparison after it is a call on db.
        if (db == nullptr || db->Differs(m_pObjectRef, pObject) || m_strObjectName != strName)
            return FALSE;
        scope.Complete();
    }
    StoreDictionary d(m_strObjectName);
    if (m_strShownType.IsEmpty() || strClass.IsEmpty())
        return TRUE;
    if (strClass == m_strShownType)
        return TRUE;
    if (bMatchClass) {
        CString a = m_strShownType;
        CString b = strClass;
        if (d.TestNamePair(a, b))
            return TRUE;
    }
    return FALSE;
}

// The panels take the new font before the refresh, so that the refresh already works with it.
void CStoredFormFrame::ApplyDisplaySettings()
{
    if (m_pForm != nullptr)
        m_pForm->ApplyAppFont();
    RefreshForm(0);
}

void CStoredFormFrame::RefreshForm(int nHint)
{
    if (m_pForm != nullptr)
        m_pForm->Refresh(nHint);
}

// The picture is fetched again in both cases; bIconOnly only spares the form its refresh. Without
// a window the new icon just stays in m_hIcon, and OnCreate sets it later.
void CStoredFormFrame::OnStoreChange(int nHint, BOOL bIconOnly)
{
    const CString context = engine::FromUtf8(kDefaultItem);
    m_hIcon = storedform::GetNamedPicture(m_strShownClass, &context);
    if (!bIconOnly && m_pForm != nullptr)
        m_pForm->RefreshIfNeeded(nHint);
    if (GetSafeHwnd() == nullptr)
        return;
    // A minimised frame draws its icon itself in OnPaint, so it needs a repaint to show the new
    // one.
    if (IsIconic())
        Invalidate(TRUE);
    SetIcon(m_hIcon, TRUE);
}

void CStoredFormFrame::OnFormRButtonDown(UINT nFlags, int x, int y)
{
    (void)nFlags;
    (void)x;
    (void)y;
    // MFC routes the main window's commands through the active MDI child, so this frame is
    // activated before the menu opens.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIActivate(this);
    storedform::TrackFormMenu(GetCurrentClassText());
}

BOOL CStoredFormFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The window layer's MDI child class stands for the registered class (arrow cursor, light
    // grey background); the frame's icon is set once the window exists.
    return CFormChildFrame::PreCreateWindow(cs);
}

int CStoredFormFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFormChildFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The constructor fetched the icon when there was no window yet to give it to.
    SetIcon(m_hIcon, TRUE);
    return 0;
}

void CStoredFormFrame::OnPaint()
{
    if (IsIconic() && m_hIcon != nullptr) {
        // Creating the CPaintDC validates the update region, so this branch paints alone and
        // returns without calling the base.
        CPaintDC dc(this);
        dc.DrawIcon(2, 2, m_hIcon);
        return;
    }
    CFormChildFrame::OnPaint();
}

HCURSOR CStoredFormFrame::OnQueryDragIcon()
{
    // Windows lets icon and cursor handles stand in for each other, so the cast is enough to drag
    // the frame's own icon.
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

BOOL CStoredFormFrame::OnEraseBkgnd(CDC* pDC)
{
    if (IsIconic()) {
        CRect rc;
        GetClientRect(&rc);
        // One pixel more on each side: a client area from 0,0 to 36,36 is filled from -1,-1 to
        // 37,37. The workspace colour blends the icon into the MDI background.
        rc.InflateRect(1, 1);
        CBrush brush(::GetSysColor(COLOR_APPWORKSPACE));
        pDC->FillRect(&rc, &brush);
        return TRUE;
    }
    return CFormChildFrame::OnEraseBkgnd(pDC);
}

void CStoredFormFrame::OnPaletteChanged(CWnd* pFocusWnd)
{
    CFormChildFrame::OnPaletteChanged(pFocusWnd);
    if (m_pForm != nullptr)
        m_pForm->BroadcastPaletteChanged(pFocusWnd);
}

BOOL CStoredFormFrame::OnQueryNewPalette()
{
    // The form answers for the frame when there is one; the base is asked only without a form.
    if (m_pForm != nullptr)
        return m_pForm->BroadcastQueryNewPalette();
    return CFormChildFrame::OnQueryNewPalette();
}

void CStoredFormFrame::OnSetFocus(CWnd* pOldWnd)
{
    CFormChildFrame::OnSetFocus(pOldWnd);
    if (m_pForm != nullptr)
        m_pForm->BroadcastRealizePalette();
}

void CStoredFormFrame::OnEditEntryDefinition()
{
    // The same test that enables the command, made again at the moment it runs because the right
    // to change the store may have gone since.
    if (!storedform::CanModifyStore())
        return;
    storedform::EditEntryDefinition(m_strObjectName, m_pObjectRef, GetCurrentClassText());
}

void CStoredFormFrame::OnUpdateEditEntryDefinition(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(storedform::CanModifyStore());
}

void CStoredFormFrame::OnOpenObjectDiagram()
{
    if (m_pObjectRef == nullptr)
        return;
    StoreValueRef* pRef = nullptr;
    {
        StoreAccessScope scope(kAccessReadWrite);
        // OpenObjectDiagram takes its argument over, so it gets a new reference made from the key
        // and the frame keeps its own. The key is read inside the scope, which is completed before
        // the application is called.
        pRef = new StoreValueRef(m_pObjectRef->GetKey());
        scope.Complete();
    }
    storedform::OpenObjectDiagram(pRef, GetCurrentClassText());
}

void CStoredFormFrame::OnUpdateOpenObjectDiagram(CCmdUI* pCmdUI)
{
    // A value without a class has nothing to draw a diagram of; its shown class is the caption
    // compared here.
    pCmdUI->Enable(!m_strShownClass.IsEmpty() && m_strShownClass != CatalogueText(IDS_SFORM_VALUE_CLASS));
}

void CStoredFormFrame::OnOpenInspector()
{
    if (m_pObjectRef == nullptr)
        return;
    StoreValueRef* pRef = nullptr;
    {
        StoreAccessScope scope(kAccessReadWrite);
        // The inspector also takes its reference over, so passing m_pObjectRef itself would leave
        // frame and form with a pointer they no longer control.
        pRef = new StoreValueRef(m_pObjectRef->GetKey());
        scope.Complete();
    }
    storedform::OpenInspector(pRef);
}

void CStoredFormFrame::OnUpdateOpenInspector(CCmdUI* pCmdUI)
{
    // Available for values without a class too, unlike the diagram; OnOpenInspector returns by
    // itself when there is no reference.
    pCmdUI->Enable(TRUE);
}
