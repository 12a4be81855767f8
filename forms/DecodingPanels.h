// The decoding panels: the special picture and media panels that the stored-object form's
// format probe chooses. Each turns its stored object into a file with one of the two codecs: a
// bitmap file that the picture panel draws, or a sound file that the media player plays.
//   CPicturePanelFmtA   photos (a bitmap kept as a payload), codec A, decoded into a stream
//   CPicturePanelFmtB   logos (width, height and pixels), codec B, written to a named file
//   CMediaPanelFmtA     jingles (a wave file kept as a payload), codec A
//   CMediaPanel2FmtA    voices (the same, second kind), codec A
//   CMediaPanelFmtB     recordings (rate, channels, samples), codec B
//   CMediaPanel2FmtB    melodies (tempo and notes), codec B, synthesised
// Each class shares one decoder among its panels, made at its first load and kept until the
// program ends. The temporary files are made unique and private by the engine and removed on
// every road: the pictures' right after loading, the sounds' when the player fails or the panel
// ends.
#pragma once

#include <forms/MediaPanels.h>
#include <forms/PicturePanels.h>

class MediaCodecA;
class MediaCodecB;

// The shared decoders (made at the first use; tests compare them).
MediaCodecA& PictureDecoderA();
MediaCodecB& PictureDecoderB();
MediaCodecA& MediaDecoderA();
MediaCodecB& MediaDecoderB();
MediaCodecA& Media2DecoderA();
MediaCodecB& Media2DecoderB();

class CPicturePanelFmtA : public CPictureEntryPanel {
    DECLARE_DYNAMIC(CPicturePanelFmtA)
public:
    CPicturePanelFmtA(CString objectName, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};

class CPicturePanelFmtB : public CPictureEntryPanel {
    DECLARE_DYNAMIC(CPicturePanelFmtB)
public:
    CPicturePanelFmtB(CString objectName, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};

class CMediaPanelFmtA : public CMediaEntryPanel {
    DECLARE_DYNAMIC(CMediaPanelFmtA)
public:
    CMediaPanelFmtA(CString objectName, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};

class CMediaPanelFmtB : public CMediaEntryPanel {
    DECLARE_DYNAMIC(CMediaPanelFmtB)
public:
    CMediaPanelFmtB(CString objectName, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};

class CMediaPanel2FmtA : public CMediaEntryPanel2 {
    DECLARE_DYNAMIC(CMediaPanel2FmtA)
public:
    CMediaPanel2FmtA(CString objectName, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};

class CMediaPanel2FmtB : public CMediaEntryPanel2 {
    DECLARE_DYNAMIC(CMediaPanel2FmtB)
public:
    CMediaPanel2FmtB(CString objectName, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};
