/*
 * Inserts and removes nodes at many positions of one tree, and checks the returned direction, the
 * new position and level, and the saved document. Both more() and remove() move the handle: the
 * first onto the new node, the second to the node that follows the removed subtree. Their results
 * use the same direction values as walking, so a caller can keep track of its depth through edits.
 * Each table row loads the document afresh, since an edit would shift the positions of the rows
 * after it.
 */
#include "testsupport.h"

using kaproject::erttp;
using kaproject::kacfg;
using kaproject::rtDown;
using kaproject::rtNext;
using kaproject::rtNone;
using kaproject::rtUp;
using namespace kactest;

namespace {

// Levels: r 0; a, b 1; a1, a2 2; a21 3; a22 3.
const char* const doc =
    "<?xml version=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><b/></r>";

/// The document as TinyXML writes it, on one line.
std::string shape(kacfg& cfg, TempDir& dir) {
    std::string f = dir.file("shape.xml");
    EXPECT_TRUE(cfg.save(f.c_str(), nullptr, 0));
    std::string s, in = readFile(f);
    for (char c : in) {
        // Spaces go as well as line breaks, which is why the expected strings below read
        // "<?xmlversion".
        if (c != '\n' && c != ' ') s += c;
    }
    return s;
}

}  // namespace

TEST_F(CfgFromXml, MorePositions) {
    struct Row {
        const char* at;  // "": the document node, as after loading
        erttp where;
        kacfg::eenttp kind;
        erttp result;
        int level;
        const char* shape;
    };
    // The result tells where the node really went. Down makes it the first child, next puts it
    // after the current node, and up after the parent: from a1 at level 2 it lands behind a, at
    // level 1. A place beside a top-level node is not given out: up from a becomes next, and up or
    // next from r becomes down. Other nodes move along but are not lost.
    const Row rows[] = {
        {"a21", rtNext, kacfg::entComment, rtNext, 3,
         "<?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><!----><a22/></a2></a><b/></r>"},
        {"a1", rtDown, kacfg::entElement, rtDown, 3,
         "<?xmlversion=\"1.0\"?><r><a><a1><=\"X\"/></a1><a2><a21/><a22/></a2></a><b/></r>"},
        {"a2", rtDown, kacfg::entText, rtDown, 3,
         "<?xmlversion=\"1.0\"?><r><a><a1/><a2>X<a21/><a22/></a2></a><b/></r>"},
        {"a1", rtUp, kacfg::entElement, rtUp, 1,
         "<?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><=\"X\"/><b/></r>"},
        {"a", rtUp, kacfg::entElement, rtNext, 1,
         "<?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><=\"X\"/><b/></r>"},
        {"r", rtUp, kacfg::entComment, rtDown, 1,
         "<?xmlversion=\"1.0\"?><r><!----><a><a1/><a2><a21/><a22/></a2></a><b/></r>"},
        {"r", rtNext, kacfg::entComment, rtDown, 1,
         "<?xmlversion=\"1.0\"?><r><!----><a><a1/><a2><a21/><a22/></a2></a><b/></r>"},
        {"", rtDown, kacfg::entComment, rtDown, 0,
         "<!----><?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><b/></r>"},
        {"", rtUp, kacfg::entComment, rtDown, 0,
         "<!----><?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><b/></r>"},
        // Below the declaration: kept in memory, never written.
        {"#declaration", rtNext, kacfg::entElement, rtDown, 1,
         "<?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><b/></r>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.at) + " where " + std::to_string(r.where));
        auto cfg = load(doc);  // on the document node
        if (std::string(r.at) == "#declaration") cfg->next(false);
        else if (*r.at) walkTo(*cfg, r.at);
        EXPECT_EQ(cfg->more(r.where, r.kind), r.result);
        EXPECT_EQ(cfg->level(kacfg::levelNA), r.level);
        EXPECT_EQ(cfg->getType(), r.kind);
        EXPECT_EQ(valueOf(*cfg), "");
        // The new node is empty, so a mark is put in to make its place visible in the saved text.
        // The unnamed attribute marks an element without giving it a tag name.
        if (r.kind == kacfg::entElement) cfg->setAttribute("", "X");
        else if (r.kind == kacfg::entText) cfg->setValue("X");
        EXPECT_EQ(shape(*cfg, dir), r.shape);
    }
}

TEST_F(CfgFromXml, MoreUpThenNextGoesToTheParentsFormerSibling) {
    auto cfg = load(doc);
    walkTo(*cfg, "a21");
    // The new element goes behind a2 at level 2, not behind a21.
    EXPECT_EQ(cfg->more(rtUp, kacfg::entElement), rtUp);
    EXPECT_EQ(cfg->level(kacfg::levelNA), 2);
    EXPECT_EQ(cfg->next(false), rtUp);  // a2 was the last child of a
    EXPECT_EQ(valueOf(*cfg), "b");
}

TEST_F(CfgFromXml, MoreRefusals) {
    auto cfg = load(doc);
    walkTo(*cfg, "a2");
    const std::pair<erttp, kacfg::eenttp> refused[] = {
        {rtNone, kacfg::entElement}, {static_cast<erttp>(7), kacfg::entText},
        {rtDown, kacfg::entDeclaration}, {rtDown, kacfg::entOther}, {rtDown, kacfg::entNoNode}};
    for (auto r : refused) {
        // A refused call must leave the handle where it was, since the caller goes on from there.
        EXPECT_EQ(cfg->more(r.first, r.second), rtNone);
        EXPECT_EQ(valueOf(*cfg), "a2");
        EXPECT_EQ(cfg->level(kacfg::levelNA), 2);
    }
    EXPECT_EQ(shape(*cfg, dir), "<?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><b/></r>");
    kacfg none(dir.file("missing.xml").c_str());
    EXPECT_EQ(none.more(rtDown, kacfg::entElement), rtNone);
    EXPECT_EQ(none.remove(), rtNone);
}

TEST_F(CfgFromXml, MoreKeepsTheAttributeCursor) {
    auto cfg = load("<r><a x=\"1\" y=\"2\"/></r>");
    walkTo(*cfg, "a");
    const char* name = "";
    char* v = nullptr;
    cfg->getAttribute(name, v, true);  // x
    // The handle moves to the new element, but the attribute cursor stays on x. A walk step would
    // have reset it.
    cfg->more(rtNext, kacfg::entElement);
    name = "";
    cfg->getAttribute(name, v, false);  // continues in a's list
    EXPECT_STREQ(v, "2");
    kacfg::free(v);
}

TEST_F(CfgFromXml, RemoveMovesPastTheSubtree) {
    struct Row {
        const char* at;
        erttp result;
        const char* after;  // null: the document node
        int level;
        const char* shape;
    };
    // The handle goes where a walk that skips the children would go. Removing a22 at level 3
    // leaves nothing behind it in a2 or in a, so it climbs two levels to b and still returns a
    // single rtUp.
    const Row rows[] = {
        {"a1", rtNext, "a2", 2, "<?xmlversion=\"1.0\"?><r><a><a2><a21/><a22/></a2></a><b/></r>"},
        {"a2", rtUp, "b", 1, "<?xmlversion=\"1.0\"?><r><a><a1/></a><b/></r>"},
        {"a22", rtUp, "b", 1, "<?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/></a2></a><b/></r>"},
        {"r", rtNone, nullptr, -1, "<?xmlversion=\"1.0\"?>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        auto cfg = load(doc);
        walkTo(*cfg, r.at);
        // For r the result is rtNone although the node was removed: it says that nothing follows,
        // not that the call failed.
        EXPECT_EQ(cfg->remove(), r.result);
        if (r.after) { EXPECT_EQ(valueOf(*cfg), r.after); }
        else { EXPECT_EQ(cfg->getType(), kacfg::entNoNode); }
        EXPECT_EQ(cfg->level(kacfg::levelNA), r.level);
        EXPECT_EQ(shape(*cfg, dir), r.shape);
    }
}

TEST_F(CfgFromXml, RemoveOnTheDocumentNodeOrNoNodeRemovesNothing) {
    auto cfg = load(doc);
    EXPECT_EQ(cfg->remove(), rtNone);  // freshly loaded: the document node
    cfg->getBookmark(nullptr);
    EXPECT_EQ(cfg->remove(), rtNone);
    EXPECT_EQ(shape(*cfg, dir), "<?xmlversion=\"1.0\"?><r><a><a1/><a2><a21/><a22/></a2></a><b/></r>");
}

TEST_F(CfgFromXml, InsertIntoAnEmptiedDocument) {
    auto cfg = load(doc);
    cfg->next(false);
    // This removes the declaration and moves on to r, which the next call removes.
    cfg->remove();
    EXPECT_EQ(cfg->remove(), rtNone);  // the root was the last node
    EXPECT_EQ(cfg->getType(), kacfg::entNoNode);
    // With no root left, down from the document node creates a new one at level 0.
    EXPECT_EQ(cfg->more(rtDown, kacfg::entElement), rtDown);
    cfg->setValue("fresh");
    EXPECT_EQ(cfg->level(kacfg::levelNA), 0);
    EXPECT_EQ(shape(*cfg, dir), "<fresh/>");
}
