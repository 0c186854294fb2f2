// Asynchronous operations: each runs on a worker thread of its own, in the
// order of the calls on its statement (the statement's ticket lock), and
// leaves its outcome in its async slot until the slot is cleared.
#include "qal_internal.h"

#include <cstring>

namespace qaldb {
namespace {

// Gives up a ticket that will never run, in its turn, so later calls on the
// statement are not held up.
void skip_ticket(const std::shared_ptr<Statement> &s, unsigned ticket)
{
    Turn turn(s->lock, ticket);
}

void join_slot(int id)
{
    State &st = state();
    std::thread t;
    {
        std::lock_guard<std::mutex> g(st.mx);
        t = std::move(st.async[id].worker);
    }
    if (t.joinable())
        t.join();
}

} // namespace

int start_async(const std::shared_ptr<Statement> &s, unsigned ticket, const char *name, std::function<Outcome()> body)
{
    State &st = state();
    int id = -1;
    {
        std::lock_guard<std::mutex> g(st.mx);
        for (int i = 0; i < QALX_MAX_TRANSACTIONS; ++i)
            if (!st.async[i].used && !st.async[i].worker.joinable()) {
                id = i;
                break;
            }
        if (id >= 0) {
            AsyncSlot &a = st.async[id];
            a.used = true;
            a.done = false;
            st.async_running++;
            a.outcome = Outcome();
            a.stmt = s;
            a.stmt_id = s->id;
            a.operation = name;
        }
    }
    if (id < 0) {
        skip_ticket(s, ticket);
        fail(QALX_E_NO_ASYNC_SLOT);
    }
    debug_line(DBG_ASYNC, "qaldb6: async %d: %s of statement %d started\n", id, name, s->id);
    try {
        std::thread worker([s, ticket, body, id] {
            Outcome o;
            {
                Turn turn(s->lock, ticket);
                o = capture(body, s->text, s->schema);
            }
            State &state_ = state();
            {
                std::lock_guard<std::mutex> g(state_.mx);
                state_.async[id].outcome = o;
                state_.async[id].done = true;
                state_.async_running--;
            }
            state_.async_done.notify_all();
            debug_line(DBG_ASYNC, "qaldb6: async %d ended with %d\n", id, o.sqlcode);
        });
        std::lock_guard<std::mutex> g(st.mx);
        st.async[id].worker = std::move(worker);
    } catch (const std::exception &) {
        {
            std::lock_guard<std::mutex> g(st.mx);
            st.async[id].used = false;
            st.async_running--;
            st.async[id].stmt.reset();
        }
        skip_ticket(s, ticket);
        fail(QALX_E_NO_MEMORY);
    }
    return id;
}

void join_all_async()
{
    for (int i = 0; i < QALX_MAX_TRANSACTIONS; ++i)
        join_slot(i);
    // All work has ended and the slots are about to be forgotten: they let
    // go of their statements, so the statements (and their databases) are
    // freed with the others.
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    for (AsyncSlot &a : st.async)
        a.stmt.reset();
}

} // namespace qaldb

using namespace qaldb;

