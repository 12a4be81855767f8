// The dispatch side shared by the replacement controls: a table of members (dispid, access,
// value type, index or argument types) with typed storage, arity and type checks, and hooks for
// the members that do something.
#pragma once

#include <platform/disp/disp.h>

#include <map>
#include <utility>
#include <vector>

namespace platform::activex {

enum Access : BYTE {
    kGet = 1,
    kPut = 2,
    kGetPut = 3,
    kMethod = 4,
};

// One member. For a property, type is the value type and params the index types; for a method,
// type is the result type (VT_EMPTY for none) and params the argument types. Tokens as VTS_*.
struct Member {
    DISPID id;
    BYTE access;
    VARTYPE type;
    const char* params = VTS_NONE;
};

// The call's arguments converted to the member's types (by-reference arguments stay as passed).
using Args = std::vector<COleVariant>;

// What a control raises from inside a member: reaches the caller as COleDispatchException.
// Thrown by pointer like every exception of the family.
[[noreturn]] void ThrowControlError(WORD code, const CString& description);

class ControlDispatch : public DispatchObject {
public:
    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info) override;

    const Member* FindMember(DISPID id) const;
    // The stored value of a property (its type's empty value when never put).
    COleVariant Value(DISPID id, const std::vector<LONG>& index = {}) const;
    void Store(DISPID id, const COleVariant& value, const std::vector<LONG>& index = {});
    LONG LongValue(DISPID id, const std::vector<LONG>& index = {}) const;
    BOOL BoolValue(DISPID id) const;
    CString TextValue(DISPID id) const;
    // The source named in the exceptions the control raises.
    void SetSource(const CString& source) { m_source = source; }

protected:
    ControlDispatch() = default;
    ~ControlDispatch() override = default;
    void AddMembers(std::initializer_list<Member> members);
    // Members over a range of dispids with the same access and type.
    void AddRange(DISPID first, DISPID last, BYTE access, VARTYPE type, const char* params = VTS_NONE);

    // Hooks. OnGet answers true when it filled result itself; OnPut runs before the value is
    // stored (raise to refuse it); OnMethod does what the method does (result typed as declared).
    virtual bool OnGet(DISPID, const std::vector<LONG>&, COleVariant&) { return false; }
    virtual void OnPut(DISPID, const std::vector<LONG>&, const COleVariant&) {}
    virtual void OnPutDone(DISPID, const std::vector<LONG>&) {}
    // False for a property whose value the control keeps itself (OnGet answers it): a put
    // then stores nothing here.
    virtual bool StoresValue(DISPID) const { return true; }
    virtual void OnMethod(DISPID, Args&, COleVariant&) {}

private:
    HRESULT Call(const Member& m, WORD flags, DISPPARAMS* params, VARIANT* result);

    std::map<DISPID, Member> m_members;
    std::map<std::pair<DISPID, std::vector<LONG>>, COleVariant> m_values;
    CString m_source;
};

// The empty value of a type (0, FALSE, empty text, null dispatch).
COleVariant EmptyOf(VARTYPE vt);

} // namespace platform::activex
