// Saving with numbered backups.
//
// The series for the pattern "cfg%03d.bak" and count 5:
//
//     cfg.xml  --(old content)-->  cfg001.bak  cfg002.bak ... cfg005.bak
//                                  first free name wins; none free: refused
//
// The new document is first written completely into a temporary file beside
// the target. Only then does the old file get its backup name, as a second
// name of the same file, and the temporary file is renamed onto the target.
// The target name therefore always holds a complete file, old or new, and a
// failed write uses up no backup number.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include "cfgstate.h"
#include "platform.h"

namespace kaproject {

namespace {

/// A backup pattern: one fixed name, or prefix, number field and suffix.
class BackupSeries {
public:
    /// False when the pattern has a '%' but no 'd' after it.
    bool parse(const char* pattern, unsigned short count) {
        const char* percent = std::strchr(pattern, '%');
        count_ = count;
        if (!percent) {
            fixed_ = pattern;
            return true;
        }
        const char* d = std::strchr(percent, 'd');
        if (!d) return false;
        numbered_ = true;
        prefix_.assign(pattern, percent);
        suffix_.assign(d + 1);
        // The width text counts only when it is all digits; its value is
        // taken modulo 256, digit by digit, so that no length overflows.
        width_ = 0;
        bool digitsOnly = percent + 1 < d;
        for (const char* p = percent + 1; p < d; ++p) {
            if (*p < '0' || *p > '9') {
                digitsOnly = false;
                break;
            }
            width_ = (width_ * 10 + static_cast<unsigned>(*p - '0')) % 256;
        }
        if (!digitsOnly) width_ = 0;
        digits_ = 1;
        for (unsigned c = count; c >= 10; c /= 10) ++digits_;
        return true;
    }

    bool numbered() const { return numbered_; }
    unsigned long size() const { return numbered_ ? count_ : 1; }

    /// The backup name for number i, 1 <= i <= size().
    std::string name(unsigned long i) const {
        if (!numbered_) return fixed_;
        char number[300];
        if (width_ > 0) std::snprintf(number, sizeof number, "%0*lu", static_cast<int>(width_), i);
        else std::snprintf(number, sizeof number, "%.*lu", digits_, i);  // as "%0.*u"
        return prefix_ + number + suffix_;
    }

private:
    bool numbered_ = false;
    std::string fixed_, prefix_, suffix_;
    unsigned width_ = 0;
    int digits_ = 1;
    unsigned long count_ = 0;
};

#ifdef _WIN32

std::string resolveLinks(const std::string& path) { return path; }

bool isSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

int processId() { return ::_getpid(); }

int createExclusive(const std::string& path) {
    return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
}

void keepMode(int, const struct stat*) {}  // Windows files carry no permission bits

bool syncFile(int fd) { return ::_commit(fd) == 0; }

bool removeFile(const std::string& path) { return ::_unlink(path.c_str()) == 0; }

/// Puts the complete temporary file in place of the target in one step.
bool replaceFile(const std::string& temp, const std::string& target) {
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

/// Saves from several processes are not serialised on Windows.
class FolderLock {
public:
    explicit FolderLock(const std::string&) {}
    void sync() {}
};

#else

/// Follows symbolic links to the file that a write to path replaces.
std::string resolveLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = ::readlink(p.c_str(), &link[0], link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size()) return p;
        link.resize(static_cast<size_t>(n));
        if (link[0] == '/') {
            p = link;
        } else {
            size_t slash = p.rfind('/');
            p = slash == std::string::npos ? link : p.substr(0, slash + 1) + link;
        }
    }
    return p;
}

bool isSeparator(char c) { return c == '/'; }

int processId() { return static_cast<int>(::getpid()); }

int createExclusive(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

/// The replacement keeps the permission bits of the file it replaces.
void keepMode(int fd, const struct stat* old) {
    if (old) (void)::fchmod(fd, old->st_mode & 07777);
}

bool syncFile(int fd) { return ::fsync(fd) == 0; }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool replaceFile(const std::string& temp, const std::string& target) {
    return std::rename(temp.c_str(), target.c_str()) == 0;
}

/// Holds an exclusive lock on a folder, so that saves of the same file from
/// several processes take their backup numbers one after the other.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    void sync() {
        if (fd_ >= 0) (void)::fsync(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

#endif

size_t lastSeparator(const std::string& path) {
    for (size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1])) return i - 1;
    }
    return std::string::npos;
}

