// capture.h - pixels of a window's client area: captured from the window's
// device context into a 32-bit top-down bitmap, read at points or counted
// in rectangles, and written as a PNG through the Windows Imaging
// Component.  No test framework and nothing of the forms library here:
// formtool and the GUI tests' harness both link it (gui_capture).
#ifndef GUI_CAPTURE_H
#define GUI_CAPTURE_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, row by row from the top

    bool empty() const { return pixels.empty(); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The colour at (x, y) as a COLORREF (RGB macro order); CLR_INVALID outside.
    COLORREF at(int x, int y) const;
    // Pixels of colour in the rectangle [left, right) x [top, bottom), cut to the picture.
    int count(const RECT &area, COLORREF colour) const;
    // Writes the picture as a 32-bit PNG (opaque).  The file is written
    // beside path and takes its place only once whole, so a failed write
    // leaves an older file as it was.  false with a reason in *error.
    bool write_png(const std::string &path, std::string *error = nullptr) const;
};

// The client area of window as the window's own device context shows it
// (BitBlt after the window has painted).  Empty when it cannot be read.
Capture capture_client(HWND window);

// A named point of a picture and the colour expected there.
struct ColourAt {
    const char *name;
    int x, y;
    COLORREF colour;
};
// "" when every point has its colour, else one line per point that has not.
std::string check_colours(const Capture &picture, const std::vector<ColourAt> &points);

#endif