extern "C" {

// Tests (wait 0) or waits for (wait 1) asynchronous statements. The
// descriptor lists INTEGER entries with async ids, or one CHAR entry "all"
// (every known id) or "any" (the first of the known ids to complete).
// sqlcode: 0 complete, 100 complete with end of data, 200 not complete,
// 201 failed (report it with QALXint_report_error and the async id).
int QALXAPI QALXint_test_completion(sqlda *ids, int wait)
{
    return entry_guard([&] {
        if (ids == nullptr || ids->sqlvar == nullptr || ids->sqld <= 0 || ids->sqln < ids->sqld)
            fail(QALX_E_BAD_ARGUMENT, "empty id list");
        bool any = false, all = false;
        std::vector<int> list;
        for (int i = 0; i < ids->sqld; ++i) {
            const sqlvar &v = ids->sqlvar[i];
            if (v.sqldata == nullptr)
                fail(QALX_E_BAD_ARGUMENT, "entry without a value");
            if (v.sqltype == QALX_SQL_CHAR) {
                std::string word = lower(std::string(v.sqldata, strnlen(v.sqldata, 8)));
                if (ids->sqld != 1 || (word != "all" && word != "any"))
                    fail(QALX_E_BAD_ARGUMENT, "the keywords all and any stand alone");
                (word == "all" ? all : any) = true;
            } else if (v.sqltype == QALX_SQL_INTEGER) {
                int id;
                std::memcpy(&id, v.sqldata, sizeof id);
                list.push_back(id);
            } else {
                fail(QALX_E_BAD_ARGUMENT, "entry type " + std::to_string(v.sqltype));
            }
        }
        State &st = state();
        std::unique_lock<std::mutex> g(st.mx);
        if (all || any) {
            for (int i = 0; i < QALX_MAX_TRANSACTIONS; ++i)
                if (st.async[i].used)
                    list.push_back(i);
            if (list.empty()) {
                g.unlock();
                fail(QALX_E_ASYNC_UNKNOWN, "no asynchronous statement is pending");
            }
        }
        for (int id : list)
            if (id < 0 || id >= QALX_MAX_TRANSACTIONS || !st.async[id].used) {
                g.unlock();
                fail(QALX_E_ASYNC_UNKNOWN, "id " + std::to_string(id) + " is not in use");
            }
        auto complete = [&] {
            bool every = true, some = false;
            for (int id : list) {
                every = every && st.async[id].done;
                some = some || st.async[id].done;
            }
            return any ? some : every;
        };
        if (wait)
            st.async_done.wait(g, complete);
        int result;
        if (!complete()) {
            result = QALX_SQL_NOT_COMPLETE;
        } else {
            bool failed = false, end = false;
            for (int id : list) {
                const AsyncSlot &a = st.async[id];
                if (!a.done)
                    continue;
                failed = failed || a.outcome.sqlcode < 0;
                end = end || a.outcome.sqlcode == QALX_SQL_NOT_FOUND;
                if (any)
                    break;
            }
            result = failed ? QALX_SQL_FAILED : end ? QALX_SQL_NOT_FOUND : 0;
        }
        g.unlock();
        set_sqlcode_only(result);
    });
}

// Async ids in use, in ascending order. With a null buffer only the count;
// otherwise at most *count ids, and *count becomes the number written.
int QALXAPI QALXget_async_stmts(int *ids, int *count)
{
    return entry_guard([&] {
        if (count == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no count");
        State &st = state();
        int n = 0;
        {
            std::lock_guard<std::mutex> g(st.mx);
            for (int i = 0; i < QALX_MAX_TRANSACTIONS; ++i) {
                if (!st.async[i].used)
                    continue;
                if (ids) {
                    if (n >= *count)
                        break;
                    ids[n] = i;
                }
                ++n;
            }
        }
        *count = n;
        set_sqlcode_only(0);
    });
}

// Forgets an async id; an operation still running is waited for first.
int QALXAPI QALXint_clear_async(int *async_id)
{
    return entry_guard([&] {
        if (async_id == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no async id");
        int id = *async_id;
        State &st = state();
        {
            std::lock_guard<std::mutex> g(st.mx);
            if (id < 0 || id >= QALX_MAX_TRANSACTIONS || !st.async[id].used)
                fail(QALX_E_ASYNC_UNKNOWN, "id " + std::to_string(id) + " is not in use");
        }
        join_slot(id);
        std::shared_ptr<Statement> immediate;
        {
            std::lock_guard<std::mutex> g(st.mx);
            AsyncSlot &a = st.async[id];
            if (a.stmt && a.stmt->immediate)
                immediate = a.stmt;
            a.used = false;
            a.done = false;
            a.outcome = Outcome();
            a.stmt.reset();
            a.stmt_id = -1;
        }
        if (immediate) {
            // Its id goes free with its async id, unless the client cleared
            // the id already (it may then belong to another statement, which
            // op_clear leaves alone).
            Turn turn(immediate->lock, immediate->lock.take());
            if (!immediate->cleared)
                op_clear(immediate);
        }
        set_sqlcode_only(0);
    });
}

} // extern "C"
