/*
 * Passes start-up calls on to static members of the engine's connection, runtime, dictionary and
 * collection classes. The forwarders keep no state and check no order: the caller must keep the
 * sequence, as CStoreApp::InitInstance does when it starts the library, then the runtime and the
 * collections, and only then tests the release. ConnectTemplate just stores its arguments, without
 * taking ownership of the template.
 */
#include <app/Startup.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreCollection.h>

int CStoreEngineStartup::Available()
{
    return StoreDictionary::g_available;
}
void CStoreEngineStartup::StartLibrary()
{
    StoreConnection::StartLibrary();
}
void CStoreEngineStartup::InitializeRuntime()
{
    StoreRuntime::Initialize();
}
void CStoreEngineStartup::InitializeCollections()
{
    StoreCollections::Initialize();
}
int CStoreEngineStartup::GetReleaseNumber()
{
    return StoreRuntime::GetReleaseNumber();
}
BOOL CStoreEngineStartup::IsReleaseRejected()
{
    return StoreRuntime::IsReleaseRejected();
}
void CStoreEngineStartup::SetStartupOption(int nValue)
{
    StoreRuntime::SetStartupOption(nValue);
}
void CStoreEngineStartup::InitializeSecond()
{
    StoreCollections::InitializeSecond();
}
void CStoreEngineStartup::InitializeThird()
{
    StoreCollections::InitializeThird();
}
void CStoreEngineStartup::EnableStartupOption(int nBit)
{
    StoreRuntime::EnableStartupOption(nBit);
}
void CStoreEngineStartup::SetFirstTimeout(int nMilliseconds)
{
    StoreRuntime::SetFirstTimeout(nMilliseconds);
}
void CStoreEngineStartup::SetSecondTimeout(int nMilliseconds)
{
    StoreRuntime::SetSecondTimeout(nMilliseconds);
}

CStoreEngineStartup& DefaultEngineStartup()
{
    // Built on the first call and shared by later ones, so callers may keep its address, as
    // m_pEngine does.
    static CStoreEngineStartup engine;
    return engine;
}

BOOL AcceptStoreRelease(CStoreEngineStartup& engine)
{
    // Release 4 fails here and is judged by the second test; release 6 fails both, whatever
    // IsReleaseRejected answers.
    if (engine.GetReleaseNumber() == 5 && !engine.IsReleaseRejected())
        return TRUE;
    return engine.GetReleaseNumber() == 4 && !engine.IsReleaseRejected();
}

BOOL AfxOleInit()
{
    return TRUE;
}

void COleTemplateServer::ConnectTemplate(const CString& strClassId, CDocTemplate* pTemplate, BOOL bMultiInstance)
{
    m_strClassId = strClassId;
    m_pDocTemplate = pTemplate;
    m_bMultiInstance = bMultiInstance;
}
