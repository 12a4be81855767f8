// The exceptions of the object forms.
//
// Both are created with new, thrown as pointers and deleted by the handler that takes them:
//
//     throw new CObjectFormException(strMessage);
//     ...
//     catch (CObjectFormException* e) { AfxReportAndDelete(e); }
//
// CObjectFormException ends the construction of a form that cannot show anything; the opener
// shows its message in a plain message box and keeps no frame. CStoreErrorException is the
// program's own store failure (code 103), thrown by the summary panel, the virtual entry list
// and the object document; it is a StoreException and reports StoreException's class
// information, so a handler that takes `StoreException*` takes it too. Their destructors are
// protected: only Delete() ends them.
#pragma once

#include <platform/framework.h>

#include <engine/core/StoreException.h>

class CObjectFormException : public CException {
    DECLARE_DYNAMIC(CObjectFormException)
public:
    explicit CObjectFormException(const CString& strMessage);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    // The text to show.
    CString m_strMessage;

protected:
    ~CObjectFormException() override;
};

class CStoreErrorException : public StoreException {
public:
    enum {
        kCode = 103
    };

    explicit CStoreErrorException(const CString& strMessage = CString());

protected:
    ~CStoreErrorException() override;
};
