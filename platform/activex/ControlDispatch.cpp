/*
 * Carries out dispatch calls against a table of declared members, so that a control only writes
 * hooks for the members that act. Invoke finds the member and turns exceptions into result codes,
 * while Call matches the flags to the member's access, checks and converts the arguments, runs the
 * hooks and reads or stores the value. Values are kept by dispid and index together. Members have
 * to be declared before calls arrive, since an undeclared id is refused.
 */
#include <platform/activex/ControlDispatch.h>

#include <new>

namespace platform::activex {

namespace {

// A parameter string holds one byte per argument, so VTS_I2 VTS_I4 joins into two bytes and counts
// 2. A null pointer counts 0.
size_t TokenCount(const char* p)
{
    size_t n = 0;
    while (p && p[n])
        ++n;
    return n;
}

} // namespace

void ThrowControlError(WORD code, const CString& description)
{
    throw new COleDispatchException(description, 0, code);
}

COleVariant EmptyOf(VARTYPE vt)
{
    COleVariant v;
    switch (vt) {
    case VT_I2:
        v.vt = VT_I2;
        v.iVal = 0;
        break;
    case VT_I4:
        v.vt = VT_I4;
        v.lVal = 0;
        break;
    case VT_R4:
        v.vt = VT_R4;
        v.fltVal = 0;
        break;
    case VT_R8:
        v.vt = VT_R8;
        v.dblVal = 0;
        break;
    case VT_CY:
        v.vt = VT_CY;
        v.cyVal = CY{0};
        break;
    case VT_BOOL:
        v.vt = VT_BOOL;
        v.boolVal = VARIANT_FALSE;
        break;
    case VT_BSTR: v = COleVariant(CString()); break;
    case VT_DISPATCH:
        v.vt = VT_DISPATCH;
        v.pdispVal = nullptr;
        break;
    case VT_UNKNOWN:
        v.vt = VT_UNKNOWN;
        v.punkVal = nullptr;
        break;
    // Any other type, VT_EMPTY included, gives an empty variant.
    default: break;
    }
    return v;
}

void ControlDispatch::AddMembers(std::initializer_list<Member> members)
{
    // A later declaration of the same dispid replaces the earlier one.
    for (const Member& m : members)
        m_members[m.id] = m;
}

void ControlDispatch::AddRange(DISPID first, DISPID last, BYTE access, VARTYPE type, const char* params)
{
    for (DISPID id = first; id <= last; ++id)
        m_members[id] = Member{id, access, type, params};
}

const Member* ControlDispatch::FindMember(DISPID id) const
{
    auto it = m_members.find(id);
    return it == m_members.end() ? nullptr : &it->second;
}

COleVariant ControlDispatch::Value(DISPID id, const std::vector<LONG>& index) const
{
    // The index must match exactly, so a value stored under {1, 1} is not found without an index.
    // Looking up adds no entry.
    auto it = m_values.find({id, index});
    if (it != m_values.end())
        return it->second;
    const Member* m = FindMember(id);
    return EmptyOf(m ? m->type : VARTYPE(VT_EMPTY));
}

// Runs no hooks and checks neither type nor range, so the caller must pass a value of the member's
// declared type.
void ControlDispatch::Store(DISPID id, const COleVariant& value, const std::vector<LONG>& index)
{
    m_values[{id, index}] = value;
}

LONG ControlDispatch::LongValue(DISPID id, const std::vector<LONG>& index) const
{
    COleVariant v = Value(id, index);
    COleVariant r;
    // Text that is no number, or a value too large for a LONG, reads as 0. A true VT_BOOL gives
    // -1, which is why BoolValue compares with 0.
    if (FAILED(VariantChangeType(&r, &v, 0, VT_I4)))
        return 0;
    return r.lVal;
}

BOOL ControlDispatch::BoolValue(DISPID id) const
{
    return LongValue(id) != 0;
}

CString ControlDispatch::TextValue(DISPID id) const
{
    return VariantText(Value(id));
}

HRESULT ControlDispatch::Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info)
{
    const Member* m = FindMember(id);
    if (!m)
        return DISP_E_MEMBERNOTFOUND;
    // Nothing but the dispatch exception leaves a control.
    try {
        return Call(*m, flags, params, result);
    } catch (COleDispatchException* e) {
        // Text and code are copied first because Delete frees the exception. The CException
        // handler has to stay below the two more specific ones, or it would take their exceptions.
        const CString text = e->m_strDescription;
        const WORD code = e->m_wCode;
        e->Delete();
        return FillException(info, code, text, m_source);
    } catch (COleException* e) {
        const HRESULT sc = e->m_sc;
        e->Delete();
        return sc;
    } catch (CException* e) {
        const CString text = AfxTakeErrorText(e);
        return FillException(info, 1, text, m_source);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        return FillException(info, 1, CString::FromQString(QString::fromLocal8Bit(e.what())), m_source);
    }
}

