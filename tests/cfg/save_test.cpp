/*
 * Checks how kacfg::save picks a backup name, when it refuses, how it changes the document's own
 * file name and which bytes it writes. A table of patterns drives one parameterised test for the
 * choice of name; separate tests cover long widths, repeated saves, links, devices and folders.
 * Many tests enter a fresh TempDir through InFolder, so that relative names such as cfg.xml
 * resolve inside it. Results are read back from disk, because a refused save must also leave the
 * old file in place.
 */
#include <fstream>
#include <iterator>

#include <tinyxml.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "testsupport.h"

using kaproject::kacfg;
using namespace kactest;

struct BackupRow {
    const char* pattern;
    unsigned short count;
    std::vector<std::string> present;  // taken before the save
    const char* backup;                // the name the old file moves to; null: refused
};

class BackupNames : public ::testing::TestWithParam<BackupRow> {};

TEST_P(BackupNames, OldFileMovesToTheFirstFreeName) {
    const BackupRow& r = GetParam();
    TempDir dir;
    InFolder here(dir.path());
    writeFile("cfg.xml", "<old/>");
    for (const std::string& p : r.present) writeFile(p, "taken");
    kacfg cfg("new", nullptr, nullptr, nullptr, nullptr);
    bool saved = cfg.save("cfg.xml", r.pattern, r.count);
    EXPECT_EQ(saved, r.backup != nullptr);
    if (r.backup) {
        EXPECT_EQ(readFile(r.backup), "<old/>");
        EXPECT_EQ(readFile("cfg.xml"), "<?xml version=\"1.0\" ?>\n<new />\n");
    } else {
        EXPECT_EQ(readFile("cfg.xml"), "<old/>");
    }
    for (const std::string& p : r.present) EXPECT_EQ(readFile(p), "taken");
}

std::string zeros(int n) { return std::string(static_cast<size_t>(n), '0'); }

// The text from '%' to the next 'd' is replaced by the number, first match only: a%db%dc gives
// a1b%dc, and in cfg%x.bad the closing 'd' is that of .bad, which leaves cfg1. The number is
// padded with zeros to the width given. With no width or width 0 the digits of count decide, so 5
// gives b1.x, 12 gives b01.x and 150 gives b001.x; %256d does the same because 256 modulo 256 is
// 0.
INSTANTIATE_TEST_SUITE_P(Patterns, BackupNames, ::testing::Values(
    BackupRow{"cfg%d.bak", 9, {"cfg1.bak"}, "cfg2.bak"},
    BackupRow{"cfg%d.bak", 9, {"cfg1.bak", "cfg3.bak"}, "cfg2.bak"},
    BackupRow{"b%03d.x", 7, {}, "b001.x"},
    BackupRow{"b%03d.x", 7, {"b001.x", "b002.x", "b003.x", "b004.x", "b005.x", "b006.x"}, "b007.x"},
    BackupRow{"b%03d.x", 7, {"b001.x", "b002.x", "b003.x", "b004.x", "b005.x", "b006.x", "b007.x"}, nullptr},
    BackupRow{"b%2d.x", 150, {}, "b01.x"},
    BackupRow{"b%d.x", 150, {}, "b001.x"},
    BackupRow{"b%d.x", 5, {}, "b1.x"},
    BackupRow{"b%d.x", 12, {}, "b01.x"},
    BackupRow{"b%256d.x", 150, {}, "b001.x"},
    BackupRow{"b%0d.x", 5, {}, "b1.x"},
    BackupRow{"cfg%x.bad", 3, {}, "cfg1"},
    BackupRow{"%d", 9, {}, "1"},
    BackupRow{"a%db%dc", 9, {}, "a1b%dc"},
    BackupRow{"cfg%x.bak", 3, {}, nullptr},        // '%' but no 'd' after it
    BackupRow{"cfg%d.bak", 0, {}, nullptr},        // count 0
    BackupRow{"cfg.bak", 0, {}, "cfg.bak"},        // a fixed name ignores count
    BackupRow{"cfg.bak", 5, {"cfg.bak"}, nullptr}  // a fixed name that is taken
));

