// The fixture of the main frame tests: the program's resources, an application object, a
// recording host in place of the application's side and a helper that makes the frame.
#pragma once

#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <app/MainFrameHost.h>
#include <res/IdsMainFrame.h>
#include <res/StringIds.h>

#include <memory>
#include <vector>

class RecordingHost : public CMainFrameHost {
public:
    BOOL m_bEmbedded = FALSE;
    int m_nDefaultZoom = 100;
    int m_nSessionMode = 0;
    int m_nSplashCloses = 0;
    int m_nArranges = 0;
    int m_nLoadStops = 0;
    int m_nToolbarsAnswer = IDCANCEL;
    BOOL m_toolbarsSeen[5] = {};
    BOOL m_toolbarsSet[5] = {TRUE, TRUE, TRUE, TRUE, TRUE};

    BOOL IsEmbedded() override { return m_bEmbedded; }
    int GetDefaultZoom() override { return m_nDefaultZoom; }
    void SetDefaultZoom(int n) override { m_nDefaultZoom = n; }
    void SetSessionMode(int n) override { m_nSessionMode = n; }
    void CloseSplash() override { ++m_nSplashCloses; }
    void PrepareWindowArrange() override { ++m_nArranges; }
    void StopIncrementalLoad() override { ++m_nLoadStops; }
    int RunToolbarsDialog(BOOL values[5]) override
    {
        for (int i = 0; i < 5; ++i) {
            m_toolbarsSeen[i] = values[i];
            values[i] = m_toolbarsSet[i];
        }
        return m_nToolbarsAnswer;
    }
    CFont* GetAppFont(int) override { return nullptr; }
    CFont* GetListFont() override { return nullptr; }
};

// A document frame whose zoom the main frame asks and sets.
class CZoomTestChild : public CMDIChildWnd, public CZoomFrameTarget {
public:
    BOOL m_bSplit = TRUE;
    int m_nZoom = 100;
    int m_nAnswer = -2; // -2: apply and answer what was asked; else answer this
    std::vector<int> m_requests;
    BOOL AnswersActiveZoom() const override { return m_bSplit; }
    int GetFrameZoom() override { return m_nZoom; }
    int SetFrameZoom(int n) override
    {
        m_requests.push_back(n);
        const int applied = m_nAnswer == -2 ? n : m_nAnswer;
        if (applied != 0)
            m_nZoom = applied;
        return applied;
    }
};

class MainFrameTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterResources_platform();
        RegisterResources_storedesk();
        m_app = std::make_unique<CWinApp>(u"MainFrameTest");
        CMainFrame::SetHost(&m_host);
    }
    void TearDown() override
    {
        DestroyFrame();
        CMainFrame::SetHost(nullptr);
        platform::test::PumpUntilIdle();
        m_app.reset();
        AppFixture::TearDown();
    }
    // Makes the main frame as the start-up does; NULL when LoadFrame fails.
    CMainFrame* MakeFrame(BOOL bSize = TRUE)
    {
        auto* pFrame = new CMainFrame;
        if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
            return nullptr;
        m_app->m_pMainWnd = pFrame;
        m_frame = pFrame;
        if (bSize)
            pFrame->MoveWindow(0, 0, 960, 640);
        pFrame->ShowWindow(SW_SHOW);
        platform::test::PumpUntilIdle();
        return pFrame;
    }
    // Closes the frame the way the user does (bar state and placement are written).
    void CloseFrame()
    {
        if (m_frame && ::IsWindow(m_frame->GetSafeHwnd()))
            m_frame->SendMessage(WM_CLOSE);
        m_frame = nullptr;
        m_app->m_pMainWnd = nullptr;
        platform::test::PumpUntilIdle();
    }
    void DestroyFrame()
    {
        if (m_app)
            m_app->m_pMainWnd = nullptr;
        if (m_frame && ::IsWindow(m_frame->GetSafeHwnd()))
            m_frame->DestroyWindow();
        m_frame = nullptr;
    }
    CZoomTestChild* MakeZoomChild()
    {
        auto* pChild = new CZoomTestChild;
        if (!pChild->Create(nullptr, u"Zoom", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                            m_frame))
            return nullptr;
        pChild->MDIActivate();
        platform::test::PumpUntilIdle();
        return pChild;
    }

    std::unique_ptr<CWinApp> m_app;
    RecordingHost m_host;
    CMainFrame* m_frame = nullptr;
};
