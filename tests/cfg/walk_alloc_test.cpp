// A walk step allocates nothing: every operator new is counted while a large
// document is walked.
#include <atomic>
#include <cstdlib>
#include <new>

#include "testsupport.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    // malloc(0) may return null, which must not be taken for lack of memory, so size 0 asks for 1
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(WalkAllocations, FullWalkOfALargeDocumentAllocatesNothing) {
    kactest::TempDir dir;
    std::string xml = "<?xml version=\"1.0\"?><!--c--><r>";
    for (int i = 0; i < 20000; ++i)
        xml += "<s n=\"" + std::to_string(i) + "\"><i>text</i><i><deep>x</deep></i><!--n--></s>";
    xml += "</r>";
    kactest::writeFile(dir.file("big.xml"), xml);
    kaproject::kacfg cfg(dir.file("big.xml").c_str());
    // Without a loaded document the walk would prove nothing, so loading is confirmed first.
    ASSERT_EQ(cfg.getType(), kaproject::kacfg::entNoNode);

    long before = allocations.load();
    long nodes = 0;
    for (int round = 0; round < 2; ++round) {
        while (cfg.next(false) != kaproject::rtNone) ++nodes;
        while (cfg.level(0) != kaproject::kacfg::levelNA) {
        }
        cfg.next(true);
        cfg.getType();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    // Each s brings seven nodes: s, i, text, i, deep, x and the comment. Two full rounds pass
    // 280,000 thanks to the few nodes outside them.
    EXPECT_GT(nodes, 2 * 20000 * 7);
}
