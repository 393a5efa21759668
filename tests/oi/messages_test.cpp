/*
 * Checks the exact text that kaoi shows for each message level, prefix and prompt. Each test sets
 * up a Console before its kaoi, calls the object, then compares what reached output and error;
 * some also count flushes. Text given to the Console's constructor serves as the input that inpt
 * reads.
 */
#include <cstdlib>

#include "capture.h"
#include "testsupport.h"

using kaproject::kaoi;
using namespace kactest;

TEST(Messages, EachLevelOnTheConsole) {
    struct Row {
        kaoi::eoilvl level;
        const char* prefix;
        const char* out;
        const char* err;
    };
    // An empty prefix still leaves the space before the level word, and only a fatal text gains an
    // exclamation mark. The values 4 and -1 are no known levels, so they must print nothing.
    const Row rows[] = {
        {kaoi::lvlFatal, "", "", " FATAL: disk gone!\n"},
        {kaoi::lvlFatal, "mod", "", "mod FATAL: disk gone!\n"},
        {kaoi::lvlWarning, "", "", " Warning! disk gone\n"},
        {kaoi::lvlWarning, "mod", "", "mod Warning! disk gone\n"},
        {kaoi::lvlInfo, "", " Info: disk gone\n", ""},
        {kaoi::lvlInfo, "mod", "mod Info: disk gone\n", ""},
        {kaoi::lvlPlain, "mod", "mod disk gone", ""},
        {static_cast<kaoi::eoilvl>(4), "mod", "", ""},
        {static_cast<kaoi::eoilvl>(-1), "mod", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " prefix '" + r.prefix + "'");
        Console console;
        kaoi oi;
        // Rows without a prefix skip mod, so they show how a new object behaves.
        if (*r.prefix) oi.mod(r.prefix);
        oi.dsp(r.level, "disk gone");
        EXPECT_EQ(console.outText(), r.out);
        EXPECT_EQ(console.errText(), r.err);
        // cerr flushes itself, and cout through its tie; cout alone shows
        // the library's own flushes.
        if (r.level == kaoi::lvlInfo || r.level == kaoi::lvlPlain) {
            EXPECT_EQ(console.out.flushes, r.level == kaoi::lvlInfo ? 1 : 0);
        }
    }
}

TEST(Messages, PlainTextStaysOnOneLineAndIsNotFlushedUnlikeInd) {
    Console console;
    kaoi oi;
    oi.mod("p");
    oi.dsp(kaoi::lvlPlain, "one");
    oi.dsp(kaoi::lvlPlain, "two");
    EXPECT_EQ(console.outText(), "p onep two");
    EXPECT_EQ(console.out.flushes, 0);
    oi.ind("three");
    // ind adds its prefixed text without a line end, as plain does, but flushes once.
    EXPECT_EQ(console.outText(), "p onep twop three");
    EXPECT_EQ(console.out.flushes, 1);
}

TEST(Messages, NullTextsDoNothingAndAnEmptyNameEmptiesThePrefix) {
    Console console("line\n");
    kaoi oi;
    oi.mod("keep");
    oi.mod(nullptr);
    oi.dsp(kaoi::lvlFatal, nullptr);
    oi.ind(nullptr);
    char* answer = nullptr;
    oi.inpt(nullptr, &answer);
    oi.inpt("prompt", static_cast<char**>(nullptr));
    char key = 'k';
    oi.inpt(nullptr, key);
    // A line of input is waiting, so the unchanged variables show that a null argument stores
    // nothing.
    EXPECT_EQ(key, 'k');
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(console.outText(), "");
    EXPECT_EQ(console.errText(), "");
    oi.dsp(kaoi::lvlInfo, "x");
    // Unlike the null above, which left "keep" in place, an empty name takes effect.
    oi.mod("");
    oi.dsp(kaoi::lvlInfo, "y");
    EXPECT_EQ(console.outText(), "keep Info: x\n Info: y\n");
}

TEST(Messages, MemIsAFatalMessage) {
    Console console;
    kaoi oi;
    oi.mod("m");
    oi.mem();
    EXPECT_EQ(console.errText(), "m FATAL: error in allocating memory!\n");
}

TEST(Prompts, LinesAreHandedOutAsFreshCopies) {
    Console console("first\n\nlast");
    kaoi oi;
    oi.mod("q");
    char* answer = nullptr;
    std::string got;
    for (int i = 0; i < 5; ++i) {
        oi.inpt("name?", &answer);  // the previous answer is passed back in
        ASSERT_NE(answer, nullptr);
        got += std::string("[") + answer + "]";
    }
    // The input holds a line, an empty line and a last one without a line end; the two reads past
    // them give empty strings, not null.
    EXPECT_EQ(got, "[first][][last][][]");
    EXPECT_EQ(console.outText(), "q name?q name?q name?q name?q name?");
    EXPECT_GE(console.out.flushes, 5);  // each prompt shows before its read
    EXPECT_TRUE(std::cin.eof());  // the end of input is not cleared
    kaproject::kacfg::free(answer);
}
