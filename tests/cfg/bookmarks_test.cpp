/*
 * Sets, finds and removes named positions in a small tree, and checks where the handle stands
 * afterwards by value and level. Bookmarks belong to the handle and survive walking, but go away
 * when their node is removed. Most tests walk to an element, mark it, walk elsewhere and then jump
 * back, because a jump proves something only when the handle has left the marked node.
 */
#include "testsupport.h"

using kaproject::kacfg;
using kaproject::rtNone;
using namespace kactest;

namespace {

// Levels: r 0; a and d 1; b 2; c 3.
const char* const doc = "<r><a><b><c/></b></a><d/></r>";

}  // namespace

TEST_F(CfgFromXml, FirstPositionIsKeptUntilTheBookmarkIsRemoved) {
    auto cfg = load(doc);
    walkTo(*cfg, "b");
    cfg->setBookmark("m");
    walkTo(*cfg, "d");
    // The name is taken, so this call leaves m on b.
    cfg->setBookmark("m");
    EXPECT_TRUE(cfg->getBookmark("m"));
    EXPECT_EQ(valueOf(*cfg), "b");
    EXPECT_EQ(cfg->level(kacfg::levelNA), 2);

    walkTo(*cfg, "d");
    // A bookmark with a non-empty name can be removed from anywhere: the handle is on d while m
    // marks b.
    cfg->removeBookmark("m");
    cfg->setBookmark("m");
    walkTo(*cfg, "a");
    EXPECT_TRUE(cfg->getBookmark("m"));
    EXPECT_EQ(valueOf(*cfg), "d");
    EXPECT_EQ(cfg->level(kacfg::levelNA), 1);
}

TEST_F(CfgFromXml, NullNameRewindsAndAnUnknownNameMovesNothing) {
    auto cfg = load(doc);
    walkTo(*cfg, "c");
    cfg->setBookmark("c");
    EXPECT_FALSE(cfg->getBookmark("nope"));
    EXPECT_EQ(valueOf(*cfg), "c");
    EXPECT_EQ(cfg->level(kacfg::levelNA), 3);

    EXPECT_TRUE(cfg->getBookmark(nullptr));
    EXPECT_EQ(cfg->getType(), kacfg::entNoNode);
    EXPECT_EQ(cfg->level(kacfg::levelNA), -1);
    EXPECT_EQ(cfg->more(kaproject::rtDown, kacfg::entElement), rtNone);
    EXPECT_EQ(cfg->remove(), rtNone);
    cfg->setBookmark("x");  // on no node: clears every bookmark
    EXPECT_FALSE(cfg->getBookmark("c"));
    EXPECT_FALSE(cfg->getBookmark("x"));
    EXPECT_EQ(cfg->next(false), kaproject::rtNext);
    EXPECT_EQ(valueOf(*cfg), "r");
}

TEST_F(CfgFromXml, RemoveByPositionTakesTheFirstNameInByteOrder) {
    auto cfg = load(doc);
    walkTo(*cfg, "a");
    cfg->setBookmark("y");
    cfg->setBookmark("x");
    cfg->setBookmark("\xc3\xa4");  // a byte of 128 or more sorts after ASCII
    cfg->setBookmark("Key");
    cfg->setBookmark("key");  // another name than Key
    walkTo(*cfg, "d");
    cfg->setBookmark("");
    cfg->removeBookmark("");  // on d: removes ""
    EXPECT_FALSE(cfg->getBookmark(""));

    walkTo(*cfg, "a");
    cfg->setBookmark("");
    walkTo(*cfg, "d");
    cfg->removeBookmark("");  // nothing on d any more
    EXPECT_TRUE(cfg->getBookmark(""));

    // Each round removes one name from a, and it must be the lowest one left: "" first, then K
    // before k, and the byte 0xc3 last. Comparing bytes as signed values would put that name ahead
    // of the ASCII ones.
    const char* order[] = {"", "Key", "key", "x", "y", "\xc3\xa4"};
    for (const char* name : order) {
        SCOPED_TRACE(name);
        walkTo(*cfg, "a");
        EXPECT_TRUE(cfg->getBookmark(name));
        cfg->removeBookmark(nullptr);  // null counts as ""
        EXPECT_FALSE(cfg->getBookmark(name));
    }
}

TEST_F(CfgFromXml, BookmarkOnTheDocumentNode) {
    auto cfg = load(doc);
    cfg->setBookmark("top");
    walkTo(*cfg, "c");
    EXPECT_TRUE(cfg->getBookmark("top"));
    // The type and level are the same as on no node, yet a bookmark can be held here.
    EXPECT_EQ(cfg->getType(), kacfg::entNoNode);
    EXPECT_EQ(cfg->level(kacfg::levelNA), -1);
    EXPECT_EQ(cfg->next(false), kaproject::rtNext);
    EXPECT_EQ(valueOf(*cfg), "r");
}

TEST_F(CfgFromXml, RemovingASubtreeDropsItsBookmarksOnly) {
    auto cfg = load(doc);
    walkTo(*cfg, "a");
    cfg->setBookmark("p");
    walkTo(*cfg, "c");
    cfg->setBookmark("q");
    walkTo(*cfg, "d");
    cfg->setBookmark("keep");
    walkTo(*cfg, "r");
    cfg->setBookmark("root");
    walkTo(*cfg, "a");
    cfg->remove();
    EXPECT_FALSE(cfg->getBookmark("p"));
    EXPECT_FALSE(cfg->getBookmark("q"));
    EXPECT_TRUE(cfg->getBookmark("keep"));
    EXPECT_EQ(valueOf(*cfg), "d");
    EXPECT_TRUE(cfg->getBookmark("root"));
    // The walk from r meets a single element at level 1, which is d; the whole subtree of a is
    // gone.
    EXPECT_EQ(walkTrace(*cfg), "E:1");
}
