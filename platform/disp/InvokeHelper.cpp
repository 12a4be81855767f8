/*
 * Carries out the caller's side of a dispatch call. Arguments are packed into slots, which own any
 * temporary storage; InvokeSlots then passes shallow copies of them to the callee. A failure
 * becomes an exception. After success, by-reference values held in temporaries are copied back
 * first, and then the result is converted and stored.
 */
#include <platform/disp/InvokeHelper.h>
#include <vector>

namespace platform::detail {

void ThrowDispatchError(HRESULT sc)
{
    AfxThrowOleException(sc);
}

namespace {

[[noreturn]] void ThrowFromExcepInfo(EXCEPINFO& info)
{
    const CString description =
        info.bstrDescription ? CString(info.bstrDescription, static_cast<int>(SysStringLen(info.bstrDescription)))
                             : CString();
    const CString source =
        info.bstrSource ? CString(info.bstrSource, static_cast<int>(SysStringLen(info.bstrSource))) : CString();
    const CString helpFile =
        info.bstrHelpFile ? CString(info.bstrHelpFile, static_cast<int>(SysStringLen(info.bstrHelpFile))) : CString();
    // The texts were copied above because the caller of Invoke owns these strings and must free
    // them before the throw.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    auto* e = new COleDispatchException(description, info.dwHelpContext, info.wCode);
    e->m_strSource = source;
    e->m_strHelpFile = helpFile;
    // A callee may leave scode at zero and set only wCode, so the general code stands in.
    e->m_scError = info.scode ? info.scode : DISP_E_EXCEPTION;
    throw e;
}

} // namespace

ArgSlot::~ArgSlot()
{
    // Borrowed interfaces and by-reference pointers leave this flag unset, so the caller's values
    // are not cleared.
    if (ownsValue)
        VariantClear(&v);
    // If the call failed, no write-back ran and the temporary text is freed here; after a
    // write-back the pointer is null and this does nothing.
    if (ownsTmpText)
        SysFreeString(tmp.bstr);
}

void PackText(ArgSlot& s, const CString& text)
{
    s.v.vt = VT_BSTR;
    // Passing the length keeps any null characters inside the text.
    s.v.bstrVal = SysAllocStringLen(static_cast<LPCTSTR>(text), static_cast<UINT>(text.GetLength()));
    s.ownsValue = true;
}

void PackVariant(ArgSlot& s, const VARIANT& v)
{
    VariantInit(&s.v);
    const HRESULT hr = VariantCopy(&s.v, &v);
    if (FAILED(hr))
        ThrowDispatchError(hr);
    // Ownership is set only after the copy succeeded, so the destructor does not clear a failed
    // one.
    s.ownsValue = true;
}

void PackInterface(ArgSlot& s, VARTYPE vt, IUnknown* p)
{
    // the caller keeps its reference for the duration of the call
    s.v.vt = vt;
    // The downcast is unchecked: with VT_DISPATCH, p must really point to an IDispatch.
    if (vt == VT_DISPATCH)
        s.v.pdispVal = static_cast<IDispatch*>(p);
    else
        s.v.punkVal = p;
}

// Types with the same layout on both sides point straight at the caller's variable. The others go
// through s.tmp with a write-back; v then points into the slot itself, so the slot must stay at
// its address until the call is over.
void PackByRef(ArgSlot& s, RefKind kind, void* target)
{
    s.target = target;
    switch (kind) {
    case RefKind::Short:
        s.v.vt = VT_I2 | VT_BYREF;
        s.v.piVal = static_cast<SHORT*>(target);
        break;
    case RefKind::Long32:
        s.v.vt = VT_I4 | VT_BYREF;
        s.v.plVal = static_cast<LONG*>(target);
        break;
    case RefKind::Long64: {
        // The callee expects 32 bits, so it works on a narrowed copy, which the write-back widens
        // again.
        const long value = *static_cast<long*>(target);
        s.tmp.l = Narrow<LONG>(value);
        s.v.vt = VT_I4 | VT_BYREF;
        s.v.plVal = &s.tmp.l;
        s.writeBack = [](ArgSlot& a) { *static_cast<long*>(a.target) = a.tmp.l; };
        break;
    }
    case RefKind::Float:
        s.v.vt = VT_R4 | VT_BYREF;
        s.v.pfltVal = static_cast<float*>(target);
        break;
    case RefKind::Double:
        s.v.vt = VT_R8 | VT_BYREF;
        s.v.pdblVal = static_cast<double*>(target);
        break;
    case RefKind::Cy:
        s.v.vt = VT_CY | VT_BYREF;
        s.v.pcyVal = static_cast<CY*>(target);
        break;
    case RefKind::Bstr:
        s.v.vt = VT_BSTR | VT_BYREF;
        s.v.pbstrVal = static_cast<BSTR*>(target);
        break;
    case RefKind::Text: {
        const CString& text = *static_cast<CString*>(target);
        s.tmp.bstr = SysAllocStringLen(static_cast<LPCTSTR>(text), static_cast<UINT>(text.GetLength()));
        s.v.vt = VT_BSTR | VT_BYREF;
        s.v.pbstrVal = &s.tmp.bstr;
        s.ownsTmpText = true;
        // The callee may have replaced the BSTR, so the current pointer is read, copied and freed.
        // Setting it to null keeps the destructor from freeing it twice.
        s.writeBack = [](ArgSlot& a) {
            BSTR b = a.tmp.bstr;
            *static_cast<CString*>(a.target) = b ? CString(b, static_cast<int>(SysStringLen(b))) : CString();
            SysFreeString(b);
            a.tmp.bstr = nullptr;
        };
        break;
    }
    case RefKind::Bool:
        // BOOL (32 bits, TRUE 1) in the caller, VARIANT_BOOL (-1/0) for the callee
        s.tmp.b = *static_cast<BOOL*>(target) ? VARIANT_TRUE : VARIANT_FALSE;
        s.v.vt = VT_BOOL | VT_BYREF;
        s.v.pboolVal = &s.tmp.b;
        // Any non-zero value counts as true: a callee's -1 comes back as 1.
        s.writeBack = [](ArgSlot& a) { *static_cast<BOOL*>(a.target) = a.tmp.b ? TRUE : FALSE; };
        break;
    case RefKind::VariantBool:
        s.v.vt = VT_BOOL | VT_BYREF;
        s.v.pboolVal = static_cast<VARIANT_BOOL*>(target);
        break;
    case RefKind::Variant:
        s.v.vt = VT_VARIANT | VT_BYREF;
        s.v.pvarVal = static_cast<VARIANT*>(target);
        break;
    case RefKind::None: ThrowDispatchError(DISP_E_TYPEMISMATCH);
    }
}

void StoreResult(VARTYPE vtRet, void* pvRet, VARIANT& result)
{
    if (vtRet == VT_EMPTY || !pvRet)
        return;
    if (vtRet == VT_VARIANT) {
        *static_cast<VARIANT*>(pvRet) = result; // ownership moves to the caller
        // Emptying the source keeps the caller's later VariantClear from freeing what pvRet now
        // holds.
        VariantInit(&result);
        return;
    }
    VARIANT conv;
    VariantInit(&conv);
    // A value that does not fit fails instead of being cut: a VT_I4 of 70000 requested as VT_I2
    // throws.
    HRESULT hr = VariantChangeType(&conv, &result, 0, vtRet);
    if (FAILED(hr))
        ThrowDispatchError(hr);
    switch (vtRet) {
    case VT_I2: *static_cast<SHORT*>(pvRet) = conv.iVal; break;
    // This writes a long, not a LONG, so where long has 64 bits the target must be that wide.
    case VT_I4: *static_cast<long*>(pvRet) = conv.lVal; break;
    case VT_ERROR: *static_cast<HRESULT*>(pvRet) = conv.scode; break;
    case VT_R4: *static_cast<float*>(pvRet) = conv.fltVal; break;
    case VT_R8: *static_cast<double*>(pvRet) = conv.dblVal; break;
    case VT_CY: *static_cast<CY*>(pvRet) = conv.cyVal; break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = conv.boolVal ? TRUE : FALSE; break;
    // The CString takes its own copy; the BSTR in conv is freed below.
    case VT_BSTR: *static_cast<CString*>(pvRet) = VariantText(conv); break;
    case VT_DISPATCH:
        *static_cast<IDispatch**>(pvRet) = conv.pdispVal;
        VariantInit(&conv); // the reference goes to the caller
        break;
    case VT_UNKNOWN:
        *static_cast<IUnknown**>(pvRet) = conv.punkVal;
        VariantInit(&conv);
        break;
    default: VariantClear(&conv); ThrowDispatchError(DISP_E_BADVARTYPE);
    }
    VariantClear(&conv);
}

void InvokeSlots(IDispatch* disp, DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, ArgSlot* argSlots, UINT count)
{
    if (!disp)
        ThrowDispatchError(E_POINTER);
    // Up to 32 arguments stay on the stack; a call with 33 uses the vector.
    VARIANT vars[32];
    std::vector<VARIANT> many;
    VARIANT* args = vars;
    if (count > 32) {
        many.resize(count);
        args = many.data();
    }
    // These are shallow copies. The slots still own the contents, so the array is never cleared.
    for (UINT i = 0; i < count; ++i)
        args[i] = argSlots[i].v;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{args, nullptr, count, 0};
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && count > 0) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    // With VT_EMPTY the callee gets a null result pointer and can tell that no value is wanted.
    const HRESULT hr = disp->Invoke(id, flags, &dp, vtRet == VT_EMPTY ? nullptr : &result, &info);
    // This test must come before the FAILED check, which would also match this code and lose the
    // callee's description.
    if (hr == DISP_E_EXCEPTION) {
        VariantClear(&result);
        ThrowFromExcepInfo(info);
    }
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    if (FAILED(hr)) {
        VariantClear(&result);
        ThrowDispatchError(hr);
    }
    // Write-backs run only after success, so on failure variables passed through temporaries keep
    // their old values. They also run before the result is stored, so they stand even if its
    // conversion throws.
    for (UINT i = 0; i < count; ++i)
        if (argSlots[i].writeBack)
            argSlots[i].writeBack(argSlots[i]);
    try {
        StoreResult(vtRet, pvRet, result);
    } catch (...) {
        VariantClear(&result);
        throw;
    }
    VariantClear(&result);
}

} // namespace platform::detail
