/*
 * Drives attribute reading, searching, setting and removal on one small element, and checks what
 * each call does to the attribute cursor. That cursor is state inside the handle, separate from
 * the walk position, so the order of calls within a test matters: a read goes on from wherever the
 * previous read, set or removal left it. The fixture puts the handle on the element before each
 * test, and the two helpers turn a read into a short string so that a sequence of reads can be
 * compared line by line.
 */
#include <cstring>

#include "testsupport.h"

using kaproject::kacfg;
using kaproject::rtNone;
using namespace kactest;

namespace {

/// Reads with overload 1, name reset to null before each call: "a=1" or "-".
std::string readNext(kacfg& cfg, bool restart, const char* filter = nullptr) {
    // The filter has to be a heap copy, because getAttribute takes the string over and replaces it
    // with a new name or with null.
    char* name = filter ? strdup(filter) : nullptr;
    char* value = nullptr;
    cfg.getAttribute(name, value, restart);
    // A value without a name would come out as "?", so that it cannot pass for the normal end of
    // the list.
    std::string out = name ? std::string(name) + "=" + value : (value ? "?" : "-");
    kacfg::free(name);
    kacfg::free(value);
    return out;
}

std::string listAll(kacfg& cfg) {
    std::string out;
    // The "-" that ends the loop also resets the cursor, so the next read without restart begins
    // at the first attribute. An attribute with an empty name reads as "-" too and would end the
    // list early.
    for (std::string a = readNext(cfg, true); a != "-"; a = readNext(cfg, false)) out += a + " ";
    return out;
}

}  // namespace

class Attributes : public kactest::CfgFromXml {
protected:
    void SetUp() override {
        cfg = load("<r a=\"1\" b=\"2\">t<!--c--></r>");
        // Loading leaves the handle on the document node; one step brings it to r, where the
        // attributes are.
        cfg->next(false);
    }
    std::unique_ptr<kacfg> cfg;
};

TEST_F(Attributes, ReadingIteratesAndStartsOverAfterTheEnd) {
    EXPECT_EQ(readNext(*cfg, true), "a=1");
    EXPECT_EQ(readNext(*cfg, false), "b=2");
    EXPECT_EQ(readNext(*cfg, false), "-");
    EXPECT_EQ(readNext(*cfg, false), "a=1");
}

TEST_F(Attributes, SearchOnlyMovesForward) {
    EXPECT_EQ(readNext(*cfg, true, "b"), "b=2");
    EXPECT_EQ(readNext(*cfg, false, "a"), "-");  // not found, the cursor is reset
    EXPECT_EQ(readNext(*cfg, false, "a"), "a=1");
    EXPECT_EQ(readNext(*cfg, true, "A"), "-");  // names are exact
}

TEST_F(Attributes, HandedBackNameBecomesTheFilter) {
    char* name = nullptr;
    char* value = nullptr;
    cfg->getAttribute(name, value, true);
    ASSERT_STREQ(name, "a");
    cfg->getAttribute(name, value, false);  // searches a later "a": none
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(value, nullptr);
    // Both strings are null by now, so this is an unfiltered read, and the failed search has reset
    // the cursor: the result is a again, not b.
    cfg->getAttribute(name, value, false);
    EXPECT_STREQ(name, "a");
    kacfg::free(name);
    kacfg::free(value);
}

TEST_F(Attributes, ConstNameOverloadKeepsTheCallersFilter) {
    const char* filter = "";
    char* value = nullptr;
    std::string got;
    // The const overload signals the end by setting the filter to null, which ends the loop. The
    // restart flag holds for the first round only; left on, every round would read a.
    for (bool restart = true; filter; restart = false) {
        cfg->getAttribute(filter, value, restart);
        if (filter) {
            EXPECT_STREQ(filter, "");
            got += std::string(value) + " ";
        }
    }
    EXPECT_EQ(got, "1 2 ");
    EXPECT_EQ(value, nullptr);
}

TEST_F(Attributes, SetKeepsOrderAndPutsTheCursorOnTheLast) {
    // Changing a keeps its place in the list but moves the cursor to b, the last attribute. The
    // next read therefore runs off the end.
    cfg->setAttribute("a", "3");
    EXPECT_EQ(readNext(*cfg, false), "-");  // the cursor was on b, the last
    cfg->setAttribute("c", "4");
    EXPECT_EQ(readNext(*cfg, false), "-");  // the cursor was on c
    EXPECT_EQ(listAll(*cfg), "a=3 b=2 c=4 ");
    cfg->setAttribute("d", "");
    EXPECT_EQ(readNext(*cfg, true, "d"), "d=");  // an empty value is an empty string, not null
}