std::string folderOf(const std::string& path) {
    size_t slash = lastSeparator(path);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Writes the document into a new file in folder, with the file's bytes as
/// TinyXML's writer produces them, flushed to the disk. Empty on failure,
/// with nothing left behind.
std::string writeTemporary(const TiXmlDocument& doc, const std::string& folder,
                           const std::string& base, const struct stat* old) {
    std::string temp;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder + "/." + base + ".tmp" + std::to_string(processId()) + "." + std::to_string(attempt);
        fd = createExclusive(temp);
        if (fd < 0 && errno != EEXIST) return std::string();
    }
    if (fd < 0) return std::string();
    keepMode(fd, old);
    FILE* f = ::fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        removeFile(temp);
        return std::string();
    }
    bool ok = doc.SaveFile(f);
    ok = std::fflush(f) == 0 && ok;
    ok = syncFile(fd) && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        removeFile(temp);
        return std::string();
    }
    return temp;
}

bool anyFree(const BackupSeries& series) {
    for (unsigned long i = 1; i <= series.size(); ++i) {
        if (!platform::present(series.name(i).c_str())) return true;
    }
    return false;
}

}  // namespace

/// Gives the file at from the backup name to: from when there is nothing to
/// move, to when the backup was made, null when to is taken or the move failed.
const char* kacfg::moveFile(const char* from, const char* to) {
    if (!platform::present(from)) return from;
    return platform::backupName(from, to) ? to : nullptr;
}

bool kacfg::save(const char* name, const char* pattern, unsigned short count) {
    // Without a document there is nothing to write, so nothing is moved.
    if (!state || !state->document) return false;
    TiXmlDocument& doc = *state->document;

    const bool backup = name && *name && pattern && *pattern;
    BackupSeries series;
    if (backup) {
        if (!series.parse(pattern, count)) return false;
        if (series.size() == 0) return false;
    }

    const std::string target = name ? std::string(name) : doc.ValueStr();
    if (target.empty()) {
        if (name) doc.SetValue(name);
        return false;
    }
    const std::string path = resolveLinks(target);
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;

    if (exists && !S_ISREG(st.st_mode)) {
        // A device, FIFO or folder is written directly; it has no content to
        // keep, and moving it aside could take a device or folder away.
        if (name) doc.SetValue(name);
        return doc.SaveFile(path.c_str());
    }

    const std::string folder = folderOf(path);
    const std::string temp = writeTemporary(doc, folder, baseOf(path), exists ? &st : nullptr);
    if (temp.empty()) {
        // The file name changes only once a backup could have been made.
        if (!(backup && exists && !anyFree(series)) && name) doc.SetValue(name);
        return false;
    }

    FolderLock lock(folder);
    std::string backupPath;
    if (backup && platform::present(path.c_str())) {
        const char* moved = nullptr;
        std::string candidate;
        for (unsigned long i = 1; i <= series.size() && !moved; ++i) {
            candidate = series.name(i);
            moved = moveFile(path.c_str(), candidate.c_str());
        }
        if (!moved) {
            removeFile(temp);
            return false;
        }
        if (moved != path.c_str()) backupPath = candidate;  // else the file went away meanwhile
    }
    // Without hard links the old file was renamed away rather than linked.
    const bool renamedAway = !backupPath.empty() && !platform::present(path.c_str());

    if (name) doc.SetValue(name);
    if (!replaceFile(temp, path)) {
        removeFile(temp);
        // Put the old file back as it was.
        if (renamedAway) std::rename(backupPath.c_str(), path.c_str());
        else if (!backupPath.empty()) removeFile(backupPath);
        return false;
    }
    lock.sync();
    return true;
}

}  // namespace kaproject
