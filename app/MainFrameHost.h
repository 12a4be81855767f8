// What the main frame and its bars need of the application: the start mode, the default
// zoom, the session mode, the splash window, the arrangement of the windows, the loading of
// the current store document, the toolbars dialog and the fonts. The application answers
// through CStoreAppFrameHost; tests put their own host in its place.
#pragma once

#include <platform/framework.h>

class CMainFrameHost {
public:
    virtual ~CMainFrameHost() = default;
    // TRUE when the program was started for embedding (the saved placement is not applied).
    virtual BOOL IsEmbedded() = 0;
    virtual int GetDefaultZoom() = 0;
    virtual void SetDefaultZoom(int nPercent) = 0;
    virtual void SetSessionMode(int nMode) = 0;
    // Starts closing the splash window (called after each paint of the logo).
    virtual void CloseSplash() = 0;
    // Lets the application prepare the child windows before they are cascaded or tiled.
    virtual void PrepareWindowArrange() = 0;
    // Stops the incremental loading of the current store document.
    virtual void StopIncrementalLoad() = 0;
    // Runs the toolbars dialog on the five check values (zoom bar, 117, 118, 120, 119);
    // answers IDOK when the values were changed by the user and are to be applied.
    virtual int RunToolbarsDialog(BOOL values[5]) = 0;
    // FALSE while the application has no toolbars dialog: the Toolbars command is disabled.
    virtual BOOL HasToolbarsDialog() { return TRUE; }
    // Application font n (1: the zoom box) and the list font; NULL: the bar's own font.
    virtual CFont* GetAppFont(int nIndex) = 0;
    virtual CFont* GetListFont() = 0;
    // The application's part of closing the main frame (it closes the primary store document
    // first); FALSE keeps the main frame open.
    virtual BOOL QueryMainFrameClose() { return TRUE; }
};

// The host over the running application object (a CStoreApp when there is one).
class CStoreAppFrameHost : public CMainFrameHost {
public:
    BOOL IsEmbedded() override;
    int GetDefaultZoom() override;
    void SetDefaultZoom(int nPercent) override;
    void SetSessionMode(int nMode) override;
    void CloseSplash() override;
    void PrepareWindowArrange() override;
    void StopIncrementalLoad() override;
    int RunToolbarsDialog(BOOL values[5]) override;
    BOOL HasToolbarsDialog() override;
    CFont* GetAppFont(int nIndex) override;
    CFont* GetListFont() override;
    BOOL QueryMainFrameClose() override;

    // Parts the application has not yet got; they are set by the start-up once it has them.
    void (*m_pfnCloseSplash)() = nullptr;
    void (*m_pfnPrepareWindowArrange)() = nullptr;
    void (*m_pfnStopIncrementalLoad)() = nullptr;
    int (*m_pfnRunToolbarsDialog)(BOOL values[5]) = nullptr;
};

// The host the main frame uses when none was given.
CStoreAppFrameHost& DefaultFrameHost();
