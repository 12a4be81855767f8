/*
 * Keeps the live service objects in a linked chain, newest first, so destroying one in any order
 * leaves Get a live object or null.
 */
#include <controls/ControlServices.h>

namespace {
CControlServices* s_pCurrent = nullptr;
}

CControlServices* CControlServices::Get()
{
    return s_pCurrent;
}

CControlServices::CControlServices() : m_pPrevious(s_pCurrent)
{
    s_pCurrent = this;
}

CControlServices::~CControlServices()
{
    // taken out of the chain wherever it stands
    for (CControlServices** pp = &s_pCurrent; *pp; pp = &(*pp)->m_pPrevious)
        if (*pp == this) {
            *pp = m_pPrevious;
            break;
        }
}
