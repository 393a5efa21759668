/*
 * Gives the tests temporary folders, whole-file reads and writes, and short ways to walk a kacfg
 * and read its nodes. TempDir and InFolder make a change in the constructor and undo it in the
 * destructor, so a scope bounds both. The walk helpers move the caller's own cursor and leave it
 * where they stopped.
 */
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "testsupport.h"

namespace fs = std::filesystem;

namespace kactest {

// create_directory returns false for a folder that exists already, so a taken name leads to
// another random one, up to 100 times, and no two tests share a folder.
TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 rng(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("kacommon-test-" + std::to_string(rng() % 1000000000));
        if (fs::create_directory(p)) {
            path_ = p.generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// old_ is set before the body changes the folder. The working folder belongs to the whole process,
// so nested objects must end in reverse order, as scopes do.
InFolder::InFolder(const std::string& dir) : old_(fs::current_path().string()) { fs::current_path(dir); }

InFolder::~InFolder() { fs::current_path(old_); }

void makeFolder(const std::string& path) { fs::create_directory(path); }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    if (!f) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    std::string bytes = s.str();
#ifdef _WIN32
    // Text-mode files end their lines with CR LF here; compare them as lines.
    std::string lines;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lines += bytes[i];
    }
    return lines;
#else
    return bytes;
#endif
}

bool exists(const std::string& path) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(path, ignored));
}

char kindLetter(kaproject::kacfg& cfg) {
    switch (cfg.getType()) {
    case kaproject::kacfg::entDeclaration: return 'D';
    case kaproject::kacfg::entElement: return 'E';
    case kaproject::kacfg::entText: return 'T';
    case kaproject::kacfg::entComment: return 'C';
    case kaproject::kacfg::entOther: return 'O';
    case kaproject::kacfg::entNoNode: return 'N';
    default: return 'X';
    }
}

std::string walkTrace(kaproject::kacfg& cfg) {
    std::string out;
    while (cfg.next(false) != kaproject::rtNone) {
        if (!out.empty()) out += ' ';
        out += kindLetter(cfg);
        out += ':' + std::to_string(cfg.level(kaproject::kacfg::levelNA));
    }
    return out;
}

void walkTo(kaproject::kacfg& cfg, const std::string& value) {
    // A null name rewinds the cursor, so the search starts at the first node wherever the caller
    // stood.
    cfg.getBookmark(nullptr);
    while (cfg.next(false) != kaproject::rtNone) {
        if (valueOf(cfg) == value) return;
    }
    // This marks the test as failed but does not stop it; the caller goes on with a cursor that
    // found nothing.
    ADD_FAILURE() << "no node " << value;
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string valueOf(kaproject::kacfg& cfg) {
    char* v = nullptr;
    cfg.getValue(v);
    std::string s = v ? v : "";
    kaproject::kacfg::free(v);
    return s;
}

}  // namespace kactest
