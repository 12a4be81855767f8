// The exceptions of the object forms.
//
// Both are thrown and caught by value:
//
//     throw CObjectFormException(strMessage);
//     ...
//     catch (const CObjectFormException& e) { AfxMessageBox(e.m_strMessage); }
//
// CObjectFormException ends the construction of a form that cannot show anything; the opener
// shows its message in a plain message box and keeps no frame. CStoreErrorException is the
// program's own store failure (code 103), thrown by the summary panel, the virtual entry list
// and the object document; it is a StoreException and reports StoreException's class
// information, so a handler that takes `const StoreException&` takes it too.
#pragma once

#include <platform/framework.h>

#include <engine/core/StoreException.h>

class CObjectFormException : public CException {
    DECLARE_DYNAMIC(CObjectFormException)
public:
    explicit CObjectFormException(const CString& strMessage);
    CObjectFormException(const CObjectFormException& other);
    CObjectFormException& operator=(const CObjectFormException&) = delete;
    ~CObjectFormException() override;

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    // The text to show.
    CString m_strMessage;
};

class CStoreErrorException : public StoreException {
public:
    enum { kCode = 103 };

    explicit CStoreErrorException(const CString& strMessage = CString());
    CStoreErrorException(const CStoreErrorException& other);
    CStoreErrorException& operator=(const CStoreErrorException&) = delete;
    ~CStoreErrorException() override;
};