TEST_F(Attributes, Removal) {
    cfg->removeAttribute(nullptr);
    cfg->removeAttribute("zz");
    EXPECT_EQ(readNext(*cfg, false), "a=1");  // removing resets the cursor
    cfg->removeAttribute("a");
    EXPECT_EQ(listAll(*cfg), "b=2 ");
    cfg->setAttribute("c", "3");
    // An empty name stands for every attribute: b and c both go.
    cfg->removeAttribute("");
    EXPECT_EQ(listAll(*cfg), "");
}

TEST_F(Attributes, EmptyNamedAttributeIsSkippedAndDoesNotAbort) {
    cfg->setAttribute("", "x");
    cfg->setAttribute("d", "4");  // TinyXML alone aborts on this
    cfg->setAttribute("", "y");   // changes the empty-named one in place
    EXPECT_EQ(readNext(*cfg, true), "a=1");
    EXPECT_EQ(readNext(*cfg, false), "b=2");
    EXPECT_EQ(readNext(*cfg, false), "-");  // the empty-named attribute
    // The "-" for the empty name left the cursor on that attribute, so reading goes on to d. After
    // the "-" at the end of the list it would have started over at a.
    EXPECT_EQ(readNext(*cfg, false), "d=4");
    std::string f = dir.file("out.xml");
    ASSERT_TRUE(cfg->save(f.c_str(), nullptr, 0));
    EXPECT_EQ(readFile(f), "<r a=\"1\" b=\"2\" =\"y\" d=\"4\">t\n    <!--c-->\n</r>\n");
}

TEST_F(Attributes, EmptyNameWithEmptyValueIsRefused) {
    cfg->setAttribute("", "");
    cfg->setAttribute("d", "4");
    EXPECT_EQ(listAll(*cfg), "a=1 b=2 d=4 ");
    std::string f = dir.file("out.xml");
    ASSERT_TRUE(cfg->save(f.c_str(), nullptr, 0));
    EXPECT_EQ(readFile(f), "<r a=\"1\" b=\"2\" d=\"4\">t\n    <!--c-->\n</r>\n");
}

TEST_F(Attributes, OtherNodesChangeNothing) {
    const char* filter = "a";
    char* value = nullptr;
    for (int step = 0; step < 4; ++step) {  // text, comment, document node, no node
        if (step < 3) cfg->next(false);
        else cfg->getBookmark(nullptr);
        SCOPED_TRACE(step);
        EXPECT_EQ(readNext(*cfg, true), "-");
        // The previous call set the filter to null, so it needs its value again in each round.
        filter = "a";
        cfg->getAttribute(filter, value, true);
        EXPECT_EQ(filter, nullptr);
        cfg->setAttribute("z", "9");
        cfg->removeAttribute("");
    }
    // From no node the walk starts again at r, whose attributes show that neither the set nor the
    // remove-all reached it from the other nodes.
    cfg->next(false);
    EXPECT_EQ(listAll(*cfg), "a=1 b=2 ");
}

TEST_F(Attributes, CursorContinuesInTheElementThatHoldsIt) {
    auto two = load("<r><p a=\"1\" b=\"2\"/><q c=\"3\" d=\"4\"/></r>");
    two->next(false);
    two->next(false);  // p
    two->setBookmark("p");
    EXPECT_EQ(readNext(*two, true), "a=1");
    two->next(false);  // q: a walk step resets the cursor
    two->setBookmark("q");
    EXPECT_EQ(readNext(*two, false), "c=3");
    two->getBookmark("p");
    // Jumping to a bookmark, unlike a walk step, leaves the attribute cursor alone. It still
    // stands on c in q, so the read gives d although the handle is on p.
    EXPECT_EQ(readNext(*two, false), "d=4");  // continues in q's list
    EXPECT_EQ(readNext(*two, true), "a=1");   // restart: p's own list
}

TEST(AttributesWithoutState, StringsHandedInAreStillConsumed) {
    kacfg none("/nonexistent/file.xml");
    char* name = strdup("a");
    char* value = strdup("v");
    none.getAttribute(name, value, true);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(value, nullptr);
    const char* filter = "a";
    value = strdup("v");
    none.getAttribute(filter, value, true);
    EXPECT_EQ(filter, nullptr);  // has a state record, but no element
    EXPECT_EQ(value, nullptr);
}
