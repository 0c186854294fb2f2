/*
 * ctl_scroll.cpp - the scroll bar: two arrow buttons, a track and a thumb
 * sized by the view; a gadget of its own, or the companion scroll bar of a
 * field, which it scrolls through the owner hook.
 */
#define OEMRESOURCE
#include "ctl_value.h"

#include <math.h>

// Turns mouse, keyboard and timer messages into a value within the gadget's range and draws arrows
// and thumb to match. scrl_proc sends each message to its handler; presses, repeats and keys go
// through scrl_change, which limits the value and reports a real change through scrl_moved, while
// a drag sets the value itself. Painting, pressing and dragging all take the geometry from
// scrl_layout. Reporting may end the gadget, so a NULL result means stop. The arrow numbers index
// held, pressed_look and the picture tables, so their order must agree with those.
enum { ARROW_UP, ARROW_DOWN, ARROW_LEFT, ARROW_RIGHT };
// Timer numbers on the bar's window: one repeats a held arrow or page, the other blinks the thumb
// while the bar has the focus.
#define SCRL_REPEAT 1
#define SCRL_BLINK 2

static int scrl_horizontal(Gadget *g)
{
    return fk_ext<ScrollExt>(g)->orientation == 1;
}

static void scrl_range(Gadget *g, double *lo, double *hi)
{
    ScrollExt *s = fk_ext<ScrollExt>(g);
    val_limits(s->v.low_value, s->v.high_value, lo, hi);
}

/* Low and high the same (within 0.00001), or no range at all: inert. */
static int scrl_empty(Gadget *g)
{
    double lo, hi;
    scrl_range(g, &lo, &hi);
    return hi - lo <= 0.00001;
}

/* The view as a fraction the thumb can show: 0 to 1. */
static double scrl_view(Gadget *g)
{
    double v = fk_ext<ScrollExt>(g)->view;
    // NaN is tested by name, because it would pass through both comparisons unchanged.
    return isnan(v) || v < 0 ? 0.0 : v > 1 ? 1.0 : v;
}

// The step for a press on the track beside the thumb and for the Page Up and Page Down keys.
double scrl_page(Gadget *g)
{
    double lo, hi;
    scrl_range(g, &lo, &hi);
    double view = scrl_view(g);
    /* A view of the whole range pages from end to end. */
    if (view >= 1)
        return hi - lo;
    // The range counts only the positions the view can start at, so it is the share 1 - view of
    // the whole, and dividing by that share gives the whole. With a range of 30 and a view of 0.25
    // the whole is 40 and the page 10. A view of 1 would divide by zero, hence the return above.
    double page = view * (hi - lo) / (1 - view);
    /* A page of whole rows stays whole: 7/40 of 33 rows over 33/40 is 7,
       not 6.999..., which an owner truncating to rows would make 6. */
    double whole = round(page);
    // The tolerance grows with the page but is never below 1e-9, so rounding noise goes while a
    // real fraction such as 2.5 stays.
    if (fabs(page - whole) <= 1e-9 * (whole > 1 ? whole : 1))
        page = whole;
    return page;
}

