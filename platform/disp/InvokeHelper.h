// Typed dispatch calls: parameter-type strings (VTS_*), argument packing with run-time checks,
// result conversion, and the errors a failed call throws.
#pragma once

#include <platform/disp/Dispatch.h>

#include <concepts>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>

// Each token is the VT_ code of one parameter in one byte; 0x40 marks a by-reference parameter.
#define VTS_NONE ""
// Adjacent literals join into one list, so VTS_I4 VTS_PBSTR gives the bytes 03 48 and the closing
// NUL. The zero byte ends the list, so no parameter can have code 0.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PCY "\x46"
#define VTS_PBSTR "\x48"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"

namespace platform {

// The plain codes stop at 0x0D, which leaves bit 0x40 free. VT_BYREF (0x4000) would not fit in a
// one-byte token, so PackArg tests this bit and masks it off: 0x4C becomes 0x0C, VT_VARIANT.
inline constexpr BYTE kVtsByRef = 0x40;

namespace detail {

// Control does not come back from this call. The range test in Narrow and the null tests in
// PackArg rely on that and have no return after them.
[[noreturn]] void ThrowDispatchError(HRESULT sc);

// One packed argument: the variant handed to the callee plus, for by-reference parameters, the
// temporary the callee writes and the caller's variable it is copied back into.
struct ArgSlot {
    VARIANT v{};
    union {
        SHORT s;
        LONG l;
        float f;
        double d;
        VARIANT_BOOL b;
        CY cy;
        BSTR bstr;
    } tmp{};
    void (*writeBack)(ArgSlot&) = nullptr;
    void* target = nullptr;
    bool ownsValue = false;   // v holds a BSTR or a reference we release
    bool ownsTmpText = false; // tmp.bstr is ours to free

