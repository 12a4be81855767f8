/*
 * Implements binary files over POSIX descriptors, and a memory file with the same interface over a
 * heap or caller-supplied buffer. CFile holds one descriptor, with hFileNull meaning closed. Its
 * Open reports failure through the return value and an optional out-parameter, while the reading,
 * writing and positioning calls throw CFileException pointers. CMemFile replaces the descriptor
 * with a buffer, a capacity, a length and a position. The position may lie beyond the length, and
 * the gap is filled only when something is written there.
 */
#include <platform/core/File.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

std::string Utf8(LPCTSTR path)
{
    return CString(path).ToUtf8();
}

} // namespace

CFile::CFile() = default;

CFile::CFile(LPCTSTR path, UINT flags)
{
    // The local exception only collects the details. The one thrown is a new heap object, because
    // handlers end it with Delete.
    CFileException e;
    if (!Open(path, flags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // A destructor must not throw, so a close error is dropped here. Callers that need to know
    // about it call Close first.
    if (m_hFile != hFileNull)
        ::close(m_hFile);
}

BOOL CFile::Open(LPCTSTR path, UINT flags, CFileException* error)
{
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName = path;
    int oflags = O_CLOEXEC;
    // The low two bits select the access mode, and values other than the two write modes open
    // read-only.
    switch (flags & 3) {
    case modeWrite: oflags |= O_WRONLY; break;
    case modeReadWrite: oflags |= O_RDWR; break;
    default: oflags |= O_RDONLY; break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const std::string p = Utf8(path);
    // An empty path never reaches the system and is reported as ENOENT. The error is saved at once
    // because later calls may change errno.
    int fd = p.empty() ? -1 : ::open(p.c_str(), oflags, 0666);
    const int err = p.empty() ? ENOENT : errno;
    if (fd < 0) {
        if (error) {
            error->m_cause = CFileException::OsErrorToException(err);
            error->m_lOsError = err;
            error->m_strFileName = path;
        }
        return FALSE;
    }
    // A read-only open succeeds on a directory, so directories are refused here, before m_hFile is
    // set.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) {
            error->m_cause = CFileException::accessDenied;
            error->m_lOsError = EISDIR;
            error->m_strFileName = path;
        }
        return FALSE;
    }
    m_hFile = fd;
    return TRUE;
}

void CFile::ThrowErrno(int err) const
{
    AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

UINT CFile::Read(void* buf, UINT count)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    // One read may return fewer bytes than asked, for instance 60 of 100, so the loop goes on
    // until the count is met or the end is reached. A result below count therefore means end of
    // file. A signal interruption is retried.
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, static_cast<char*>(buf) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buf, UINT count)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_hFile, static_cast<const char*>(buf) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // Without progress the loop would never end, so a write of zero bytes is reported as a
        // full disk.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    // A value of from other than end or current counts from the start.
    const int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
    const off_t r = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (r < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st;
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0)
        AfxThrowFileException(CFileException::invalidFile, errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    // The file position stays where it was, even if the file becomes shorter. A closed file gives
    // EBADF, which maps to genericException.
    if (m_hFile == hFileNull || ::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0)
        ThrowErrno(m_hFile == hFileNull ? EBADF : errno);
}

ULONGLONG CFile::GetPosition() const
{
    // Seeking by zero from the current place returns the position without moving it.
    const off_t r = m_hFile == hFileNull ? -1 : ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0)
        AfxThrowFileException(CFileException::invalidFile, errno, m_strFileName);
    return static_cast<ULONGLONG>(r);
}