// Works out the arrows and the thumb in window pixels and keeps the arrow size and pixel_scale in
// the extension. Returns 0 when there is no thumb to show; the thumb rectangle is then left
// unwritten, so callers must look at the result before using it.
int scrl_layout(Gadget *g, int *arrow_w, int *arrow_h, RECT *thumb)
{
    ScrollExt *s = fk_ext<ScrollExt>(g);
    int W = val_int(g->x_high - g->x_low), H = val_int(g->y_high - g->y_low);
    double dw = g->width > 0 ? g->width : W, dh = g->height > 0 ? g->height : H;
    int aw, ah;
    if (scrl_horizontal(g)) {
        // The arrow is square at the gadget's own width and height and keeps its share of the
        // bar's length when the bar is stretched: a 200 x 16 bar now 400 wide gets arrows 16 * 400
        // / 200 = 32 wide.
        aw = dw > 0 ? val_int(dh * W / dw) : 0;
        // At most half the bar each, so that the two arrows cannot overlap.
        if (aw > W / 2)
            aw = W / 2;
        if (aw < 0)
            aw = 0;
        ah = H;
    } else {
        ah = dh > 0 ? val_int(dw * H / dh) : 0;
        if (ah > H / 2)
            ah = H / 2;
        if (ah < 0)
            ah = 0;
        aw = W;
    }
    *arrow_w = s->arrow_width = aw;
    *arrow_h = s->arrow_height = ah;
    double lo, hi;
    scrl_range(g, &lo, &hi);
    int length = scrl_horizontal(g) ? W - 2 * aw : H - 2 * ah;
    // Cleared before the early return, so that no scale from an earlier layout stays behind when
    // there is no thumb.
    s->pixel_scale = 0;
    if (scrl_empty(g) || length <= 10)
        return 0;
    int track = scrl_horizontal(g) ? W - 2 * aw : H - 2 * ah + 1;
    int thumb_len = val_int(scrl_view(g) * track);
    // Even a view of 0 leaves a thumb big enough to grab.
    if (thumb_len < 8)
        thumb_len = 8;
    if (thumb_len > track)
        thumb_len = track;
    // Pixels per unit of value over the part of the track the thumb can travel. A horizontal bar
    // 200 wide with arrows of 16 has a track of 168; a view of 0.25 makes the thumb 42 long, and a
    // range of 0 to 30 gives 126 / 30 = 4.2. The value 10 then starts the thumb at 16 + 42 = 58.
    s->pixel_scale = (track - thumb_len) / (hi - lo);
    double value = val_clamp(g->value, lo, hi);
    int start = val_int((scrl_horizontal(g) ? aw : ah) + (value - lo) * s->pixel_scale);
    int first = scrl_horizontal(g) ? aw : ah;
    /* The thumb stays on the track whatever the value. */
    if (start < first)
        start = first;
    if (start > first + track - thumb_len)
        start = first + track - thumb_len;
    if (scrl_horizontal(g))
        *thumb = {start, 0, start + thumb_len, ah};
    else
        *thumb = {0, start, aw, start + thumb_len};
    return 1;
}

/* The system's arrow pictures, loaded once, each kept selected in a memory
   context of its own to draw it from: loading one, or selecting a bitmap,
   costs more than the rest of the bar's paint.  They come in the system's
   button colours, so a change of those loads them again. */
static const int scrl_arrow_colour_ids[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT,
                                            COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_GRAYTEXT};
static COLORREF scrl_arrow_colours[sizeof scrl_arrow_colour_ids / sizeof scrl_arrow_colour_ids[0]];
struct ScrlArrowPicture {
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ first; /* the bitmap the context came with */
    int width, height;
};
// Three looks (0 normal, 1 pressed, 2 inactive) of four arrows each: the slot is look * 4 + arrow,
// so the pressed right arrow is 1 * 4 + 3 = 7.
static ScrlArrowPicture scrl_arrows[12];

// The context's first bitmap is selected back before anything is deleted, because a bitmap still
// selected cannot be deleted. Each slot ends up empty, so the routine may run again and the next
// paint loads the pictures anew.
void scrl_free_arrows(void)
{
    for (ScrlArrowPicture &a : scrl_arrows) {
        if (a.dc) {
            SelectObject(a.dc, a.first);
            DeleteDC(a.dc);
        }
        if (a.bitmap)
            DeleteObject(a.bitmap);
        a = ScrlArrowPicture();
    }
}

/* The picture of system bitmap id in slot 0 to 11; NULL when it cannot be
   had. */
