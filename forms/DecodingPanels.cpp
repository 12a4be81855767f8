/*
 * Loads the pictures and sounds of stored objects into their entry panels by having a media codec
 * write the payload to a temporary file, from which the bitmap or the player takes it. Each
 * LoadValue fetches a codec object kept for the life of the program and runs its work inside
 * Decode, which turns store, framework and standard exceptions into FALSE. Within that, a
 * StoreAccessScope must be completed or cancelled on each way out. Pictures drop their temporary
 * file once the bitmap has read it; sounds keep theirs, because the player is given only its name.
 */
#include <forms/DecodingPanels.h>

#include <res/IdsFormPanels.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>
#include <engine/media/MediaCodecA.h>
#include <engine/media/MediaCodecB.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>
#include <engine/vocabulary.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// The fixed class names the panels read their members by.
const char16_t kPhotoClass[] = u"Photo";
const char16_t kLogoClass[] = u"Logo";
const char16_t kJingleClass[] = u"Jingle";
const char16_t kVoiceClass[] = u"Voice";
const char16_t kRecordingClass[] = u"Recording";
const char16_t kMelodyClass[] = u"Melody";

// Makes the codec on the first call and hands out the same object afterwards, so nothing is built
// until a panel needs it. The pointer keeps ownership; callers must not delete what they get.
template <class Codec>
Codec& Decoder(std::unique_ptr<Codec>& p)
{
    if (!p)
        p = std::make_unique<Codec>();
    return *p;
}

// One slot for each codec and kind of panel. Pictures and the two kinds of sound panel therefore
// never share a codec object, though two panels of the same kind do.
std::unique_ptr<MediaCodecA> s_pictureA;
std::unique_ptr<MediaCodecB> s_pictureB;
std::unique_ptr<MediaCodecA> s_mediaA;
std::unique_ptr<MediaCodecB> s_mediaB;
std::unique_ptr<MediaCodecA> s_media2A;
std::unique_ptr<MediaCodecB> s_media2B;

// The common frame of every decoding: a trap on the default category guards it; a failure it
// takes is shown with the store's message, any other failure only ends the decoding. Answers
// FALSE when the decoding failed.
template <class Body>
BOOL Decode(Body&& body)
{
    // Two nested try blocks are needed: a rethrow from the inner handler cannot reach its sibling
    // handlers, but it does reach the outer ones, which dispose of the exception quietly.
    try {
        StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
        try {
            return body() ? TRUE : FALSE;
        } catch (StoreException* e) {
            // The exception must not be deleted before this test, since one the trap does not
            // designate travels on and is deleted by the outer handler.
            if (!trap.Designates(*e))
                throw;
            trap.Acknowledge();
            // The text is copied first because Delete destroys the exception that holds it.
            const CString message = e->GetMessage();
            e->Delete();
            if (trap.IsSet())
                AfxMessageBox(message, MB_ICONHAND, 0);
            return FALSE;
        }
    } catch (StoreException* e) {
        // Framework exceptions are thrown as pointers, so whoever swallows one has to delete it;
        // the standard ones are caught by reference and need nothing.
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    } catch (const std::exception&) {
    }
    return FALSE;
}

// An output stream on a temporary file; throws the engine's I/O failure when it cannot be opened,
// so that nothing is written to a missing file.
std::ofstream OpenStream(const CString& path)
{
    // Binary mode matters: in text mode Windows would write each byte 10 as 13 10 and spoil the
    // media data.
    std::ofstream out(engine::ToUtf8(path), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out)
        throw new StoreException(kErrIO, CatalogueText(IDS_DIB_NO_FILE));
    return out;
}

// Closing flushes the last buffered bytes, so a full disk may show only here. The stream's
// destructor would hide that failure, hence the explicit close and test before anyone reads the
// file.
void CloseStream(std::ofstream& out)
{
    out.close();
    if (!out)
        throw new StoreException(kErrIO, CatalogueText(IDS_DIB_NO_FILE));
}

} // namespace

