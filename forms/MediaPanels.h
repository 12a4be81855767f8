// The media panels: entry panels that play a stored sound decoded into a temporary file, with
// the hosted media player. Until the player is ready (and after it failed) the panel shows a
// text instead. The two kinds differ only in their fixed texts; the decoding panels supply the
// load.
#pragma once

#include <platform/framework.h>

#include <controls/MediaPlayerCtrl.h>
#include <forms/EntryPanel.h>

class CMediaEntryPanel : public CEntryPanel {
    DECLARE_DYNAMIC(CMediaEntryPanel)
public:
    enum {
        kPlayerId = 102,
        // The player's size when it does not size itself: its transport bar and a line.
        kPlayerWidth = 320,
        kPlayerHeight = 72
    };

    CMediaEntryPanel(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm);
    ~CMediaEntryPanel() override;

    void Reload() override { LoadValue(); }
    BOOL NeedsReload(int nHint) override
    {
        (void)nHint;
        return FALSE;
    }
    void PanelHook() override {}
    int GetControlWidth() override { return m_nShownWidth; }
    int Layout(int x, int top) override;

    // Sizes the panel to its display text (word-wrapped at 256 pixels, plus 4 each way).
    void SizeToText();
    // The player's events: ready (50) and error (999).
    void OnPlayerReady();
    void OnPlayerError(short nCode, LPCTSTR lpszSource, LPCTSTR lpszDescription, BOOL* pbCancelDisplay);
    // Removes the temporary file (when there is one) and forgets it.
    void RemoveTempFile();

    // ---- fields, in order
    int m_nShownHeight = 0;
    int m_nShownWidth = 0;
    CString m_strTempPath;
    CString m_strDisplayText;
    BOOL m_bUnavailable = FALSE;
    BOOL m_bLoaded = FALSE;
    CMediaPlayerCtrl m_player;

protected:
    // The kinds' constructor: their entry name and type text.
    CMediaEntryPanel(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm, UINT nEntryText,
                     UINT nTypeText);
    // The player (WM_CREATE or the template's initialisation, whichever comes first).
    void CreateChildren() override;
    // The kind's failure text after a decoding that failed.
    virtual CString GetFailureText() const;
    void RelayoutForm();

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};

// The second kind: the same panel with its own texts.
class CMediaEntryPanel2 : public CMediaEntryPanel {
    DECLARE_DYNAMIC(CMediaEntryPanel2)
public:
    CMediaEntryPanel2(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm);
};
