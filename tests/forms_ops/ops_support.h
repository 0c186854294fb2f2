// ops_support.h - shared set-up of the form and gadget operation tests:
// the library entered around each test, file-less forms made with calls,
// gadgets placed by rectangle, and a log of the routines the library calls.
#ifndef OPS_SUPPORT_H
#define OPS_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../forms/live_blocks.h"
#include "fk_core.h"
#include "formkit2.h"

// One call of an application routine, as the library made it.
struct Call {
    std::string routine;   // "notify", "record", "event", "continuous"
    int form_label;
    int label;             // gadget label, or the window event
    double value;
    bool operator==(const Call &o) const
    {
        return routine == o.routine && form_label == o.form_label && label == o.label && value == o.value;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << c.routine << "(" << c.form_label << ", " << c.label << ", " << c.value << ")";
}

// The routines log into this; a test may set a hook that runs inside the
// routine (to delete the caller, say).
struct CallLog {
    std::vector<Call> calls;
    void (*hook)(const Call &) = nullptr;
};
extern CallLog g_log;

void log_notify(int form_label, int label, double value, Form *form);
void log_record(int form_label, int label, double value, Form *form);
void log_continuous(int form_label, int label, double value, Form *form);
void log_event(int form_label, int event, Form *form);

// Enters the library and makes one file-less form at (100, 100), 300 x 200.
class OpsTest : public ::testing::Test {
protected:
    Form *form = nullptr;
    void SetUp() override;
    void TearDown() override;

    Form *new_form(int label, int x = 100, int y = 100, int w = 300, int h = 200);
    // Makes a gadget and gives it the rectangle (xl, yl)-(xh, yh).
    void add(int type, int label, double xl, double yl, double xh, double yh, Form *f = nullptr);
    Gadget *gadget(int label, Form *f = nullptr);
    // A deleted form that had a text gadget 11, and the forms made after
    // it (each with a text gadget 11, kept): the first of them would take
    // the deleted form's record's place if the allocator alone decided.
    Form *stale_form(std::vector<Form *> *successors, int count = 64);
    // Moves gadget label into group group (must succeed).
    void put(int label, int group, Form *f = nullptr);
};

#endif
