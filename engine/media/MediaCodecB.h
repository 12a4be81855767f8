// Codec B: writes a whole special object as a file: a picture-B object (width, height, pixels as
// RGB triples, top row first) as a BMP file, a media-B object (rate, channels, samples) as a PCM
// WAV file, a media2-B object (tempo, notes as frequency/duration pairs) as a synthesised WAV
// file. Objects of another class and bad values throw kErrCodec.
#pragma once

#include <engine/core/StoreTypes.h>
#include <engine/media/StoreBmp.h>

class MediaCodecB {
public:
    MediaCodecB();
    ~MediaCodecB();
    MediaCodecB(const MediaCodecB&) = delete;
    MediaCodecB& operator=(const MediaCodecB&) = delete;

    // Resets the options for one decoding.
    void Initialize();
    // The width and height members of a picture-B object.
    void GetPictureSize(StoreKey object, int& w, int& h);
    // Options of the next write: A rows bottom-up (on) or top-down with a negative height (off);
    // B 8 bits with a palette when the picture has at most 256 colours; C 2835 pixels per metre.
    void SetPictureOptionA(StoreKey object, int on);
    void SetPictureOptionB(StoreKey object, int on);
    void SetPictureOptionC(StoreKey object, int on);
    void WritePictureFile(StoreKey object, const CString& path);
    void WriteMediaFile(StoreKey object, const CString& path);
    void WriteMediaFile2(StoreKey object, const CString& path);

private:
    StoreBmpWriteOptions m_options;
};
