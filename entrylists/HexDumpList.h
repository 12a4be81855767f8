// The hex dump: the raw bytes of one stored object as lines of eight bytes (an offset column,
// the bytes' values and their printable characters). It holds only the lines of one screenful,
// reads them on demand through the engine's bounded read, and its scroll bar spans the whole
// object in units of lines. The summary panel and the inspector's entries page each hold one.
#pragma once

#include <entrylists/PagedListBox.h>

#include <engine/core/StoreTypes.h>

class StoreValueRef;

// One held line: the offset text, the byte-values text and the character text.
struct CHexDumpLine {
    CString strOffset;
    CString strBytes;
    CString strChars;
};

class CHexDumpList : public CPagedListBox {
    DECLARE_DYNAMIC(CHexDumpList)
public:
    enum {
        kBytesPerLine = 8,
        kRowHeight = 18
    };

    CHexDumpList() = default;
    ~CHexDumpList() override;

    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID) override;
    // Shows an object (not owned: the holder keeps and releases it) from its first line.
    void SetData(StoreValueRef* pData, UINT nMenuId);
    // The width the dump needs: a sample line in the dump font, plus the scroll bar.
    int GetRequiredWidth();
    StoreValueRef* GetDataObject() const { return m_pData; }
    BOOL HasFocus() const;

    void LineDown() override;
    void PageDown() override;
    void LineUp() override;
    void PageUp() override;
    void ScrollTo(int nPos) override;
    CString GetPositionText(int nPos) override;
    int GetScrollPosition() override { return static_cast<int>(m_nTopOffset / kBytesPerLine); }
    void Refill() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // The texts of one line of count bytes (at most 8) read from data, at offset.
    void FormatLine(const unsigned char* pBytes, unsigned nOffset, unsigned nCount, CHexDumpLine& line);
    // The character a byte shows as: itself from 0x20 to 0x7F, else '.'.
    static TCHAR CharOf(unsigned char b) { return b >= 0x20 && b <= 0x7F ? static_cast<TCHAR>(b) : u'.'; }
    // The held line of a row (null for none).
    const CHexDumpLine* GetLine(int nRow) const;

    // Switches the offset column between byte offsets and store addresses (command 32983).
    void ToggleOffsetMode();

    // ---- fields, in order
    int m_nOffsetWidth = -1;
    int m_nBytesWidth = 0;
    BOOL m_bByteOffsets = TRUE;
    UINT m_nMenuId = 0;
    StoreValueRef* m_pData = nullptr; // not owned
    unsigned m_nSize = 0;
    unsigned m_nTopOffset = 0;
    unsigned m_nLastOffset = 0;
    unsigned m_nLastLength = 0;
    BOOL m_bAtEnd = FALSE;
    // The address of the first byte shown (the value's key); the size counts from it.
    StoreKey m_base = 0;

protected:
    // Starts over at the top offset: rows removed and read again.
    void Reposition();
    CFont* DumpFont() const;
    void Measure(const CHexDumpLine& line);
    // The text of every byte value in the byte format, made once for the format.
    CString m_strByteFormat;
    CString m_byteTexts[256];

    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnOffsetMode();
    afx_msg void OnUpdateOffsetMode(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
