// Event-sink maps: which member handles an event of a hosted control, by control id and dispid.
//
//   BEGIN_EVENTSINK_MAP(CMediaEntryPanel, CEntryPanel)
//       ON_EVENT(CMediaEntryPanel, 102, 50, OnPlayerReady, VTS_NONE)
//   END_EVENTSINK_MAP()
//
// The root class of the command-target hierarchy carries PLATFORM_EVENTSINK_ROOT(); every class
// with a map declares DECLARE_EVENTSINK_MAP().
#pragma once

#include <platform/disp/InvokeHelper.h>

#include <tuple>

class CCmdTarget;

namespace platform {

// Runs one handler for the arguments; TRUE when the event ends here.
using EventThunk = bool (*)(CCmdTarget* target, DISPPARAMS* params);

struct EventSinkEntry {
    UINT ctrlId = 0;
    DISPID dispid = 0;
    const BYTE* params = nullptr;
    EventThunk thunk = nullptr;
    bool reflect = false;
};

struct EventSinkMap {
    const EventSinkMap* (*base)();
    const EventSinkEntry* entries; // ends with an entry whose thunk is null
};

namespace detail {

// Checks the event's arguments against the entry's tokens (count and types); throws
// COleException(DISP_E_BADPARAMCOUNT / DISP_E_TYPEMISMATCH).
void CheckEventArgs(const BYTE* params, const DISPPARAMS* dp);

// Converts one event argument to the handler's parameter type. By-reference BOOL and long
// parameters use a temporary that is written back after the handler ran.
template <class T>
struct EventArg {
    using D = std::remove_cvref_t<T>;
    D value{};
    VARIANT* source = nullptr;

    EventArg(const EventArg&) = delete;
    EventArg& operator=(const EventArg&) = delete;
    explicit EventArg(VARIANT& v) : source(&v)
    {
        if constexpr (std::is_same_v<D, CString>)
            value = VariantText(v);
        else if constexpr (std::is_same_v<D, LPCTSTR>) {
            // a null BSTR is the empty text: handlers never see a null pointer
            LPCTSTR p = v.vt == VT_BSTR ? v.bstrVal : (v.vt == (VT_BSTR | VT_BYREF) ? *v.pbstrVal : nullptr);
            value = p ? p : u"";
        } else if constexpr (std::is_same_v<D, BSTR>)
            value = v.bstrVal;
        else if constexpr (std::is_same_v<D, BOOL*>) {
            boolTemp = (*v.pboolVal != 0) ? TRUE : FALSE;
            value = &boolTemp;
        } else if constexpr (std::is_same_v<D, long*> && !std::is_same_v<long, LONG>) {
            longTemp = *v.plVal;
            value = &longTemp;
        } else if constexpr (std::is_same_v<D, SHORT*>)
            value = v.piVal;
        else if constexpr (std::is_same_v<D, float*>)
            value = v.pfltVal;
        else if constexpr (std::is_same_v<D, double*>)
            value = v.pdblVal;
        else if constexpr (std::is_same_v<D, BSTR*>)
            value = v.pbstrVal;
        else if constexpr (std::is_same_v<D, VARIANT*> || std::is_same_v<D, const VARIANT*>)
            value = (v.vt & VT_BYREF) && (v.vt & VT_TYPEMASK) == VT_VARIANT ? v.pvarVal : &v;
        else if constexpr (std::is_same_v<D, CY>)
            value = v.cyVal;
        else if constexpr (std::is_same_v<D, bool>)
            value = v.boolVal != 0;
        else if constexpr (std::is_floating_point_v<D>) {
            VARIANT r;
            VariantInit(&r);
            if (FAILED(VariantChangeType(&r, &v, 0, VT_R8)))
                ThrowDispatchError(DISP_E_TYPEMISMATCH);
            value = static_cast<D>(r.dblVal);
        } else if constexpr (std::is_integral_v<D>) {
            if (v.vt == VT_BOOL)
                value = v.boolVal != 0 ? TRUE : FALSE; // a BOOL parameter sees TRUE/FALSE
            else {
                VARIANT r;
                VariantInit(&r);
                if (FAILED(VariantChangeType(&r, &v, 0, VT_I4)))
                    ThrowDispatchError(DISP_E_TYPEMISMATCH);
                value = Narrow<D>(r.lVal);
            }
        } else if constexpr (std::is_convertible_v<IDispatch*, D>)
            value = v.vt == VT_DISPATCH ? v.pdispVal : nullptr;
        else if constexpr (std::is_convertible_v<IUnknown*, D>)
            value = v.punkVal;
        else
            static_assert(sizeof(D) == 0, "event handler parameter type not supported");
    }
    ~EventArg() = default;
    void WriteBack()
    {
        if constexpr (std::is_same_v<D, BOOL*>)
            *source->pboolVal = boolTemp ? VARIANT_TRUE : VARIANT_FALSE;
        else if constexpr (std::is_same_v<D, long*> && !std::is_same_v<long, LONG>)
            *source->plVal = Narrow<LONG>(longTemp);
    }
    D Get() const { return value; }

