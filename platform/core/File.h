// Files: CFile on the file system (paths are UTF-8 on disk) and CMemFile in memory.
// Failures throw CFileException* (Open reports through its optional exception instead).
#pragma once

#include <platform/core/CString.h>
#include <platform/core/Exceptions.h>

struct CFileStatus {
    LONGLONG m_mtime = 0; // seconds since 1970-01-01 UTC
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0; // 0x01 readOnly, 0x10 directory
    CString m_szFullName;
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeNoTruncate = 0x1000,
        modeCreate = 0x1000 << 1,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT {
        begin = 0,
        current = 1,
        end = 2
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        directory = 0x10,
        archive = 0x20
    };

    CFile();
    // Opens at once; throws CFileException* on failure.
    CFile(LPCTSTR path, UINT flags);
    ~CFile() override;

    // Share flags are accepted and ignored. FALSE (and the cause in *error) on failure.
    virtual BOOL Open(LPCTSTR path, UINT flags, CFileException* error = nullptr);
    virtual UINT Read(void* buf, UINT count);
    virtual void Write(const void* buf, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();
    virtual BOOL IsOpen() const;

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    CString GetFileTitle() const;

    static void Remove(LPCTSTR path);
    static void Rename(LPCTSTR from, LPCTSTR to);
    static BOOL GetStatus(LPCTSTR path, CFileStatus& status);

protected:
    [[noreturn]] void ThrowErrno(int err) const;

public:
    static constexpr int hFileNull = -1;
    int m_hFile = hFileNull; // the open file's descriptor

protected:
    CString m_strFileName;
};

// A file in memory. CMemFile(nGrowBytes) owns its buffer; CMemFile(buf, size, grow) and
// Attach work on the caller's buffer: with grow 0 the buffer cannot grow (writing past its
// end throws CMemoryException*); with grow > 0 growing moves the data into a buffer the
// file owns (allocated with malloc). Detach hands the current buffer over: a buffer the file
// allocated is then the caller's to free() with free().
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* buffer, UINT size, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* buffer, UINT size, UINT nGrowBytes = 0);
    BYTE* Detach();

    BOOL Open(LPCTSTR path, UINT flags, CFileException* error = nullptr) override;
    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    BOOL IsOpen() const override { return TRUE; }

    // The bytes written so far (the program's addition; valid until the next write).
    const BYTE* GetBuffer() const { return m_lpBuffer; }

private:
    void GrowTo(size_t size);
    void FreeBuffer();

    BYTE* m_lpBuffer = nullptr;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
    UINT m_nGrowBytes = 0;
    bool m_bOwnsBuffer = true;
};