TEST(BackupNames, LongWidthsAndNamesHaveNoLimit) {
    TempDir dir;
    InFolder here(dir.path());
    writeFile("cfg.xml", "<old/>");
    kacfg cfg;
    ASSERT_TRUE(cfg.save("cfg.xml", "b%300d.x", 3));  // 300 modulo 256: 44 digits
    EXPECT_EQ(readFile("b" + zeros(43) + "1.x"), "<old/>");
    std::string longSuffix(40, 's');  // with 200 digits, near the longest file name
    // 1 + 200 + 1 + 40 characters make 242, within the 255 bytes common file systems allow for a
    // name.
    ASSERT_TRUE(cfg.save("cfg.xml", ("b%200d." + longSuffix).c_str(), 3));
    EXPECT_TRUE(exists("b" + zeros(199) + "1." + longSuffix));
}

TEST(BackupNames, WidthTwoGrowsPastTwoDigits) {
    TempDir dir;
    InFolder here(dir.path());
    for (int i = 1; i <= 99; ++i) writeFile("b" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".x", "");
    writeFile("cfg.xml", "<old/>");
    kacfg cfg;
    // The width is a minimum: 01 to 99 are taken, so the next number, 100, is written with three
    // digits, and count 150 still permits it.
    ASSERT_TRUE(cfg.save("cfg.xml", "b%2d.x", 150));
    EXPECT_EQ(readFile("b100.x"), "<old/>");
}