    ArgSlot() { v.vt = VT_EMPTY; }
    // Copying is off because two slots with the same ownership flags would both free one BSTR or
    // release one reference. Slots are built in place, in the array in DispatchInvoke.
    ArgSlot(const ArgSlot&) = delete;
    ArgSlot& operator=(const ArgSlot&) = delete;
    ~ArgSlot();
};

// A char or char16_t cannot pass as a number; bool and enums count as integers.
template <class T>
inline constexpr bool kIsInteger = (std::is_integral_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, char16_t> &&
                                   !std::is_same_v<T, char>;

template <class To, class From>
To Narrow(From value)
{
    // std::in_range accepts neither enums nor bool, so an enum is checked as its underlying
    // integer and bool has its own branch.
    if constexpr (std::is_enum_v<From>) {
        return Narrow<To>(static_cast<std::underlying_type_t<From>>(value));
    } else if constexpr (std::is_same_v<From, bool>) {
        return static_cast<To>(value ? 1 : 0);
    } else {
        // Compares the mathematical values whatever their signedness: Narrow<SHORT>(40000) throws
        // because 40000 is above 32767, where a plain cast would wrap to -25536.
        if (!std::in_range<To>(value))
            ThrowDispatchError(DISP_E_OVERFLOW);
        return static_cast<To>(value);
    }
}

template <class T>
concept TextArg = std::is_convertible_v<T, const CString&> || std::is_convertible_v<T, LPCTSTR>;

void PackText(ArgSlot& s, const CString& text);
void PackVariant(ArgSlot& s, const VARIANT& v);
void PackInterface(ArgSlot& s, VARTYPE vt, IUnknown* p);
// Records the C++ type behind the void pointer that PackByRef receives, because the token alone
// does not settle it: VT_BSTR may mean Bstr or Text, VT_BOOL Bool or VariantBool, and VT_I4 Long32
// or Long64.
enum class RefKind {
    None,
    Short,
    Long32,
    Long64,
    Float,
    Double,
    Cy,
    Bstr,
    Text,
    Bool,
    VariantBool,
    Variant
};
void PackByRef(ArgSlot& s, RefKind kind, void* target);

// The token is known at run time, the argument type at compile time. Each case therefore tests the
// type with if constexpr, which drops conversions that would not compile for T; a case that finds
// no match breaks out to the mismatch error at the end.
template <class T>
void PackArg(ArgSlot& s, BYTE token, T&& arg)
{
    using D = std::remove_cvref_t<T>;
    const VARTYPE vt = static_cast<VARTYPE>(token & ~kVtsByRef);
    if (token & kVtsByRef) {
        if constexpr (std::is_pointer_v<D>) {
            using P = std::remove_cv_t<std::remove_pointer_t<D>>;
            // The callee writes through this pointer, so the pointee must match the token and
            // nothing is widened: a SHORT* for VTS_PI4 leaves kind at None and ends in
            // DISP_E_TYPEMISMATCH.
            RefKind kind = RefKind::None;
            switch (vt) {
            case VT_I2:
                if constexpr (std::is_same_v<P, SHORT>)
                    kind = RefKind::Short;
                break;
            case VT_I4:
                if constexpr (std::is_same_v<P, LONG>)
                    kind = RefKind::Long32;
                else if constexpr (std::is_same_v<P, long>)
                    kind = RefKind::Long64;
                break;
            case VT_R4:
                if constexpr (std::is_same_v<P, float>)
                    kind = RefKind::Float;
                break;
            case VT_R8:
                if constexpr (std::is_same_v<P, double>)
                    kind = RefKind::Double;
                break;
            case VT_CY:
                if constexpr (std::is_same_v<P, CY>)
                    kind = RefKind::Cy;
                break;
            case VT_BSTR:
                if constexpr (std::is_same_v<P, BSTR>)
                    kind = RefKind::Bstr;
                else if constexpr (std::is_same_v<P, CString>)
                    kind = RefKind::Text;
                break;
            case VT_BOOL:
                if constexpr (std::is_same_v<P, BOOL>)
                    kind = RefKind::Bool;
                else if constexpr (std::is_same_v<P, VARIANT_BOOL>)
                    kind = RefKind::VariantBool;
                break;
            case VT_VARIANT:
                if constexpr (std::is_base_of_v<VARIANT, P>)
                    kind = RefKind::Variant;
                break;
            default: break;
            }
            if (kind != RefKind::None) {
                if (arg == nullptr)
                    ThrowDispatchError(E_POINTER);
                PackByRef(s, kind, const_cast<P*>(arg));
                return;
            }
        }
        ThrowDispatchError(DISP_E_TYPEMISMATCH);
    }
    switch (vt) {
    case VT_I2:
        if constexpr (kIsInteger<D>) {
            s.v.vt = VT_I2;
            s.v.iVal = Narrow<SHORT>(arg);
            return;
        }
        break;
    case VT_I4:
    case VT_ERROR:
        // Integers are range-checked. Interface and text pointers are kept out of the pointer
        // branch, so passing one for a number ends as a type mismatch.
        if constexpr (kIsInteger<D>) {
            s.v.vt = vt;
            s.v.lVal = Narrow<LONG>(arg);
            return;
        } else if constexpr (std::is_pointer_v<D> && !std::is_convertible_v<D, const IUnknown*> &&
                             !std::is_convertible_v<D, LPCTSTR> && !std::is_convertible_v<D, const char*>) {
            // handles travel as their 32-bit ids
            const auto bits = reinterpret_cast<uintptr_t>(arg);
            // A pointer wider than 32 bits is refused instead of being cut; the cast through
            // uint32_t then keeps the bit pattern.
            if (bits > 0xFFFFFFFFu)
                ThrowDispatchError(DISP_E_OVERFLOW);
            s.v.vt = VT_I4;
            s.v.lVal = static_cast<LONG>(static_cast<uint32_t>(bits));
            return;
        }
        break;
    case VT_R4:
        if constexpr (std::is_arithmetic_v<D> && !std::is_same_v<D, char16_t>) {
            const double d = static_cast<double>(arg);
            // The d == d test lets NaN through as a float. A value such as 1e39 throws, and so
            // does an infinity, since both lie beyond the float maximum.
            if (d == d && (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max()))
                ThrowDispatchError(DISP_E_OVERFLOW);
            s.v.vt = VT_R4;
            s.v.fltVal = static_cast<float>(d);
            return;
        }
        break;
    case VT_R8:
        if constexpr (std::is_arithmetic_v<D> && !std::is_same_v<D, char16_t>) {
            s.v.vt = VT_R8;
            s.v.dblVal = static_cast<double>(arg);
            return;
        }
        break;
    case VT_CY:
        if constexpr (std::is_same_v<D, CY>) {
            s.v.vt = VT_CY;
            s.v.cyVal = arg;
            return;
        }
        break;
    case VT_BOOL:
        if constexpr (kIsInteger<D>) {
            s.v.vt = VT_BOOL;
            // Any nonzero value becomes VARIANT_TRUE, which is -1, so 1 and 2 arrive alike.
            s.v.boolVal = arg ? VARIANT_TRUE : VARIANT_FALSE;
            return;
        }
        break;
    case VT_BSTR:
        if constexpr (std::is_same_v<D, std::nullptr_t>) {
            PackText(s, CString());
            return;
        } else if constexpr (TextArg<D>) {
            if constexpr (std::is_array_v<D>)
                PackText(s, CString(static_cast<LPCTSTR>(arg)));
            else if constexpr (std::is_convertible_v<D, const CString&>)
                PackText(s, arg);
            else
                PackText(s, arg ? CString(static_cast<LPCTSTR>(arg)) : CString());
            return;
        }
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if constexpr (std::is_same_v<D, std::nullptr_t>) {
            PackInterface(s, vt, nullptr);
            return;
        } else if constexpr (std::is_convertible_v<D, IUnknown*>) {
            // No QueryInterface is attempted here: an IUnknown* for VTS_DISPATCH is a mismatch,
            // while an IDispatch* for VTS_UNKNOWN passes because it converts to its base.
            if (vt == VT_DISPATCH && !std::is_convertible_v<D, IDispatch*>)
                break;
            PackInterface(s, vt, static_cast<IUnknown*>(arg));
            return;
        }
        break;
    case VT_VARIANT:
        if constexpr (std::is_base_of_v<VARIANT, D>) {
            PackVariant(s, arg);
            return;
        } else if constexpr (std::is_pointer_v<D>) {
            if constexpr (std::is_base_of_v<VARIANT, std::remove_cv_t<std::remove_pointer_t<D>>>) {
                if (arg == nullptr)
                    ThrowDispatchError(E_POINTER);
                PackVariant(s, *arg);
                return;
            }
        }
        break;
    default: ThrowDispatchError(DISP_E_BADVARTYPE);
    }
    ThrowDispatchError(DISP_E_TYPEMISMATCH);
}

// Packs args against the tokens; throws COleException(DISP_E_BADPARAMCOUNT) when the counts differ.
template <class... A>
void PackArgs(ArgSlot* argSlots, const BYTE* paramInfo, A&&... args)
{
    // Counting comes before any packing, so a mismatch leaves the slots untouched and paramInfo[i]
    // below never runs past the closing zero. A null list counts as zero parameters. The fold runs
    // left to right, so slot i gets argument i.
    size_t n = 0;
    if (paramInfo)
        while (paramInfo[n])
            ++n;
    if (n != sizeof...(A))
        ThrowDispatchError(DISP_E_BADPARAMCOUNT);
    size_t i = 0;
    ((PackArg(argSlots[i], paramInfo[i], std::forward<A>(args)), ++i), ...);
    (void)i;
}

// Performs the call over packed argSlots and converts the result into *pvRet (typed by vtRet).
// Throws COleDispatchException for DISP_E_EXCEPTION, COleException for any other failure.
void InvokeSlots(IDispatch* disp, DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, ArgSlot* argSlots, UINT count);

// Stores a call's result variant into *pvRet as vtRet says (see COleDispatchDriver).
void StoreResult(VARTYPE vtRet, void* pvRet, VARIANT& result);

inline const BYTE* Tokens(const BYTE* p)
{
    return p;
}
inline const BYTE* Tokens(const char* p)
{
    return reinterpret_cast<const BYTE*>(p);
}
inline const BYTE* Tokens(std::nullptr_t)
{
    return nullptr;
}
// NULL written as an integer constant (no parameters); any other number is refused.
template <class I>
requires std::is_integral_v<I>
const BYTE* Tokens(I value)
{
    // DispatchInvoke deduces the type of paramInfo, so a literal 0 arrives here as an integer and
    // no longer converts to a null pointer.
    if (value != 0)
        ThrowDispatchError(E_INVALIDARG);
    return nullptr;
}

} // namespace detail

// The typed call every wrapper makes: packs args against paramInfo, invokes, converts the result.
template <class P, class... A>
void DispatchInvoke(IDispatch* disp, DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, P paramInfo, A&&... args)
{
    // The extra element keeps the array size above zero for a call without arguments. If packing
    // throws halfway, all slots are still destroyed as the stack unwinds.
    detail::ArgSlot argSlots[sizeof...(A) + 1];
    detail::PackArgs(argSlots, detail::Tokens(paramInfo), std::forward<A>(args)...);
    detail::InvokeSlots(disp, id, flags, vtRet, pvRet, argSlots, static_cast<UINT>(sizeof...(A)));
}

template <class V>
void DispatchSetProperty(IDispatch* disp, DISPID id, VARTYPE vt, V&& value)
{
    // A one-parameter token list made from vt: VT_I4 gives {3, 0}. VT_EMPTY would give an empty
    // list, and PackArgs would then throw DISP_E_BADPARAMCOUNT.
    const BYTE tokens[2] = {static_cast<BYTE>(vt & 0xFF), 0};
    DispatchInvoke(disp, id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, tokens, std::forward<V>(value));
}

} // namespace platform
