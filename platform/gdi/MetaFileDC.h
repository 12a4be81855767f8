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