static const ScrlArrowPicture *scrl_arrow_picture(int slot, WORD id)
{
    int changed = 0;
    for (size_t i = 0; i < sizeof scrl_arrow_colour_ids / sizeof scrl_arrow_colour_ids[0]; i++) {
        COLORREF c = GetSysColor(scrl_arrow_colour_ids[i]);
        if (c != scrl_arrow_colours[i])
            changed = 1;
        // Stored for each colour even after a difference was found. Stopping at the first would
        // leave old values behind, and the next call would throw the fresh pictures away again.
        scrl_arrow_colours[i] = c;
    }
    if (changed)
        scrl_free_arrows();
    ScrlArrowPicture *a = &scrl_arrows[slot];
    // A context in the slot marks it as filled; bitmap and context are stored together or not at
    // all.
    if (a->dc)
        return a;
    BITMAP info;
    HBITMAP bm = LoadBitmapA(NULL, MAKEINTRESOURCEA(id));
    HDC dc = bm && GetObjectA(bm, sizeof info, &info) ? CreateCompatibleDC(NULL) : NULL;
    if (!dc) {
        if (bm)
            DeleteObject(bm);
        // The slot stays empty, so a later paint tries again; meanwhile scrl_arrow falls back on
        // DrawFrameControl.
        return NULL;
    }
    a->bitmap = bm;
    a->dc = dc;
    a->first = SelectObject(dc, bm);
    a->width = info.bmWidth;
    a->height = info.bmHeight;
    return a;
}

/* The system's arrow picture of the role, stretched into (x, y, w, h);
   drawn by the frame control when the bitmap is missing. */
static void scrl_arrow(HDC dc, int which, int inactive, int pressed, int x, int y, int w, int h)
{
    static const WORD normal[4] = {OBM_UPARROW, OBM_DNARROW, OBM_LFARROW, OBM_RGARROW};
    static const WORD down[4] = {OBM_UPARROWD, OBM_DNARROWD, OBM_LFARROWD, OBM_RGARROWD};
    static const WORD dull[4] = {OBM_UPARROWI, OBM_DNARROWI, OBM_LFARROWI, OBM_RGARROWI};
    static const UINT frame[4] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    if (w <= 0 || h <= 0)
        return;
    // Inactive wins over pressed when the picture is chosen.
    int look = inactive ? 2 : pressed ? 1 : 0;
    const ScrlArrowPicture *a =
        scrl_arrow_picture(look * 4 + which, look == 2 ? dull[which] : look == 1 ? down[which] : normal[which]);
    if (a) {
        StretchBlt(dc, x, y, w, h, a->dc, 0, 0, a->width, a->height, SRCCOPY);
    } else {
        RECT r = {x, y, x + w, y + h};
        DrawFrameControl(dc, &r, DFC_SCROLL,
                         frame[which] | (inactive ? DFCS_INACTIVE : 0) | (pressed ? DFCS_PUSHED : 0));
    }
}

// Lowers each channel by half its distance from 255, but not below 0: 192 loses 31 and becomes
// 161, 60 would lose 97 and becomes 0, and 255 stays. Light colours thus change little and dark
// ones go to black.
static COLORREF scrl_darker(COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return RGB(r - (int)((255 - r) * 0.5) < 0 ? 0 : r - (int)((255 - r) * 0.5),
               g - (int)((255 - g) * 0.5) < 0 ? 0 : g - (int)((255 - g) * 0.5),
               b - (int)((255 - b) * 0.5) < 0 ? 0 : b - (int)((255 - b) * 0.5));
}

