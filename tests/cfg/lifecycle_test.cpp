/*
 * Creates handles from defaults, from arguments and from files, and checks where each one starts
 * and what it holds. A handle that builds its own document starts on the root element, while a
 * loaded one starts on the document node and needs one step to reach its first node. When a file
 * cannot be loaded the handle still exists, and its calls report that there is no document. Saving
 * and reading back shows the exact text of a built document.
 */
#include <tinyxml.h>

#include "testsupport.h"

using kaproject::kacfg;
using namespace kactest;

namespace {

/// The document as TinyXML prints it.
std::string printed(kacfg& cfg, TempDir& dir) {
    std::string f = dir.file("printed.xml");
    EXPECT_TRUE(cfg.save(f.c_str(), nullptr, 0));
    return readFile(f);
}

}  // namespace

TEST(Lifecycle, DefaultDocumentIsTheSameForEveryDefaultConstructor) {
    TempDir dir;
    kacfg plain;
    kacfg nulls(nullptr, nullptr, nullptr, nullptr, nullptr);
    kacfg nullName(static_cast<const char*>(nullptr));
    kacfg emptyName("");
    // A null or empty file name counts as no file, so all four handles hold this document.
    const std::string expected = "<?xml version=\"1.0\" ?>\n<DU_Vaverar />\n";
    for (kacfg* c : {&plain, &nulls, &nullName, &emptyName}) {
        EXPECT_EQ(c->getType(), kacfg::entElement);
        EXPECT_EQ(c->level(kacfg::levelNA), 0);
        EXPECT_EQ(valueOf(*c), "DU_Vaverar");
        EXPECT_EQ(printed(*c, dir), expected);
    }
}

TEST(Lifecycle, ArgumentsReplaceDefaultsAndEmptyStringsStayEmpty) {
    TempDir dir;
    // The empty last argument still makes a comment node, printed as "<!---->"; null makes none,
    // as in the second handle below.
    kacfg withComment("Root", "1.1", "UTF-8", "yes", "");
    EXPECT_EQ(printed(withComment, dir),
              "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!---->\n<Root />\n");
    EXPECT_EQ(walkTrace(withComment), "");  // the root has no children: the walk ends at once
    // The first walk ended on the document node, so this one starts from the top and covers all
    // three nodes.
    EXPECT_EQ(walkTrace(withComment), "D:0 C:0 E:0");

    kacfg empties("", "", nullptr, nullptr, nullptr);
    EXPECT_EQ(empties.getType(), kacfg::entElement);
    EXPECT_EQ(valueOf(empties), "");
    // An empty version is left out of the declaration instead of falling back to 1.0, and the
    // empty tag name is kept.
    EXPECT_EQ(printed(empties, dir), "<?xml ?>\n< />\n");
}

TEST_F(CfgFromXml, LoadedDocumentStartsOnTheDocumentNode) {
    auto cfg = load("<?xml version=\"1.0\"?><r><a/></r>");
    EXPECT_EQ(cfg->getType(), kacfg::entNoNode);
    EXPECT_EQ(cfg->level(kacfg::levelNA), kacfg::levelNA);
    EXPECT_EQ(valueOf(*cfg), dir.file("cfg.xml"));  // the document node holds the file name
    EXPECT_EQ(cfg->next(false), kaproject::rtNext);
    EXPECT_EQ(cfg->getType(), kacfg::entDeclaration);
    EXPECT_EQ(cfg->level(kacfg::levelNA), 0);
}

TEST_F(CfgFromXml, FilesThatCannotBeLoadedGiveNoDocument) {
    writeFile(dir.file("empty.xml"), "");
    // The inner element is never closed; the next file repeats an attribute name, which is refused
    // as well.
    writeFile(dir.file("bad.xml"), "<r><a></r>");
    writeFile(dir.file("twice.xml"), "<r a=\"1\" a=\"2\"/>");
    makeFolder(dir.file("folder.xml"));
    for (const char* name : {"missing.xml", "empty.xml", "bad.xml", "twice.xml", "folder.xml"}) {
        SCOPED_TRACE(name);
        kacfg cfg(dir.file(name).c_str());
        EXPECT_EQ(cfg.getType(), kacfg::entNoDocument);
        EXPECT_EQ(cfg.level(kacfg::levelNA), kacfg::levelNA);
        EXPECT_EQ(cfg.next(false), kaproject::rtNone);
        EXPECT_EQ(cfg.level(0), kacfg::levelNA);
        EXPECT_EQ(valueOf(cfg), "");
        // Saving without a document fails, and the check after the loop shows that it did not
        // create the file either.
        EXPECT_FALSE(cfg.save(dir.file("out.xml").c_str(), nullptr, 0));
    }
    EXPECT_FALSE(exists(dir.file("out.xml")));
}

TEST_F(CfgFromXml, GetTypeNamesEveryKind) {
    auto cfg = load("<?xml version=\"1.0\"?><!DOCTYPE r><!--c--><r>t<![CDATA[x]]></r>");
    std::string kinds;
    while (cfg->next(false) != kaproject::rtNone) kinds += kindLetter(*cfg);
    // The DOCTYPE counts as "other", and the CDATA section is a text like the one before it.
    EXPECT_EQ(kinds, "DOCETT");
    EXPECT_EQ(cfg->getType(), kacfg::entNoNode);
}

TEST(Lifecycle, FreeAcceptsNull) { kacfg::free(nullptr); }

TEST_F(CfgFromXml, DestroyingAHandleReleasesItsBookmarks) {
    // Checked for leaks under the sanitizer build.
    auto cfg = load("<r><a/><b/></r>");
    cfg->next(false);
    cfg->setBookmark("r");
    cfg->next(false);
    cfg->setBookmark("a");
    // Two names on one node, so the handle is destroyed with more bookmarks than marked nodes.
    cfg->setBookmark("a2");
    cfg.reset();
}