MediaCodecA& PictureDecoderA()
{
    return Decoder(s_pictureA);
}
MediaCodecB& PictureDecoderB()
{
    return Decoder(s_pictureB);
}
MediaCodecA& MediaDecoderA()
{
    return Decoder(s_mediaA);
}
MediaCodecB& MediaDecoderB()
{
    return Decoder(s_mediaB);
}
MediaCodecA& Media2DecoderA()
{
    return Decoder(s_media2A);
}
MediaCodecB& Media2DecoderB()
{
    return Decoder(s_media2B);
}

// IsKindOf follows the base class named here, so it must stay the same as the real base of each
// panel.
IMPLEMENT_DYNAMIC(CPicturePanelFmtA, CPictureEntryPanel)
IMPLEMENT_DYNAMIC(CPicturePanelFmtB, CPictureEntryPanel)
IMPLEMENT_DYNAMIC(CMediaPanelFmtA, CMediaEntryPanel)
IMPLEMENT_DYNAMIC(CMediaPanelFmtB, CMediaEntryPanel)
IMPLEMENT_DYNAMIC(CMediaPanel2FmtA, CMediaEntryPanel2)
IMPLEMENT_DYNAMIC(CMediaPanel2FmtB, CMediaEntryPanel2)

// ---------------------------------------------------------------------------------------------
// pictures

CPicturePanelFmtA::CPicturePanelFmtA(CString objectName, StoreValueRef* pObject, CWnd* pForm)
    : CPictureEntryPanel(objectName, kPhotoClass, pObject, pForm)
{}

// Reads the size and the payload through members of the object, then takes the payload through the
// codec's picture, frame and converted frame to a file. A missing value, or a zero from any codec
// step, raises nothing: loaded stays FALSE and the failure text is shown.
void CPicturePanelFmtA::LoadValue()
{
    if (g_session == nullptr)
        return;
    MediaCodecA& codec = PictureDecoderA();
    StoreObjectAccess& access = g_session->GetObjectAccess();
    m_strError.Empty();
    // Capturing by reference is fine because Decode runs the body before it returns.
    const BOOL ok = Decode([&] {
        BOOL loaded = FALSE;
        StoreAccessScope scope(kAccessReadWrite);
        try {
            m_strTempPath = StoreAccessScope::MakeTempFilePath();
            int w = 0;
            int h = 0;
            access.ReadIntMember(m_pObjectRef, m_strClassName, engine::FromUtf8(kMemberWidth), w);
            access.ReadIntMember(m_pObjectRef, m_strClassName, engine::FromUtf8(kMemberHeight), h);
            // Set before the payload is touched, so the panel has the size even if decoding fails
            // later.
            SetPictureSize(w, h);
            StoreValueRef* v = nullptr;
            access.ReadMemberValue(m_pObjectRef, m_strClassName, engine::FromUtf8(kMemberData), v);
            if (v != nullptr) {
                // The value is needed only for its key; it belongs to this code and goes as soon
                // as the codec has its own handle.
                const int handle = codec.Open(v->GetKey(), 0);
                delete v;
                if (handle != 0) {
                    // Every object the codec made is released on every road.
                    int p = 0, f = 0, c = 0;
                    // p, f and c are declared outside the try so that the handler can tell which
                    // were made; zero means there is nothing to release.
                    try {
                        p = codec.OpenPicture(0, handle, &StoreRuntime::TypeOf);
                        // Each step runs only if the one before gave a non-zero result. If
                        // OpenFrame gives 0, for example, c and writer are 0 too, no file is
                        // written and only p and handle are released.
                        f = p != 0 ? codec.OpenFrame(0, p, 0) : 0;
                        c = f != 0 ? codec.ConvertFrame(f, 0, 2, 0, 0, &StoreRuntime::TypeOf) : 0;
                        const int writer = c != 0 ? codec.GetFileWriter(c) : 0;
                        if (writer != 0) {
                            std::ofstream out = OpenStream(m_strTempPath);
                            codec.WritePicture(writer, out);
                            // The file has to be complete on disk before the bitmap reads it in
                            // the next step.
                            CloseStream(out);
                            loaded = m_bitmap.LoadFromFile(m_strTempPath);
                        }
                    } catch (...) {
                        if (c != 0)
                            codec.ReleaseFrame(c);
                        if (p != 0)
                            codec.ReleasePicture(p);
                        if (f != 0)
                            codec.ReleaseFrame(f);
                        codec.ReleasePicture(handle);
                        throw;
                    }
                    if (c != 0)
                        codec.ReleaseFrame(c);
                    if (p != 0)
                        codec.ReleasePicture(p);
                    if (f != 0)
                        codec.ReleaseFrame(f);
                    codec.ReleasePicture(handle);
                }
            }
            // Also reached when nothing could be decoded; only an exception cancels the scope.
            scope.Complete();
        } catch (...) {
            scope.Cancel();
            RemoveTempFile();
            throw;
        }
        RemoveTempFile();
        return loaded;
    });
    RemoveTempFile();
    // The bitmap's own error is preferred as the more exact one; the general text serves when
    // decoding ended before the bitmap reported anything.
    if (!ok)
        ShowFailure(m_bitmap.GetError().IsEmpty() ? CatalogueText(IDS_PICTURE_FAILED_A) : m_bitmap.GetError());
}

