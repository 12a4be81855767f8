/*
 * Turns per-class tables of message entries into typed handler calls. The ON_ macros at the end
 * build MsgEntry rows, each holding match values and the address of a thunk instantiated for one
 * handler. A dispatcher fills a MsgCall, finds a row and calls its thunk with the target; the
 * thunk casts the target to the handler's class, unpacks the call and writes any window-message
 * result back into the MsgCall. A thunk's BOOL says whether the call was handled, which is
 * separate from the result. The ON_ macros work only between BEGIN_MESSAGE_MAP and
 * END_MESSAGE_MAP, since they name the local alias ThisClass.
 */
#pragma once
// Message maps: a static, typed table per class. Each entry stores a generated thunk that
// unpacks the message and calls the handler with its framework signature; a handler of the
// wrong signature is a compile error. Lookup walks from the most derived class to the base;
// the first matching entry wins.
//
//   // in the class:     DECLARE_MESSAGE_MAP()
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_SIZE()                          // void OnSize(UINT, int, int)
//       ON_COMMAND(ID_FILE_OPEN, OnFileOpen)  // void OnFileOpen()
//   END_MESSAGE_MAP()

#include <platform/wnd/CmdTarget.h>

#include <type_traits>

// Forward declarations are enough because the thunks only pass pointers to these classes along.
// Code here can't use their members or static_cast between them.
class CDC;
class CMenu;
class CScrollBar;
class CWnd;

namespace platform {

// The kind decides which other fields of an entry carry meaning. It also keeps apart entries that
// share a message number, such as a control's reflected WM_VSCROLL and a WM_VSCROLL sent to the
// window itself.
enum class MsgKind : uint8_t {
    // Closes every table built with the macros. MsgMap stores no entry count, so a scan has to
    // stop here.
    End,
    Message,        // a window message (nMessage)
    Command,        // WM_COMMAND from a menu, accelerator or control: nCode, nID..nLastID
    UpdateUI,       // CN_UPDATE_COMMAND_UI for nID..nLastID
    Notify,         // WM_NOTIFY with nCode from nID..nLastID
    ReflectCommand, // a control's own notification (nCode) reflected back to it
    ReflectNotify,  // a control's own WM_NOTIFY (nCode) reflected back to it
    ReflectMessage, // a reflected window message (nMessage: WM_VSCROLL, WM_DRAWITEM, ...)
};

// Everything a thunk may need; built by the dispatcher.
struct MsgCall {
    // The thunks here don't read this: the message is already fixed by the thunk that the entry
    // points to.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Passed to range handlers and to _EX command and notify handlers, so that one function can
    // tell which ID in its range was hit.
    UINT nID = 0;
    // The thunk casts this without a check, so the dispatcher must store the pointer type that
    // fits the kind of entry it is about to call.
    void* pExtra = nullptr;     // CCmdUI* for update handlers, NMHDR* for notifications
    // Handed to notification handlers as it stands; the thunks neither test nor write it. It
    // starts as null, so the dispatcher has to point it at a real LRESULT before calling a handler
    // that stores through it.
    LRESULT* pResult = nullptr; // notification result
    // Thunks for void handlers leave this alone, so it stays 0 unless the dispatcher preset it.
    // The owner-draw thunks are the exception: they set TRUE after a void handler returns.
    LRESULT result = 0;         // window-message result
};

// Calls the handler; returns FALSE only for _EX handlers that did not handle it.
using MsgThunk = BOOL (*)(CCmdTarget*, MsgCall&);

// A plain aggregate filled by position in the helpers below, so reordering the fields means
// changing each of those initialisers too.
struct MsgEntry {
    MsgKind kind;
    // For command-style entries this is filled in by Cmd and is WM_COMMAND or WM_NOTIFY, not a
    // number chosen in the table.
    UINT nMessage;
    UINT nCode;
    // First and last ID form an inclusive range. Single-ID macros store the same value twice, so
    // ID 100 becomes 100..100 and one range test serves both forms. Window messages and reflected
    // entries leave both at 0, because they aren't selected by ID.
    UINT nID;
    UINT nLastID;
    // Null only in the entry made by End, so a scan must check the kind before it calls through
    // this.
    MsgThunk thunk;

