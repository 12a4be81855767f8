// The table of resource images.

#include <platform/res/Images.h>

#include <map>
#include <utility>

namespace platform::res {

namespace {

// Image declarations, held twice: byId finds one by kind and id, while order keeps the sequence of
// declaration, which the sorted map loses. Both must change together.
struct Table {
    std::map<std::pair<int, UINT>, ImageDecl> byId;
    std::vector<std::pair<int, UINT>> order;
};

Table& TheTable()
{
    static Table table;
    return table;
}

} // namespace

bool RegisterImage(const ImageDecl& decl)
{
    Table& t = TheTable();
    // The kind is part of the key, so a bitmap and an icon may share the id 157.
    const auto key = std::make_pair(static_cast<int>(decl.kind), decl.id);
    // Tested before either container changes, so a duplicate leaves no second entry in order.
    if (t.byId.count(key) != 0) {
        ASSERT(!"image id declared twice");
        return false;
    }
    t.byId.emplace(key, decl);
    t.order.push_back(key);
    return true;
}

const ImageDecl* FindImage(ImageKind kind, UINT id)
{
    Table& t = TheTable();
    auto it = t.byId.find(std::make_pair(static_cast<int>(kind), id));
    // The pointer stays valid while more images are registered, because inserting into a std::map
    // does not move its elements and nothing here erases any.
    return it == t.byId.end() ? nullptr : &it->second;
}

std::vector<UINT> ImageIds(ImageKind kind)
{
    std::vector<UINT> ids;
    // Bitmaps declared as 700, then 157, come back as 700, 157 and not sorted by id.
    for (const auto& key : TheTable().order) {
        if (key.first == static_cast<int>(kind))
            ids.push_back(key.second);
    }
    return ids;
}

bool RegisterBitmap(UINT id, const QString& path, ImageOption option)
{
    ImageDecl d;
    d.kind = ImageKind::Bitmap;
    d.id = id;
    d.path = path;
    d.option = option;
    return RegisterImage(d);
}

bool RegisterBitmapFn(UINT id, int cx, int cy, BitmapDrawFn draw, ImageOption option)
{
    // A missing function or an empty size is refused here without an assertion, unlike a duplicate
    // id.
    if (draw == nullptr || cx <= 0 || cy <= 0)
        return false;
    ImageDecl d;
    d.kind = ImageKind::Bitmap;
    d.id = id;
    d.draw = draw;
    d.width = cx;
    d.height = cy;
    d.option = option;
    return RegisterImage(d);
}

bool RegisterIcon(UINT id, const QString& path)
{
    ImageDecl d;
    d.kind = ImageKind::Icon;
    d.id = id;
    d.path = path;
    return RegisterImage(d);
}

bool RegisterCursor(UINT id, const QString& path, POINT hotspot)
{
    ImageDecl d;
    d.kind = ImageKind::Cursor;
    d.id = id;
    d.path = path;
    d.hotspot = hotspot;
    return RegisterImage(d);
}

bool RegisterToolbar(UINT id, int cx, int cy, std::vector<UINT> buttons, const QString& folder)
{
    if (cx <= 0 || cy <= 0)
        return false;
    ImageDecl d;
    d.kind = ImageKind::Toolbar;
    d.id = id;
    d.width = cx;
    d.height = cy;
    d.buttons = std::move(buttons);
    // The stored folder ends in exactly the slash it came with or one added here, so a button's
    // file name can be appended directly.
    d.path = folder.endsWith(u'/') ? folder : folder + u'/';
    return RegisterImage(d);
}

bool RegisterToolbar(UINT id, int cx, int cy, std::vector<UINT> buttons, const char16_t* folder)
{
    // The folder must be zero-terminated, since no length is passed to fromUtf16.
    return RegisterToolbar(id, cx, cy, std::move(buttons), QString::fromUtf16(folder));
}

} // namespace platform::res
