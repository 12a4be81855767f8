// The byte editors: two multi-line edits that show one buffer of bytes side by side, as
// characters (8 a line, bytes below 32 as '.') and as hexadecimal pairs (8 a line). The hex pane
// holds the buffer; typing in either pane changes it and both panes are shown again, and the
// owner hears of every change (message 0x15BA). The hex pane never changes the byte count; the
// character pane inserts and deletes bytes unless the size is fixed. Paste, cut, clear, undo
// and the context menu are blocked in both panes, so the text never differs from the buffer; a
// file dropped on either pane puts its bytes in at the caret (a fixed size overwrites), at most
// kMaxDropBytes of them, and anything else dropped is refused.
// The entry definition dialog uses them; CEnterEdit turns Return into the end of an edit.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <cstddef>

#define WM_BYTES_CHANGED 0x15BA

// A pane tells itself to show the lines an edit left to show later.
#define WM_BYTES_SHOW_REST (WM_APP + 0x15B)

class CByteHexEdit;

// The text a pane shows, and the showing of a new one: only the lines that differ from the
// first difference to the last are replaced, so that an edit costs the lines it changes (an
// insertion or a removal changes every line after it, a digit or an overwrite only its own).
// The lines down to the bottom of the view and the caret's line are replaced at once; lines
// further down may be left for later, a slice at a time, so that a keystroke near the start of
// a long text does not wait for the lines out of view. The caret and the view stay where they
// were. A text set whole (from outside too) is taken as shown.
class CShownText {
public:
    enum {
        kSliceLines = 2048, // lines out of view replaced at a time
        kViewMargin = 4     // lines below the view replaced with it
    };
    enum Lines {
        kAllLines,    // every line that differs
        kLinesInView, // the lines down to the bottom of the view and the caret's line
        kSlice        // kSliceLines lines
    };
    // TRUE when the edit shows the whole new text; FALSE when lines are left for later (another
    // Show finishes them).
    BOOL Show(CEdit& edit, const CString& text, Lines eLines);
    void Reset(const CString& text)
    {
        m_strShown = text;
        m_bPending = FALSE;
    }
    BOOL IsPending() const { return m_bPending; }
    const CString& GetText() const { return m_strShown; }

private:
    CString m_strShown;
    BOOL m_bPending = FALSE;
};

// The text layouts and the position maps of the two panes.
namespace ByteLayout {
// The character text: 8 bytes a line, each line ended by CR LF once full; bytes below 32 as '.'.
CString CharText(const unsigned char* data, std::size_t size);
// The hex text: "XX" upper case, a blank after each byte but the eighth of a line, which ends
// with CR LF.
CString HexText(const unsigned char* data, std::size_t size);
// Byte index of a character-pane position: p - 2(p / 10).
inline int CharPosToIndex(int p)
{
    return p - 2 * (p / 10);
}
// Byte index of a hex-pane position: (p / 25) x 8 + (p mod 25) / 3.
inline int HexPosToIndex(int p)
{
    return (p / 25) * 8 + (p % 25) / 3;
}
// The caret maps between the panes.
inline int CharToHexPos(int p)
{
    return 25 * (p / 10) + 3 * (p % 10);
}
inline int HexToCharPos(int q)
{
    return 10 * (q / 25) + (q % 25) / 3;
}
} // namespace ByteLayout

class CByteTextEdit : public CEdit {
    DECLARE_DYNAMIC(CByteTextEdit)
public:
    CByteTextEdit() = default;

    // Shows the bytes (every line that differs from what the pane shows). An edit in the pane
    // shows its lines in view at once and leaves any others to the message loop.
    void ShowBytes();
    void ShowEditedBytes();
    // TRUE while lines wait to be shown.
    BOOL HasLinesToShow() const { return m_shown.IsPending(); }
    // The application's byte font; the width of a line of the pane (+32).
    int ApplyFontGetWidth();
    void SetFixedSize(BOOL bFixed) { m_bFixedSize = bFixed; }
    void SetPartner(CByteHexEdit* pPartner) { m_pPartner = pPartner; }
    // Also whether the pane takes dropped files.
    void SetReadOnlyFlag(BOOL bReadOnly);
    static int PosToIndex(int p) { return ByteLayout::CharPosToIndex(p); }
    // Removes byte i (nothing at or past the size); TRUE when a byte went.
    BOOL DeleteByte(int i);
    // Inserts (or, fixed-size, replaces) byte i; a fixed-size write at or past the size is refused.
    BOOL InsertByte(int i, unsigned char b);
    void SetCaretFromHex(int q);
    void AlignPartnerScroll();
    void AlignOwnScroll(UINT nKey);
    void NotifyOwner();

