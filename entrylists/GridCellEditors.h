// The cell editors of the grid: a one-line edit, a combo box of fixed choices and a list box of
// several choices, each placed exactly over one cell of a grid control, run in a message loop
// of their own until the user commits or cancels, written into the cell and destroyed before
// the opening call returns.
#pragma once

#include <platform/framework.h>

#include <controls/GridCtrl.h>

// Losing the focus cancels the edit (it posts itself an Escape).
class CCellEdit : public CEdit {
    DECLARE_DYNAMIC(CCellEdit)
protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};

// Losing the focus commits the chosen value (it posts itself the focus-lost message).
class CCellCombo : public CComboBox {
    DECLARE_DYNAMIC(CCellCombo)
protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};

// Losing the focus commits the selection (it posts itself the focus-lost message).
class CCellList : public CListBox {
    DECLARE_DYNAMIC(CCellList)
protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};

// The three editing operations over a grid's cell (column and row counted like the grid's,
// row 0 the fixed heading row). Each returns after the editing ended; the outcome is the
// cell's text (and for the list the selection and the row's height).
class CGridCellEditors {
public:
    enum : UINT {
        kEditorId = 100,
        // posted by the combo and the list when they lose the focus: commits at once (a posted
        // Return would be dropped while no other message was dispatched yet)
        kMsgFocusLost = WM_APP + 0x122
    };
    static void OpenCellEdit(CGridCtrl& grid, short nCol, short nRow);
    // Only an exact match of the cell's text is preselected; without a chosen value nothing
    // is written.
    static void OpenCellCombo(CGridCtrl& grid, DWORD dwStyle, short nCol, short nRow, CStringList* pChoices);
    // pSelected gives the preselection (texts the list holds exactly) and receives the selection.
    static void OpenCellList(CGridCtrl& grid, DWORD dwStyle, short nCol, short nRow, CStringList* pChoices,
                             CStringList* pSelected);
    // The editor's rectangle over the cell, in the grid's client coordinates (nKind: 0 the
    // edit, 1 the combo, 2 the list).
    static CRect PlaceEditor(CGridCtrl& grid, short nCol, short nRow, int nKind);

    // How an editing loop ended.
    enum Outcome {
        kCommitted,
        kCancelled,
        kQuit
    };
    // The loop: a Return commits (not while bFirst is set: a Return before any other message
    // was dispatched is dropped), a press of the left button outside rcEditor (screen
    // coordinates) commits and comes back in *pClick for the caller to deliver after writing,
    // Escape cancels, the quit message ends the editing and is posted again for the program's
    // own loop. pfnOutside (may be null) decides whether a press outside commits.
    static Outcome RunLoop(const CRect& rcEditor, BOOL bFirst, BOOL (*pfnOutside)(void* pContext, POINT pt),
                           void* pContext, MSG* pClick);
};
