/*
 * Chooses the kind of panel that shows an entry, from its type text, its value and what the
 * dictionary knows of it. ChooseEntryPanelKind opens a dictionary and hands it to Decide, which
 * stops at the first test that holds and leaves that rule's number in nRule. A StoreException on
 * the way goes to ResolveFactoryFailure, which picks a panel for one error code and otherwise
 * reports the entry as left out.
 */
#include <forms/PanelFactory.h>

#include <forms/StoredFormServices.h>

#include <res/IdsStoredForm.h>
#include <store/SessionConnection.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreErrors.h>
#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/vocabulary.h>
#include <res/Text.h>

namespace {

// The element types that a summary shows as text or bytes, and the mark of reference elements.
const CString kElementText(u"char");   // A
const CString kElementByte(u"byte");   // B
const CString kElementUint8(u"uint8"); // C
const CString kReferenceMark(u"*");    // D
const CString kSideOneText(u"one");    // E (the engine's side word of a single object)

// The order of the tests is part of the result, since one entry can satisfy several. A reference
// type whose entry resolves to a link, for example, is settled by rule 6 and does not reach rule
// 7.
EntryPanelChoice Decide(StoreDictionary& d, const EntryPanelQuery& q)
{
    const CString& type = q.strEntryType;
    EntryPanelChoice c;

    CString first;
    CString second;
    if (d.SplitName(type, first, second)) {
        d.Finish();
        int nDims = 1;
        // "char" counts as text-like in either mode, "byte" and "uint8" only while
        // g_useAlternateName is 0. Of GetDimensionCount only the success matters; nDims is not
        // read afterwards. A second part of "int" therefore gives Array, and so does "char" when
        // the first part contains a star.
        const BOOL bTextLike = second == kElementText || (StoreConnection::g_useAlternateName == 0 &&
                                                          (second == kElementByte || second == kElementUint8));
        if (bTextLike && d.GetDimensionCount(type, nDims) && first.Find(kReferenceMark) < 0) {
            d.Finish();
            c.kind = EntryPanelKind::Summary;
        } else {
            c.kind = EntryPanelKind::Array;
        }
        c.nRule = 1;
        return c;
    }
    // The value outranks the remaining type tests: a nonzero object identifier gives Object
    // whatever the declared type. A value of 0 skips this rule.
    if (q.nValue != 0 && StoreObjectAccess::IsObjectId(q.nValue)) {
        c.kind = EntryPanelKind::Object;
        c.nRule = 2;
        return c;
    }
    if (storedform::IsObjectTypeName(type)) {
        c.kind = EntryPanelKind::Summary;
        c.nRule = 3;
        return c;
    }
    if (d.IsCompoundValue(type)) {
        d.Finish();
        c.kind = EntryPanelKind::Summary;
        c.nRule = 4;
        return c;
    }
    if (StoreObjectAccess::IsTextValue(type)) {
        d.Finish();
        c.kind = EntryPanelKind::Text;
        c.nRule = 5;
        return c;
    }
    CString link;
    if (d.ResolveAddress(link, q.strFormType, q.strEntryName)) {
        if (d.IsPlainText(link, q.strFormType, kSideOneText)) {
            d.Finish();
            c.kind = EntryPanelKind::Text2;
        } else {
            c.kind = EntryPanelKind::Object2;
        }
        c.nRule = 6;
        return c;
    }
    if (StoreObjectAccess::IsReference(type)) {
        c.kind = EntryPanelKind::Object;
        c.nRule = 7;
        return c;
    }
    // The null test has to stay in front of the session call; without a session only the
    // dictionary can settle this rule.
    if (d.IsDefined(type) || (g_session != nullptr && g_session->IsStoredName(type))) {
        d.Finish();
        c.kind = EntryPanelKind::Text0;
        c.nRule = 8;
        return c;
    }
    // No test held: kind keeps the value a new EntryPanelChoice starts with, and 9 marks this
    // outcome.
    c.nRule = 9;
    return c;
}

} // namespace

CString CountedEntryType(const CString& strEntryType, unsigned nCount)
{
    // "int" with a count of 3 gives "int[3]". The cast is there because Format takes variable
    // arguments, which are not converted to a string pointer by themselves.
    CString t;
    t.Format(u"%s[%u]", static_cast<LPCTSTR>(strEntryType), nCount);
    return t;
}

// Only reads e; deleting it stays with the caller. The store code is kept in the choice in both
// outcomes, while nRule is left alone because no rule decided.
EntryPanelChoice ResolveFactoryFailure(const StoreException& e, const EntryPanelQuery& query)
{
    EntryPanelChoice c;
    c.nStoreCode = e.GetCode();
    if (e.GetCode() == kErrArrayType) {
        c.kind = EntryPanelKind::Array;
        return c;
    }
    // Any other failure leaves the entry out of the form; the line lets the omission be found.
    CString line;
    CString code;
    code.Format(u"%d", e.GetCode());
    line = CatalogueText(IDS_SFORM_ENTRY_LEFT_OUT, query.strEntryName, query.strEntryType, code);
    StoreRuntime::g_errorStream.Print(line);
    return c;
}

EntryPanelChoice ChooseEntryPanelKind(const EntryPanelQuery& query)
{
    try {
        StoreDictionary d;
        return Decide(d, query);
    } catch (StoreException* e) {
        // The choice is made before Delete because it reads the exception.
        const EntryPanelChoice c = ResolveFactoryFailure(*e, query);
        e->Delete();
        return c;
    }
}

LPCTSTR EntryPanelKindName(EntryPanelKind kind)
{
    // The names are literals, so the caller has nothing to free. A value outside the listed kinds
    // falls through to the empty string, not to null.
    switch (kind) {
    case EntryPanelKind::None: return u"none";
    case EntryPanelKind::Summary: return u"summary";
    case EntryPanelKind::Array: return u"array";
    case EntryPanelKind::Object: return u"object";
    case EntryPanelKind::Object2: return u"object2";
    case EntryPanelKind::Text: return u"text";
    case EntryPanelKind::Text2: return u"text2";
    case EntryPanelKind::Text0: return u"text0";
    }
    return u"";
}
