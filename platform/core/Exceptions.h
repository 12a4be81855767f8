// The exception family. Exceptions are created with new and thrown as pointers
// (AfxThrow... or `throw new C...`); the handler that takes one either rethrows it or ends it
// with e->Delete() (or AfxTakeErrorText, or AfxReportAndDelete of the window layer). The
// program keeps one on the stack only as CFile::Open's out-parameter, which is never thrown.
#pragma once

#include <platform/core/CString.h>
#include <platform/core/Object.h>

typedef long SCODE;
typedef long HRESULT;

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE);
    ~CException() override;

    // The message in `buf` (at most `max` units with the terminator). FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const;
    // The message as a string (the program's form of GetErrorMessage).
    CString GetErrorText() const;
    // Shows the message (through the reporter the window layer installs; standard error
    // before that). nType defaults to MB_OK (0). idDefault: the text when there is none.
    virtual int ReportError(UINT nType = 0, UINT idDefault = 0) const;
    // Deletes the exception when it is auto-deleting (every exception the helpers throw is).
    void Delete();

    BOOL m_bAutoDelete;
};

// The end of a handler that keeps only the message: the exception's text (empty when it
// carries none); the exception is deleted.
CString AfxTakeErrorText(CException* e);

namespace platform {
// How ReportError shows a message: returns the button pressed. The window layer installs
// a message box; the default writes the text to standard error and returns 1 (IDOK).
using ErrorReporter = int (*)(const CString& text, UINT nType);
ErrorReporter SetErrorReporter(ErrorReporter reporter);
int ReportErrorText(const CString& text, UINT nType);
// How many exception objects of the family exist now (a handler that forgets to delete one
// leaves this higher than before; tests compare it around an operation).
long LiveExceptions();
} // namespace platform

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    using CException::CException;
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    using CException::CException;
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;
};

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    using CException::CException;
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;
};

// Thrown to end an operation the user cancelled or was already told about; reports nothing.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    using CException::CException;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(fileName)
    {}
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;
    // The cause for an errno value.
    static int OsErrorToException(LONG lOsError);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none = 0,
        generic,
        genericException = generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };
    explicit CArchiveException(int cause = none, LPCTSTR fileName = nullptr) : m_cause(cause), m_strFileName(fileName)
    {}
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = 0) : m_sc(sc) {}
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;
    static SCODE Process(const CException* e);

    SCODE m_sc;
};

class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCTSTR description, UINT nHelpID, WORD wCode)
        : m_wCode(wCode), m_strDescription(description), m_dwHelpContext(nHelpID)
    {}
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;

    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strSource;
    SCODE m_scError = 0;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCTSTR description, UINT nHelpID = 0);
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID = UINT(-1));

#define TRY try {
#define CATCH(cls, e)                                                                                                  \
    }                                                                                                                  \
    catch (cls * e)                                                                                                    \
    {
#define AND_CATCH(cls, e)                                                                                              \
    }                                                                                                                  \
    catch (cls * e)                                                                                                    \
    {
#define END_CATCH }
#define CATCH_ALL(e)                                                                                                   \
    }                                                                                                                  \
    catch (CException * e)                                                                                             \
    {
#define AND_CATCH_ALL(e)                                                                                               \
    }                                                                                                                  \
    catch (CException * e)                                                                                             \
    {
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST() throw
