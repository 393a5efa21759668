// Stand-ins for the platform calls the library is written against, so that
// the rest of the code reads the same on Windows and POSIX systems.
#ifndef KACOMMON_PLATFORM_H
#define KACOMMON_PLATFORM_H

#include <string>

namespace kaproject {
namespace platform {

/// Heap copy of a terminated string, released with std::free; null when out of memory.
char* strdup(const char* s);

/// One key from the console keyboard: no echo, no wait for Enter, Enter reads as 13.
/// Without a terminal, one byte of standard input; at its end, keyEndOfInput.
int getch();

/// What getch() returns when no key can be read any more (input ended or failed).
const int keyEndOfInput = 4;  // the terminal's end-of-file key, Ctrl-D

/// True when a file or other object stands at the name.
bool present(const char* path);

/// Gives the file at from the second name to, refusing a name that exists:
/// a hard link, or a rename that refuses an existing name where the file
/// system has no hard links (from then no longer holds the file).
bool backupName(const char* from, const char* to);

}  // namespace platform
}  // namespace kaproject

#endif
