// Helpers shared by the tests: a temporary folder per test, files, and a
// compact trace of a walk.
#ifndef KACOMMON_TESTSUPPORT_H
#define KACOMMON_TESTSUPPORT_H

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kacommon.h"

namespace kactest {

/// A fresh folder, removed with everything in it at the end of its scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Works in another folder for the length of its scope.
class InFolder {
public:
    explicit InFolder(const std::string& dir);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::string old_;
};

void makeFolder(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
/// A file's bytes; on Windows with CR LF read as LF.
std::string readFile(const std::string& path);
bool exists(const std::string& path);

/// One token per node reached by next(false) from the current cursor to the
/// end: kind letter, ':' and level, e.g. "D:0 E:0 T:1".
std::string walkTrace(kaproject::kacfg& cfg);

/// Puts the cursor on the first node, in document order, of the given value.
void walkTo(kaproject::kacfg& cfg, const std::string& value);

/// s, n times over.
std::string repeat(const std::string& s, size_t n);

/// The value at the cursor as a std::string ("" for null).
std::string valueOf(kaproject::kacfg& cfg);

/// Kind letter of the node at the cursor: D E T C O N (no node) X (no document).
char kindLetter(kaproject::kacfg& cfg);

/// Inline XML written to a file of the test's own folder and loaded.
class CfgFromXml : public ::testing::Test {
protected:
    std::unique_ptr<kaproject::kacfg> load(const std::string& xml, const std::string& name = "cfg.xml") {
        writeFile(dir.file(name), xml);
        return std::unique_ptr<kaproject::kacfg>(new kaproject::kacfg(dir.file(name).c_str()));
    }
    TempDir dir;
};

}  // namespace kactest

#endif
