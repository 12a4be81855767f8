// The application object on a temporary profile, with its profile writes, code page, font
// creation and sample measuring under the test's control.
#pragma once

#include <app/StoreApp.h>

#include <engine/core/StoreSettings.h>
#include <platform/test/AppKit.h>
#include <res/StringIds.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TestStoreApp : public CStoreApp {
public:
    // "Section/Entry" of every write, in order.
    std::vector<std::string> m_writes;
    UINT m_codePage = 1252;
    // Sample height by the font's requested height; empty: measured on the screen.
    std::function<int(LONG height)> m_measure;
    // Font creation refused for this height (0: none).
    LONG m_refuseHeight = 0;
    int m_measured = 0;

    UINT ReadInt(const char16_t* section, const char16_t* entry, int def) { return GetProfileInt(section, entry, def); }

protected:
    void WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) override
    {
        Note(lpszSection, lpszEntry);
        CStoreApp::WriteSettingInt(lpszSection, lpszEntry, nValue);
    }
    void WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) override
    {
        Note(lpszSection, lpszEntry);
        CStoreApp::WriteSettingString(lpszSection, lpszEntry, lpszValue);
    }
    UINT GetActiveCodePage() const override { return m_codePage; }
    int MeasureSampleHeight(CDC& dc, CFont& font) override
    {
        ++m_measured;
        if (!m_measure)
            return CStoreApp::MeasureSampleHeight(dc, font);
        LOGFONT lf{};
        font.GetLogFont(&lf);
        return m_measure(lf.lfHeight);
    }
    BOOL CreateAppFont(CFont& font, const LOGFONT& lf) override
    {
        if (m_refuseHeight != 0 && lf.lfHeight == m_refuseHeight) {
            font.DeleteObject();
            return FALSE;
        }
        return CStoreApp::CreateAppFont(font, lf);
    }

private:
    void Note(LPCTSTR section, LPCTSTR entry)
    {
        m_writes.push_back(CString(section).ToUtf8() + "/" + CString(entry).ToUtf8());
    }
};

class AppSettingsTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterResources_storedesk();
        StoreSettings::ResetDefaults();
        m_app = std::make_unique<TestStoreApp>();
    }
    void TearDown() override
    {
        m_app.reset();
        StoreSettings::ResetDefaults();
        AppFixture::TearDown();
    }
    // A new application object on the same profile (the old one is gone first).
    void Restart()
    {
        m_app.reset();
        m_app = std::make_unique<TestStoreApp>();
    }
    static std::string Face(CFont& font)
    {
        LOGFONT lf{};
        font.GetLogFont(&lf);
        return CString(lf.lfFaceName).ToUtf8();
    }
    static LOGFONT Log(CFont& font)
    {
        LOGFONT lf{};
        font.GetLogFont(&lf);
        return lf;
    }

    std::unique_ptr<TestStoreApp> m_app;
};