TEST(Save, TheSeriesGoesOnWithEachSave) {
    TempDir dir;
    InFolder here(dir.path());
    writeFile("cfg.xml", "<v0/>");
    writeFile("cfg1.bak", "taken");
    kacfg cfg("v", nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(cfg.save("cfg.xml", "cfg%d.bak", 9));
    // cfg1.bak is taken, so the first save moved v0 to cfg2.bak; this one moves the first save's
    // output to cfg3.bak.
    ASSERT_TRUE(cfg.save("cfg.xml", "cfg%d.bak", 9));
    EXPECT_EQ(readFile("cfg2.bak"), "<v0/>");
    EXPECT_EQ(readFile("cfg3.bak"), "<?xml version=\"1.0\" ?>\n<v />\n");
}

TEST(Save, NoFileAtTheNameProbesNoCandidate) {
    TempDir dir;
    InFolder here(dir.path());
    kacfg cfg;
    EXPECT_TRUE(cfg.save("cfg.xml", "cfg%d.bak", 3));
    EXPECT_TRUE(exists("cfg.xml"));
    EXPECT_FALSE(exists("cfg1.bak"));
}

TEST(Save, FixedBackupWorksOnce) {
    TempDir dir;
    InFolder here(dir.path());
    writeFile("cfg.xml", "<v0/>");
    kacfg cfg;
    EXPECT_TRUE(cfg.save("cfg.xml", "cfg.bak", 0));
    std::string first = readFile("cfg.xml");
    cfg.setValue("changed");
    // cfg.bak now holds v0, and moving the file there would overwrite it, so save refuses and
    // cfg.xml keeps the first save's bytes.
    EXPECT_FALSE(cfg.save("cfg.xml", "cfg.bak", 0));
    EXPECT_EQ(readFile("cfg.bak"), "<v0/>");
    EXPECT_EQ(readFile("cfg.xml"), first);
}

TEST_F(CfgFromXml, NullNameWritesBackToTheLoadedFileWithoutBackup) {
    auto cfg = load("<r/>");
    InFolder here(dir.path());
    EXPECT_TRUE(cfg->save(nullptr, "cfg%d.bak", 9));
    // The loaded text had no declaration and save adds none, unlike the output of a document made
    // by a constructor.
    EXPECT_EQ(readFile("cfg.xml"), "<r />\n");
    EXPECT_FALSE(exists("cfg1.bak"));
}

TEST_F(CfgFromXml, FileNameRule) {
    auto cfg = load("<r/>");  // the cursor stands on the document node, whose value is the name
    // Refused before the write step: the name stays.
    EXPECT_FALSE(cfg->save(dir.file("other.xml").c_str(), "x%q", 3));
    EXPECT_EQ(valueOf(*cfg), dir.file("cfg.xml"));
    // A write that fails still changes the name.
    EXPECT_FALSE(cfg->save(dir.file("no/such/folder/other.xml").c_str(), nullptr, 0));
    EXPECT_EQ(valueOf(*cfg), dir.file("no/such/folder/other.xml"));
    // A null name means the current one, which is still the path in the absent folder, so this
    // fails too.
    EXPECT_FALSE(cfg->save(nullptr, nullptr, 0));
    EXPECT_TRUE(cfg->save(dir.file("other.xml").c_str(), nullptr, 0));
    EXPECT_TRUE(cfg->save(nullptr, nullptr, 0));
    EXPECT_EQ(valueOf(*cfg), dir.file("other.xml"));
    // An empty name: no backup, the name becomes empty, nothing is written.
    EXPECT_FALSE(cfg->save("", "b%d", 3));
    EXPECT_EQ(valueOf(*cfg), "");
    kacfg fresh;
    EXPECT_FALSE(fresh.save(nullptr, nullptr, 0));  // a new document has no name
}

TEST_F(CfgFromXml, NoDocumentMovesNothing) {
    writeFile(dir.file("cfg.xml"), "<broken>");
    kacfg cfg(dir.file("cfg.xml").c_str());
    InFolder here(dir.path());
    // The unclosed tag does not load, so there is nothing to write. Moving cfg.xml aside first
    // would leave the folder without it.
    EXPECT_FALSE(cfg.save("cfg.xml", "cfg%d.bak", 9));
    EXPECT_EQ(readFile("cfg.xml"), "<broken>");
    EXPECT_FALSE(exists("cfg1.bak"));
}

TEST_F(CfgFromXml, BytesAreTinyXmlsOwn) {
    const char* docs[] = {
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"&lt;&amp;\">x &gt; y<![CDATA[<raw>]]></r>",
        "<?xml version=\"1.0\"?><!DOCTYPE r><!-- c --><r><a><b>t</b></a>\xc3\xa4</r>",
    };
    for (const char* xml : docs) {
        auto cfg = load(xml);
        ASSERT_TRUE(cfg->save(dir.file("ours.xml").c_str(), nullptr, 0));
        TiXmlDocument direct(dir.file("cfg.xml").c_str());
        ASSERT_TRUE(direct.LoadFile());
        // The same input goes through TinyXML alone, so the expected bytes follow the library in
        // use rather than a fixed text.
        ASSERT_TRUE(direct.SaveFile(dir.file("theirs.xml").c_str()));
        EXPECT_EQ(readFile(dir.file("ours.xml")), readFile(dir.file("theirs.xml")));
    }
}

#ifndef _WIN32  // permission bits, symbolic links and devices are POSIX matters
TEST_F(CfgFromXml, ReplacedFileKeepsItsModeAndLinksStayLinks) {
    auto cfg = load("<r/>");
    // With the common umask 022 a new file gets 0644, so finding 0640 after the save shows that
    // the old mode was carried over.
    ASSERT_EQ(::chmod(dir.file("cfg.xml").c_str(), 0640), 0);
    makeFolder(dir.file("real"));
    writeFile(dir.file("real/target.xml"), "<old/>");
    ASSERT_EQ(::symlink("real/target.xml", dir.file("link.xml").c_str()), 0);

    ASSERT_TRUE(cfg->save(dir.file("cfg.xml").c_str(), nullptr, 0));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("cfg.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    InFolder here(dir.path());
    ASSERT_TRUE(cfg->save("link.xml", "link.bak", 0));
    // lstat looks at the link itself; stat would follow it and report the target.
    ASSERT_EQ(::lstat("link.xml", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile("real/target.xml"), "<r />\n");
    EXPECT_EQ(readFile("link.bak"), "<old/>");
}

TEST(Save, SpecialFilesAreWrittenDirectly) {
    TempDir dir;
    InFolder here(dir.path());
    kacfg cfg;
    // Moving a device aside and putting a regular file in its place would break it for other
    // programs, so save must write into it and skip the backup.
    EXPECT_TRUE(cfg.save("/dev/null", "null.bak", 0));
    EXPECT_FALSE(exists("null.bak"));
    struct stat st;
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}
#endif

TEST(Save, AFolderIsNoTarget) {
    TempDir dir;
    makeFolder(dir.file("folder"));
    kacfg cfg;
    EXPECT_FALSE(cfg.save(dir.file("folder").c_str(), dir.file("folder.bak").c_str(), 0));
    EXPECT_FALSE(exists(dir.file("folder.bak")));
    EXPECT_TRUE(exists(dir.file("folder")));
}

#ifdef _WIN32
TEST(Save, TextModeGivesCrLfLineEnds) {
    TempDir dir;
    kacfg cfg;
    ASSERT_TRUE(cfg.save(dir.file("cfg.xml").c_str(), nullptr, 0));
    // Binary mode, since a text-mode read on Windows would turn CR LF back into LF and hide the
    // difference.
    std::ifstream f(dir.file("cfg.xml"), std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(raw, "<?xml version=\"1.0\" ?>\r\n<DU_Vaverar />\r\n");
}
#endif
