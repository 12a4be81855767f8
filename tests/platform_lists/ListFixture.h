#pragma once
// Windows the list and tree tests share: a visible host that records the notifications of
// its children, and an owner-drawn list box that logs its owner-draw calls.

#include <platform/ctl/ListBox.h>
#include <platform/test/AppKit.h>
#include <platform/wnd/Bridge.h>

#include <functional>
#include <string>
#include <vector>

namespace listtest {

// A visible top-level window; WM_COMMAND and WM_NOTIFY from children are recorded.
class Host : public CWnd {
public:
    struct Command {
        UINT id;
        UINT code;
    };
    std::vector<Command> commands;
    std::vector<UINT> notifies;
    // Answers to WM_NOTIFY by code (unlisted codes: 0).
    std::function<LRESULT(NMHDR*)> onNotify;
    // Answers to WM_VKEYTOITEM (empty: the default answer).
    std::function<LRESULT(UINT vk, int caret)> onVKeyToItem;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VKEYTOITEM && onVKeyToItem)
            return onVKeyToItem(LOWORD(wParam), HIWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }

    BOOL Make(int w = 300, int h = 300)
    {
        return CreateEx(0, nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, w, h, nullptr, nullptr);
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (const auto& c : commands)
            n += c.code == code ? 1 : 0;
        return n;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        notifies.push_back(hdr->code);
        *pResult = onNotify ? onNotify(hdr) : 0;
        return TRUE;
    }
};

// Logs "measure id data", "compare id1:data1 id2:data2", "delete id data" and
// "draw id action state" (action E/S/F, state + selected, f focus).
class RecordingList : public CListBox {
public:
    std::vector<std::string> log;
    int fixedHeight = 20;
    // Called from DrawItem after the call is logged.
    std::function<void(LPDRAWITEMSTRUCT)> onDraw;
    int drawDepth = 0;
    int maxDrawDepth = 0;

    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        std::string s = "draw " + std::to_string(static_cast<int>(d->itemID)) + " ";
        s += d->itemAction == ODA_DRAWENTIRE ? "E" : d->itemAction == ODA_SELECT ? "S" : "F";
        if (d->itemState & ODS_SELECTED)
            s += "+";
        if (d->itemState & ODS_FOCUS)
            s += "f";
        log.push_back(s);
        drawn.push_back(*d);
        ++drawDepth;
        maxDrawDepth = std::max(maxDrawDepth, drawDepth);
        if (onDraw)
            onDraw(d);
        --drawDepth;
    }
    void MeasureItem(LPMEASUREITEMSTRUCT m) override
    {
        log.push_back("measure " + std::to_string(m->itemID) + " " + std::to_string(m->itemData));
        m->itemHeight = (GetStyle() & LBS_OWNERDRAWVARIABLE) ? 10 + static_cast<UINT>(m->itemData) : fixedHeight;
    }
    int CompareItem(LPCOMPAREITEMSTRUCT c) override
    {
        log.push_back("compare " + std::to_string(static_cast<int>(c->itemID1)) + ":" + std::to_string(c->itemData1) +
                      " " + std::to_string(static_cast<int>(c->itemID2)) + ":" + std::to_string(c->itemData2));
        return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
    }
    void DeleteItem(LPDELETEITEMSTRUCT d) override
    {
        log.push_back("delete " + std::to_string(d->itemID) + " " + std::to_string(d->itemData));
    }
    int Add(DWORD_PTR data) { return AddString(reinterpret_cast<LPCTSTR>(data)); }

    std::vector<DRAWITEMSTRUCT> drawn;
};

inline std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& x : v)
        s += (s.empty() ? "" : ", ") + x;
    return s;
}

} // namespace listtest
