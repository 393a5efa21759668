// Saves that fail part-way, are killed part-way or race another process
// never leave the config missing, truncated or without its backup.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include <tinyxml.h>

#include "testsupport.h"

using kaproject::kacfg;
using namespace kactest;

namespace {

// readdir gives names in no set order, so they are sorted to let a caller compare the result with
// a fixed list.
std::vector<std::string> listFolder(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

/// The tag of a complete file, or "" when it is not a complete version.
std::string completeTag(const std::string& path) {
    TiXmlDocument doc(path.c_str());
    if (!doc.LoadFile()) return "";
    TiXmlElement* root = doc.RootElement();
    if (!root || !root->Attribute("tag")) return "";
    TiXmlElement* last = root->LastChild() ? root->LastChild()->ToElement() : nullptr;
    // The end mark is the last element versionXml writes. A file that is cut short lacks it, and
    // one mixed from two versions, say root tag r0v1 with end r0v2, fails the comparison; both
    // give an empty tag.
    if (!last || !last->Attribute("end") || std::string(last->Attribute("end")) != root->Attribute("tag"))
        return "";
    return root->Attribute("tag");
}

/// A config of the given tag and size: root tag="..." and a last element end="...".
std::string versionXml(const std::string& tag, int items) {
    std::string s = "<cfg tag=\"" + tag + "\">";
    for (int i = 0; i < items; ++i) s += "<item n=\"" + std::to_string(i) + "\" text=\"some configuration text\"/>";
    return s + "<last end=\"" + tag + "\"/></cfg>";
}

void writeVersion(TempDir& dir, const std::string& tag, int items, const std::string& into) {
    writeFile(dir.file("src.xml"), versionXml(tag, items));
    kacfg src(dir.file("src.xml").c_str());
    ASSERT_TRUE(src.save(into.c_str(), nullptr, 0));
    ::unlink(dir.file("src.xml").c_str());
}

int waitChild(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

TEST(SaveFaults, FailedWriteKeepsTheOldFileAndUsesNoBackupNumber) {
    for (const char* pattern : {static_cast<const char*>(nullptr), "cfg%d.bak", "cfg.bak"}) {
        SCOPED_TRACE(pattern ? pattern : "no pattern");
        TempDir dir;
        writeVersion(dir, "old", 10, dir.file("cfg.xml"));
        const std::string before = readFile(dir.file("cfg.xml"));
        writeFile(dir.file("big.xml"), versionXml("new", 2000));

        // The limit is set in a child because it holds for a whole process; the parent still has
        // to write and read files.
        pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // big.xml holds 2000 items of at least 44 bytes each, over 88,000 bytes, so a save
            // limited to 4096 must fail part-way. Ignoring SIGXFSZ turns the overrun into a failed
            // write instead of a signal that ends the child.
            struct rlimit lim = {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            kacfg cfg(dir.file("big.xml").c_str());
            std::string bak = pattern ? dir.file(pattern) : "";
            bool saved = cfg.save(dir.file("cfg.xml").c_str(), pattern ? bak.c_str() : nullptr, 9);
            ::_exit(saved ? 1 : 0);
        }
        int status = waitChild(pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "save reported success";
        EXPECT_EQ(readFile(dir.file("cfg.xml")), before);
        // The exact listing also rules out a backup and a leftover temporary file.
        EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"big.xml", "cfg.xml"}));
    }
}

TEST(SaveFaults, KilledSavesLeaveAnOldOrNewCompleteFile) {
    std::mt19937 rng(20261222);
    for (bool numbered : {false, true}) {
        SCOPED_TRACE(numbered ? "numbered backups" : "no backup");
        TempDir dir;
        writeVersion(dir, "v0", 3000, dir.file("cfg.xml"));
        for (int round = 0; round < 12; ++round) {
            pid_t pid = ::fork();
            if (pid == 0) {
                for (int v = 1;; ++v) {
                    std::string tag = "r" + std::to_string(round) + "v" + std::to_string(v);
                    writeFile(dir.file("next.xml.src"), versionXml(tag, 3000));
                    kacfg cfg(dir.file("next.xml.src").c_str());
                    cfg.save(dir.file("cfg.xml").c_str(), numbered ? dir.file("cfg%05d.bak").c_str() : nullptr,
                             65535);
                }
            }
            // Waits 5 to 64 ms: a draw of 130 gives 130 % 60 = 10, so 15 ms. The kill thus lands
            // at different points of loading and saving.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 60));
            ::kill(pid, SIGKILL);
            waitChild(pid);
            // How many saves finished is unknown, so the test asks for a complete version, not for
            // a particular tag.
            EXPECT_NE(completeTag(dir.file("cfg.xml")), "") << "round " << round;
        }
        // The kill may also cut off next.xml.src, so only names with .bak are checked.
        for (const std::string& name : listFolder(dir.path())) {
            if (name.find(".bak") != std::string::npos) {
                EXPECT_NE(completeTag(dir.file(name)), "") << name << " is not a complete version";
            }
        }
    }
}

TEST(SaveFaults, TwoProcessesSavingTheSameFileLoseNoVersion) {
    TempDir dir;
    writeVersion(dir, "v0", 50, dir.file("cfg.xml"));
    const int saves = 50;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        if (children[p] == 0) {
            for (int i = 1; i <= saves; ++i) {
                std::string tag = "p" + std::to_string(p) + "s" + std::to_string(i);
                std::string src = dir.file(tag + ".src");
                writeFile(src, versionXml(tag, 50));
                kacfg cfg(src.c_str());
                ::unlink(src.c_str());
                if (!cfg.save(dir.file("cfg.xml").c_str(), dir.file("cfg%03d.bak").c_str(), 999)) ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (pid_t c : children) {
        int status = waitChild(c);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each save moves the version it replaces to a backup: v0 plus 2 * 50 saves make 101 files,
    // cfg.xml among them. A multiset shows a lost tag, a doubled one, and a stray or partial file,
    // which adds an empty tag.
    std::multiset<std::string> tags;
    for (const std::string& name : listFolder(dir.path())) tags.insert(completeTag(dir.file(name)));
    std::multiset<std::string> expected = {"v0"};
    for (int p = 0; p < 2; ++p)
        for (int i = 1; i <= saves; ++i) expected.insert("p" + std::to_string(p) + "s" + std::to_string(i));
    EXPECT_EQ(tags, expected);
}
