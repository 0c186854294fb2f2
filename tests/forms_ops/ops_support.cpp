// ops_support.cpp - the shared set-up of the operation tests.
#include "ops_support.h"

// Gives the operation tests their common ground. Each logging routine goes through one recorder,
// which appends to a global log and then runs the test's hook. Set-up replaces that log before
// entering the library and making the fixture's form; tear-down leaves the library first and
// counts live blocks after, so forms a test leaves behind must go with PN_exit.
CallLog g_log;

static void record(const char *routine, int form_label, int label, double value)
{
    Call c{routine, form_label, label, value};
    g_log.calls.push_back(c);
    // The call is logged first, so the hook finds it there; c is a local copy and outlives a hook
    // that clears the log.
    if (g_log.hook)
        g_log.hook(c);
}

void log_notify(int form_label, int label, double value, Form *) { record("notify", form_label, label, value); }
void log_record(int form_label, int label, double value, Form *) { record("record", form_label, label, value); }
void log_continuous(int form_label, int label, double value, Form *)
{
    record("continuous", form_label, label, value);
}
void log_event(int form_label, int event, Form *) { record("event", form_label, event, 0); }

void OpsTest::SetUp()
{
    g_log = CallLog();
    ASSERT_EQ(PN_SUCCESS, PN_enter());
    form = new_form(1);
    ASSERT_NE(nullptr, form);
}

void OpsTest::TearDown()
{
    g_log.hook = nullptr;
    PN_set_record_notification_routine(nullptr);
    EXPECT_EQ(PN_SUCCESS, PN_exit());
    EXPECT_EQ(0, live_blocks()) << "blocks left after PN_exit";
}

Form *OpsTest::new_form(int label, int x, int y, int w, int h)
{
    Form *f = nullptr;
    EXPECT_EQ(PN_SUCCESS, PNf_new(label, "", log_notify, &f));
    if (!f)
        return nullptr;
    EXPECT_EQ(PN_SUCCESS, PNf_set_location(f, x, y));
    EXPECT_EQ(PN_SUCCESS, PNf_set_size(f, w, h));
    return f;
}

void OpsTest::add(int type, int label, double xl, double yl, double xh, double yh, Form *f)
{
    f = f ? f : form;
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(PN_SUCCESS, PNg_new(f, type, label)) << "type " << type << " label " << label;
    Gadget *g = fk_find_gadget(f, label);
    ASSERT_NE(nullptr, g);
    g->x_low = xl, g->y_low = yl, g->x_high = xh, g->y_high = yh;
}

Gadget *OpsTest::gadget(int label, Form *f)
{
    return fk_find_gadget(f ? f : form, label);
}

void OpsTest::put(int label, int group, Form *f)
{
    ASSERT_EQ(PN_SUCCESS, PNg_add_to_group(f ? f : form, label, group));
}

Form *OpsTest::stale_form(std::vector<Form *> *successors, int count)
{
    Form *gone = new_form(77);
    EXPECT_EQ(PN_SUCCESS, PNg_new(gone, PN_TEXT, 11));
    EXPECT_EQ(PN_SUCCESS, PNf_delete(gone));
    for (int i = 0; i < count; i++) {
        // With the default count of 64 the labels run from 78 to 141, clear of the deleted form's
        // 77.
        Form *f = new_form(78 + i);
        EXPECT_EQ(PN_SUCCESS, PNg_new(f, PN_TEXT, 11));
        successors->push_back(f);
    }
    return gone;
}
