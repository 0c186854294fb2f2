// A program run on a pseudo-terminal of its own, driven like a user at a
// terminal: keys are typed into it and what it writes to the terminal is
// read back. Every wait is a bounded poll for output; nothing sleeps.
#ifndef PTY_SESSION_H
#define PTY_SESSION_H

#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class PtySession {
public:
    PtySession() = default;
    PtySession(const PtySession &) = delete;
    PtySession &operator=(const PtySession &) = delete;
    ~PtySession()
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }

    // Starts the program with no arguments on an 80x24 terminal, in the
    // given folder, with the given variables set (NAME=VALUE) or, with an
    // empty value (NAME=), removed from the environment.
    bool start(const std::string &program, const std::string &folder, const std::vector<std::string> &variables)
    {
        struct winsize size = {};
        size.ws_row = 24;
        size.ws_col = 80;
        pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
        if (pid < 0)
            return false;
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            for (const std::string &v : variables) {
                std::size_t equals = v.find('=');
                std::string name = v.substr(0, equals);
                if (equals + 1 == v.size())
                    unsetenv(name.c_str());
                else
                    setenv(name.c_str(), v.c_str() + equals + 1, 1);
            }
            execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        child_ = pid;
        return true;
    }

    // Waits until the text appears in what was written after the last
    // match; false when the bound passes or the terminal closes first.
    bool expect(const std::string &text, int seconds = 60)
    {
        Deadline until(seconds);
        for (;;) {
            std::size_t at = screen_.find(text, mark_);
            if (at != std::string::npos) {
                mark_ = at + text.size();
                return true;
            }
            if (!pump(until, nullptr))
                return false;
        }
    }

    // Waits until the program has its terminal in single-key mode without
    // echo (an editor or a hidden entry reading keys): keys typed before
    // that would be echoed by the terminal itself. No event tells of the
    // change, so its state is looked at between short waits for output.
    bool expect_keys_unechoed(int seconds = 60)
    {
        Deadline until(seconds);
        for (;;) {
            struct termios mode;
            if (tcgetattr(master_, &mode) != 0)
                return false;
            if ((mode.c_lflag & (ICANON | ECHO)) == 0)
                return true;
            if (until.remaining_ms() == 0)
                return false;
            Deadline glance(0, 10);
            if (!pump(glance, nullptr) && closed_)
                return false;
        }
    }

    // Types the keys, reading the program's output meanwhile so that a
    // long input never waits on an echo nobody reads.
    bool type(const std::string &keys, int seconds = 60)
    {
        Deadline until(seconds);
        std::size_t sent = 0;
        while (sent < keys.size()) {
            std::pair<const std::string *, std::size_t *> pending(&keys, &sent);
            if (!pump(until, &pending))
                return false;
        }
        return true;
    }

    // Reads to the end of the terminal and returns the exit status, or -1
    // when the program does not end within the bound (it is then killed).
    int finish(int seconds = 60)
    {
        Deadline until(seconds);
        while (pump(until, nullptr)) {
        }
        if (!closed_) {
            kill(child_, SIGKILL);
        }
        int status = 0;
        pid_t pid = waitpid(child_, &status, 0);
        child_ = -1;
        if (pid < 0 || !closed_ || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // Everything the program wrote to the terminal so far.
    const std::string &screen() const { return screen_; }

private:
    struct Deadline {
        explicit Deadline(int seconds, int milliseconds = 0)
            : end(std::chrono::steady_clock::now() + std::chrono::seconds(seconds) +
                  std::chrono::milliseconds(milliseconds))
        {
        }
        int remaining_ms() const
        {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            return left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        std::chrono::steady_clock::time_point end;
    };

    // One wait: reads what is there and, when keys are pending, writes as
    // many as the terminal takes. False when the bound passed or the
    // terminal closed.
    bool pump(const Deadline &until, std::pair<const std::string *, std::size_t *> *pending)
    {
        if (closed_)
            return false;
        int wait = until.remaining_ms();
        if (wait == 0)
            return false;
        struct pollfd p = {master_, static_cast<short>(POLLIN | (pending ? POLLOUT : 0)), 0};
        int ready = poll(&p, 1, wait);
        if (ready < 0)
            return errno == EINTR;
        if (ready == 0)
            return false;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                screen_.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                closed_ = true; // EIO: the program closed its terminal
                return false;
            }
        }
        if (pending && (p.revents & POLLOUT)) {
            const std::string &keys = *pending->first;
            std::size_t &sent = *pending->second;
            std::size_t chunk = keys.size() - sent < 256 ? keys.size() - sent : 256;
            ssize_t n = write(master_, keys.data() + sent, chunk);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    int master_ = -1;
    pid_t child_ = -1;
    bool closed_ = false;
    std::string screen_;
    std::size_t mark_ = 0;
};

#endif
