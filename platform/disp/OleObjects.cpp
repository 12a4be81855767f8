/*
 * Answers dispatch calls on the font and picture objects by turning a member id and property flags
 * into reads and writes of plain C++ fields. A put takes its one value through PutValue, stores it
 * and, for the font, calls the change callback; a get fills the result variant, mostly through the
 * Return helpers. When a call carries both the get and the put flag, the put wins. A put that
 * fails leaves the stored state as it was.
 */
#include <platform/disp/OleObjects.h>

namespace platform {

namespace {

// Reads the one put value (the last argument) as vt.
HRESULT PutValue(DISPPARAMS* params, VARTYPE vt, VARIANT* out)
{
    if (!params || params->cArgs != 1)
        return DISP_E_BADPARAMCOUNT;
    return GetArg(params, 0, vt, out);
}

// result may be null when the caller wants no value. VariantInit overwrites *result without
// releasing what it held, so the caller must pass a variant that owns nothing; the other Return
// helpers work the same way.
HRESULT ReturnBool(VARIANT* result, bool v)
{
    if (result) {
        VariantInit(result);
        result->vt = VT_BOOL;
        result->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}

HRESULT ReturnShort(VARIANT* result, SHORT v)
{
    if (result) {
        VariantInit(result);
        result->vt = VT_I2;
        result->iVal = v;
    }
    return S_OK;
}

HRESULT ReturnLong(VARIANT* result, LONG v)
{
    if (result) {
        VariantInit(result);
        result->vt = VT_I4;
        result->lVal = v;
    }
    return S_OK;
}

} // namespace

OleFontObject* OleFontObject::Create(const State& initial, std::function<void(DISPID)> onChange)
{
    auto* f = new OleFontObject;
    f->m_state = initial;
    f->m_onChange = std::move(onChange);
    return f;
}

HRESULT OleFontObject::Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*)
{
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    if (!get && !put)
        return DISP_E_MEMBERNOTFOUND;
    // Only a pure get is checked here, since PutValue checks the count for a put.
    if (get && !put && CheckArgCount(params, 0) != S_OK)
        return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = S_OK;
    // Runs after the new value is stored, so a callback that reads GetState sees the change. It
    // also fires when the value put equals the old one.
    auto changed = [&] {
        if (m_onChange)
            m_onChange(id);
        return S_OK;
    };
    switch (id) {
    case kName:
        if (put) {
            if ((hr = PutValue(params, VT_BSTR, &v)) != S_OK)
                return hr;
            m_state.name = VariantText(v);
            // Clearing v frees its BSTR, so the name has to be taken first.
            VariantClear(&v);
            return changed();
        }
        if (result) {
            VariantInit(result);
            result->vt = VT_BSTR;
            result->bstrVal =
                SysAllocStringLen(static_cast<LPCTSTR>(m_state.name), static_cast<UINT>(m_state.name.GetLength()));
        }
        return S_OK;
    case kSize:
        if (put) {
            if ((hr = PutValue(params, VT_CY, &v)) != S_OK)
                return hr;
            // Checked before the store, so a zero or negative size changes nothing and triggers no
            // callback.
            if (v.cyVal.int64 <= 0)
                return E_INVALIDARG;
            m_state.size = v.cyVal;
            return changed();
        }
        if (result) {
            VariantInit(result);
            result->vt = VT_CY;
            result->cyVal = m_state.size;
        }
        return S_OK;
    case kBold:
    case kItalic:
    case kUnderline:
    case kStrikethrough: {
        bool& field = id == kBold        ? m_state.bold
                      : id == kItalic    ? m_state.italic
                      : id == kUnderline ? m_state.underline
                                         : m_state.strikethrough;
        if (put) {
            if ((hr = PutValue(params, VT_BOOL, &v)) != S_OK)
                return hr;
            field = v.boolVal != 0;
            // Bold and weight are kept in step. Putting bold sets the weight to 700 or 400, and
            // putting a weight sets bold from 600 upwards, so a weight of 650 stays 650 and bold
            // reads as true. Both fields change before the single callback, which gets the id of
            // the property that was put.
            if (id == kBold)
                m_state.weight = field ? 700 : 400;
            return changed();
        }
        return ReturnBool(result, field);
    }
    case kWeight:
    case kCharset: {
        SHORT& field = id == kWeight ? m_state.weight : m_state.charset;
        if (put) {
            if ((hr = PutValue(params, VT_I2, &v)) != S_OK)
                return hr;
            // The range 0 to 1000 applies to the weight; a charset is stored as given.
            if (id == kWeight && (v.iVal < 0 || v.iVal > 1000))
                return E_INVALIDARG;
            field = v.iVal;
            if (id == kWeight)
                m_state.bold = field >= 600;
            return changed();
        }
        return ReturnShort(result, field);
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

OlePictureObject* OlePictureObject::Create(uint32_t handle, SHORT type, LONG widthHimetric, LONG heightHimetric)
{
    auto* p = new OlePictureObject;
    p->m_handle = handle;
    p->m_type = type;
    p->m_width = widthHimetric;
    p->m_height = heightHimetric;
    return p;
}

HRESULT OlePictureObject::Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*)
{
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    if (put) {
        if (id != kPalette)
            return DISP_E_MEMBERNOTFOUND; // the other properties are read-only
        VARIANT v;
        VariantInit(&v);
        const HRESULT hr = PutValue(params, VT_I4, &v);
        if (hr != S_OK)
            return hr;
        // Unlike the font, the picture has no change callback to run.
        m_palette = v.lVal;
        return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (CheckArgCount(params, 0) != S_OK)
        return DISP_E_BADPARAMCOUNT;
    switch (id) {
    case kHandle: return ReturnLong(result, static_cast<LONG>(m_handle));
    case kPalette: return ReturnLong(result, m_palette);
    case kType: return ReturnShort(result, m_type);
    case kWidth: return ReturnLong(result, m_width);
    case kHeight: return ReturnLong(result, m_height);
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace platform
