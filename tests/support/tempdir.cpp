#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport.h"

namespace kactest {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/kacommon-test-XXXXXX";
    if (!::mkdtemp(&templ[0])) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    ::nftw(
        path_.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    if (!f) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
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

std::string valueOf(kaproject::kacfg& cfg) {
    char* v = nullptr;
    cfg.getValue(v);
    std::string s = v ? v : "";
    kaproject::kacfg::free(v);
    return s;
}

}  // namespace kactest
