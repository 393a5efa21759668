/*
 * Reads and changes what a node holds: its value, the CDATA flag of a text, and the parts of an
 * XML declaration. What a value means depends on the node under the handle, so each test walks to
 * the kind it needs before calling. Strings come back as copies in a variable of the caller, who
 * passes the same variable again or frees it. The declaration has a stepping index of its own,
 * which the last tests follow through walks and bookmark jumps.
 */
#include <cstring>

#include "testsupport.h"

using kaproject::kacfg;
using kaproject::rtNone;
using namespace kactest;

TEST_F(CfgFromXml, GetValueHandsOutFreshCopiesAndNullForNothing) {
    auto cfg = load("<?xml version=\"1.0\"?><r>text<!--note--></r>");
    char* v = nullptr;
    const char* expected[] = {nullptr, "r", "text", "note"};  // the declaration has no value
    for (const char* e : expected) {
        cfg->next(false);
        cfg->getValue(v);  // releases the previous copy (checked by the leak sanitizer)
        if (e) {
            ASSERT_NE(v, nullptr);
            EXPECT_STREQ(v, e);
        } else {
            EXPECT_EQ(v, nullptr);
        }
    }
    cfg->getBookmark(nullptr);  // cursor on no node
    cfg->getValue(v);
    EXPECT_EQ(v, nullptr);
}

TEST_F(CfgFromXml, SetValueByKind) {
    auto cfg = load("<r>old<!--c--></r>");
    EXPECT_EQ(valueOf(*cfg), dir.file("cfg.xml"));
    // On the document node the value is the name that save() uses when it is given none, so the
    // result goes to renamed.xml and cfg.xml keeps its old content.
    cfg->setValue(dir.file("renamed.xml").c_str());  // the document's file name
    cfg->next(false);
    cfg->setValue("root");
    cfg->next(false);
    cfg->setCdata(true);
    cfg->setValue("new");
    EXPECT_TRUE(cfg->getCdata());  // a new text keeps the flag
    cfg->next(false);
    cfg->setValue(nullptr);  // changes nothing
    EXPECT_EQ(valueOf(*cfg), "c");
    EXPECT_TRUE(cfg->save(nullptr, nullptr, 0));
    EXPECT_EQ(readFile(dir.file("renamed.xml")), "<root>\n    <![CDATA[new]]>\n\n    <!--c-->\n</root>\n");
    EXPECT_EQ(readFile(dir.file("cfg.xml")), "<r>old<!--c--></r>");
}

TEST(Content, EmptyTagNameReadsAsNull) {
    kacfg cfg;
    // A default handle already stands on its root element, so this clears the tag name.
    cfg.setValue("");
    char* v = nullptr;
    cfg.getValue(v);
    EXPECT_EQ(v, nullptr);
}

TEST_F(CfgFromXml, CdataFlagOnlyOnTextNodes) {
    auto cfg = load("<?xml version=\"1.0\"?><r a=\"1\"><!--c-->t<![CDATA[<x>]]></r>");
    // Each pair is the flag before and after setCdata(true). The plain text gives 01, the CDATA
    // section 11, and the other kinds stay at 00.
    std::string flags;
    while (cfg->next(false) != rtNone) {
        bool before = cfg->getCdata();
        cfg->setCdata(true);
        flags += std::string(before ? "1" : "0") + (cfg->getCdata() ? "1" : "0") + " ";
    }
    EXPECT_EQ(flags, "00 00 00 01 11 ");  // declaration, element, comment, text, CDATA
    EXPECT_FALSE(cfg->getCdata());     // the document node
}

TEST_F(CfgFromXml, DeclarationStepping) {
    struct Row {
        const char* declaration;
        const char* expected;  // per decNext call: the value handed out, or "-"
    };
    const Row rows[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "1.0 UTF-8 - -"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?>", "1.0 - yes -"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.declaration);
        auto cfg = load(std::string(r.declaration) + "<r/>");
        cfg->next(false);
        std::string got;
        // Three calls step through version, encoding and standalone; the fourth finds the index
        // past the end.
        for (int i = 0; i < 4; ++i) {
            char* v = nullptr;
            kacfg::edectp result = cfg->getDeclarationAttributes(v, kacfg::decNext);
            // decNext as a result means that this step had no value, not that the stepping is
            // over: in the second row the missing encoding gives "-" and the following call still
            // gives "yes".
            EXPECT_EQ(result, v ? kacfg::decDone : kacfg::decNext);
            got += std::string(i ? " " : "") + (v ? v : "-");
            kacfg::free(v);
        }
        EXPECT_EQ(got, r.expected);
    }
}

TEST_F(CfgFromXml, DeclarationAttributesByName) {
    auto cfg = load("<?xml version=\"1.0\" standalone=\"yes\"?><r/>");
    cfg->next(false);
    char* held = nullptr;
    EXPECT_EQ(cfg->getDeclarationAttributes(held, kacfg::decEncoding), kacfg::decNext);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(cfg->getDeclarationAttributes(held, kacfg::decStandalone), kacfg::decDone);
    EXPECT_STREQ(held, "yes");
    // decDone names no attribute, so nothing is found, and the string passed in is released all
    // the same.
    EXPECT_EQ(cfg->getDeclarationAttributes(held, kacfg::decDone), kacfg::decNext);
    EXPECT_EQ(held, nullptr);  // the old copy was released
    EXPECT_EQ(cfg->getDeclarationAttributes(held, static_cast<kacfg::edectp>(9)), kacfg::decNext);
    // Asking by name does not move the stepping index.
    EXPECT_EQ(cfg->getDeclarationAttributes(held, kacfg::decNext), kacfg::decDone);
    EXPECT_STREQ(held, "1.0");
    cfg->next(false);  // the element
    // On an element no request gives a value, whichever number is passed; the first round also
    // clears the "1.0" still held.
    for (int which = 0; which <= 4; ++which) {
        EXPECT_EQ(cfg->getDeclarationAttributes(held, static_cast<kacfg::edectp>(which)), kacfg::decNext);
        EXPECT_EQ(held, nullptr);
    }
}

TEST_F(CfgFromXml, BookmarksKeepTheDeclarationIndex) {
    auto cfg = load("<?xml version=\"1.0\" standalone=\"yes\"?><r/>");
    char* v = nullptr;
    cfg->next(false);
    cfg->setBookmark("decl");
    cfg->next(false);
    cfg->setBookmark("root");
    cfg->getBookmark("decl");
    cfg->getDeclarationAttributes(v, kacfg::decNext);
    cfg->getDeclarationAttributes(v, kacfg::decNext);
    // Two steps are done, version and the missing encoding. Jumping away and back keeps the index,
    // so the third step gives standalone.
    cfg->getBookmark("root");
    cfg->getBookmark("decl");
    cfg->getDeclarationAttributes(v, kacfg::decNext);
    EXPECT_STREQ(v, "yes");
    // A walk step resets the index. Without it the next read would be the fourth step and give
    // null instead of "1.0".
    cfg->next(false);
    cfg->getBookmark("decl");
    cfg->getDeclarationAttributes(v, kacfg::decNext);
    EXPECT_STREQ(v, "1.0");
    kacfg::free(v);
}
