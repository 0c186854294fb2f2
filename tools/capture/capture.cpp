// capture.cpp - client-area capture, pixel queries and PNG writing.
#include "capture.h"

#include <wincodec.h>

#include <cstdio>

// CLR_INVALID cannot be mistaken for a pixel, since RGB leaves the top byte zero.
COLORREF Capture::at(int x, int y) const
{
    if (!inside(x, y))
        return CLR_INVALID;
    // The cast comes first so that the row offset is computed in size_t and not in int.
    uint32_t p = pixels[(size_t)y * width + x];
    // Red and blue change places between the two layouts: the stored 0x112233 comes back as the
    // COLORREF 0x332211.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Clamping the start and testing both ends keeps each lookup inside the picture. In a 10 by 10
// picture, left -2, top 0, right 3, bottom 2 examines x 0 to 2 and y 0 to 1, six pixels. An empty
// or reversed rectangle gives 0.
int Capture::count(const RECT &area, COLORREF colour) const
{
    int n = 0;
    for (int y = area.top < 0 ? 0 : area.top; y < area.bottom && y < height; y++)
        for (int x = area.left < 0 ? 0 : area.left; x < area.right && x < width; x++)
            if (at(x, y) == colour)
                n++;
    return n;
}

// Every failure returns the capture still empty, because its size and pixels are set only after
// the copy has worked; callers test empty() for it.
Capture capture_client(HWND window)
{
    Capture c;
    RECT r;
    // The left and top of a client rectangle are always 0, so right and bottom serve as width and
    // height.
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
    // At 32 bits a row needs no padding, so the whole bitmap can be copied below as one run of
    // width times height values.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    // The pixel memory belongs to the bitmap, so it has to be copied out before DeleteObject.
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY)) {
            // GDI may hold drawing calls back in a batch; the flush makes sure the copy has
            // finished before the memory is read directly.
            GdiFlush();
            c.width = r.right;
            c.height = r.bottom;
            const uint32_t *p = static_cast<const uint32_t *>(bits);
            c.pixels.assign(p, p + (size_t)c.width * c.height);
            // The top byte of a BI_RGB pixel has no defined content. Clearing it keeps to the
            // 0x00RRGGBB form that the header promises.
            for (uint32_t &px : c.pixels)
                px &= 0xFFFFFF;
        }
        // A bitmap cannot be deleted while it is selected into a device context, so the former one
        // goes back first.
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
    // Stays null until a call fills it through out(), so an early return releases just the
    // interfaces obtained so far.
    T *p = nullptr;
    ~Com()
    {
        if (p)
            p->Release();
    }
    // Meant to be used once per object: a second fill would overwrite the pointer without
    // releasing it.
    T **out() { return &p; }
    T *operator->() const { return p; }
};

// Returns true on failure, so calls can be chained with || and stop at the first that fails, with
// that step named in *error.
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

// The text of a system error code, without its line end.
std::string system_text(DWORD code)
{
    char text[256] = "";
    // No arguments are passed, so inserts such as %1 in the system text have to be left as they
    // are.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                             sizeof text, nullptr);
    // The line end and full stop go, so that the text can stand inside a longer message: "Access
    // is denied.\r\n" becomes "Access is denied". If nothing remains, the number is given instead.
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.'))
        text[--n] = '\0';
    if (n == 0)
        std::snprintf(text, sizeof text, "error %lu", (unsigned long)code);
    return text;
}

// Returns false in every case, so a caller can return it or assign it to its own result. This is
// the opposite sense to failed().
bool failed_system(const char *step, std::string *error)
{
    // Read first, because later calls may change the thread's last error.
    DWORD code = GetLastError();
    if (error)
        *error = std::string(step) + ": " + system_text(code);
    return false;
}

