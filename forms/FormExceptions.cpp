/*
 * Implements the two form exceptions: one carries its own message and copies it into a caller's
 * buffer, the other passes a fixed code and the message to StoreException.
 */
#include <forms/FormExceptions.h>

IMPLEMENT_DYNAMIC(CObjectFormException, CException)

CObjectFormException::CObjectFormException(const CString& strMessage) : CException(TRUE), m_strMessage(strMessage) {}

CObjectFormException::~CObjectFormException() = default;

BOOL CObjectFormException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    const int nLength = m_strMessage.GetLength();
    // Leaves room for the terminator: an 8-character message with nMaxError 5 copies 4 characters
    // and puts the zero at index 4.
    const int nCopy = nLength < static_cast<int>(nMaxError) - 1 ? nLength : static_cast<int>(nMaxError) - 1;
    LPCTSTR src = m_strMessage;
    for (int i = 0; i < nCopy; ++i)
        lpszError[i] = src[i];
    lpszError[nCopy] = 0;
    return TRUE;
}

CStoreErrorException::CStoreErrorException(const CString& strMessage) : StoreException(kCode, strMessage) {}

CStoreErrorException::~CStoreErrorException() = default;
