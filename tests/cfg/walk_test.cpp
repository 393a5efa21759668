#include "testsupport.h"

using kaproject::erttp;
using kaproject::kacfg;
using kaproject::rtDown;
using kaproject::rtNext;
using kaproject::rtNone;
using kaproject::rtUp;
using namespace kactest;

namespace {

// D, N, R with children A (holding the text T) and B.
const char* const example = "<?xml version=\"1.0\"?><!--N--><R><A>T</A><B/></R>";

}  // namespace

TEST_F(CfgFromXml, WalkVisitsNodesInDocumentOrderAndCycles) {
    auto cfg = load(example);
    struct Row {
        erttp result;
        char kind;
        const char* value;
        int level;
    };
    const Row rows[] = {
        {rtNext, 'D', "", 0}, {rtNext, 'C', "N", 0}, {rtNext, 'E', "R", 0}, {rtDown, 'E', "A", 1},
        {rtDown, 'T', "T", 2}, {rtUp, 'E', "B", 1},  {rtNone, 'N', nullptr, -1}, {rtNext, 'D', "", 0},
    };
    int call = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("call " + std::to_string(++call));
        EXPECT_EQ(cfg->next(false), r.result);
        EXPECT_EQ(kindLetter(*cfg), r.kind);
        if (r.value) { EXPECT_EQ(valueOf(*cfg), r.value); }
        EXPECT_EQ(cfg->level(kacfg::levelNA), r.level);
    }
}

TEST_F(CfgFromXml, SkippingChildren) {
    auto cfg = load(example);
    walkTo(*cfg, "A");
    EXPECT_EQ(cfg->next(true), rtNext);
    EXPECT_EQ(valueOf(*cfg), "B");
    EXPECT_EQ(cfg->level(kacfg::levelNA), 1);

    walkTo(*cfg, "R");
    EXPECT_EQ(cfg->next(true), rtNone);
    EXPECT_EQ(cfg->getType(), kacfg::entNoNode);
    EXPECT_EQ(cfg->level(kacfg::levelNA), -1);

    walkTo(*cfg, "B");  // no children: the same step as next(false)
    EXPECT_EQ(cfg->next(true), rtNone);
    EXPECT_EQ(cfg->level(kacfg::levelNA), -1);
}

TEST_F(CfgFromXml, LevelWalksUntilItClimbsToTheTarget) {
    auto cfg = load(example);
    struct Row {
        const char* from;
        int target;
        int result;
        const char* after;  // null: the document node
    };
    const Row rows[] = {
        {"T", 1, 1, "B"},         // climbs to B
        {"T", 0, -1, nullptr},    // passes B, the document ends
        {"A", 1, 1, "T"},         // one step down; the level it had
        {"A", 2, 1, "T"},         // above the target: one step only
        {"B", 1, -1, nullptr},    // the step ends the walk
        {"T", -2, -1, nullptr},   // below -1: walks to the end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " to " + std::to_string(r.target));
        walkTo(*cfg, r.from);
        EXPECT_EQ(cfg->level(r.target), r.result);
        if (r.after) { EXPECT_EQ(valueOf(*cfg), r.after); }
        else { EXPECT_EQ(cfg->getType(), kacfg::entNoNode); }
    }
}

TEST_F(CfgFromXml, LevelOnAFreshlyLoadedDocument) {
    auto cfg = load(example);
    EXPECT_EQ(cfg->level(kacfg::levelNA), -1);
    EXPECT_EQ(cfg->getType(), kacfg::entNoNode);  // nothing moved
    EXPECT_EQ(cfg->level(0), -1);
    EXPECT_EQ(cfg->getType(), kacfg::entDeclaration);
    EXPECT_EQ(cfg->level(kacfg::levelNA), 0);
}

TEST(Walk, NewDocumentEndsAtOnceThenStartsOver) {
    kacfg cfg;
    EXPECT_EQ(cfg.next(false), rtNone);
    EXPECT_EQ(cfg.getType(), kacfg::entNoNode);
    EXPECT_EQ(cfg.level(kacfg::levelNA), -1);
    EXPECT_EQ(cfg.next(false), rtNext);
    EXPECT_EQ(cfg.getType(), kacfg::entDeclaration);
}

TEST(Walk, EmptiedDocumentReachesNoNode) {
    kacfg cfg;
    cfg.next(false);
    cfg.next(false);  // declaration
    cfg.remove();     // now on the root
    EXPECT_EQ(cfg.remove(), rtNone);
    EXPECT_EQ(cfg.next(false), rtNone);
    EXPECT_EQ(cfg.getType(), kacfg::entNoNode);
    EXPECT_EQ(cfg.level(kacfg::levelNA), -1);
    EXPECT_EQ(cfg.level(0), -1);
}

TEST_F(CfgFromXml, EveryStepRestartsAttributeAndDeclarationReading) {
    auto cfg = load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"1\" b=\"2\"/>");
    char* v = nullptr;
    cfg->next(false);
    cfg->getDeclarationAttributes(v, kacfg::decNext);  // version
    cfg->level(kacfg::levelNA);                        // moves nothing, resets nothing
    cfg->getDeclarationAttributes(v, kacfg::decNext);
    EXPECT_STREQ(v, "UTF-8");
    cfg->next(false);
    cfg->next(false);  // end of document
    cfg->next(false);  // the declaration again
    cfg->getDeclarationAttributes(v, kacfg::decNext);
    EXPECT_STREQ(v, "1.0");

    cfg->next(false);
    const char* name = "";
    cfg->getAttribute(name, v, true);
    EXPECT_STREQ(v, "1");
    cfg->level(1);  // one step: the end of the document
    cfg->level(0);  // the declaration
    cfg->next(false);
    name = "";
    cfg->getAttribute(name, v, false);
    EXPECT_STREQ(v, "1");
    kacfg::free(v);
}
