// The catalogue's texts and templates of the object information sheet and of the pages of a
// stored item's properties. Geometry is in dialog units.
#include <res/IdsObjectInfo.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Images.h>
#include <platform/res/Resources.h>

using namespace platform::res;

// The resource initialiser the resource compiler makes for icons.qrc (naming it keeps the
// artwork linked in from the static library).
extern int qInitResources_icons();

namespace {

// The object page: the connection's description of the object, one line per property.
const DlgItem kObjectInfoPage[] = {
    {Ctl::Edit, 1089, u"", 7, 7, 240, 130,
     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
};

// The object lists page: the classes the object can be linked to, with the button that links
// or unlinks the selected one, and the object's present links.
const DlgItem kObjectListsPage[] = {
    {Ctl::Static, IDC_STATIC, u"&Classes:", 7, 7, 116, 9, SS_LEFT},
    {Ctl::ListBox, 1092, u"", 7, 18, 116, 96, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Links of the object:", 131, 7, 116, 9, SS_LEFT},
    {Ctl::ListBox, 1094, u"", 131, 18, 116, 96, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, 1098, u"Link / &Unlink", 7, 118, 70, 14, WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"Count:", 131, 121, 30, 9, SS_LEFT},
    {Ctl::Static, 1091, u"", 163, 121, 30, 9, SS_LEFT},
    {Ctl::Static, 1093, u"", 7, 136, 240, 9, SS_LEFT},
};

// The icon page: the categories, the icons of the chosen one, the icon as it will be, a file
// button and the application's option to show stored pictures.
const DlgItem kIconPage[] = {
    {Ctl::Static, IDC_STATIC, u"Icon of:", 7, 7, 40, 9, SS_LEFT},
    {Ctl::Static, 1013, u"", 48, 7, 199, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, IDC_STATIC, u"&Category:", 7, 20, 90, 9, SS_LEFT},
    {Ctl::ListBox, 1003, u"", 7, 31, 90, 100, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Icons:", 104, 20, 40, 9, SS_LEFT},
    {Ctl::ListBox, 2301, u"", 104, 31, 44, 100, LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"Chosen:", 154, 20, 60, 9, SS_LEFT},
    {Ctl::Static, 1021, u"", 154, 31, 24, 24, SS_ICON | SS_SUNKEN},
    {Ctl::Button, 1001, u"From a &file...", 154, 62, 80, 14, WS_TABSTOP},
    {Ctl::Button, 1110, u"&Show pictures in lists and trees", 7, 136, 240, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};

// The definition page: the store's items, the buttons between them and the rows, the rows of
// the entries with their three check columns (each named by a caption below the rows, joined
// to its column by a line), the path of the selected row and the definition's own flag.
const DlgItem kDefinitionPage[] = {
    {Ctl::Static, 1013, u"", 7, 5, 320, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Tree, 1113, u"", 7, 17, 130, 128,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, 1114, u"&Add >", 142, 30, 40, 14, WS_TABSTOP},
    {Ctl::Button, 1115, u"&Remove", 142, 48, 40, 14, WS_TABSTOP},
    {Ctl::Button, 1121, u"&Up", 142, 74, 40, 14, WS_TABSTOP},
    {Ctl::Button, 1122, u"&Down", 142, 92, 40, 14, WS_TABSTOP},
    {Ctl::Button, 1124, u"&Show", 142, 118, 40, 14, WS_TABSTOP},
    {Ctl::ListBox, 1000, u"", 187, 17, 140, 100,
     LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1116, u"Flag 3", 222, 119, 60, 8, SS_LEFT},
    {Ctl::Static, 1117, u"Flag 2", 222, 127, 60, 8, SS_LEFT},
    {Ctl::Static, 1118, u"Flag 1", 222, 135, 60, 8, SS_LEFT},
    {Ctl::Static, 1123, u"", 7, 149, 320, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Button, 1005, u"Definition &flag", 7, 161, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Static, 1007, u"", 112, 162, 215, 9, SS_LEFT | SS_NOPREFIX},
};

// The ids of the built-in icons that have artwork (every id of the catalogue).
constexpr UINT kIconRuns[][2] = {{25000, 25010}, {25012, 25032}, {25034, 25034}, {25036, 25040},
                                 {25044, 25053}, {25064, 25097}, {25110, 25209}};

void RegisterBuiltinIcons()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    qInitResources_icons();
    PLATFORM_CURSOR(IDC_TREELIST_LEVEL, u":/icons/level_cursor.svg", {8, 16});
    for (const auto& run : kIconRuns)
        for (UINT id = run[0]; id <= run[1]; ++id) {
            // ":/icons/<id>.svg"
            char16_t path[32] = u":/icons/";
            int n = 8;
            char16_t digits[12];
            int k = 0;
            for (UINT v = id; v != 0; v /= 10)
                digits[k++] = static_cast<char16_t>(u'0' + v % 10);
            while (k > 0)
                path[n++] = digits[--k];
            for (const char16_t c : u".svg")
                path[n++] = c;
            PLATFORM_ICON(id, path);
        }
}

// The glyphs of the font list, drawn on white (the list copies them with SRCAND): a device
// font as a small printer at x 0, a TrueType font as two overlapping letters T at x 16.
void DrawFontGlyphs(CDC* pDC, int, int)
{
    CPen dark(PS_SOLID, 1, RGB(64, 64, 64));
    CBrush grey(RGB(192, 192, 192));
    CPen* pOldPen = pDC->SelectObject(&dark);
    CBrush* pOldBrush = pDC->SelectObject(&grey);
    pDC->Rectangle(2, 6, 14, 12);
    pDC->Rectangle(4, 2, 12, 6);
    pDC->Rectangle(4, 10, 12, 14);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
    const COLORREF colours[2] = {RGB(128, 128, 128), RGB(0, 0, 160)};
    for (int k = 0; k < 2; ++k) {
        const int x = 16 + 1 + 5 * k;
        const int y = 2 + 3 * k;
        pDC->FillSolidRect(x, y, 8, 2, colours[k]);
        pDC->FillSolidRect(x + 3, y, 2, 9, colours[k]);
    }
}

} // namespace

void RegisterResources_ObjectInfo()
{
    PLATFORM_STRINGS({
        {IDS_OBJINFO_CAPTION, u"Information about \"%1\""},
        {IDS_OBJINFO_NO_TEXT, u"(nothing is known about the object)"},
        {IDS_OBJLISTS_LINKED, u"The object is linked to classes of this diagram."},
        {IDS_OBJLISTS_NOT_LINKED, u"The object is linked to no class."},
        {IDS_OBJLISTS_NO_STATE, u""},
        {IDS_OBJINFO_PAGE_OBJECT, u"Object"},
        {IDS_OBJINFO_PAGE_LISTS, u"Lists"},
        {IDS_DEFPAGE_CAPTION, u"Definition"},
        {IDS_DEFPAGE_TITLE, u"The entries of \"%1\":"},
        {IDS_DEFPAGE_TITLE_SECOND, u"The entries of \"%2\" in \"%1\":"},
        {IDS_DEFPAGE_NO_OBJECT, u"No stored definition object."},
        {IDS_DEFPAGE_OBJECT_SETTING, u""},
        {IDS_DEFPAGE_PATH_PREFIX, u"Path: "},
        {IDS_DEFPAGE_PATH_SEPARATOR, u" > "},
        {IDS_DEFPAGE_NO_PATH, u"No entry is selected."},
        {IDS_ICONPAGE_CAPTION, u"Icon"},
        {IDS_ICONPAGE_FILE_FILTER, u"Icons and pictures (*.ico;*.svg;*.png)|*.ico;*.svg;*.png|All files (*.*)|*.*||"},
        {IDS_ICONPAGE_DEFAULT_EXT, u"ico"},
        {IDS_ICONPAGE_DEFAULT_FILE, u"*.ico"},
        {IDS_ICON_CATEGORY_FIRST + 0, u"Squares"},
        {IDS_ICON_CATEGORY_FIRST + 1, u"Circles"},
        {IDS_ICON_CATEGORY_FIRST + 2, u"Diamonds"},
        {IDS_ICON_CATEGORY_FIRST + 3, u"Triangles"},
        {IDS_ICON_CATEGORY_FIRST + 4, u"Stars"},
        {IDS_ICON_CATEGORY_FIRST + 5, u"Hexagons"},
        {IDS_ICON_CATEGORY_FIRST + 6, u"Arrows"},
        {IDS_ICON_CATEGORY_FIRST + 7, u"Flags"},
        {IDS_ICON_CATEGORY_FIRST + 8, u"Documents"},
        {IDS_ICON_CATEGORY_FIRST + 9, u"Folders"},
        {IDS_ICON_CATEGORY_FIRST + 10, u"Marks"},
    });
    const DWORD page = WS_CHILD | WS_CAPTION | DS_CONTROL;
    PLATFORM_DIALOG(IDD_OBJECT_INFO_PAGE, u"Object", page, 0, 0, 334, 176, kObjectInfoPage);
    PLATFORM_DIALOG(IDD_OBJECT_LISTS_PAGE, u"Lists", page, 0, 0, 334, 176, kObjectListsPage);
    PLATFORM_DIALOG(IDD_DEFINITION_PAGE, u"Definition", page, 0, 0, 334, 176, kDefinitionPage);
    PLATFORM_DIALOG(IDD_ICON_PAGE, u"Icon", page, 0, 0, 334, 176, kIconPage);
    RegisterBuiltinIcons();
    static const bool s_glyphs = (PLATFORM_BITMAP_FN(IDB_FONTLIST_GLYPHS, 32, 15, DrawFontGlyphs), true);
    (void)s_glyphs;
}
