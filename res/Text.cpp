/*
 * Turns a catalogue id into its text; the overloads with arguments pack them into an array and let
 * Fill replace the placeholders.
 */
#include <res/Text.h>

#include <platform/res/Resources.h>

namespace {

CString Fill(UINT nID, const CString* args, int nArgs)
{
    const CString format = platform::res::LoadText(nID);
    CString out;
    for (int i = 0; i < format.GetLength(); ++i) {
        // n is the zero-based argument: "%2" gives 1, and the last character gives -1. With two
        // arguments "%3", "%%" and a closing "%" are therefore copied unchanged, and args[n] stays
        // in range.
        const int n = i + 1 < format.GetLength() ? format[i + 1] - u'1' : -1;
        if (format[i] == u'%' && n >= 0 && n < nArgs) {
            out += args[n];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace

CString CatalogueText(UINT nID)
{
    return platform::res::LoadText(nID);
}

CString CatalogueText(UINT nID, const CString& a)
{
    return Fill(nID, &a, 1);
}

CString CatalogueText(UINT nID, const CString& a, const CString& b)
{
    const CString args[] = {a, b};
    return Fill(nID, args, 2);
}

CString CatalogueText(UINT nID, const CString& a, const CString& b, const CString& c)
{
    const CString args[] = {a, b, c};
    return Fill(nID, args, 3);
}

CString CatalogueText(UINT nID, const CString& a, const CString& b, const CString& c, const CString& d)
{
    const CString args[] = {a, b, c, d};
    return Fill(nID, args, 4);
}
