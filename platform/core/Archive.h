// CArchive: a buffered binary stream over a CFile, in the program's persistent format
// (little-endian, no padding):
//   BYTE char bool(0/1)                       1 byte
//   WORD short TCHAR                          2 bytes
//   LONG DWORD int UINT long unsigned-long    4 bytes (long values must fit in 32 bits,
//                                             else CArchiveException::generic)
//   LONGLONG ULONGLONG                        8 bytes
//   float double                              4 / 8 bytes IEEE-754
//   CString                                   length prefix, then the characters:
//     every character in the ANSI code page:  n < 0xFF:   n:u8, n bytes
//                                             n < 0xFFFE: FF n:u16, n bytes
//                                             otherwise:  FF FFFF n:u32, n bytes
//     any other text (wide form):             FF FEFF, then one of the three prefixes above
//                                             counting UTF-16 units, then 2n bytes UTF-16LE
// Reading: a length beyond the bytes left in the file, or above 256 MiB, throws
// CArchiveException::badIndex; reading past the end throws CArchiveException::endOfFile.
#pragma once

#include <platform/core/CString.h>
#include <platform/core/Exceptions.h>
#include <platform/core/File.h>

#include <vector>

class CDocument;

class CArchive {
public:
    enum Mode : UINT {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buf = nullptr);
    // Flushes a storing archive that was not closed (errors are swallowed here; call Close
    // to see them).
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes; Read returns how many it could read (no exception at the end).
    UINT Read(void* buf, UINT count);
    void Write(const void* buf, UINT count);
    void Flush();
    void Close();
    void Abort();
    // Bytes left to read (the program's addition): the file's remaining bytes plus the buffer.
    ULONGLONG GetRemaining() const;

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(char v);
    CArchive& operator<<(signed char v);
    CArchive& operator<<(bool v);
    CArchive& operator<<(WORD v);
    CArchive& operator<<(short v);
    CArchive& operator<<(char16_t v);
    CArchive& operator<<(int v);
    CArchive& operator<<(unsigned int v);
    CArchive& operator<<(long v);
    CArchive& operator<<(unsigned long v);
    CArchive& operator<<(long long v);
    CArchive& operator<<(unsigned long long v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& v);
    CArchive& operator<<(LPCTSTR v) { return *this << CString(v); }

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(signed char& v);
    CArchive& operator>>(bool& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(short& v);
    CArchive& operator>>(char16_t& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(unsigned int& v);
    CArchive& operator>>(long& v);
    CArchive& operator>>(unsigned long& v);
    CArchive& operator>>(long long& v);
    CArchive& operator>>(unsigned long long& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& v);

    CDocument* m_pDocument = nullptr;

    // Largest string the archive reads, in bytes.
    static constexpr ULONGLONG kMaxStringBytes = 256ull * 1024 * 1024;

private:
    void ReadExact(void* buf, UINT count); // endOfFile when short
    void FillBuffer();
    ULONGLONG ReadLengthPrefix(BYTE first);
    void WriteLengthPrefix(ULONGLONG n);
    [[noreturn]] void Fail(int cause) const;

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_nBufPos = 0; // loading: next byte; storing: bytes held
    size_t m_nBufLen = 0; // loading: bytes in the buffer
    bool m_bClosed = false;
};
