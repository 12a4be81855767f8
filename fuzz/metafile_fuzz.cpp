// Metafile bytes (pictures on the clipboard and in stored diagrams): read as an enhanced and
// as a plain metafile, the header asked, played into a small image, and written back.
#include <platform/gdi/CDC.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/MetaFileDC.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt needs an application object before text is drawn. It is static because it must outlive
    // this call and serve each input, and the platform variable has to be set before it is
    // constructed.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace {

// Plays the metafile twice, once with a target rectangle and once without, to take both paths. The
// image is declared before the CDC, so it outlives the device that draws on it.
void Play(HENHMETAFILE h)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    CDC dc;
    dc.CreateImageDC(&image);
    const RECT target{0, 0, 32, 32};
    PlayEnhMetaFile(dc.GetSafeHdc(), h, &target);
    PlayEnhMetaFile(dc.GetSafeHdc(), h, nullptr);
    dc.FlushDevice();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const UINT n = static_cast<UINT>(size);
    if (HENHMETAFILE h = SetEnhMetaFileBits(n, data)) {
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(h, sizeof header, &header);
        Play(h);
        // The first call only asks for the size; the second must fill exactly that many bytes.
        const UINT bytes = GetEnhMetaFileBits(h, 0, nullptr);
        std::vector<BYTE> copy(bytes);
        if (bytes == 0 || GetEnhMetaFileBits(h, bytes, copy.data()) != bytes)
            std::abort();
        HENHMETAFILE again = SetEnhMetaFileBits(bytes, copy.data());
        if (!again)
            std::abort();
        DeleteEnhMetaFile(again);
        DeleteEnhMetaFile(h);
    }
    // The same bytes are tried here even when they were accepted as an enhanced metafile.
    if (HMETAFILE h = SetWinMetaFileBits(n, data, nullptr, nullptr)) {
        QImage image(16, 16, QImage::Format_RGB32);
        CDC dc;
        dc.CreateImageDC(&image);
        PlayMetaFile(dc.GetSafeHdc(), h);
        dc.FlushDevice();
        DeleteMetaFile(h);
    }
    CGdiObject::DeleteTempMap();
    return 0;
}
