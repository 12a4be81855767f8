/*
 * Turns exceptions into message text, shows that text, and throws heap-allocated instances through
 * the AfxThrow helpers. The GetErrorMessage overrides pick a string id or a stored description and
 * copy the text into the caller's buffer. GetErrorText calls them with growing buffers, and
 * ReportError passes the result to the installed reporter. That reporter and the count of live
 * exceptions are process-wide atomics.
 */
#include <platform/core/Exceptions.h>
#include <platform/core/MessageIds.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// Copies a message into a caller's buffer; FALSE when the message is empty.
BOOL CopyMessage(const CString& text, LPTSTR buf, UINT max)
{
    if (buf && max > 0)
        lstrcpyn(buf, text, static_cast<int>(max));
    return text.IsEmpty() ? FALSE : TRUE;
}

CString Message(UINT id, const CString& insert = CString())
{
    CString text;
    if (!insert.IsEmpty() || id != 0) {
        AfxFormatString1(text, id, insert);
    }
    return text;
}

int DefaultReporter(const CString& text, UINT)
{
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
    return 1;
}

std::atomic<platform::ErrorReporter> g_reporter{&DefaultReporter};
std::atomic<long> g_liveExceptions{0};

} // namespace

platform::ErrorReporter platform::SetErrorReporter(ErrorReporter reporter)
{
    return g_reporter.exchange(reporter ? reporter : &DefaultReporter);
}

int platform::ReportErrorText(const CString& text, UINT nType)
{
    return g_reporter.load()(text, nType);
}

long platform::LiveExceptions()
{
    return g_liveExceptions.load();
}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete)
{
    // Objects on the stack count too, so an out-parameter raises the number until its scope ends.
    ++g_liveExceptions;
}

CException::~CException()
{
    --g_liveExceptions;
}

CString AfxTakeErrorText(CException* e)
{
    if (!e)
        return CString();
    // The text must be taken first, because Delete normally frees the object.
    CString text = e->GetErrorText();
    e->Delete();
    return text;
}

// The base carries no message. It still clears both outputs, so a caller that ignores the result
// reads an empty string and help context 0.
BOOL CException::GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (buf && max > 0)
        buf[0] = 0;
    return FALSE;
}

CString CException::GetErrorText() const
{
    // Messages are short; grow the buffer while it comes back full.
    for (UINT size = 512; size <= (1u << 20); size *= 4) {
        CString s;
        LPTSTR buf = s.GetBuffer(static_cast<int>(size));
        // An override may return without writing, so the buffer has to be a terminated string
        // before ReleaseBuffer(-1) measures it.
        buf[0] = 0;
        const BOOL ok = GetErrorMessage(buf, size);
        s.ReleaseBuffer(-1);
        if (!ok)
            return CString();
        // A text that fills the buffer may have been cut off. With size 512, a length of 511 leads
        // to another try with 2048, while 510 is accepted. The last size tried is 524288.
        if (static_cast<UINT>(s.GetLength()) < size - 1)
            return s;
    }
    return CString();
}

int CException::ReportError(UINT nType, UINT idDefault) const
{
    CString text = GetErrorText();
    // The exception's own text wins, then idDefault, then the general unknown-error string.
    if (text.IsEmpty()) {
        if (idDefault)
            text.LoadString(idDefault);
        if (text.IsEmpty())
            text.LoadString(IDS_PLATFORM_UNKNOWN_ERROR);
    }
    return platform::ReportErrorText(text, nType);
}

void CException::Delete()
{
    // After this call the pointer is dangling if the flag was set, so callers must not touch the
    // exception again.
    if (m_bAutoDelete)
        delete this;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR buf, UINT max, PUINT help) const
{
    if (help)
        *help = 0;
    return CopyMessage(Message(IDS_PLATFORM_MEMORY), buf, max);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR buf, UINT max, PUINT help) const
{
    if (help)
        *help = 0;
    return CopyMessage(Message(IDS_PLATFORM_NOT_SUPPORTED), buf, max);
}

