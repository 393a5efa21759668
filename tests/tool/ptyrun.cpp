// ptyrun PROMPT KEYS COMMAND [ARGS...]: runs COMMAND on a new pseudo-terminal,
// types KEYS once PROMPT has appeared, copies what the terminal showed to
// standard output and exits with the command's status. Every wait is bounded.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool readSome(int fd, std::string& into, int timeoutMs) {
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[512];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    into.append(buf, static_cast<size_t>(n));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: ptyrun PROMPT KEYS COMMAND [ARGS...]\n");
        return 125;
    }
    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return 125;
    if (pid == 0) {
        ::execvp(argv[3], argv + 3);
        ::_exit(127);
    }
    std::string shown;
    for (int i = 0; i < 100 && shown.find(argv[1]) == std::string::npos; ++i) readSome(master, shown, 100);
    if (shown.find(argv[1]) != std::string::npos) {
        // Type only once the key read has begun: master and slave share one
        // set of terminal settings, and the read turns echo off.
        for (int i = 0; i < 500; ++i) {
            termios t{};
            if (::tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO)) break;
            ::usleep(10000);
        }
        (void)!::write(master, argv[2], std::strlen(argv[2]));
    }
    while (readSome(master, shown, 2000)) {
    }
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::fwrite(shown.data(), 1, shown.size(), stdout);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
        }
        ::usleep(100000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    return 124;
}