CPicturePanelFmtB::CPicturePanelFmtB(CString objectName, StoreValueRef* pObject, CWnd* pForm)
    : CPictureEntryPanel(objectName, kLogoClass, pObject, pForm)
{}

// Here the codec works from the object's key alone: it gives the size and writes the file itself,
// so no member is read and no handle has to be released.
void CPicturePanelFmtB::LoadValue()
{
    if (g_session == nullptr)
        return;
    MediaCodecB& codec = PictureDecoderB();
    m_strError.Empty();
    const BOOL ok = Decode([&] {
        // Called on each load, inside Decode, so that a failure to initialize ends as a failed
        // picture and not as an exception leaving LoadValue.
        codec.Initialize();
        BOOL loaded = FALSE;
        StoreAccessScope scope(kAccessReadWrite);
        try {
            m_strTempPath = StoreAccessScope::MakeTempFilePath();
            const StoreKey key = m_pObjectRef->GetKey();
            int w = 0;
            int h = 0;
            codec.GetPictureSize(key, w, h);
            SetPictureSize(w, h);
            codec.SetPictureOptionA(key, 1);
            codec.SetPictureOptionB(key, 1);
            codec.SetPictureOptionC(key, 1);
            codec.WritePictureFile(key, m_strTempPath);
            scope.Cancel();
            // Needs only the file, so it can follow the end of the scope; the file is removed
            // after it.
            loaded = m_bitmap.LoadFromFile(m_strTempPath);
        } catch (...) {
            scope.Cancel();
            RemoveTempFile();
            throw;
        }
        RemoveTempFile();
        return loaded;
    });
    RemoveTempFile();
    if (!ok)
        ShowFailure(m_bitmap.GetError().IsEmpty() ? CatalogueText(IDS_PICTURE_FAILED_B) : m_bitmap.GetError());
}

// ---------------------------------------------------------------------------------------------
// sounds