HRESULT ControlDispatch::Call(const Member& m, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    const UINT have = params ? params->cArgs : 0;
    const size_t tokens = TokenCount(m.params);
    // Reads the leading arguments by their declared types into an index, an argument list or both.
    // The count must be checked beforehand, as the by-reference branch reads rgvarg directly.
    auto readArgs = [&](size_t count, std::vector<LONG>* index, Args* args) -> HRESULT {
        for (size_t i = 0; i < count; ++i) {
            const BYTE t = static_cast<BYTE>(m.params[i]);
            if (t & kVtsByRef) {
                // out-parameters are used as passed (the member writes through them)
                const VARIANT& a = params->rgvarg[i];
                if (!(a.vt & VT_BYREF) || (a.vt & VT_TYPEMASK) != (t & ~kVtsByRef))
                    return DISP_E_TYPEMISMATCH;
                if (args)
                    args->emplace_back(a);
                continue;
            }
            COleVariant v;
            if (HRESULT hr = GetArg(params, static_cast<UINT>(i), t, &v); FAILED(hr))
                return hr;
            // Numeric indexes are widened to LONG, so a property is stored and found under the
            // same key whatever numeric type the caller passed.
            if (index)
                index->push_back(t == VT_BSTR ? 0 : [&] {
                    COleVariant l;
                    return SUCCEEDED(VariantChangeType(&l, &v, 0, VT_I4)) ? l.lVal : 0;
                }());
            if (args)
                args->push_back(std::move(v));
        }
        return S_OK;
    };

    // The flag and the member's access must both fit. A call flagged as both method and get
    // therefore passes over this branch for a property and is served as a get below.
    if (flags & DISPATCH_METHOD && m.access & kMethod) {
        if (have != tokens)
            return DISP_E_BADPARAMCOUNT;
        Args args;
        if (HRESULT hr = readArgs(tokens, nullptr, &args); FAILED(hr))
            return hr;
        // Starting from the declared type's empty value gives a proper result even when the hook
        // sets none.
        COleVariant r = EmptyOf(m.type);
        OnMethod(m.id, args, r);
        if (result && m.type != VT_EMPTY) {
            if (r.vt != m.type && FAILED(VariantChangeType(&r, &r, 0, m.type)))
                return DISP_E_TYPEMISMATCH;
            *result = r.Detach();
        }
        return S_OK;
    }
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF) && m.access & kPut) {
        // The new value follows the index arguments: a property with two indexes takes 3 arguments
        // to put and 2 to get.
        if (have != tokens + 1)
            return DISP_E_BADPARAMCOUNT;
        std::vector<LONG> index;
        if (HRESULT hr = readArgs(tokens, &index, nullptr); FAILED(hr))
            return hr;
        COleVariant value;
        if (HRESULT hr = GetArg(params, static_cast<UINT>(tokens), m.type, &value); FAILED(hr))
            return hr;
        if (m.type == VT_BOOL) // a control's true value is -1
            value.boolVal = value.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
        // The order matters: an exception from OnPut leaves the old value stored, and OnPutDone
        // already finds the new one in the table.
        OnPut(m.id, index, value);
        if (StoresValue(m.id))
            Store(m.id, value, index);
        OnPutDone(m.id, index);
        return S_OK;
    }
    if (flags & DISPATCH_PROPERTYGET && m.access & kGet) {
        if (have != tokens)
            return DISP_E_BADPARAMCOUNT;
        std::vector<LONG> index;
        if (HRESULT hr = readArgs(tokens, &index, nullptr); FAILED(hr))
            return hr;
        COleVariant r;
        if (!OnGet(m.id, index, r))
            r = Value(m.id, index);
        // Detach hands the value to the caller, who then has to clear it. With no result pointer,
        // r frees it here.
        if (result)
            *result = r.Detach();
        return S_OK;
    }
    // Reached when the member exists but not for this kind of call, such as a put to a read-only
    // property.
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace platform::activex