    BOOL m_bFixedSize = FALSE;
    CByteHexEdit* m_pPartner = nullptr;
    BOOL m_bReadOnly = TRUE;

protected:
    CShownText m_shown;
    BOOL m_bRestPosted = FALSE;
    void ShowText(CShownText::Lines eLines);
    afx_msg LRESULT OnShowRest(WPARAM, LPARAM);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnBlocked(WPARAM, LPARAM);
    afx_msg LRESULT OnSetText(WPARAM, LPARAM lParam);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CByteHexEdit : public CEdit {
    DECLARE_DYNAMIC(CByteHexEdit)
public:
    enum : std::size_t {
        kGrowth = 512,
        kMaxDropBytes = 65536 // the most bytes a dropped file may bring
    };

    CByteHexEdit() = default;
    ~CByteHexEdit() override;

    CByteHexEdit(const CByteHexEdit&) = delete;
    CByteHexEdit& operator=(const CByteHexEdit&) = delete;

    // Shows data (bOwned: the pane frees it; else the owner lent it and keeps it). The block held
    // before is freed when the pane owned it.
    void SetBuffer(unsigned char* pData, std::size_t nSize, BOOL bOwned);
    void SetBufferWithCapacity(unsigned char* pData, std::size_t nSize, std::size_t nCapacity, BOOL bOwned);
    const unsigned char* GetData() const { return m_pData; }
    unsigned char* GetData() { return m_pData; }
    std::size_t GetSize() const { return m_nSize; }
    std::size_t GetCapacity() const { return m_nCapacity; }
    BOOL IsOwned() const { return m_bOwned; }
    // A new owned, zeroed block of nSize bytes (capacity nSize + 512).
    void AllocBuffer(std::size_t nSize);
    void FreeBuffer();
    // Grows the buffer to hold one more byte; intermediate blocks are freed, a lent block is not.
    void GrowByOne();

    // Shows the bytes (every line that differs from what the pane shows). An edit in the pane
    // shows its lines in view at once and leaves any others to the message loop.
    void ShowBytes();
    void ShowEditedBytes();
    // TRUE while lines wait to be shown.
    BOOL HasLinesToShow() const { return m_shown.IsPending(); }
    int ApplyFontGetWidth();
    void SetPartner(CByteTextEdit* pPartner) { m_pPartner = pPartner; }
    // Also whether the pane takes dropped files.
    void SetReadOnlyFlag(BOOL bReadOnly);
    void SetCaretFromText(int p);
    // Puts n bytes in before byte i (i past the size: at the end); with a fixed size they
    // overwrite from i and are refused when they would pass the end. FALSE when refused.
    BOOL PutBytes(std::size_t i, const unsigned char* pBytes, std::size_t n, BOOL bFixedSize);
    // A file dropped on a pane: its bytes at byte i, or a message saying why not.
    void TakeDroppedFile(HDROP hDrop, std::size_t i, BOOL bFixedSize);
    // Writes one hex digit at a position of the hex text; the byte it belongs to changes.
    BOOL SetDigitAt(int q, TCHAR digit);
    void AlignPartnerScroll();
    void AlignOwnScroll(UINT nKey);
    void NotifyOwner();
    // The value of two hex digits; -1 when either is none.
    static int ParseHexPair(TCHAR hi, TCHAR lo);

    BOOL m_bOwned = TRUE;
    unsigned char* m_pData = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
    CByteTextEdit* m_pPartner = nullptr;
    BOOL m_bReadOnly = TRUE;

protected:
    CShownText m_shown;
    BOOL m_bRestPosted = FALSE;
    void ShowText(CShownText::Lines eLines);
    afx_msg LRESULT OnShowRest(WPARAM, LPARAM);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnBlocked(WPARAM, LPARAM);
    afx_msg LRESULT OnSetText(WPARAM, LPARAM lParam);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// An edit whose Return ends the edit: the parent hears EN_KILLFOCUS from it.
class CEnterEdit : public CEdit {
    DECLARE_DYNAMIC(CEnterEdit)
public:
    CEnterEdit() = default;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()
};
