// capture.cpp - client-area capture, pixel queries and PNG writing.
#include "capture.h"

#include <wincodec.h>

#include <cstdio>

// A point outside gives CLR_INVALID, which equals no captured colour because RGB leaves the top
// byte 0. Callers can therefore compare the result without a range check of their own.
COLORREF Capture::at(int x, int y) const
{
    if (!inside(x, y))
        return CLR_INVALID;
    uint32_t p = pixels[(size_t)y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The area is clipped to the picture, and its right and bottom edges are not included: left -5 and
// right 3 count the columns 0, 1 and 2. An area wholly outside gives 0.
int Capture::count(const RECT &area, COLORREF colour) const
{
    int n = 0;
    for (int y = area.top < 0 ? 0 : area.top; y < area.bottom && y < height; y++)
        for (int x = area.left < 0 ? 0 : area.left; x < area.right && x < width; x++)
            if (at(x, y) == colour)
                n++;
    return n;
}

// Failures return an empty Capture, because the size and pixels are set only after the copy from
// the window has worked.
Capture capture_client(HWND window)
{
    Capture c;
    RECT r;
    if (!IsWindow(window) || !GetClientRect(window, &r) || r.right <= 0 || r.bottom <= 0)
        return c;
    HDC dc = GetDC(window);
    if (!dc)
        return c;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = -r.bottom;   // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the whole picture can be copied below as width times
    // height numbers.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap) {
        // The old bitmap is put back before the clean-up, since a bitmap should not be deleted
        // while it is selected into a device context.
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY)) {
            // GDI may still hold drawing calls back; they must be finished before the bits are
            // read directly.
            GdiFlush();
            c.width = r.right;
            c.height = r.bottom;
            const uint32_t *p = static_cast<const uint32_t *>(bits);
            // Copied out because the bits belong to the bitmap and go with it.
            c.pixels.assign(p, p + (size_t)c.width * c.height);
            for (uint32_t &px : c.pixels)
                px &= 0xFFFFFF;
        }
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(window, dc);
    return c;
}

namespace {

// Releases a COM interface at the end of a scope.
template <typename T> struct Com {
    // Null until a call fills it through out(), which does not release an earlier pointer, so each
    // object is filled once.
    T *p = nullptr;
    ~Com()
    {
        if (p)
            p->Release();
    }
    T **out() { return &p; }
    T *operator->() const { return p; }
};

// True on failure, so a chain of "!failed(...) &&" stops at the first bad step and error names
// that one.
bool failed(HRESULT hr, const char *step, std::string *error)
{
    if (SUCCEEDED(hr))
        return false;
    if (error) {
        char text[128];
        std::snprintf(text, sizeof text, "%s failed (0x%08lx)", step, (unsigned long)hr);
        *error = text;
    }
    return true;
}

} // namespace

bool Capture::write_png(const std::string &path, std::string *error) const
{
    if (empty()) {
        if (error)
            *error = "nothing captured";
        return false;
    }
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = false;
    {
        // PNG keeps alpha, and the stored pixels have 0 there, which would make the picture
        // transparent. The copy leaves this const object unchanged. The enclosing block releases
        // the COM objects before CoUninitialize.
        std::vector<uint32_t> opaque(pixels);
        for (uint32_t &px : opaque)
            px |= 0xFF000000u;
        std::wstring wide(path.begin(), path.end());
        Com<IWICImagingFactory> factory;
        Com<IWICStream> stream;
        Com<IWICBitmapEncoder> encoder;
        Com<IWICBitmapFrameEncode> frame;
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
        UINT stride = (UINT)width * 4;
        if (!failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                     (void **)factory.out()),
                    "CoCreateInstance(WICImagingFactory)", error) &&
            !failed(factory->CreateStream(stream.out()), "CreateStream", error) &&
            !failed(stream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE), "InitializeFromFilename", error) &&
            !failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()), "CreateEncoder", error) &&
            !failed(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), "Initialize", error) &&
            !failed(encoder->CreateNewFrame(frame.out(), nullptr), "CreateNewFrame", error) &&
            !failed(frame->Initialize(nullptr), "frame Initialize", error) &&
            !failed(frame->SetSize((UINT)width, (UINT)height), "SetSize", error) &&
            !failed(frame->SetPixelFormat(&format), "SetPixelFormat", error)) {
            // SetPixelFormat may put the nearest format it supports into this variable, and the
            // pixels would then be in the wrong layout.
            if (format != GUID_WICPixelFormat32bppBGRA) {
                if (error)
                    *error = "the encoder does not take 32bppBGRA";
            } else if (!failed(frame->WritePixels((UINT)height, stride, stride * (UINT)height,
                                                  reinterpret_cast<BYTE *>(opaque.data())),
                               "WritePixels", error) &&
                       !failed(frame->Commit(), "frame Commit", error) &&
                       !failed(encoder->Commit(), "Commit", error)) {
                // Reached only after both commits, the frame's before the encoder's; without them
                // the file is not complete.
                ok = true;
            }
        }
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}

// Returns "" when all points match, otherwise one line for each that differs. A point outside the
// picture is reported as #ffffff, the low bytes of CLR_INVALID, and differs even where white is
// expected.
std::string check_colours(const Capture &picture, const std::vector<ColourAt> &points)
{
    std::string out;
    for (const ColourAt &p : points) {
        COLORREF got = picture.at(p.x, p.y);
        if (got == p.colour)
            continue;
        char line[160];
        std::snprintf(line, sizeof line, "%s (%d, %d): expected #%02x%02x%02x, got #%02x%02x%02x\n", p.name, p.x,
                      p.y, GetRValue(p.colour), GetGValue(p.colour), GetBValue(p.colour), GetRValue(got),
                      GetGValue(got), GetBValue(got));
        out += line;
    }
    return out;
}
