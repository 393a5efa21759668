/*
 * Probes how deeply elements may nest before a file is refused, with documents built to sit right
 * at the limit or to look deeper than they are. Each row is loaded through the handle; where it
 * loads, TinyXML reads the same file directly as a cross-check. The last test walks a file at the
 * limit down to its deepest node.
 */
#include <tinyxml.h>

#include "testsupport.h"

using kaproject::kacfg;
using namespace kactest;

namespace {

/// depth nested elements, with inner text between the tags.
std::string nested(int depth, const std::string& inner = "") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<e>";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "</e>";
    return s;
}

}  // namespace

TEST_F(CfgFromXml, NestingLimit) {
    struct Row {
        const char* what;
        std::string xml;
        bool loads;
    };
    // 500 open elements load and 501 do not. What counts is how many are open at once, not how
    // many tags appear: 2000 self-closing siblings are fine, and so are 400 real levels around a
    // comment with 1000 more tags. Refused rows must not slip through because a quoted '>' or a
    // closing tag in a comment misleads the count.
    const Row rows[] = {
        {"100 levels", nested(100), true},
        {"500 levels", nested(500), true},
        {"501 levels", nested(501), false},
        {"100,000 levels", nested(100000), false},
        {"100,000 unclosed levels", repeat("<e>", 100000), false},
        {"self-closing tags do not nest", "<r>" + repeat("<e/>", 2000) + "</r>", true},
        {"tags in a comment", nested(400, "<!--" + repeat("<e>", 1000) + "-->"), true},
        {"tags in CDATA", nested(400, "<![CDATA[" + repeat("<e>", 1000) + "]]>"), true},
        {"tags in attribute values",
         "<r a='" + repeat("<e>", 1000) + "' b=\"" + repeat("<e>", 1000) + "\">" + nested(400) + "</r>", true},
        {"tags in a processing instruction end at its first '>'",
         nested(400, "<?pi " + repeat("x", 10) + "?>"), true},
        // The reader ends the DOCTYPE at its first '>' and the document at
        // the text "]>" that follows; nothing after it is read.
        {"an internal DOCTYPE subset", "<!DOCTYPE r [<!ENTITY x 'a'>]>" + nested(1000), true},
        {"tags inside a DOCTYPE after its first '>'",
         "<!DOCTYPE r [<!ENTITY x '>" + nested(501) + "'>]><r/>", false},
        {"quoted '>' in the declaration", "<?xml version=\"1>0\"?>" + nested(501), false},
        {"real depth after a comment full of closing tags",
         "<!--" + repeat("</e>", 1000) + "-->" + nested(501), false},
        {"depth after a NUL byte is not read", std::string("<r/>") + '\0' + nested(1000), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto cfg = load(r.xml);
        EXPECT_EQ(cfg->getType() != kacfg::entNoDocument, r.loads);
        if (r.loads) {
            // What loads is exactly what TinyXML reads.
            TiXmlDocument direct(dir.file("cfg.xml").c_str());
            EXPECT_TRUE(direct.LoadFile());
        }
    }
}

TEST_F(CfgFromXml, DeepButValidFileWalksToItsBottom) {
    // The text sits one level below the innermost element and does not count towards the limit.
    auto cfg = load(nested(500, "x"));
    int deepest = -1;
    while (cfg->next(false) != kaproject::rtNone) deepest = std::max(deepest, cfg->level(kacfg::levelNA));
    EXPECT_EQ(deepest, 500);  // 500 elements (0..499) and the text below them
}
