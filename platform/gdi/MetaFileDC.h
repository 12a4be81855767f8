#pragma once
// Metafile device contexts: drawing recorded into a picture (QPicture), played back later
// with PlayMetaFile / PlayEnhMetaFile. The metafile's frame is kept in HIMETRIC units.

#include <platform/gdi/CDC.h>

class CMetaFileDC : public CDC {
    DECLARE_DYNAMIC(CMetaFileDC)
public:
    CMetaFileDC() = default;
    ~CMetaFileDC() override;

    // lpszFilename is not used (metafiles live in memory).
    BOOL Create(LPCTSTR lpszFilename = nullptr);
    // pDCRef gives the resolution (the screen's without it); lpBounds is the frame in
    // HIMETRIC (NULL: the extent of what is drawn).
    BOOL CreateEnhanced(CDC* pDCRef, LPCTSTR lpszFileName, LPCRECT lpBounds, LPCTSTR lpszDescription);
    HMETAFILE Close();
    HENHMETAFILE CloseEnhanced();

private:
    struct Recording;
    Recording* m_pRecording = nullptr;
};

struct RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
struct SIZEL {
    LONG cx;
    LONG cy;
};

#define EMR_HEADER 1
#define ENHMETA_SIGNATURE 0x464D4520

struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds; // device pixels of the recording
    RECTL rclFrame;  // HIMETRIC
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
};

struct METAFILEPICT {
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};

// The header of a metafile: its frame (HIMETRIC) and bounds; 0 for a bad handle.
UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT cbBuffer, ENHMETAHEADER* lpemh);
// A metafile as bytes and back (our own format: a picture with its frame and resolution).
// With a NULL buffer the size is answered. Bytes that are not such a metafile give NULL, and so
// do bytes this process did not write: the picture inside is not safe to read from outside.
UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT cbBuffer, LPBYTE lpbBuffer);
HENHMETAFILE SetEnhMetaFileBits(UINT cbBuffer, const BYTE* lpData);
UINT GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbBuffer, LPBYTE lpbBuffer, INT fnMapMode, HDC hdcRef);
HMETAFILE SetWinMetaFileBits(UINT cbBuffer, const BYTE* lpbBuffer, HDC hdcRef, const METAFILEPICT* lpmfp);
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hemfSrc, LPCTSTR lpszFile);

BOOL DeleteMetaFile(HMETAFILE hmf);
BOOL DeleteEnhMetaFile(HENHMETAFILE hemf);
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, LPCRECT lprect);

class QPicture;
namespace platform {
// The picture behind a metafile handle (NULL for a bad handle), and its HIMETRIC frame.
const QPicture* MetaFilePicture(HANDLE hMetaFile);
RECT MetaFileFrame(HANDLE hMetaFile);
} // namespace platform
