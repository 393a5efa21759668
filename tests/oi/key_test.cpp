// The single-key read under a real pseudo-terminal, and without a terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "testsupport.h"

using kaproject::kaoi;

namespace {

/// Reads what is available from fd until `until` appears or the time is up.
std::string readUntil(int fd, const std::string& until, int timeoutMs) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.find(until) == std::string::npos) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) break;
        char buf[256];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

/// Waits until the terminal's echo is off: the read has begun. Master and
/// slave share one set of terminal settings.
bool waitForRawMode(int master) {
    for (int i = 0; i < 500; ++i) {
        termios t{};
        if (::tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO)) return true;
        ::usleep(10000);
    }
    return false;
}

struct KeyRun {
    std::string report;  // "code settings-unchanged", from the child
    std::string screen;  // what the terminal showed after the key was typed
    bool exited = false;
};

/// Runs inpt(prompt, key) in a child on a new pseudo-terminal and types keys.
KeyRun typeKey(const std::string& keys) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::close(report[0]);
        termios before{}, after{};
        ::tcgetattr(STDIN_FILENO, &before);
        kaoi oi;
        oi.mod("t");
        char key = 0;
        oi.inpt("press a key", key);
        ::tcgetattr(STDIN_FILENO, &after);
        bool same = std::memcmp(&before, &after, sizeof before) == 0;
        std::string r = std::to_string(static_cast<unsigned char>(key)) + (same ? " same" : " changed");
        (void)!::write(report[1], r.data(), r.size());
        ::_exit(0);
    }
    ::close(report[1]);
    KeyRun run;
    std::string prompt = readUntil(master, "press a key", 5000);
    EXPECT_NE(prompt.find("t press a key"), std::string::npos);
    EXPECT_TRUE(waitForRawMode(master));
    (void)!::write(master, keys.data(), keys.size());
    run.report = readUntil(report[0], "e", 5000);  // "same" or "changed"
    run.screen = readUntil(master, "\n", 2000);
    for (int i = 0; i < 50 && !run.exited; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) run.exited = WIFEXITED(status);
        else ::usleep(100000);
    }
    if (!run.exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(master);
    ::close(report[0]);
    return run;
}

}  // namespace

TEST(Key, OneKeyWithoutEnterOrEchoAndTheTerminalRestored) {
    struct Row {
        std::string typed;
        const char* report;
    };
    const Row rows[] = {
        {"x", "120 same"},
        {"\r", "13 same"},   // Enter is a carriage return
        {"\x03", "3 same"},  // Ctrl-C arrives as its code, no signal
        {"yn", "121 same"},  // one key per call
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.report);
        KeyRun run = typeKey(r.typed);
        EXPECT_EQ(run.report, r.report);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.screen.find(r.typed[0] == '\r' ? "\r\r" : r.typed.substr(0, 1)), std::string::npos)
            << "echoed: " << run.screen;
    }
}

TEST(Key, WithoutATerminalOneByteOfInputAndAnEndCode) {
    for (const char* input : {"k", ""}) {
        int in[2], out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();  // no controlling terminal
            ::dup2(in[0], STDIN_FILENO);
            ::close(in[1]);
            kaoi oi;
            char key = 0;
            oi.inpt("?", key);
            std::string r = std::to_string(static_cast<unsigned char>(key));
            (void)!::write(out[1], r.data(), r.size());
            ::_exit(0);
        }
        ::close(in[0]);
        ::close(out[1]);
        (void)!::write(in[1], input, std::strlen(input));
        ::close(in[1]);  // the input ends
        std::string got = readUntil(out[0], "\x01", 5000);
        ::waitpid(pid, nullptr, 0);
        ::close(out[0]);
        EXPECT_EQ(got, *input ? "107" : "4");
    }
}
