#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <conio.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kaproject {
namespace platform {

char* strdup(const char* s) {
#ifdef _WIN32
    return ::_strdup(s);
#else
    return ::strdup(s);
#endif
}

#ifdef _WIN32

int getch() { return ::_getch(); }

bool present(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool backupName(const char* from, const char* to) {
    // MoveFileEx without MOVEFILE_REPLACE_EXISTING refuses an existing name.
    return !present(to) && MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH);
}

#else

namespace {

int readByte(int fd) {
    unsigned char c = 0;
    for (;;) {
        ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return keyEndOfInput;
    }
}

}  // namespace

int getch() {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return readByte(STDIN_FILENO);

    termios before{};
    if (::tcgetattr(fd, &before) != 0) {
        ::close(fd);
        return readByte(STDIN_FILENO);
    }
    termios raw = before;
    // No echo, no line editing; keys that would raise signals or stop the
    // output arrive as their codes; carriage return is not turned into a
    // line feed, so Enter reads as 13.
    raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    int key = keyEndOfInput;
    if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
        key = readByte(fd);
        while (::tcsetattr(fd, TCSANOW, &before) != 0 && errno == EINTR) {
        }
    }
    ::close(fd);
    return key;
}

bool present(const char* path) {
    // Any object at the name counts, readable or not, a dangling link too:
    // a backup name that exists is never taken over.
    struct stat st;
    return ::lstat(path, &st) == 0;
}

bool backupName(const char* from, const char* to) {
    if (present(to)) return false;
    // A hard link refuses an existing name and leaves the old file at its
    // own name until the new one replaces it.
    if (::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
#ifdef SYS_renameat2
    const unsigned int noReplace = 1;  // RENAME_NOREPLACE
    return ::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, noReplace) == 0;
#else
    return false;
#endif
}

#endif

}  // namespace platform
}  // namespace kaproject
