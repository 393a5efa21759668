// Hostile and odd files: each loads exactly as TinyXML reads it (unless it
// is nested too deep) or gives no document, never crashes, and what loads
// walks to its end and saves a document that loads again.
#include <tinyxml.h>

#include "testsupport.h"

using kaproject::kacfg;
using namespace kactest;

namespace {

std::string manyAttributes(int n) {
    std::string s = "<r";
    for (int i = 0; i < n; ++i) s += " a" + std::to_string(i) + "=\"v\"";
    return s + "/>";
}

/// The depth of a node, counted from its parent links.
int realDepth(TiXmlNode* node) {
    int depth = -1;
    for (TiXmlNode* p = node->Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

}  // namespace

TEST_F(CfgFromXml, HostileFiles) {
    struct Row {
        const char* what;
        std::string bytes;
        bool tooDeep;  // refused although TinyXML alone might try it
    };
    const std::string bom = "\xef\xbb\xbf";
    const Row rows[] = {
        {"depth bomb", repeat("<a>", 200000), true},
        {"closed depth bomb", repeat("<a>", 5000) + repeat("</a>", 5000), true},
        {"50 MB text node", "<r>" + std::string(50u << 20, 'x') + "</r>", false},
        {"20,000 attributes on one element", manyAttributes(20000), false},
        {"100,000 siblings", "<r>" + repeat("<s/>", 100000) + "</r>", false},
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"\xff\xfe\">\xc3\x28\xa0\xa1</r>", false},
        {"byte-order mark and declaration", bom + "<?xml version=\"1.0\"?><r>x</r>", false},
        {"byte-order mark alone", bom + "<r>x</r>", false},
        {"byte-order marks between nodes", bom + "<r/>" + bom + "<!--c-->", false},
        {"NUL bytes", std::string("<r>a\0b</r>", 10), false},
        {"NUL in a tag", std::string("<r\0>", 4), false},
        {"unterminated comment", "<r><!-- never ends", false},
        {"unterminated CDATA", "<r><![CDATA[ never ends", false},
        {"unterminated attribute value", "<r a=\"never ends/>", false},
        {"unknown entities", "<r a=\"&bogus;\">&nope; &#xZZ; &#99999999999; &#x110000;</r>", false},
        {"DOCTYPE with internal entities", "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r>&e;</r>", false},
        {"billion laughs", "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><l>&b;</l>", false},
        {"only text", "just text", false},
        {"only whitespace", " \n\t ", false},
        {"stray closing tags", "</a></b><r/>", false},
        {"declaration in an element", "<r><?xml version=\"1.0\"?></r>", false},
        // TinyXML alone reads past the end of its buffer here.
        {"file ending inside a UTF-8 sequence", bom + "<?xml version=\"1.0\"?><r>\xc3", false},
        {"attribute ending inside a UTF-8 sequence", bom + "<r a=\"\xf0\x9f", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        writeFile(dir.file("h.xml"), r.bytes);
        kacfg cfg(dir.file("h.xml").c_str());
        bool loaded = cfg.getType() != kacfg::entNoDocument;
        if (r.tooDeep) {
            EXPECT_FALSE(loaded);
            continue;
        }
        TiXmlDocument direct(dir.file("h.xml").c_str());
        EXPECT_EQ(loaded, direct.LoadFile());
        if (!loaded) continue;

        // Walk to the end: every node, with the level of its real depth.
        TiXmlNode* expected = &direct;
        long nodes = 0;
        while (cfg.next(false) != kaproject::rtNone) {
            ++nodes;
            // The same pre-order step over TinyXML's own tree.
            if (expected->FirstChild()) {
                expected = expected->FirstChild();
            } else {
                while (!expected->NextSibling()) expected = expected->Parent();
                expected = expected->NextSibling();
            }
            ASSERT_EQ(cfg.level(kacfg::levelNA), realDepth(expected)) << "node " << nodes;
            ASSERT_EQ(valueOf(cfg), expected->ValueStr());
        }
        EXPECT_TRUE(cfg.save(dir.file("saved.xml").c_str(), nullptr, 0));
        kacfg again(dir.file("saved.xml").c_str());
        EXPECT_NE(again.getType(), kacfg::entNoDocument);
    }
}

TEST_F(CfgFromXml, EntitiesAreNotExpanded) {
    auto cfg = load("<!DOCTYPE r [<!ENTITY e \"expanded\">]><r>&e;</r>");
    ASSERT_NE(cfg->getType(), kacfg::entNoDocument);
    while (cfg->next(false) != kaproject::rtNone) {
        if (cfg->getType() == kacfg::entText) {
            EXPECT_NE(valueOf(*cfg), "expanded");
        }
    }
}
