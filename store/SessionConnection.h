// The system's connection to the open store, the one global that reaches it, and the
// address helper of the segment walks.
#pragma once

#include <platform/framework.h>

#include <engine/conn/StoreConnection.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreObjectAccess.h>

class CStoreConnection : public StoreConnection {
public:
    // name: the store's name or path; nMode: the connection mode setting; pStorePath: the
    // store path setting (by address, as the application keeps it).
    CStoreConnection(const CString& name, int nMode, const CString* pStorePath);
    ~CStoreConnection() override;

    CStoreConnection(const CStoreConnection&) = delete;
    CStoreConnection& operator=(const CStoreConnection&) = delete;

    StoreObjectAccess& GetObjectAccess() { return m_access; }

    StoreObjectAccess m_access;
};

// The connection of the open store; NULL while no store is open through a connection. The
// document that made the connection deletes it and sets this back to NULL.
extern CStoreConnection* g_session;

// Builds the address (segment, byte offset) in the storage at pAddress and returns it. It has
// no failure: an offset outside the segment gives an address that IsValid refuses.
StoreAddress* InitSegmentOffset(StoreAddress* pAddress, StoreSegment* pSegment, int nOffset);
