// Codec A: decodes a payload member value (a BMP or WAV file image kept in a payload block).
// Every handle, picture, frame, converted frame and writer it makes is owned by the codec object
// and freed with it (or earlier by the release calls). Bad data throws kErrCodec.
#pragma once

#include <engine/core/StoreTypes.h>
#include <engine/media/StoreBmp.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

class MediaCodecA {
public:
    using TypeResolver = StoreHandle (*)(StoreHandle);
    // The most objects one codec keeps at a time (handles, pictures, frames and writers each).
    static constexpr std::size_t kMaxObjects = 256;

    MediaCodecA();
    ~MediaCodecA();
    MediaCodecA(const MediaCodecA&) = delete;
    MediaCodecA& operator=(const MediaCodecA&) = delete;

    // A handle on the payload block at the key (a bmp or wav payload, or any payload whose bytes
    // start with a known file signature); 0 when the value is not a payload or not decodable.
    int Open(StoreKey payloadKey, int = 0);
    // Writes the payload bytes (a complete file).
    void WriteToStream(int h, std::ofstream& out);
    // Decodes a BMP payload into a picture; typeOf resolves the payload's type to check it.
    int OpenPicture(int, int h, TypeResolver typeOf);
    int OpenPicture(int, int h, StoreHandle type);
    // The call without a resolver (OpenPicture(0, h, 0)): the payload's own bytes decide.
    int OpenPicture(int, int h, int noResolver) { return OpenPicture(0, h, static_cast<StoreHandle>(noResolver)); }
    // A frame: its own copy of the picture's pixels.
    int OpenFrame(int, int picture, int = 0);
    // Converts a frame; format 2 = 24-bit bottom-up rows padded to 4 bytes; 0 for another format.
    int ConvertFrame(int frame, int, int format, int, int, TypeResolver typeOf = nullptr);
    // A writer for a converted frame (freed with it); 0 for an unknown id.
    int GetFileWriter(int converted);
    // Writes a complete BMP file.
    void WritePicture(int writer, std::ofstream& out);
    void ReleaseFrame(int id);
    void ReleasePicture(int id);

    // The decoded picture of an id (tests, the picture loader); null for an unknown id.
    const StorePicture* GetPicture(int id) const;

private:
    struct Payload {
        StoreKey key = 0;
        std::uint32_t typeId = 0;
        std::vector<unsigned char> bytes;
    };
    int NewId();
    const Payload* FindPayload(int h) const;
    void Check(std::size_t liveObjects) const;

    int m_nextId = 1;
    std::map<int, Payload> m_payloads;
    std::map<int, StorePicture> m_pictures;                // pictures and frames
    std::map<int, std::vector<unsigned char>> m_converted; // converted frames: BMP file images
    std::map<int, int> m_writers;                          // writer -> converted frame
};
