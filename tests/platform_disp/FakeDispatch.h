// A scripted dispatch object for the tests: records each call, answers from a table.
#pragma once

#include <platform/disp/disp.h>

#include <functional>
#include <map>
#include <vector>

class FakeDispatch : public platform::DispatchObject {
public:
    struct Call {
        DISPID id;
        WORD flags;
        std::vector<COleVariant> args; // copies of what arrived, by-reference ones read through
        std::vector<VARTYPE> types;    // the types as they arrived
    };
    using Handler = std::function<HRESULT(DISPPARAMS*, VARIANT*, EXCEPINFO*)>;

    static FakeDispatch* New() { return new FakeDispatch; }

    // Members answer with a fixed result, or run a handler.
    void Returns(DISPID id, const COleVariant& value) { m_results[id] = value; }
    void Handles(DISPID id, Handler h) { m_handlers[id] = std::move(h); }

    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info) override
    {
        Call c{id, flags, {}, {}};
        for (UINT i = 0; params && i < params->cArgs; ++i) {
            c.types.push_back(params->rgvarg[i].vt);
            COleVariant v;
            VariantChangeType(&v, &params->rgvarg[i], 0, params->rgvarg[i].vt & VT_TYPEMASK);
            c.args.push_back(v);
        }
        calls.push_back(c);
        if (auto h = m_handlers.find(id); h != m_handlers.end())
            return h->second(params, result, info);
        if (auto r = m_results.find(id); r != m_results.end()) {
            if (result)
                VariantCopy(result, &r->second);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    std::vector<Call> calls;

private:
    FakeDispatch() = default;
    std::map<DISPID, COleVariant> m_results;
    std::map<DISPID, Handler> m_handlers;
};

// The status code of the COleException a call throws; S_OK when it throws none.
template <class F>
HRESULT OleErrorOf(F&& f)
{
    try {
        f();
    } catch (COleException* e) {
        const HRESULT sc = e->m_sc;
        e->Delete();
        return sc;
    }
    return S_OK;
}
