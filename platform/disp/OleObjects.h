// The font and picture objects that hosted controls hand out through dispatch pointers.
#pragma once

#include <platform/disp/Dispatch.h>

#include <functional>

namespace platform {

// Font object: 0 Name (BSTR), 2 Size (CY, points x 10000; the put also accepts it by reference),
// 3 Bold, 4 Italic, 5 Underline, 6 Strikethrough (BOOL), 7 Weight (short), 8 Charset (short).
// Every successful put calls the change callback (the owning control's notification).
class OleFontObject : public DispatchObject {
public:
    enum : DISPID {
        kName = 0,
        kSize = 2,
        kBold = 3,
        kItalic = 4,
        kUnderline = 5,
        kStrikethrough = 6,
        kWeight = 7,
        kCharset = 8
    };

    struct State {
        CString name;
        CY size{80000}; // 8 pt
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikethrough = false;
        SHORT weight = 400;
        SHORT charset = 0;
    };

    static OleFontObject* Create(const State& initial, std::function<void(DISPID)> onChange = {});

    const State& GetState() const { return m_state; }
    void SetState(const State& state) { m_state = state; }
    void SetChangeCallback(std::function<void(DISPID)> onChange) { m_onChange = std::move(onChange); }

    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info) override;

private:
    OleFontObject() = default;
    State m_state;
    std::function<void(DISPID)> m_onChange;
};

// Picture object: 0 Handle (get long: the 32-bit handle id), 2 hPal (get/put long),
// 3 Type (get short: 0 none, 1 bitmap, 2 metafile, 3 icon, 4 enhanced metafile),
// 4 Width, 5 Height (get long, HIMETRIC).
class OlePictureObject : public DispatchObject {
public:
    enum : DISPID {
        kHandle = 0,
        kPalette = 2,
        kType = 3,
        kWidth = 4,
        kHeight = 5
    };
    enum : SHORT {
        kNone = 0,
        kBitmap = 1,
        kMetafile = 2,
        kIcon = 3,
        kEnhMetafile = 4
    };

    static OlePictureObject* Create(uint32_t handle, SHORT type, LONG widthHimetric, LONG heightHimetric);

    uint32_t GetHandle() const { return m_handle; }
    SHORT GetType() const { return m_type; }

    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info) override;

private:
    OlePictureObject() = default;
    uint32_t m_handle = 0;
    SHORT m_type = kNone;
    LONG m_width = 0;
    LONG m_height = 0;
    LONG m_palette = 0;
};

} // namespace platform