    static constexpr MsgEntry End() { return MsgEntry{MsgKind::End, 0, 0, 0, 0, nullptr}; }
    // Code and IDs stay 0, as a window message is matched by its number alone.
    static constexpr MsgEntry Msg(UINT m, MsgThunk t) { return MsgEntry{MsgKind::Message, m, 0, 0, 0, t}; }
    static constexpr MsgEntry Cmd(MsgKind k, UINT code, UINT id, UINT last, MsgThunk t)
    {
        // Only the two notify kinds get WM_NOTIFY; the other kinds fall to WM_COMMAND. An UpdateUI
        // entry therefore also carries WM_COMMAND, and has to be told from a real command by its
        // kind, not by nMessage.
        return MsgEntry{k,    k == MsgKind::Notify || k == MsgKind::ReflectNotify ? UINT(WM_NOTIFY) : UINT(WM_COMMAND),
                        code, id,
                        last, t};
    }
    // Same layout as Msg, but the separate kind lets one class hold both an ordinary and a
    // reflected entry for the same message without either hiding the other.
    static constexpr MsgEntry Reflect(UINT m, MsgThunk t) { return MsgEntry{MsgKind::ReflectMessage, m, 0, 0, 0, t}; }
};

// One link in the chain of tables. The maps are static locals of GetThisMessageMap, so pointers to
// them stay valid until the program ends.
struct MsgMap {
    // A function rather than a pointer to the base map, because that map is a local static
    // reachable only by calling its function. It also means no class depends on another source
    // file's table having been initialised first.
    const MsgMap* (*pfnGetBaseMap)();
    const MsgEntry* lpEntries;
};

// ---- thunk machinery ------------------------------------------------------------------------
template <class T>
struct MemberOf;
// Splits a member pointer's type into class and function type. For void (CMyWnd::*)(UINT, int,
// int), Class is CMyWnd and Fn is void(UINT, int, int). For an inherited handler, Class is the
// base that declares it. A const or noexcept on the handler stays part of Fn, so such a handler
// fails the signature check in the thunks. The primary template has no definition, so anything but
// a member pointer doesn't compile.
template <class C, class F>
struct MemberOf<F C::*> {
    using Class = C;
    using Fn = F;
};

namespace detail {
// These helpers are only declared here, which lets the thunks turn raw handles into framework
// objects while the object classes are still incomplete.
CWnd* WndFromHandle(HWND h);
CDC* DCFromHandle(HDC h);
CMenu* MenuFromHandle(HMENU h);
// Gives the window handle behind a command target. The WM_MDIACTIVATE cracker needs it to find out
// whether its own window is the one being activated.
HWND TargetHwnd(CCmdTarget* t);
// Both classes are incomplete here, so a static_cast would not compile. The reinterpret_cast keeps
// the address unchanged, which requires the CWnd part to lie at the start of a CScrollBar. A null
// handle, as sent for a window's own scroll bar, goes on to WndFromHandle unchanged.
inline CScrollBar* ScrollBarFromHandle(HWND h)
{
    return reinterpret_cast<CScrollBar*>(WndFromHandle(h));
}
} // namespace detail

// Makes a free function template by passing an empty storage argument. The body is variadic
// because it contains commas outside parentheses or several statements; __VA_ARGS__ puts the
// pieces back together.
#define PLATFORM_THUNK(name, sig, ...) PLATFORM_THUNK_AS(, name, sig, __VA_ARGS__)
// The handler is a template argument, so each handler gets its own function, yet all of them share
// the plain MsgThunk type and fit in one table. Bodies may use p (the target as the handler's
// class), t (the uncast target) and c (the call). The static_cast needs the handler's class to be
// complete and derived non-virtually from CCmdTarget, and it isn't checked at run time: a map must
// only be used with objects of its own class. The cast of c to void silences the unused warning
// for handlers without arguments.
#define PLATFORM_THUNK_AS(storage, name, sig, ...)                                                                     \
    template <auto F>                                                                                                  \
    storage BOOL name(CCmdTarget* t, MsgCall& c)                                                                       \
    {                                                                                                                  \
        using M = MemberOf<decltype(F)>;                                                                               \
        static_assert(std::is_same_v<typename M::Fn, sig>, "the handler's signature does not match the entry");        \
        typename M::Class* p = static_cast<typename M::Class*>(t);                                                     \
        (void)c;                                                                                                       \
        __VA_ARGS__;                                                                                                   \
    }

// Command-style entries.
PLATFORM_THUNK(ThunkVoid, void(), (p->*F)(); return TRUE)
PLATFORM_THUNK(ThunkBoolId, BOOL(UINT), return (p->*F)(c.nID))
PLATFORM_THUNK(ThunkVoidId, void(UINT), (p->*F)(c.nID); return TRUE)
PLATFORM_THUNK(ThunkBoolVoid, BOOL(), return (p->*F)())
PLATFORM_THUNK(ThunkUpdate, void(CCmdUI*), (p->*F)(static_cast<CCmdUI*>(c.pExtra)); return TRUE)
PLATFORM_THUNK(ThunkNotify, void(NMHDR*, LRESULT*), (p->*F)(static_cast<NMHDR*>(c.pExtra), c.pResult); return TRUE)
PLATFORM_THUNK(ThunkNotifyRange, void(UINT, NMHDR*, LRESULT*), (p->*F)(c.nID, static_cast<NMHDR*>(c.pExtra), c.pResult);
               return TRUE)
PLATFORM_THUNK(ThunkNotifyEx, BOOL(UINT, NMHDR*, LRESULT*),
               return (p->*F)(c.nID, static_cast<NMHDR*>(c.pExtra), c.pResult))
PLATFORM_THUNK(ThunkNotifyReflectEx, BOOL(NMHDR*, LRESULT*), return (p->*F)(static_cast<NMHDR*>(c.pExtra), c.pResult))
PLATFORM_THUNK(ThunkMessage, LRESULT(WPARAM, LPARAM), c.result = (p->*F)(c.wParam, c.lParam); return TRUE)
// Reflected window messages.
PLATFORM_THUNK(ThunkScrollReflect, void(UINT, UINT), (p->*F)(LOWORD(c.wParam), HIWORD(c.wParam)); return TRUE)
PLATFORM_THUNK(ThunkParentNotifyReflect, void(UINT, LPARAM), (p->*F)(UINT(c.wParam), c.lParam); return TRUE)
PLATFORM_THUNK(ThunkDrawItemReflect, void(LPDRAWITEMSTRUCT), (p->*F)(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
               c.result = TRUE; return TRUE)
PLATFORM_THUNK(ThunkMeasureItemReflect, void(LPMEASUREITEMSTRUCT),
               (p->*F)(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
               c.result = TRUE; return TRUE)
PLATFORM_THUNK(ThunkDeleteItemReflect, void(LPDELETEITEMSTRUCT),
               (p->*F)(reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam));
               c.result = TRUE; return TRUE)
PLATFORM_THUNK(ThunkCompareItemReflect, int(LPCOMPAREITEMSTRUCT),
               c.result = (p->*F)(reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam));
               return TRUE)

// Window messages: one cracker per message, with the framework's handler signature.
template <UINT Msg>
struct Cracker;

// Adds the return TRUE itself, so a window-message entry counts as handled whatever the handler
// returns; a returned FALSE only becomes a result of 0. Call is a static member, so its address is
// an ordinary function pointer. A message without a specialisation leaves Cracker undefined, and
// using it in a table is a compile error rather than a lost message.
#define PLATFORM_CRACKER(msg, sig, ...)                                                                                \
    template <>                                                                                                        \
    struct Cracker<msg> {                                                                                              \
        PLATFORM_THUNK_AS(static, Call, sig, __VA_ARGS__; return TRUE)                                                 \
    };

// Uses the signed extractors because coordinates can be negative, for example on a monitor left of
// the primary one. A low word of 0xFFF6 becomes -10, where LOWORD would give 65526.
#define PLATFORM_PT(l) CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))

// In the crackers from here on, a handler's return value goes into c.result, while most void
// handlers leave it untouched. Handles are wrapped into framework objects before the call, and
// structure pointers from lParam are passed without copying, so a handler's edits land in the
// sender's structure. Those pointers must not be kept after the handler returns. A new message
// needs its cracker here and an ON_WM_ macro below.
PLATFORM_CRACKER(WM_CREATE, int(LPCREATESTRUCT), c.result = (p->*F)(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
PLATFORM_CRACKER(WM_NCCREATE, BOOL(LPCREATESTRUCT), c.result = (p->*F)(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
PLATFORM_CRACKER(WM_DESTROY, void(), (p->*F)())
PLATFORM_CRACKER(WM_NCDESTROY, void(), (p->*F)())
PLATFORM_CRACKER(WM_MOVE, void(int, int), (p->*F)(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)))
PLATFORM_CRACKER(WM_SIZE, void(UINT, int, int), (p->*F)(UINT(c.wParam), int(LOWORD(c.lParam)), int(HIWORD(c.lParam))))
PLATFORM_CRACKER(WM_ACTIVATE, void(UINT, CWnd*, BOOL),
                 (p->*F)(LOWORD(c.wParam), detail::WndFromHandle(reinterpret_cast<HWND>(c.lParam)),
                         BOOL(HIWORD(c.wParam))))
PLATFORM_CRACKER(WM_ACTIVATEAPP, void(BOOL, DWORD), (p->*F)(BOOL(c.wParam), DWORD(c.lParam)))
PLATFORM_CRACKER(WM_SETFOCUS, void(CWnd*), (p->*F)(detail::WndFromHandle(reinterpret_cast<HWND>(c.wParam))))
PLATFORM_CRACKER(WM_KILLFOCUS, void(CWnd*), (p->*F)(detail::WndFromHandle(reinterpret_cast<HWND>(c.wParam))))
PLATFORM_CRACKER(WM_ENABLE, void(BOOL), (p->*F)(BOOL(c.wParam)))
PLATFORM_CRACKER(WM_PAINT, void(), (p->*F)())
PLATFORM_CRACKER(WM_CLOSE, void(), (p->*F)())
PLATFORM_CRACKER(WM_ERASEBKGND, BOOL(CDC*), c.result = (p->*F)(detail::DCFromHandle(reinterpret_cast<HDC>(c.wParam))))
PLATFORM_CRACKER(WM_SYSCOLORCHANGE, void(), (p->*F)())
PLATFORM_CRACKER(WM_SHOWWINDOW, void(BOOL, UINT), (p->*F)(BOOL(c.wParam), UINT(c.lParam)))
PLATFORM_CRACKER(WM_CANCELMODE, void(), (p->*F)())
PLATFORM_CRACKER(WM_SETCURSOR, BOOL(CWnd*, UINT, UINT),
                 c.result = (p->*F)(detail::WndFromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam),
                                    HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_MOUSEACTIVATE, int(CWnd*, UINT, UINT),
                 c.result = (p->*F)(detail::WndFromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam),
                                    HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_GETMINMAXINFO, void(MINMAXINFO*), (p->*F)(reinterpret_cast<MINMAXINFO*>(c.lParam)))
PLATFORM_CRACKER(WM_QUERYDRAGICON, HCURSOR(), c.result = reinterpret_cast<LRESULT>((p->*F)()))
PLATFORM_CRACKER(WM_WINDOWPOSCHANGING, void(WINDOWPOS*), (p->*F)(reinterpret_cast<WINDOWPOS*>(c.lParam)))
PLATFORM_CRACKER(WM_WINDOWPOSCHANGED, void(WINDOWPOS*), (p->*F)(reinterpret_cast<WINDOWPOS*>(c.lParam)))
PLATFORM_CRACKER(WM_GETDLGCODE, UINT(), c.result = (p->*F)())
PLATFORM_CRACKER(WM_DRAWITEM, void(int, LPDRAWITEMSTRUCT),
                 (p->*F)(int(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
                 c.result = TRUE)
PLATFORM_CRACKER(WM_MEASUREITEM, void(int, LPMEASUREITEMSTRUCT),
                 (p->*F)(int(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
                 c.result = TRUE)
PLATFORM_CRACKER(WM_DELETEITEM, void(int, LPDELETEITEMSTRUCT),
                 (p->*F)(int(c.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam));
                 c.result = TRUE)
PLATFORM_CRACKER(WM_COMPAREITEM, int(int, LPCOMPAREITEMSTRUCT),
                 c.result = (p->*F)(int(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam)))
PLATFORM_CRACKER(WM_KEYDOWN, void(UINT, UINT, UINT), (p->*F)(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_KEYUP, void(UINT, UINT, UINT), (p->*F)(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_CHAR, void(UINT, UINT, UINT), (p->*F)(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_SYSKEYDOWN, void(UINT, UINT, UINT), (p->*F)(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_SYSKEYUP, void(UINT, UINT, UINT), (p->*F)(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_SYSCHAR, void(UINT, UINT, UINT), (p->*F)(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
PLATFORM_CRACKER(WM_MOUSEMOVE, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_LBUTTONDOWN, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_LBUTTONUP, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_LBUTTONDBLCLK, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_RBUTTONDOWN, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_RBUTTONUP, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_RBUTTONDBLCLK, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_MBUTTONDOWN, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_MBUTTONUP, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_MBUTTONDBLCLK, void(UINT, CPoint), (p->*F)(UINT(c.wParam), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_MOUSEWHEEL, BOOL(UINT, short, CPoint),
                 c.result = (p->*F)(LOWORD(c.wParam), short(HIWORD(c.wParam)), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_CAPTURECHANGED, void(CWnd*), (p->*F)(detail::WndFromHandle(reinterpret_cast<HWND>(c.lParam))))
PLATFORM_CRACKER(WM_CONTEXTMENU, void(CWnd*, CPoint),
                 (p->*F)(detail::WndFromHandle(reinterpret_cast<HWND>(c.wParam)), PLATFORM_PT(c.lParam)))
PLATFORM_CRACKER(WM_HELP, BOOL(HELPINFO*), c.result = (p->*F)(reinterpret_cast<HELPINFO*>(c.lParam)))
PLATFORM_CRACKER(WM_SYSCOMMAND, void(UINT, LPARAM), (p->*F)(UINT(c.wParam), c.lParam))
PLATFORM_CRACKER(WM_TIMER, void(UINT_PTR), (p->*F)(UINT_PTR(c.wParam)))
PLATFORM_CRACKER(WM_HSCROLL, void(UINT, UINT, CScrollBar*),
                 (p->*F)(LOWORD(c.wParam), HIWORD(c.wParam),
                         detail::ScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam))))
PLATFORM_CRACKER(WM_VSCROLL, void(UINT, UINT, CScrollBar*),
                 (p->*F)(LOWORD(c.wParam), HIWORD(c.wParam),
                         detail::ScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam))))
PLATFORM_CRACKER(WM_INITMENU, void(CMenu*), (p->*F)(detail::MenuFromHandle(reinterpret_cast<HMENU>(c.wParam))))
PLATFORM_CRACKER(WM_INITMENUPOPUP, void(CMenu*, UINT, BOOL),
                 (p->*F)(detail::MenuFromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam),
                         BOOL(HIWORD(c.lParam))))
PLATFORM_CRACKER(WM_MENUSELECT, void(UINT, UINT, HMENU),
                 (p->*F)(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam)))
PLATFORM_CRACKER(WM_ENTERIDLE, void(UINT, CWnd*),
                 (p->*F)(UINT(c.wParam), detail::WndFromHandle(reinterpret_cast<HWND>(c.lParam))))
PLATFORM_CRACKER(WM_PARENTNOTIFY, void(UINT, LPARAM), (p->*F)(UINT(c.wParam), c.lParam))
PLATFORM_CRACKER(WM_MDIACTIVATE, void(BOOL, CWnd*, CWnd*),
                 (p->*F)(BOOL(reinterpret_cast<HWND>(c.lParam) == detail::TargetHwnd(t)),
                         detail::WndFromHandle(reinterpret_cast<HWND>(c.lParam)),
                         detail::WndFromHandle(reinterpret_cast<HWND>(c.wParam))))
PLATFORM_CRACKER(WM_QUERYNEWPALETTE, BOOL(), c.result = (p->*F)())
PLATFORM_CRACKER(WM_PALETTECHANGED, void(CWnd*), (p->*F)(detail::WndFromHandle(reinterpret_cast<HWND>(c.wParam))))

} // namespace platform

// ---- the table macros ---------------------------------------------------------------------------
#define DECLARE_MESSAGE_MAP()                                                                                          \
public:                                                                                                                \
    static const platform::MsgMap* GetThisMessageMap();                                                                \
    const platform::MsgMap* GetMessageMap() const override;                                                            \
                                                                                                                       \
protected:

// Defines both map functions and leaves the entry array open, so entries and END_MESSAGE_MAP must
// follow. The virtual GetMessageMap starts from the object's real class, while the static
// GetThisMessageMap names one fixed class and serves as the link for derived maps.
// DECLARE_MESSAGE_MAP makes it public for that reason and leaves the class in a protected section.
// Because the entries sit inside a member function, they can take the address of protected and
// private handlers. If baseClass skips a level, that level's entries drop out of the chain.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const platform::MsgMap* theClass::GetMessageMap() const                                                            \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const platform::MsgMap* theClass::GetThisMessageMap()                                                              \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static const platform::MsgEntry _messageEntries[] = {

// No comma is needed before the end marker, since each entry macro ends with its own. That also
// makes an empty map valid. TheBaseClass may lack a map of its own: the name then resolves to the
// nearest ancestor's function. The sizeof expression uses ThisClass so that a map without entries
// raises no unused-alias warning.
#define END_MESSAGE_MAP()                                                                                              \
    platform::MsgEntry::End()                                                                                          \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const platform::MsgMap messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                \
    (void)sizeof(ThisClass*);                                                                                          \
    return &messageMap;                                                                                                \
    }

// Window messages (handler names and signatures of the framework).
#define PLATFORM_ON_WM(msg, fn) platform::MsgEntry::Msg(msg, &platform::Cracker<msg>::Call<&ThisClass::fn>),
// As in the other ON_WM_ macros, the handler name is fixed and looked up through ThisClass, so an
// inherited OnCreate is found too. The handler's int becomes the message result; -1 makes window
// creation fail.
#define ON_WM_CREATE() PLATFORM_ON_WM(WM_CREATE, OnCreate)
// The result decides whether creation goes on: a handler that returns FALSE stops it.
#define ON_WM_NCCREATE() PLATFORM_ON_WM(WM_NCCREATE, OnNcCreate)
#define ON_WM_DESTROY() PLATFORM_ON_WM(WM_DESTROY, OnDestroy)
// After the handler returns, the thunk touches nothing in the target, so the thunk itself still
// works if OnNcDestroy deletes the object.
#define ON_WM_NCDESTROY() PLATFORM_ON_WM(WM_NCDESTROY, OnNcDestroy)
// Position words are read as signed: 0xFFF8 arrives as -8.
#define ON_WM_MOVE() PLATFORM_ON_WM(WM_MOVE, OnMove)
// Sizes are read as unsigned words, unlike positions. An lParam of 0x04380780 gives a width of
// 1920 and a height of 1080.
#define ON_WM_SIZE() PLATFORM_ON_WM(WM_SIZE, OnSize)
// The low word of wParam is the activation state and the high word the minimised flag, so they
// reach the handler as separate arguments with the other window between them.
#define ON_WM_ACTIVATE() PLATFORM_ON_WM(WM_ACTIVATE, OnActivate)
#define ON_WM_ACTIVATEAPP() PLATFORM_ON_WM(WM_ACTIVATEAPP, OnActivateApp)
// The window passed is the one losing the focus; in OnKillFocus it is the one gaining it. Both
// come from wParam.
#define ON_WM_SETFOCUS() PLATFORM_ON_WM(WM_SETFOCUS, OnSetFocus)
#define ON_WM_KILLFOCUS() PLATFORM_ON_WM(WM_KILLFOCUS, OnKillFocus)
#define ON_WM_ENABLE() PLATFORM_ON_WM(WM_ENABLE, OnEnable)
#define ON_WM_PAINT() PLATFORM_ON_WM(WM_PAINT, OnPaint)
#define ON_WM_CLOSE() PLATFORM_ON_WM(WM_CLOSE, OnClose)
// The handler's BOOL is the message result, so it tells the system whether the background was
// erased. The thunk reports the message as handled either way.
#define ON_WM_ERASEBKGND() PLATFORM_ON_WM(WM_ERASEBKGND, OnEraseBkgnd)
#define ON_WM_SYSCOLORCHANGE() PLATFORM_ON_WM(WM_SYSCOLORCHANGE, OnSysColorChange)
#define ON_WM_SHOWWINDOW() PLATFORM_ON_WM(WM_SHOWWINDOW, OnShowWindow)
#define ON_WM_CANCELMODE() PLATFORM_ON_WM(WM_CANCELMODE, OnCancelMode)
// lParam is split into hit test and mouse message: 0x02000001 gives 1 (HTCLIENT) and 0x0200
// (WM_MOUSEMOVE).
#define ON_WM_SETCURSOR() PLATFORM_ON_WM(WM_SETCURSOR, OnSetCursor)
#define ON_WM_MOUSEACTIVATE() PLATFORM_ON_WM(WM_MOUSEACTIVATE, OnMouseActivate)
// The handler changes the limits by writing to the structure it is given; there is no return value
// to carry them.
#define ON_WM_GETMINMAXINFO() PLATFORM_ON_WM(WM_GETMINMAXINFO, OnGetMinMaxInfo)
// The cursor handle itself is the message result, hence the cast to LRESULT in the cracker.
#define ON_WM_QUERYDRAGICON() PLATFORM_ON_WM(WM_QUERYDRAGICON, OnQueryDragIcon)
// Edits to the WINDOWPOS take effect because the handler gets the system's own structure, not a
// copy.
#define ON_WM_WINDOWPOSCHANGING() PLATFORM_ON_WM(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() PLATFORM_ON_WM(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
#define ON_WM_GETDLGCODE() PLATFORM_ON_WM(WM_GETDLGCODE, OnGetDlgCode)
// For the parent's side of owner drawing: the handler gets the control ID from wParam as well as
// the structure. The result is set to TRUE after the call, so a void handler still reports the
// message as processed. Measure and delete items work the same way.
#define ON_WM_DRAWITEM() PLATFORM_ON_WM(WM_DRAWITEM, OnDrawItem)
#define ON_WM_MEASUREITEM() PLATFORM_ON_WM(WM_MEASUREITEM, OnMeasureItem)
#define ON_WM_DELETEITEM() PLATFORM_ON_WM(WM_DELETEITEM, OnDeleteItem)
// Unlike the other owner-draw messages, the result is the handler's own int, because the sender
// needs the sort order and not just TRUE.
#define ON_WM_COMPAREITEM() PLATFORM_ON_WM(WM_COMPAREITEM, OnCompareItem)
// Key handlers get lParam in two halves, repeat count and then flags. An lParam of 0x001E0001
// gives a count of 1 and flags of 0x001E, so bit tests written for the full lParam must be shifted
// down by 16.
#define ON_WM_KEYDOWN() PLATFORM_ON_WM(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() PLATFORM_ON_WM(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() PLATFORM_ON_WM(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() PLATFORM_ON_WM(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() PLATFORM_ON_WM(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() PLATFORM_ON_WM(WM_SYSCHAR, OnSysChar)
// The key flags come from wParam and the point from lParam, in client coordinates and signed, so
// values can go negative while the mouse is captured.
#define ON_WM_MOUSEMOVE() PLATFORM_ON_WM(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() PLATFORM_ON_WM(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() PLATFORM_ON_WM(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() PLATFORM_ON_WM(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() PLATFORM_ON_WM(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() PLATFORM_ON_WM(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() PLATFORM_ON_WM(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() PLATFORM_ON_WM(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() PLATFORM_ON_WM(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() PLATFORM_ON_WM(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// The wheel delta is the high word read as a short: 0xFF88 is -120, one notch towards the user.
// The point is in screen coordinates, unlike the button and move messages. Returning FALSE sets
// the result to 0 but doesn't continue the lookup.
#define ON_WM_MOUSEWHEEL() PLATFORM_ON_WM(WM_MOUSEWHEEL, OnMouseWheel)
// The window comes from lParam here, not from wParam as in the focus messages; it is the one
// gaining the capture.
#define ON_WM_CAPTURECHANGED() PLATFORM_ON_WM(WM_CAPTURECHANGED, OnCaptureChanged)
// A menu opened from the keyboard sends an lParam of -1, which arrives as the point (-1, -1).
// Handlers must test for that before using it as a screen position.
#define ON_WM_CONTEXTMENU() PLATFORM_ON_WM(WM_CONTEXTMENU, OnContextMenu)
// The macro and handler say HelpInfo, but the message in the entry is WM_HELP.
#define ON_WM_HELPINFO() PLATFORM_ON_WM(WM_HELP, OnHelpInfo)
// wParam is passed whole. The system uses its low four bits internally, so a handler has to mask
// it with 0xFFF0 before comparing it with an SC_ value.
#define ON_WM_SYSCOMMAND() PLATFORM_ON_WM(WM_SYSCOMMAND, OnSysCommand)
#define ON_WM_TIMER() PLATFORM_ON_WM(WM_TIMER, OnTimer)
// The position is only the 16-bit high word of wParam, so a handler with a larger scroll range
// must ask the scroll bar for the full value. The scroll bar argument is looked up from lParam,
// which is 0 for the window's own bars. The vertical form is the same.
#define ON_WM_HSCROLL() PLATFORM_ON_WM(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() PLATFORM_ON_WM(WM_VSCROLL, OnVScroll)
#define ON_WM_INITMENU() PLATFORM_ON_WM(WM_INITMENU, OnInitMenu)
#define ON_WM_INITMENUPOPUP() PLATFORM_ON_WM(WM_INITMENUPOPUP, OnInitMenuPopup)
// Unlike the other menu messages, the menu is passed as a raw HMENU and not wrapped in a CMenu.
#define ON_WM_MENUSELECT() PLATFORM_ON_WM(WM_MENUSELECT, OnMenuSelect)
#define ON_WM_ENTERIDLE() PLATFORM_ON_WM(WM_ENTERIDLE, OnEnterIdle)
#define ON_WM_PARENTNOTIFY() PLATFORM_ON_WM(WM_PARENTNOTIFY, OnParentNotify)
// The activation flag isn't in the message: the cracker compares lParam, the child being
// activated, with the target's own handle. The handler then gets the activated window before the
// deactivated one, so lParam comes ahead of wParam. If child A gives way to child B, B sees TRUE
// and A sees FALSE, both with the arguments B, A.
#define ON_WM_MDIACTIVATE() PLATFORM_ON_WM(WM_MDIACTIVATE, OnMDIActivate)
#define ON_WM_QUERYNEWPALETTE() PLATFORM_ON_WM(WM_QUERYNEWPALETTE, OnQueryNewPalette)
// The window passed is the one that changed the palette and may be the receiver itself. A handler
// that realises its own palette must check for that, or it would set off the message again.
#define ON_WM_PALETTECHANGED() PLATFORM_ON_WM(WM_PALETTECHANGED, OnPaletteChanged)

// Any message by number: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, fn) platform::MsgEntry::Msg(message, &platform::ThunkMessage<&ThisClass::fn>),

// Commands.
#define ON_COMMAND(id, fn)                                                                                             \
    platform::MsgEntry::Cmd(platform::MsgKind::Command, CN_COMMAND, id, id, &platform::ThunkVoid<&ThisClass::fn>),
// The handler takes the ID and its BOOL is returned as the handled flag, so FALSE declines the
// command. With ON_COMMAND the thunk reports TRUE on the handler's behalf.
#define ON_COMMAND_EX(id, fn)                                                                                          \
    platform::MsgEntry::Cmd(platform::MsgKind::Command, CN_COMMAND, id, id, &platform::ThunkBoolId<&ThisClass::fn>),
// Both ends are included. With a range of 100..109 and command 104, the handler receives 104 and
// can subtract the first ID to get index 4.
#define ON_COMMAND_RANGE(id, idLast, fn)                                                                               \
    platform::MsgEntry::Cmd(platform::MsgKind::Command, CN_COMMAND, id, idLast, &platform::ThunkVoidId<&ThisClass::fn>),
// Uses the same thunk as the single-ID form, since that one already passes the ID. The handler can
// accept some IDs of the range and return FALSE for others.
#define ON_COMMAND_EX_RANGE(id, idLast, fn)                                                                            \
    platform::MsgEntry::Cmd(platform::MsgKind::Command, CN_COMMAND, id, idLast, &platform::ThunkBoolId<&ThisClass::fn>),
// The handler gets the CCmdUI from pExtra and changes the item through it. The thunk always
// reports TRUE, so an update handler can't decline.
#define ON_UPDATE_COMMAND_UI(id, fn)                                                                                   \
    platform::MsgEntry::Cmd(platform::MsgKind::UpdateUI, UINT(CN_UPDATE_COMMAND_UI), id, id,                           \
                            &platform::ThunkUpdate<&ThisClass::fn>),
// The handler's signature is the same as for a single ID and has no ID argument, so it must learn
// the item from the CCmdUI.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn)                                                                     \
    platform::MsgEntry::Cmd(platform::MsgKind::UpdateUI, UINT(CN_UPDATE_COMMAND_UI), id, idLast,                       \
                            &platform::ThunkUpdate<&ThisClass::fn>),

// Control notifications (WM_COMMAND with a code): void fn(); ranges: void fn(UINT id).
#define ON_CONTROL(code, id, fn)                                                                                       \
    platform::MsgEntry::Cmd(platform::MsgKind::Command, UINT(code), id, id, &platform::ThunkVoid<&ThisClass::fn>),
// Only the ID is passed on, not the code. A handler shared by entries with different codes can't
// tell them apart by its argument.
#define ON_CONTROL_RANGE(code, id, idLast, fn)                                                                         \
    platform::MsgEntry::Cmd(platform::MsgKind::Command, UINT(code), id, idLast, &platform::ThunkVoidId<&ThisClass::fn>),
// The shorthands from here to the STN_ group all expand to ON_CONTROL, so each handler is void
// fn() and ends the lookup when it matches.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_EN_ERRSPACE(id, fn) ON_CONTROL(EN_ERRSPACE, id, fn)
#define ON_EN_HSCROLL(id, fn) ON_CONTROL(EN_HSCROLL, id, fn)
#define ON_EN_VSCROLL(id, fn) ON_CONTROL(EN_VSCROLL, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SELCANCEL(id, fn) ON_CONTROL(LBN_SELCANCEL, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_LBN_ERRSPACE(id, fn) ON_CONTROL(LBN_ERRSPACE, id, fn)
// Notification codes are unique only within a control class: LBN_SELCHANGE and CBN_SELCHANGE are
// both 1. The entry records just code and ID, so the macro used does not verify what kind of
// control sent the message.
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_ERRSPACE(id, fn) ON_CONTROL(CBN_ERRSPACE, id, fn)
// A static control sends these only if it was created with the SS_NOTIFY style; without it the
// entry is never reached.
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

// WM_NOTIFY: void fn(NMHDR*, LRESULT*); ranges: void fn(UINT id, NMHDR*, LRESULT*);
// _EX: BOOL fn(UINT id, NMHDR*, LRESULT*) (FALSE lets routing go on).
#define ON_NOTIFY(code, id, fn)                                                                                        \
    platform::MsgEntry::Cmd(platform::MsgKind::Notify, UINT(code), id, id, &platform::ThunkNotify<&ThisClass::fn>),
// The code is stored as UINT, so a negative one keeps its bit pattern: -2 becomes 0xFFFFFFFE. It
// has to be compared as unsigned. The handler gets the ID first, then the header and result
// pointer.
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                                                          \
    platform::MsgEntry::Cmd(platform::MsgKind::Notify, UINT(code), id, idLast,                                         \
                            &platform::ThunkNotifyRange<&ThisClass::fn>),
// The ID is passed even for a single-ID entry, so a handler can move between this and the range
// form unchanged.
#define ON_NOTIFY_EX(code, id, fn)                                                                                     \
    platform::MsgEntry::Cmd(platform::MsgKind::Notify, UINT(code), id, id, &platform::ThunkNotifyEx<&ThisClass::fn>),
// Shares ThunkNotifyEx with the single-ID form; only the stored ID range differs.
#define ON_NOTIFY_EX_RANGE(code, id, idLast, fn)                                                                       \
    platform::MsgEntry::Cmd(platform::MsgKind::Notify, UINT(code), id, idLast,                                         \
                            &platform::ThunkNotifyEx<&ThisClass::fn>),

// Reflection: the control handles its own notification. A plain entry ends it; an _EX entry
// that returns FALSE lets the parent handle it as well.
#define ON_CONTROL_REFLECT(code, fn)                                                                                   \
    platform::MsgEntry::Cmd(platform::MsgKind::ReflectCommand, UINT(code), 0, 0, &platform::ThunkVoid<&ThisClass::fn>),
// The IDs are 0 because the target is the control that sent the notification. ThunkBoolVoid passes
// the handler's BOOL through as the handled flag.
#define ON_CONTROL_REFLECT_EX(code, fn)                                                                                \
    platform::MsgEntry::Cmd(platform::MsgKind::ReflectCommand, UINT(code), 0, 0,                                       \
                            &platform::ThunkBoolVoid<&ThisClass::fn>),
// Uses the same thunk as ON_NOTIFY, so the handler signature matches too; only the entry kind
// marks it as reflected.
#define ON_NOTIFY_REFLECT(code, fn)                                                                                    \
    platform::MsgEntry::Cmd(platform::MsgKind::ReflectNotify, UINT(code), 0, 0, &platform::ThunkNotify<&ThisClass::fn>),
// Needs its own thunk, because this handler has no ID argument, unlike the one for ON_NOTIFY_EX.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                                 \
    platform::MsgEntry::Cmd(platform::MsgKind::ReflectNotify, UINT(code), 0, 0,                                        \
                            &platform::ThunkNotifyReflectEx<&ThisClass::fn>),
// Reflected handlers have no On prefix: VScroll takes just code and position, since the scroll bar
// is the object itself. An OnVScroll in the same class is a separate entry of another kind.
#define ON_WM_VSCROLL_REFLECT()                                                                                        \
    platform::MsgEntry::Reflect(WM_VSCROLL, &platform::ThunkScrollReflect<&ThisClass::VScroll>),
#define ON_WM_HSCROLL_REFLECT()                                                                                        \
    platform::MsgEntry::Reflect(WM_HSCROLL, &platform::ThunkScrollReflect<&ThisClass::HScroll>),
// ParentNotify gets the event as the whole wParam, not split into words, and lParam untouched.
#define ON_WM_PARENTNOTIFY_REFLECT()                                                                                   \
    platform::MsgEntry::Reflect(WM_PARENTNOTIFY, &platform::ThunkParentNotifyReflect<&ThisClass::ParentNotify>),
// The control draws itself, so DrawItem takes only the structure and no control ID. If DrawItem is
// virtual, the call through the member pointer still reaches the most derived override, so a
// subclass needs no entry of its own. The thunk then sets the result to TRUE.
#define ON_WM_DRAWITEM_REFLECT()                                                                                       \
    platform::MsgEntry::Reflect(WM_DRAWITEM, &platform::ThunkDrawItemReflect<&ThisClass::DrawItem>),
// The handler returns its measurements by writing into the structure from lParam; the TRUE result
// is set by the thunk.
#define ON_WM_MEASUREITEM_REFLECT()                                                                                    \
    platform::MsgEntry::Reflect(WM_MEASUREITEM, &platform::ThunkMeasureItemReflect<&ThisClass::MeasureItem>),
#define ON_WM_DELETEITEM_REFLECT()                                                                                     \
    platform::MsgEntry::Reflect(WM_DELETEITEM, &platform::ThunkDeleteItemReflect<&ThisClass::DeleteItem>),
// The handler's int is the result, as in the unreflected form, so the sort order gets back to the
// control that asked for it.
#define ON_WM_COMPAREITEM_REFLECT()                                                                                    \
    platform::MsgEntry::Reflect(WM_COMPAREITEM, &platform::ThunkCompareItemReflect<&ThisClass::CompareItem>),