void CFile::Flush()
{
    // Descriptors that cannot be synchronised, such as pipes, fail with EINVAL or EROFS, and this
    // is not treated as an error.
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    // The member is cleared before closing, so if this throws the object already counts as closed
    // and the destructor will not close the same number again.
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

// Unlike Close, this ignores close errors and never throws.
void CFile::Abort()
{
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
}

BOOL CFile::IsOpen() const
{
    return m_hFile != hFileNull;
}

CString CFile::GetFileName() const
{
    const int slash = m_strFileName.ReverseFind(u'/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    // A leading dot does not start an extension: ".profile" stays whole, and "a.tar.gz" gives
    // "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

void CFile::Remove(LPCTSTR path)
{
    const std::string p = Utf8(path);
    if (p.empty() || ::unlink(p.c_str()) != 0) {
        const int err = p.empty() ? ENOENT : errno;
        AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
    }
}

void CFile::Rename(LPCTSTR from, LPCTSTR to)
{
    const std::string a = Utf8(from), b = Utf8(to);
    if (a.empty() || b.empty() || ::rename(a.c_str(), b.c_str()) != 0) {
        const int err = (a.empty() || b.empty()) ? ENOENT : errno;
        // The exception names the source path, even when the target caused the failure.
        AfxThrowFileException(CFileException::OsErrorToException(err), err, from);
    }
}

BOOL CFile::GetStatus(LPCTSTR path, CFileStatus& status)
{
    const std::string p = Utf8(path);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return FALSE;
    status.m_size = static_cast<ULONGLONG>(st.st_size);
    status.m_mtime = static_cast<LONGLONG>(st.st_mtime);
    status.m_attribute = 0;
    if (::access(p.c_str(), W_OK) != 0)
        status.m_attribute |= readOnly;
    if (S_ISDIR(st.st_mode))
        status.m_attribute |= directory;
    // realpath allocates its result, hence the free below. If it fails, the path is kept as given.
    char* full = ::realpath(p.c_str(), nullptr);
    status.m_szFullName = CString::FromUtf8(full ? full : p.c_str());
    std::free(full);
    return TRUE;
}

// ---- CMemFile ----
CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT nGrowBytes)
{
    Attach(buffer, size, nGrowBytes);
}

CMemFile::~CMemFile()
{
    FreeBuffer();
}

void CMemFile::FreeBuffer()
{
    if (m_bOwnsBuffer)
        std::free(m_lpBuffer);
    // The object is left empty and owning, ready to allocate again. The growth step is unchanged.
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bOwnsBuffer = true;
}

// The caller keeps ownership of the buffer. With 100 bytes, a step of 0 gives a fixed file of
// length 100, and a step of 64 gives length 0 with room for 100 bytes before a new block is
// needed.
void CMemFile::Attach(BYTE* buffer, UINT size, UINT nGrowBytes)
{
    FreeBuffer();
    m_lpBuffer = buffer;
    m_nBufferSize = buffer ? size : 0;
    // A fixed buffer is the file's content; a growing one starts empty.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
    m_nGrowBytes = nGrowBytes;
    m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* b = m_lpBuffer;
    // Clearing the pointer first keeps FreeBuffer from releasing the block being handed out. If
    // the file had allocated it, the caller must release it with std::free.
    m_lpBuffer = nullptr;
    m_bOwnsBuffer = true;
    FreeBuffer();
    return b;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* error)
{
    if (error)
        error->m_cause = CFileException::genericException;
    return FALSE; // a memory file has no path
}

void CMemFile::GrowTo(size_t size)
{
    if (size <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Rounds up to a whole number of steps, then takes at least half as much again. With a step of
    // 1024 and a capacity of 10240, a need of 10241 rounds to 11264, but 15360 is used.
    size_t newSize = ((size + m_nGrowBytes - 1) / m_nGrowBytes) * m_nGrowBytes;
    newSize = std::max(newSize, m_nBufferSize + m_nBufferSize / 2); // amortised growth
    BYTE* p;
    if (m_bOwnsBuffer) {
        p = static_cast<BYTE*>(std::realloc(m_lpBuffer, newSize));
    } else {
        // A borrowed block cannot be passed to realloc, so the content moves to a new one and the
        // old block stays with its owner.
        p = static_cast<BYTE*>(std::malloc(newSize));
        if (p && m_nFileSize)
            std::memcpy(p, m_lpBuffer, m_nFileSize);
    }
    // Throwing before the members change keeps the old buffer and its content usable.
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = newSize;
    m_bOwnsBuffer = true;
}

UINT CMemFile::Read(void* buf, UINT count)
{
    // The position can be past the end after a Seek, and this test also keeps the unsigned
    // subtraction below from wrapping.
    if (m_nPosition >= m_nFileSize || count == 0)
        return 0;
    const size_t n = std::min<size_t>(count, m_nFileSize - m_nPosition);
    std::memcpy(buf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buf, UINT count)
{
    if (count == 0)
        return;
    const size_t end = m_nPosition + count;
    // Growing comes first, so a failure leaves content, length and position as they were. With
    // length 10 and position 20, writing 5 bytes zeroes bytes 10 to 19 and ends at 25.
    GrowTo(end);
    if (m_nPosition > m_nFileSize) // a seek beyond the end leaves zeros
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, buf, count);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    const LONGLONG base = from == end       ? static_cast<LONGLONG>(m_nFileSize)
                          : from == current ? static_cast<LONGLONG>(m_nPosition)
                                            : 0;
    // Only targets before the start are refused. A target past the end is stored without growing
    // the buffer.
    const LONGLONG target = base + offset;
    if (target < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = static_cast<size_t>(target);
    return static_cast<ULONGLONG>(target);
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    const size_t n = static_cast<size_t>(newLength);
    GrowTo(n);
    // Bytes past the old end may hold data from before an earlier shrink, so they are cleared.
    if (n > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    if (m_nPosition > n)
        m_nPosition = n;
}

void CMemFile::Close()
{
    FreeBuffer();
    // Closing discards the content and restores the default step, so even a file that had a fixed
    // buffer can grow if it is written again.
    m_nGrowBytes = 1024;
}
