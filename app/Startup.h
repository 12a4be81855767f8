// What the start-up needs from the store engine, as one replaceable table of calls (tests
// record the order), and the object-server services of the start-up, which on this platform
// have nothing to register: the object services always start, the server templates are kept
// but never announced to other programs, and the desktop entry and file types come with the
// installed package.
#pragma once

#include <platform/framework.h>

class CDocTemplate;

class CStoreEngineStartup {
public:
    virtual ~CStoreEngineStartup() = default;
    // The dictionary library's status word (0: the engine cannot be used).
    virtual int Available();
    // Starts the store libraries; throws the engine's exception (a StoreException*) on failure.
    virtual void StartLibrary();
    virtual void InitializeRuntime();
    virtual void InitializeCollections();
    virtual int GetReleaseNumber();
    virtual BOOL IsReleaseRejected();
    virtual void SetStartupOption(int nValue);
    virtual void InitializeSecond();
    virtual void InitializeThird();
    virtual void EnableStartupOption(int nBit);
    virtual void SetFirstTimeout(int nMilliseconds);
    virtual void SetSecondTimeout(int nMilliseconds);
};

// The engine's own start-up calls.
CStoreEngineStartup& DefaultEngineStartup();

// The release test: 5 not rejected, or else 4 not rejected (the release is asked again).
BOOL AcceptStoreRelease(CStoreEngineStartup& engine);

// Starts the object services; always succeeds here.
BOOL AfxOleInit();

// A server template connection: keeps the class identifier and the template it serves.
class COleTemplateServer {
public:
    void ConnectTemplate(const CString& strClassId, CDocTemplate* pTemplate, BOOL bMultiInstance);
    // Nothing to register: no other program can start a server on this platform.
    static BOOL RegisterAll() { return TRUE; }
    // The package installs the desktop entry and file type; nothing is written here.
    void UpdateRegistry(int /*nAppType*/) {}

    CString m_strClassId;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bMultiInstance = FALSE;
};

enum {
    OAT_INPLACE_SERVER = 0
};
