// Declarations (the text forms of classes stored in stores and item files, and the declaration
// editor): parsed; each declaration's own text parses again to the same declaration; every
// member's type text follows the type-text grammar.
#include <engine/dict/StoreDeclaration.h>
#include <engine/types/StoreTypeText.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<StoreDecl> decls;
    try {
        decls = StoreParseDeclarations(text);
    } catch (const StoreDeclarationError& e) {
        if (e.Line() < 1 || e.Column() < 1)
            std::abort();
        return 0;
    }
    for (const StoreDecl& d : decls) {
        StoreIsSpecialFormat(d.format);
        for (const StoreDeclMember& m : d.members)
            StoreTypeText::Parse(m.typeText);
        std::vector<StoreDecl> again;
        try {
            again = StoreParseDeclarations(d.text);
        } catch (const StoreDeclarationError&) {
            std::abort(); // a declaration's own text is a declaration
        }
        if (again.size() != 1 || again[0].kind != d.kind || again[0].name != d.name ||
            again[0].members.size() != d.members.size())
            std::abort();
    }
    return 0;
}