static void scrl_paint(HWND window, Gadget *g)
{
    ScrollExt *s = fk_ext<ScrollExt>(g);
    ValPaint p;
    HDC dc = val_paint_begin(window, g, &s->paint, &p);
    int W = val_int(g->x_high - g->x_low), H = val_int(g->y_high - g->y_low);
    HPEN pen = CreatePen(PS_SOLID, 1, ctl_near(dc, fk_translate_color_on(p.window_dc, PN_BLACK)));
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
    Rectangle(dc, 0, 0, W, H);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(pen);
    DeleteObject(brush);
    int aw, ah;
    RECT thumb;
    int has_thumb = scrl_layout(g, &aw, &ah, &thumb);
    int inactive = (g->attributes & PN_NOT_ENABLED) || scrl_empty(g);
    if (scrl_horizontal(g)) {
        scrl_arrow(dc, ARROW_LEFT, inactive, s->pressed_look[ARROW_LEFT], 0, 0, aw, ah);
        scrl_arrow(dc, ARROW_RIGHT, inactive, s->pressed_look[ARROW_RIGHT], W - aw, 0, aw, ah);
    } else {
        scrl_arrow(dc, ARROW_UP, inactive, s->pressed_look[ARROW_UP], 0, 0, aw, ah);
        scrl_arrow(dc, ARROW_DOWN, inactive, s->pressed_look[ARROW_DOWN], 0, H - ah, aw, ah);
    }
    if (has_thumb) {
        // The rectangle as painted is kept: the blink timer invalidates it and a drag compares the
        // new thumb position with it.
        s->thumb[0] = thumb.left, s->thumb[1] = thumb.top, s->thumb[2] = thumb.right, s->thumb[3] = thumb.bottom;
        COLORREF face = GetSysColor(COLOR_BTNFACE);
        // blink_state 1 shows the plain button colour and 0 the darker one, so setting it to 1
        // leaves the thumb in its resting look.
        HBRUSH fill = CreateSolidBrush(s->blink_state ? face : scrl_darker(face));
        FillRect(dc, &thumb, fill);
        DeleteObject(fill);
        ctl_bevel(dc, &thumb, 5, 1, 2, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    } else {
        s->thumb[0] = s->thumb[1] = s->thumb[2] = s->thumb[3] = 0;
    }
    val_paint_end(window, &p);
}

/* After a change the user made: redraw, the owner, the routine, pass on. */
static Gadget *scrl_moved(Gadget *g)
{
    // The redraw comes first, because either call below may end the gadget and its window with it.
    val_redraw(g->window, FALSE);
    if (!(g = val_tell_owner(g)))
        return NULL;
    return val_moved(g);
}

/* Sets the value the user chose, within the range; reports when changed. */
static Gadget *scrl_change(Gadget *g, double v)
{
    double lo, hi;
    scrl_range(g, &lo, &hi);
    v = val_clamp(v, lo, hi);
    // An unchanged value reports nothing, so an arrow held at the end of the range causes no
    // further notifications.
    if (v == g->value)
        return g;
    g->value = v;
    return scrl_moved(g);
}

static int scrl_first(Gadget *g)
{
    return scrl_horizontal(g) ? ARROW_LEFT : ARROW_UP;
}

static int scrl_second(Gadget *g)
{
    return scrl_horizontal(g) ? ARROW_RIGHT : ARROW_DOWN;
}

// The position along the bar decides what was hit: the near arrow, the far arrow, the thumb, the
// track after it or the track before it. Arrows step by 1 and the track by a page, both with
// repeat, while the thumb starts a drag. The change is reported before focus and capture are
// taken, so neither is taken for a gadget that went during the report.
static void scrl_press(HWND w, Gadget *g, int x, int y)
{
    ScrollExt *s = fk_ext<ScrollExt>(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    if ((g->attributes & PN_INITIAL_NOTIFY) && g->label > 0 && !(g = val_initial(g)))
        return;
    // The wait before the first repeat; scrl_repeat also recognises its first tick by this value.
    s->repeat_interval = 500;
    int aw, ah;
    RECT thumb;
    int has_thumb = scrl_layout(g, &aw, &ah, &thumb);
    double lo, hi;
    scrl_range(g, &lo, &hi);
    int horizontal = scrl_horizontal(g);
    int pos = horizontal ? x : y;
    int arrow = horizontal ? aw : ah;
    int far_end = horizontal ? val_int(g->x_high - g->x_low + 1) : val_int(g->y_high - g->y_low + 1);
    int thumb_start = horizontal ? thumb.left : thumb.top, thumb_end = horizontal ? thumb.right : thumb.bottom;
    double v = g->value;
    int repeat = 0;
    if (pos < arrow) {
        s->held[scrl_first(g)] = s->pressed_look[scrl_first(g)] = 1;
        if (g->value > lo) {
            // The last step is cut short at the limit: with a low value of 0, 0.4 goes to 0 and
            // not to -0.6. At the limit itself the arrow still looks pressed, but no repeat
            // starts.
            v = g->value - 1 < lo ? lo : g->value - 1;
            repeat = 1;
        }
    } else if (pos > far_end - arrow) {
        s->held[scrl_second(g)] = s->pressed_look[scrl_second(g)] = 1;
        if (g->value < hi) {
            v = g->value + 1 > hi ? hi : g->value + 1;
            repeat = 1;
        }
    } else if (has_thumb && pos >= thumb_start && pos < thumb_end) {
        s->dragging = 1;
        s->drag_start_value = g->value;
        // Where in the thumb the mouse took hold, so that the thumb does not jump to the pointer
        // when the drag begins.
        s->grab_x = x - thumb.left;
        s->grab_y = y - thumb.top;
    } else if (has_thumb && pos >= thumb_end) {
        v = g->value + scrl_page(g);
        s->paging_forward = 1;
        repeat = 1;
    } else if (has_thumb) {
        v = g->value - scrl_page(g);
        s->paging_back = 1;
        repeat = 1;
    }
    if (repeat)
        SetTimer(w, SCRL_REPEAT, 500, NULL);
    if (!(g = scrl_change(g, v)))
        return;
    if (g->label > 0) {
        SetFocus(w);
        // SetFocus sends the focus messages before it returns, and code run by them may end the
        // gadget.
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    s->blink_state = 1;
    val_redraw(w, FALSE);
    // The thumb keeps its resting look during a press; scrl_release_press starts the blinking
    // again.
    KillTimer(w, SCRL_BLINK);
    HWND before = GetCapture();
    // Another window's capture is remembered for the release to give back. The bar's own is not,
    // or the release would capture the mouse again.
    s->previous_capture = before != w ? before : NULL;
    SetCapture(w);
}

/* The held arrow's square contains (x, y). */
static int scrl_in_arrow(Gadget *g, int which, int x, int y)
{
    // Uses the arrow size that the last scrl_layout stored, so a layout must have run before this.
    ScrollExt *s = fk_ext<ScrollExt>(g);
    int W = val_int(g->x_high - g->x_low + 1), H = val_int(g->y_high - g->y_low + 1);
    if (which == ARROW_UP || which == ARROW_LEFT)
        return x >= 0 && y >= 0 && x <= s->arrow_width && y <= s->arrow_height;
    return x >= W - s->arrow_width && y >= H - s->arrow_height && x <= W && y <= H;
}

static void scrl_mouse_move(HWND w, Gadget *g, int x, int y)
{
    ScrollExt *s = fk_ext<ScrollExt>(g);
    int W = val_int(g->x_high - g->x_low), H = val_int(g->y_high - g->y_low);
    if (s->dragging) {
        if (x < 0 || y < 0 || x > W || y > H) {
            // A drag that leaves the bar puts back the value from the press, but dragging stays
            // set, so coming back inside moves the thumb again.
            if (s->drag_start_value != g->value) {
                g->value = s->drag_start_value;
                scrl_moved(g);
            }
            return;
        }
        int aw, ah;
        RECT thumb;
        if (!scrl_layout(g, &aw, &ah, &thumb))
            return;
        double lo, hi;
        scrl_range(g, &lo, &hi);
        int horizontal = scrl_horizontal(g);
        int len = horizontal ? thumb.right - thumb.left : thumb.bottom - thumb.top;
        int arrow = horizontal ? aw : ah;
        int size = horizontal ? W : H;
        int start = horizontal ? x - s->grab_x : y - s->grab_y;
        // The range of the thumb's start: on a bar 200 wide with arrows of 16 and a thumb of 42 it
        // runs from 16 to 143.
        int most = size - arrow - len + 1;
        if (start > most)
            start = most;
        if (start < arrow)
            start = arrow;
        int was = horizontal ? s->thumb[0] : s->thumb[1];
        // No new thumb position, no new value. Otherwise a mere click on the thumb would recompute
        // the value from whole pixels and shift it slightly.
        if (start == was)
            return;
        double travel = (horizontal ? val_int(g->x_high - g->x_low + 1) : val_int(g->y_high - g->y_low + 1)) -
                        2 * arrow - len;
        // Turns the thumb's start back into a value. On the same bar travel is 201 - 32 - 42 =
        // 127, so a start of 143 gives 127 / 127 and exactly the high value, and a start of 16
        // gives the low one. Without travel the low value is taken.
        double v = travel > 0 ? (start - arrow) / travel * (hi - lo) + lo : lo;
        g->value = val_clamp(v, lo, hi);
        // Written before scrl_moved, after which the extension may be gone.
        if (horizontal)
            s->thumb[0] = start, s->thumb[2] = start + len;
        else
            s->thumb[1] = start, s->thumb[3] = start + len;
        scrl_moved(g);
        return;
    }
    for (int a = 0; a < 4; a++) {
        if (!s->held[a])
            continue;
        int inside = scrl_in_arrow(g, a, x, y);
        // held stays set until the release, while pressed_look follows the mouse. Sliding off the
        // arrow raises it and stops the repeat; sliding back presses it again and goes on at the
        // interval reached so far.
        if (inside && !s->pressed_look[a]) {
            s->pressed_look[a] = 1;
            SetTimer(w, SCRL_REPEAT, s->repeat_interval, NULL);
            val_redraw(w, FALSE);
        } else if (!inside && s->pressed_look[a]) {
            s->pressed_look[a] = 0;
            KillTimer(w, SCRL_REPEAT);
            val_redraw(w, FALSE);
        }
    }
}

static void scrl_repeat(HWND w, Gadget *g)
{
    ScrollExt *s = fk_ext<ScrollExt>(g);
    // Also ends the repeat when the button went up without this window getting the message.
    if (!(GetKeyState(VK_LBUTTON) & 0x8000)) {
        KillTimer(w, SCRL_REPEAT);
        return;
    }
    if (s->repeat_interval == 500) {
        // After the first tick the repeat speeds up from 500 to 100 milliseconds; setting a timer
        // with the same number replaces the old one.
        s->repeat_interval = 100;
        SetTimer(w, SCRL_REPEAT, 100, NULL);
    }
    // With no arrow sunk and no paging the value stays as it is, and scrl_change then does
    // nothing.
    double v = g->value;
    if (s->pressed_look[ARROW_RIGHT] || s->pressed_look[ARROW_DOWN])
        v = g->value + 1;
    else if (s->pressed_look[ARROW_LEFT] || s->pressed_look[ARROW_UP])
        v = g->value - 1;
    else if (s->paging_back)
        v = g->value - scrl_page(g);
    else if (s->paging_forward)
        v = g->value + scrl_page(g);
    scrl_change(g, v);
}

// Clears the whole press state before the final notification, because the extension may be gone
// after it. The blinking and the earlier capture come back only if the gadget is still there.
static void scrl_release_press(HWND w, Gadget *g)
{
    ScrollExt *s = fk_ext<ScrollExt>(g);
    ReleaseCapture();
    for (int a = 0; a < 4; a++)
        s->held[a] = s->pressed_look[a] = 0;
    KillTimer(w, SCRL_REPEAT);
    s->paging_back = s->paging_forward = s->dragging = 0;
    val_redraw(w, FALSE);
    // Copied out and cleared now, since the notification below may free the record it is kept in.
    HWND previous = s->previous_capture;
    s->previous_capture = NULL;
    FkGadgetRef ref = fk_gadget_ref(g);
    if (g->form->notification_routine && !(g->attributes & PN_NO_NOTIFY) && g->label > 0) {
        if (!(g = val_final(g, 1)))
            return;
    }
    if (!fk_gadget_again(&ref))
        return;
    if (GetFocus() == w)
        SetTimer(w, SCRL_BLINK, 500, NULL);
    if (previous && IsWindow(previous))
        SetCapture(previous);
}

static void scrl_key(Gadget *g, WPARAM key)
{
    double lo, hi;
    scrl_range(g, &lo, &hi);
    double v;
    switch (key) {
    case VK_PRIOR: v = g->value - scrl_page(g); break;
    case VK_NEXT: v = g->value + scrl_page(g); break;
    case VK_END: v = hi; break;
    case VK_HOME: v = lo; break;
    // Both pairs of arrow keys work whichever way the bar lies. Steps beyond an end are cut to the
    // limit by scrl_change.
    case VK_LEFT:
    case VK_UP: v = g->value - 1; break;
    case VK_RIGHT:
    case VK_DOWN: v = g->value + 1; break;
    default: return;
    }
    scrl_change(g, v);
}

static LRESULT CALLBACK scrl_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 1;
    // Attaching comes first, because until then the window has no gadget to look up. Messages that
    // find none get the default handling.
    if (val_attach(w, m, lp, VAL_WM_ATTACH)) {
        if (m == VAL_WM_ATTACH && lp)
            fk_ext<ScrollExt>((Gadget *)lp)->blink_state = 1;
        return 0;
    }
    Gadget *g = val_gadget_of(w);
    if (!g)
        return val_default(w, m, wp, lp);
    ScrollExt *s = fk_ext<ScrollExt>(g);
    // A disabled bar or one without a range is still painted and its presses and keys are still
    // recorded, but they do not move the value.
    int inert = (g->attributes & PN_NOT_ENABLED) || scrl_empty(g);
    switch (m) {
    case WM_DESTROY:
        val_paint_free(&s->paint);
        return 0;
    case WM_PAINT:
        scrl_paint(w, g);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        val_record_press(w, g, m);
        if (!inert)
            scrl_press(w, g, (short)LOWORD(lp), (short)HIWORD(lp));
        return 0;
    case WM_MOUSEMOVE:
        // Moves matter only during a press, when scrl_press has taken the capture.
        if (GetCapture() == w && !inert)
            scrl_mouse_move(w, g, (short)LOWORD(lp), (short)HIWORD(lp));
        return 0;
    case WM_LBUTTONUP:
        if (!inert && GetCapture() == w)
            scrl_release_press(w, g);
        return 0;
    case WM_TIMER:
        if (wp == SCRL_REPEAT) {
            scrl_repeat(w, g);
        } else if (wp == SCRL_BLINK) {
            s->blink_state = !s->blink_state;
            RECT t = {s->thumb[0], s->thumb[1], s->thumb[2], s->thumb[3]};
            InvalidateRect(w, &t, FALSE);
            UpdateWindow(w);
        }
        return 0;
    case WM_KEYDOWN:
        val_record_event(g, m, (int)wp, 1);
        if (!inert)
            scrl_key(g, wp);
        return 0;
    case WM_CHAR:
        // Tab (9) and Escape (27) mean nothing to the bar and go on to the form's window; other
        // characters are dropped.
        if (wp == 9 || wp == 27)
            val_forward(g->form->window, m, wp, lp);
        return 0;
    case WM_SETFOCUS:
        // With the mouse button down the focus may come from scrl_press, which wants a steady
        // thumb, so the blinking is left for the release to start.
        if (!(g->attributes & PN_NOT_ENABLED) && !(GetKeyState(VK_LBUTTON) & 0x8000))
            SetTimer(w, SCRL_BLINK, 500, NULL);
        return 0;
    case WM_KILLFOCUS:
        KillTimer(w, SCRL_BLINK);
        s->blink_state = 1;
        val_redraw(w, FALSE);
        return 0;
    }
    return val_default(w, m, wp, lp);
}

int scrl_register(HINSTANCE module, HBRUSH background)
{
    return val_register(module, background, "PnOrScrollbarClass", scrl_proc);
}

/* ---- Per-type steps -------------------------------------------------------- */

void scrl_draw(Gadget *g)
{
    // The window is made when the gadget has none and otherwise only moved and shown.
    if (!val_has_window(g)) {
        if (!val_make_window(g, "PnOrScrollbarClass", "", val_int(g->x_high - g->x_low) + 1,
                             val_int(g->y_high - g->y_low), VAL_WM_ATTACH))
            return;
        /* A column's horizontal bar lives in its multi-column field's window. */
        Gadget *owner = val_owner_of(g);
        if (owner && owner->group && owner->group->type == PN_MULTI_COL && scrl_horizontal(g) &&
            owner->group->window && IsWindow(owner->group->window))
            SetParent(g->window, owner->group->window);
    }
    // The extra pixel takes in both edges: from x_low 10 to x_high 26 the window is 17 wide. This
    // also sets the final height, one more than the window was made with.
    SetWindowPos(g->window, NULL, val_int(g->x_low), val_int(g->y_low), val_int(g->x_high - g->x_low) + 1,
                 val_int(g->y_high - g->y_low) + 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // scrl_set_value redraws only a gadget marked as displayed.
    g->displayed_now = 1;
    UpdateWindow(g->window);
}

int scrl_finish(Gadget *g)
{
    /* The value set to itself: kept within a range that may have changed,
       and redrawn. */
    if (val_has_window(g)) {
        double v = g->value;
        // NaN differs from every number, so scrl_set_value sees a change even when the old value
        // comes back, and redraws.
        g->value = NAN;
        scrl_set_value(g, v);
    }
    return PN_SUCCESS;
}

void scrl_erase(Gadget *g)
{
    // Only hidden: the window stays for the next scrl_draw to show again.
    if (val_has_window(g))
        ShowWindow(g->window, SW_HIDE);
}

// Sets the value on behalf of the program rather than the user: it is limited in the same way, but
// neither the owner nor scrl_moved is called. val_pass_on runs even when the value is unchanged;
// only the redraw depends on a change.
void scrl_set_value(Gadget *g, double v)
{
    double lo, hi;
    scrl_range(g, &lo, &hi);
    v = val_clamp(v, lo, hi);
    int changed = v != g->value;
    g->value = v;
    if (!(g = val_pass_on(g)))
        return;
    if (changed && g->displayed_now && !(g->attributes & PN_NOT_DISPLAYED) && val_has_window(g))
        val_redraw(g->window, FALSE);
}

/* ---- Exports --------------------------------------------------------------- */

extern "C" int PNscrl_set_view(Form *form, int label, double view)
{
    Gadget *g;
    int status = val_find(form, label, PN_SCROLL, &g);
    if (status != PN_SUCCESS)
        return status;
    // Kept as given, even outside 0 to 1, and PNscrl_get_view returns it so; scrl_view limits it
    // where it is used.
    fk_ext<ScrollExt>(g)->view = view;
    double v = trunc(g->value);
    /* Set again so that the bar redraws with its new thumb. */
    g->value = v + 1;
    scrl_set_value(g, v);
    return PN_SUCCESS;
}

extern "C" int PNscrl_get_view(Form *form, int label, double *view)
{
    Gadget *g;
    int status = val_find(form, label, PN_SCROLL, &g);
    if (status != PN_SUCCESS)
        return status;
    // Looked at only after the form and label, so a wrong label is reported before a missing
    // result pointer.
    if (!view)
        return PN_INVALID_VALUE;
    *view = fk_ext<ScrollExt>(g)->view;
    return PN_SUCCESS;
}
