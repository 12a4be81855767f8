/*
 * Delivers a control's event to a handler: it walks the sink maps from derived to base, checks the
 * arguments against the matching entry, and runs that entry's thunk.
 */
#include <platform/disp/EventSink.h>

namespace platform {

namespace detail {

void CheckEventArgs(const BYTE* params, const DISPPARAMS* dp)
{
    UINT n = 0;
    // The tokens are a zero-terminated byte string, one byte per argument; a null string means no
    // arguments.
    if (params)
        while (params[n])
            ++n;
    const UINT have = dp ? dp->cArgs : 0;
    if (n != have)
        ThrowDispatchError(DISP_E_BADPARAMCOUNT);
    for (UINT i = 0; i < n; ++i) {
        const VARTYPE want = static_cast<VARTYPE>(params[i] & ~kVtsByRef);
        const bool byRef = (params[i] & kVtsByRef) != 0;
        const VARTYPE got = dp->rgvarg[i].vt;
        if (byRef) {
            // By-reference arguments need the exact type and a non-null pointer, because handlers
            // write through it.
            if (got != (want | VT_BYREF) || !dp->rgvarg[i].byref)
                ThrowDispatchError(DISP_E_TYPEMISMATCH);
        } else if (want != VT_VARIANT && got != want) {
            ThrowDispatchError(DISP_E_TYPEMISMATCH);
        }
    }
}

} // namespace detail

bool SinkEvent(const EventSinkMap* map, CCmdTarget* target, bool reflect, UINT ctrlId, DISPID dispid,
               DISPPARAMS* params)
{
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const EventSinkEntry* e = map->entries; e && e->thunk; ++e) {
            if (e->reflect != reflect || e->dispid != dispid || (!reflect && e->ctrlId != ctrlId))
                continue;
            detail::CheckEventArgs(e->params, params);
            // The first match ends the search even when its handler returns false; base-class
            // entries for the same event are then not tried.
            return e->thunk(target, params);
        }
    }
    return false;
}

void RouteEvent(const EventSinkMap* wrapperMap, CCmdTarget* wrapper, const EventSinkMap* parentMap, CCmdTarget* parent,
                UINT ctrlId, DISPID dispid, DISPPARAMS* params)
{
    // A wrapper handler that returns false lets the event go on to the parent.
    if (wrapper && SinkEvent(wrapperMap, wrapper, true, 0, dispid, params))
        return;
    if (parent)
        SinkEvent(parentMap, parent, false, ctrlId, dispid, params);
}

} // namespace platform