    BOOL boolTemp = FALSE;
    long longTemp = 0;
};

template <auto Fn>
struct EventHandlerTraits;
template <class C, class R, class... Args, R (C::*Fn)(Args...)>
struct EventHandlerTraits<Fn> {
    using Class = C;
    using Result = R;
    static constexpr size_t kArgs = sizeof...(Args);

    static bool Call(CCmdTarget* target, DISPPARAMS* dp)
    {
        return CallWith(static_cast<C*>(target), dp, std::index_sequence_for<Args...>{});
    }

    template <size_t... I>
    static bool CallWith(C* obj, DISPPARAMS* dp, std::index_sequence<I...>)
    {
        if (dp->cArgs != sizeof...(Args))
            ThrowDispatchError(DISP_E_BADPARAMCOUNT);
        std::tuple<EventArg<Args>...> args{dp->rgvarg[I]...};
        if constexpr (std::is_void_v<R>) {
            (obj->*Fn)(std::get<I>(args).Get()...);
            (std::get<I>(args).WriteBack(), ...);
            return true;
        } else {
            const bool handled = (obj->*Fn)(std::get<I>(args).Get()...) != 0;
            (std::get<I>(args).WriteBack(), ...);
            return handled;
        }
    }
};

template <auto Fn>
struct EventThunkOf {
    static bool Run(CCmdTarget* target, DISPPARAMS* dp) { return EventHandlerTraits<Fn>::Call(target, dp); }
};

// The map of a base class, or none when the base has no event-sink map.
template <class Base>
const EventSinkMap* BaseEventSinkMap()
{
    if constexpr (requires { Base::GetThisEventSinkMap(); })
        return Base::GetThisEventSinkMap();
    else
        return nullptr;
}

} // namespace detail

template <auto Fn>
EventSinkEntry MakeEventEntry(UINT ctrlId, DISPID dispid, const char* params, bool reflect)
{
    return EventSinkEntry{ctrlId, dispid, reinterpret_cast<const BYTE*>(params), &detail::EventThunkOf<Fn>::Run,
                          reflect};
}

// Looks for the first entry (most derived map first) for the event and runs it.
// reflect selects ON_EVENT_REFLECT entries (ctrlId ignored) or ON_EVENT entries of ctrlId.
// Returns TRUE when a handler ended the event.
bool SinkEvent(const EventSinkMap* map, CCmdTarget* target, bool reflect, UINT ctrlId, DISPID dispid,
               DISPPARAMS* params);

// The full order of one event: the wrapper's own reflect entries first; unless one of them ended
// it, the parent's entries for the control's id.
void RouteEvent(const EventSinkMap* wrapperMap, CCmdTarget* wrapper, const EventSinkMap* parentMap, CCmdTarget* parent,
                UINT ctrlId, DISPID dispid, DISPPARAMS* params);

} // namespace platform

#define PLATFORM_EVENTSINK_ROOT()                                                                                      \
public:                                                                                                                \
    static const platform::EventSinkMap* GetThisEventSinkMap()                                                         \
    {                                                                                                                  \
        return nullptr;                                                                                                \
    }                                                                                                                  \
    virtual const platform::EventSinkMap* GetEventSinkMap() const                                                      \
    {                                                                                                                  \
        return nullptr;                                                                                                \
    }

// (virtual without override: it overrides the root's virtual when the hierarchy has one)
#define DECLARE_EVENTSINK_MAP()                                                                                        \
public:                                                                                                                \
    static const platform::EventSinkMap* GetThisEventSinkMap();                                                        \
    virtual const platform::EventSinkMap* GetEventSinkMap() const;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                                       \
    const platform::EventSinkMap* theClass::GetEventSinkMap() const                                                    \
    {                                                                                                                  \
        return GetThisEventSinkMap();                                                                                  \
    }                                                                                                                  \
    const platform::EventSinkMap* theClass::GetThisEventSinkMap()                                                      \
    {                                                                                                                  \
        using TheBase = baseClass;                                                                                     \
        static const platform::EventSinkEntry entries[] = {

#define ON_EVENT(theClass, id, dispid, pfn, params) platform::MakeEventEntry<&theClass::pfn>(id, dispid, params, false),

#define ON_EVENT_REFLECT(theClass, dispid, pfn, params)                                                                \
    platform::MakeEventEntry<&theClass::pfn>(0, dispid, params, true),

#define END_EVENTSINK_MAP()                                                                                            \
    platform::EventSinkEntry {}                                                                                        \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const platform::EventSinkMap map{&platform::detail::BaseEventSinkMap<TheBase>, entries};                    \
    return &map;                                                                                                       \
    }
