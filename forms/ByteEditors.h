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

class CByteHexEdit;

// Shows text in an edit that shows `shown` by replacing only the lines that differ; `shown`
// becomes text.
void ShowChangedLines(CEdit& edit, CString& shown, const CString& text);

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

    void ShowBytes();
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
    CString m_strShown; // the text the pane shows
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

    void ShowBytes();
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
    CString m_strShown; // the text the pane shows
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
