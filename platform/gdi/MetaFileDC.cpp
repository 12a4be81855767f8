// Metafile DCs over QPicture.

#include <platform/gdi/MetaFileDC.h>

#include <platform/gdi/detail/DCState.h>

#include <QPicture>

using namespace platform::detail;
using platform::HandleKind;

namespace {

struct MetaFileObj {
  QPicture picture;
  RECT frame{0, 0, 0, 0};  // HIMETRIC
  int dpiX = 96;
  int dpiY = 96;
  bool enhanced = false;
};

MetaFileObj* FindMeta(HANDLE h) {
  const uint32_t id = HandleToUlong(h);
  const HandleKind kind = Handles::KindOf(id);
  if (kind != HandleKind::EnhMetaFile && kind != HandleKind::MetaFile) return nullptr;
  return static_cast<MetaFileObj*>(Handles::Lookup(id, kind));
}

bool Play(HDC hdc, MetaFileObj* m, LPCRECT target) {
  DCState* d = FindDC(hdc);
  if (d == nullptr || m == nullptr) return false;
  if (d->observer != nullptr) {
    DrawCall c = d->MakeCall("PlayMetaFile");
    if (target != nullptr) {
      c.logical = {POINT{target->left, target->top}, POINT{target->right, target->bottom}};
      c.device = {d->ToDevice(c.logical[0]), d->ToDevice(c.logical[1])};
    }
    d->Report(c);
  }
  QPainter* p = d->Painter();
  if (p == nullptr) return true;
  d->ApplyPainterState(p);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->save();
  if (target != nullptr) {
    // Map the frame (in the recording's device pixels) onto the target rectangle.
    const QRect t = d->DeviceRect(target->left, target->top, target->right, target->bottom);
    QRectF src;
    if (m->frame.right > m->frame.left && m->frame.bottom > m->frame.top) {
      src = QRectF(m->frame.left * m->dpiX / 2540.0, m->frame.top * m->dpiY / 2540.0,
                   (m->frame.right - m->frame.left) * m->dpiX / 2540.0, (m->frame.bottom - m->frame.top) * m->dpiY / 2540.0);
    } else {
      src = m->picture.boundingRect();
    }
    if (src.width() > 0 && src.height() > 0) {
      p->translate(t.left(), t.top());
      p->scale(t.width() / src.width(), t.height() / src.height());
      p->translate(-src.left(), -src.top());
    }
    d->AddDirty(t);
  } else {
    const POINT o = d->ToDevice(POINT{0, 0});
    p->translate(o.x, o.y);
    d->AddDirty(m->picture.boundingRect().translated(o.x, o.y));
  }
  m->picture.play(p);
  p->restore();
  return true;
}

}  // namespace

struct CMetaFileDC::Recording {
  MetaFileObj* meta = nullptr;
  bool boundsGiven = false;
};

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

CMetaFileDC::~CMetaFileDC() {
  if (m_pRecording != nullptr) {
    HENHMETAFILE h = CloseEnhanced();
    DeleteEnhMetaFile(h);
  }
}

BOOL CMetaFileDC::Create(LPCTSTR) {
  if (!CreateEnhanced(nullptr, nullptr, nullptr, nullptr)) return FALSE;
  m_pRecording->meta->enhanced = false;
  return TRUE;
}

BOOL CMetaFileDC::CreateEnhanced(CDC* pDCRef, LPCTSTR, LPCRECT lpBounds, LPCTSTR) {
  if (m_hDC != nullptr || m_pRecording != nullptr) return FALSE;
  auto* meta = new MetaFileObj;
  meta->enhanced = true;
  if (pDCRef != nullptr) {
    meta->dpiX = pDCRef->GetDeviceCaps(LOGPIXELSX);
    meta->dpiY = pDCRef->GetDeviceCaps(LOGPIXELSY);
  }
  if (lpBounds != nullptr) meta->frame = *lpBounds;
  if (!CreatePaintDeviceDC(&meta->picture, DT_METAFILE, meta->dpiX, meta->dpiY)) {
    delete meta;
    return FALSE;
  }
  m_pRecording = new Recording{meta, lpBounds != nullptr};
  return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced() {
  if (m_pRecording == nullptr) return nullptr;
  FlushDevice();
  if (DCState* d = OutputState()) d->EndOwnPainter();
  DeleteDC();
  MetaFileObj* meta = m_pRecording->meta;
  if (!m_pRecording->boundsGiven) {
    const QRect b = meta->picture.boundingRect();
    meta->frame = RECT{static_cast<LONG>(b.left() * 2540 / meta->dpiX), static_cast<LONG>(b.top() * 2540 / meta->dpiY),
                       static_cast<LONG>((b.right() + 1) * 2540 / meta->dpiX),
                       static_cast<LONG>((b.bottom() + 1) * 2540 / meta->dpiY)};
  }
  delete m_pRecording;
  m_pRecording = nullptr;
  const uint32_t id = Handles::Add(meta->enhanced ? HandleKind::EnhMetaFile : HandleKind::MetaFile, meta);
  if (id == 0) {
    delete meta;
    return nullptr;
  }
  return UlongToHandle<HENHMETAFILE>(id);
}

HMETAFILE CMetaFileDC::Close() { return reinterpret_cast<HMETAFILE>(CloseEnhanced()); }

BOOL DeleteEnhMetaFile(HENHMETAFILE hemf) {
  MetaFileObj* m = FindMeta(hemf);
  if (m == nullptr) return FALSE;
  Handles::Remove(HandleToUlong(hemf));
  delete m;
  return TRUE;
}

BOOL DeleteMetaFile(HMETAFILE hmf) { return DeleteEnhMetaFile(reinterpret_cast<HENHMETAFILE>(hmf)); }

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) { return Play(hdc, FindMeta(hmf), nullptr) ? TRUE : FALSE; }

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, LPCRECT lprect) {
  return Play(hdc, FindMeta(hemf), lprect) ? TRUE : FALSE;
}

BOOL CDC::PlayMetaFile(HMETAFILE hMF) { return ::PlayMetaFile(m_hDC, hMF); }
BOOL CDC::PlayMetaFile(HENHMETAFILE hEnhMetaFile, LPCRECT lpBounds) {
  return ::PlayEnhMetaFile(m_hDC, hEnhMetaFile, lpBounds);
}

namespace platform {
const QPicture* MetaFilePicture(HANDLE h) {
  MetaFileObj* m = FindMeta(h);
  return m != nullptr ? &m->picture : nullptr;
}
RECT MetaFileFrame(HANDLE h) {
  MetaFileObj* m = FindMeta(h);
  return m != nullptr ? m->frame : RECT{0, 0, 0, 0};
}
}  // namespace platform