// The PNG of a picture, encoded by the Windows Imaging Component into memory.
bool encode_png(const Capture &c, std::string *png, std::string *error)
{
    // The captured pixels have a zero top byte, which as alpha would make the picture fully
    // transparent. A copy is changed, since the capture is const: 0x00112233 becomes 0xFF112233.
    std::vector<uint32_t> opaque(c.pixels);
    for (uint32_t &px : opaque)
        px |= 0xFF000000u;
    // These are released when the function returns, which is before write_png calls
    // CoUninitialize; interfaces must not outlive it.
    Com<IWICImagingFactory> factory;
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    UINT stride = (UINT)c.width * 4;
    // The order matters, as each step uses what an earlier one filled in. TRUE lets the stream
    // free its memory on its last release.
    if (failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                (void **)factory.out()),
               "CoCreateInstance(WICImagingFactory)", error) ||
        failed(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()), "CreateStreamOnHGlobal", error) ||
        failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()), "CreateEncoder", error) ||
        failed(encoder->Initialize(stream.p, WICBitmapEncoderNoCache), "Initialize", error) ||
        failed(encoder->CreateNewFrame(frame.out(), nullptr), "CreateNewFrame", error) ||
        failed(frame->Initialize(nullptr), "frame Initialize", error) ||
        failed(frame->SetSize((UINT)c.width, (UINT)c.height), "SetSize", error) ||
        failed(frame->SetPixelFormat(&format), "SetPixelFormat", error))
        return false;
    // SetPixelFormat writes back the format that the encoder will really use. WritePixels takes
    // raw bytes in that format, so any other would misread them.
    if (format != GUID_WICPixelFormat32bppBGRA) {
        if (error)
            *error = "the encoder does not take 32bppBGRA";
        return false;
    }
    // The frame has to be committed before the encoder, and the stream is complete only after
    // both.
    if (failed(frame->WritePixels((UINT)c.height, stride, stride * (UINT)c.height,
                                  reinterpret_cast<BYTE *>(opaque.data())),
               "WritePixels", error) ||
        failed(frame->Commit(), "frame Commit", error) || failed(encoder->Commit(), "Commit", error))
        return false;
    HGLOBAL memory = nullptr;
    // The length comes from the stream, because the memory block behind it may be larger than the
    // picture.
    STATSTG stat = {};
    if (failed(GetHGlobalFromStream(stream.p, &memory), "GetHGlobalFromStream", error) ||
        failed(stream->Stat(&stat, STATFLAG_NONAME), "Stat", error))
        return false;
    const char *bytes = static_cast<const char *>(GlobalLock(memory));
    if (!bytes) {
        if (error)
            *error = "the encoded picture cannot be read";
        return false;
    }
    png->assign(bytes, (size_t)stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return true;
}

// Writes bytes to a new file beside path, which takes path's place only
// once it is whole: a failed write leaves an older picture as it was.
bool replace_file(const std::string &path, const std::string &bytes, std::string *error)
{
    // Being in the same directory, the new file can be renamed into place; the process id keeps
    // two running processes from sharing a name.
    const std::string temporary = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed_system("the file cannot be made", error);
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    if (!ok)
        failed_system("the file cannot be written", error);
    // A failed close counts as a failed write, but only when the write had worked, so the first
    // reason stays in *error. The file must be closed before the move, since it was opened without
    // sharing.
    if (!CloseHandle(file) && ok)
        ok = failed_system("the file cannot be written", error);
    if (ok && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        ok = failed_system("the file cannot take its place", error);
    if (!ok)
        DeleteFileA(temporary.c_str());
    return ok;
}

} // namespace

bool Capture::write_png(const std::string &path, std::string *error) const
{
    if (empty()) {
        if (error)
            *error = "nothing captured";
        return false;
    }
    // Fails when the thread already has COM in another mode. Encoding still goes ahead then, and
    // only a successful call is balanced by CoUninitialize.
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string png;
    bool ok = encode_png(*this, &png, error);
    if (SUCCEEDED(init))
        CoUninitialize();
    // The disk is touched only after the whole picture has been encoded.
    return ok && replace_file(path, png, error);
}

std::string check_colours(const Capture &picture, const std::vector<ColourAt> &points)
{
    std::string out;
    for (const ColourAt &p : points) {
        // A point outside the picture yields CLR_INVALID, which no RGB colour equals, so it gets a
        // line too.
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