namespace {

// Sound, codec A: the payload member written whole into the temporary file, played from there.
void LoadMediaA(CMediaEntryPanel& panel, MediaCodecA& codec, const char* member)
{
    // A panel is loaded once. Since m_bLoaded is set after a failure as well, repeated calls
    // neither decode again nor repeat the error message.
    if (panel.m_bUnavailable || panel.m_bLoaded || g_session == nullptr)
        return;
    panel.m_bUnavailable = FALSE;
    StoreObjectAccess& access = g_session->GetObjectAccess();
    const BOOL ok = Decode([&] {
        StoreAccessScope scope(kAccessReadWrite);
        try {
            panel.m_strTempPath = StoreAccessScope::MakeTempFilePath();
            StoreValueRef* v = nullptr;
            access.ReadMemberValue(panel.m_pObjectRef, panel.m_strClassName, engine::FromUtf8(member), v);
            // An absent value counts as a failure: FALSE leads to the unavailable state below,
            // although the scope is completed normally.
            if (v == nullptr) {
                scope.Complete();
                return FALSE;
            }
            const int handle = codec.Open(v->GetKey(), 0);
            delete v;
            if (handle == 0) {
                // A value the decoder does not know: a text, but the panel stays available.
                panel.m_strDisplayText = CatalogueText(IDS_MEDIA_NOT_DECODABLE);
                // Returns TRUE with no file given to the player, so the text just set is kept and
                // m_bUnavailable stays FALSE.
                panel.RemoveTempFile();
                scope.Complete();
                return TRUE;
            }
            try {
                std::ofstream out = OpenStream(panel.m_strTempPath);
                codec.WriteToStream(handle, out);
                CloseStream(out);
            } catch (...) {
                codec.ReleasePicture(handle);
                throw;
            }
            codec.ReleasePicture(handle);
            scope.Complete();
        } catch (...) {
            scope.Cancel();
            throw;
        }
        // Reached only once the stream is closed and the scope completed. The file must outlive
        // this function, as the player knows it by name; only the failure branch below removes it.
        panel.m_player.SetFileName(panel.m_strTempPath);
        return TRUE;
    });
    if (!ok) {
        panel.RemoveTempFile();
        panel.m_bUnavailable = TRUE;
        panel.m_strDisplayText = CatalogueText(IDS_MEDIA_FAILED);
    }
    // Comes after every branch that may change the display text, so the size fits the final one.
    panel.SizeToText();
    panel.m_bLoaded = TRUE;
}

// Sound, codec B: the object written as a sound file at the temporary path.
void LoadMediaB(CMediaEntryPanel& panel, MediaCodecB& codec, BOOL bSecondKind)
{
    // Follows the same once-only rule and the same final states as LoadMediaA, but has no
    // undecodable case: whatever the codec cannot write has to arrive as an exception.
    if (panel.m_bUnavailable || panel.m_bLoaded || g_session == nullptr)
        return;
    panel.m_bUnavailable = FALSE;
    const BOOL ok = Decode([&] {
        codec.Initialize();
        StoreAccessScope scope(kAccessReadWrite);
        try {
            panel.m_strTempPath = StoreAccessScope::MakeTempFilePath();
            const StoreKey key = panel.m_pObjectRef->GetKey();
            // The two kinds differ only in the codec call that writes the file; the flag comes
            // from the panel class.
            if (bSecondKind)
                codec.WriteMediaFile2(key, panel.m_strTempPath);
            else
                codec.WriteMediaFile(key, panel.m_strTempPath);
            scope.Cancel();
        } catch (...) {
            scope.Cancel();
            throw;
        }
        panel.m_player.SetFileName(panel.m_strTempPath);
        return TRUE;
    });
    if (!ok) {
        panel.RemoveTempFile();
        panel.m_bUnavailable = TRUE;
        panel.m_strDisplayText = CatalogueText(IDS_MEDIA_FAILED);
    }
    panel.SizeToText();
    panel.m_bLoaded = TRUE;
}

} // namespace

CMediaPanelFmtA::CMediaPanelFmtA(CString objectName, StoreValueRef* pObject, CWnd* pForm)
    : CMediaEntryPanel(objectName, kJingleClass, pObject, pForm)
{}

void CMediaPanelFmtA::LoadValue()
{
    LoadMediaA(*this, MediaDecoderA(), kMemberClip);
}

CMediaPanel2FmtA::CMediaPanel2FmtA(CString objectName, StoreValueRef* pObject, CWnd* pForm)
    : CMediaEntryPanel2(objectName, kVoiceClass, pObject, pForm)
{}

// Differs from CMediaPanelFmtA only in the member read and in using a codec object of its own.
void CMediaPanel2FmtA::LoadValue()
{
    LoadMediaA(*this, Media2DecoderA(), kMemberSound);
}

CMediaPanelFmtB::CMediaPanelFmtB(CString objectName, StoreValueRef* pObject, CWnd* pForm)
    : CMediaEntryPanel(objectName, kRecordingClass, pObject, pForm)
{}

void CMediaPanelFmtB::LoadValue()
{
    LoadMediaB(*this, MediaDecoderB(), FALSE);
}

CMediaPanel2FmtB::CMediaPanel2FmtB(CString objectName, StoreValueRef* pObject, CWnd* pForm)
    : CMediaEntryPanel2(objectName, kMelodyClass, pObject, pForm)
{}

// TRUE selects WriteMediaFile2; CMediaPanelFmtB passes FALSE for WriteMediaFile.
void CMediaPanel2FmtB::LoadValue()
{
    LoadMediaB(*this, Media2DecoderB(), TRUE);
}