BOOL CResourceException::GetErrorMessage(LPTSTR buf, UINT max, PUINT help) const
{
    if (help)
        *help = 0;
    return CopyMessage(Message(IDS_PLATFORM_RESOURCE), buf, max);
}

BOOL CFileException::GetErrorMessage(LPTSTR buf, UINT max, PUINT help) const
{
    if (help)
        *help = 0;
    const UINT first = IDS_PLATFORM_FILE_GENERIC;
    UINT id = first;
    // The string ids must run in the same order as the enum, starting at genericException (1). For
    // example, badPath is 3 and gives first + 2. A cause of none or one out of range keeps the
    // generic text.
    if (m_cause >= fileNotFound && m_cause <= endOfFile)
        id = first + static_cast<UINT>(m_cause - genericException);
    return CopyMessage(Message(id, m_strFileName), buf, max);
}

int CFileException::OsErrorToException(LONG e)
{
    // The input is an errno value. Several codes share a cause, so callers that need the exact
    // error read m_lOsError. The default of -1 maps to genericException.
    switch (e) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case EDEADLK:
    case ENOLCK: return lockViolation;
    default: return genericException;
    }
}

BOOL CArchiveException::GetErrorMessage(LPTSTR buf, UINT max, PUINT help) const
{
    if (help)
        *help = 0;
    UINT id = IDS_PLATFORM_ARCHIVE_GENERIC;
    // This uses the same offset scheme as CFileException: badSchema is 7 and generic is 1, so it
    // takes the sixth string after the generic one.
    if (m_cause >= readOnly && m_cause <= badSchema)
        id = IDS_PLATFORM_ARCHIVE_GENERIC + static_cast<UINT>(m_cause - generic);
    return CopyMessage(Message(id, m_strFileName), buf, max);
}

BOOL COleException::GetErrorMessage(LPTSTR buf, UINT max, PUINT help) const
{
    if (help)
        *help = 0;
    CString code;
    // SCODE is a long, which may have 64 bits. Narrowing to 32 bits first keeps a negative code at
    // eight digits: -2147467259 prints as 0x80004005.
    code.Format(u"0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(m_sc)));
    return CopyMessage(Message(IDS_PLATFORM_OLE_ERROR, code), buf, max);
}

// Maps an exception to a status code: null gives 0, a COleException gives its own code, and
// classes without a mapping give the unspecified failure.
SCODE COleException::Process(const CException* e)
{
    if (!e)
        return 0;
    if (e->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(e)->m_sc;
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return static_cast<SCODE>(0x8007000EL); // out of memory
    if (e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return static_cast<SCODE>(0x80004001L); // not implemented
    return static_cast<SCODE>(0x80004005L);     // unspecified failure
}

BOOL COleDispatchException::GetErrorMessage(LPTSTR buf, UINT max, PUINT help) const
{
    // This override passes on a stored help context, where the others report 0.
    if (help)
        *help = m_dwHelpContext;
    return CopyMessage(m_strDescription, buf, max);
}

// The throw helpers leave m_bAutoDelete at TRUE, so the handler that catches the pointer frees it
// through Delete.
void AfxThrowMemoryException()
{
    throw new CMemoryException();
}
void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}
void AfxThrowUserException()
{
    throw new CUserException();
}
void AfxThrowResourceException()
{
    throw new CResourceException();
}
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR fileName)
{
    throw new CFileException(cause, lOsError, fileName);
}
void AfxThrowArchiveException(int cause, LPCTSTR fileName)
{
    throw new CArchiveException(cause, fileName);
}
void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}
void AfxThrowOleDispatchException(WORD wCode, LPCTSTR description, UINT nHelpID)
{
    throw new COleDispatchException(description, nHelpID, wCode);
}
void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID)
{
    CString text;
    text.LoadString(nDescriptionID);
    // UINT(-1), the declared default, means that the help topic shares the description's id.
    // Description 200 without a help id gives 200, while an explicit 0 stays 0.
    if (nHelpID == UINT(-1))
        nHelpID = nDescriptionID;
    throw new COleDispatchException(text, nHelpID, wCode);
}
