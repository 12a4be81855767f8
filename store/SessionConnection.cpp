/*
 * Ties the global session pointer to the lifetime of its connection and builds store addresses in
 * place.
 */
#include <store/SessionConnection.h>

#include <new>

CStoreConnection* g_session = nullptr;

CStoreConnection::CStoreConnection(const CString& name, int nMode, const CString* pStorePath)
    : StoreConnection(name, nMode, pStorePath, nullptr, 0)
{}

CStoreConnection::~CStoreConnection()
{
    // Destroying a connection that is not the current one leaves the global alone.
    if (g_session == this)
        g_session = nullptr;
}

StoreAddress* InitSegmentOffset(StoreAddress* pAddress, StoreSegment* pSegment, int nOffset)
{
    return ::new (static_cast<void*>(pAddress)) StoreAddress(pSegment, static_cast<unsigned>(nOffset));
}
