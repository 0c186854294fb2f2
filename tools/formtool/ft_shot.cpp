// ft_shot.cpp - formtool shot: the form shown in its window, painted through
// the library's own message handling (bounded, no waiting on the clock) and
// its client area captured.
#include "capture.h"
#include "formtool.h"

namespace {

// Paint events of the form being pictured.
int paints;

void count_paints(int, int event, Form *)
{
    if (event == 2)
        paints++;
}

// Hands the queued messages to the library until none is left; false when
// the budget runs out first (a window that keeps posting).
bool pump_until_idle(int *budget)
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (--*budget < 0)
            return false;
        PN_process_event(&m);
    }
    return true;
}

} // namespace

bool ft_shot(Form *form, Capture *picture, std::string *error)
{
    // The form is pictured open, at the screen's corner (as much of it on
    // the screen as can be), and its paint events are counted.
    int collapsed = 0;
    if (PNf_is_collapsed(form, &collapsed) == PN_SUCCESS && collapsed)
        PNf_uncollapse(form);
    PNf_set_location(form, 0, 0);
    PNf_set_window_event_routine(form, count_paints);
    paints = 0;
    int status = PNf_display(form);
    if (status != PN_SUCCESS) {
        *error = "cannot be displayed: " + ft_status_name(status);
        return false;
    }
    int budget = FT_SHOT_MESSAGES;
    bool idle = pump_until_idle(&budget);
    if (idle && PNf_is_valid(form) == PN_SUCCESS) {
        // Whatever of the form and its gadgets' windows is still to paint,
        // now; then what that posted.
        RedrawWindow(form->window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        idle = pump_until_idle(&budget);
    }
    if (!idle) {
        *error = "did not finish painting within " + std::to_string(FT_SHOT_MESSAGES) + " messages";
        return false;
    }
    if (PNf_is_valid(form) != PN_SUCCESS || paints == 0) {
        *error = "was not painted";
        return false;
    }
    *picture = capture_client(form->window);
    PNf_erase(form);
    if (picture->empty()) {
        *error = "the form's window cannot be captured";
        return false;
    }
    return true;
}
