/*
 * Checks where messages and prompts go once kaoi::file has tied output, error or input to a file.
 * Its result tells three cases apart: rtNext for an attached file, rtNone for refused arguments
 * and rtUp for a failed open. The tests attach, send messages or prompts, and compare the files
 * with what the Console caught. Where buffered text matters, an inner scope ends the kaoi first,
 * so that its last text is written out.
 */
#include "capture.h"
#include "testsupport.h"

using kaproject::kaoi;
using kaproject::rtNext;
using kaproject::rtNone;
using kaproject::rtUp;
using namespace kactest;

TEST(Redirect, FatalAndWarningLinesFollowTheStoredStreams) {
    struct Row {
        int outKinds, errKinds;  // 0: stays on the console
        const char* out;
        const char* err;
        const char* outFile;
        const char* errFile;
    };
    const char* line = "m FATAL: x!\nm Warning! y\n";
    // With nothing redirected the two lines go to error alone. Once either kind has a file they go
    // to both output and error, each being its file or the console, so redirecting only error also
    // puts them on the console's output.
    const Row rows[] = {
        {0, 0, "", line, "", ""},
        {0, kaoi::streamErr, line, "", "", line},
        {kaoi::streamOut, 0, "", line, line, ""},
        {kaoi::streamOut, kaoi::streamErr, "", "", line, line},
        {kaoi::streamOut | kaoi::streamErr, 0, "", "", line, ""},  // one shared stream: once
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.outKinds) + "/" + std::to_string(r.errKinds));
        TempDir dir;
        Console console;
        {
            kaoi oi;
            oi.mod("m");
            if (r.outKinds) { EXPECT_EQ(oi.file(r.outKinds, dir.file("out.txt").c_str()), rtNext); }
            // One call per kind opens two separate files; both bits in one call, as in the last
            // row, open a single file for the two.
            if (r.errKinds) { EXPECT_EQ(oi.file(r.errKinds, dir.file("err.txt").c_str()), rtNext); }
            oi.dsp(kaoi::lvlFatal, "x");
            oi.dsp(kaoi::lvlWarning, "y");
            // Line by line: in the files before the object goes.
            EXPECT_EQ(readFile(dir.file("out.txt")), r.outFile);
            // A file that was never made reads as empty, which covers the rows without one.
            EXPECT_EQ(readFile(dir.file("err.txt")), r.errFile);
        }
        EXPECT_EQ(console.outText(), r.out);
        EXPECT_EQ(console.errText(), r.err);
    }
}

TEST(Redirect, PlainAndIndTextWaitForAFlush) {
    TempDir dir;
    Console console;
    std::string out = dir.file("out.txt");
    {
        kaoi oi;
        ASSERT_EQ(oi.file(kaoi::streamOut, out.c_str()), rtNext);
        oi.dsp(kaoi::lvlPlain, "plain");
        oi.ind("ind");
        // On the console ind flushes, but in a file its text stays buffered like plain text until
        // something flushes it.
        EXPECT_EQ(readFile(out), "");
        oi.dsp(kaoi::lvlInfo, "info");
        EXPECT_EQ(readFile(out), " plain ind Info: info\n");
        oi.ind("pending");
        // A new attach writes out and closes the old file, then truncates it.
        ASSERT_EQ(oi.file(kaoi::streamOut, out.c_str()), rtNext);
        oi.ind("after");
    }
    // The second attach emptied the file, so "pending" is gone, and the end of the object wrote
    // "after" out.
    EXPECT_EQ(readFile(out), " after");
    EXPECT_EQ(console.outText(), "");
}

TEST(Redirect, InvalidArgumentsChangeNothing) {
    TempDir dir;
    Console console;
    std::string out = dir.file("out.txt");
    kaoi oi;
    ASSERT_EQ(oi.file(kaoi::streamOut, out.c_str()), rtNext);
    EXPECT_EQ(oi.file(0, dir.file("a").c_str()), rtNone);
    EXPECT_EQ(oi.file(8, dir.file("b").c_str()), rtNone);
    EXPECT_EQ(oi.file(-1, dir.file("c").c_str()), rtNone);
    EXPECT_EQ(oi.file(kaoi::streamOut, nullptr), rtNone);
    EXPECT_EQ(oi.file(kaoi::streamOut, ""), rtNone);
    oi.dsp(kaoi::lvlInfo, "still here");
    EXPECT_EQ(readFile(out), " Info: still here\n");
    // A refused call must return before it opens a file, so none of these names may appear.
    EXPECT_FALSE(exists(dir.file("a")) || exists(dir.file("b")) || exists(dir.file("c")));
}

TEST(Redirect, FailedOpensLeaveTheKindOnTheConsole) {
    TempDir dir;
    makeFolder(dir.file("folder"));
    writeFile(dir.file("in.txt"), "from file\n");
    struct Row {
        int kinds;
        std::string name;
    };
    const Row rows[] = {
        {kaoi::streamIn, dir.file("missing.txt")},
        {kaoi::streamOut, dir.file("folder")},
        {kaoi::streamErr, dir.file("no/such/folder/err.txt")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Console console("from console\n");
        kaoi oi;
        std::string old = dir.file("old.txt");
        ASSERT_EQ(oi.file(r.kinds, r.kinds == kaoi::streamIn ? dir.file("in.txt").c_str() : old.c_str()), rtNext);
        // The failed open also drops the earlier file: input comes from the console instead of
        // in.txt, and output leaves old.txt empty.
        EXPECT_EQ(oi.file(r.kinds, r.name.c_str()), rtUp);
        char* line = nullptr;
        oi.inpt("", &line);
        oi.dsp(r.kinds == kaoi::streamErr ? kaoi::lvlWarning : kaoi::lvlInfo, "console");
        if (r.kinds == kaoi::streamIn) { EXPECT_STREQ(line, "from console"); }
        else { EXPECT_EQ(readFile(old), ""); }
        std::string shown = r.kinds == kaoi::streamErr ? console.errText() : console.outText();
        EXPECT_NE(shown.find("console"), std::string::npos);
        kaproject::kacfg::free(line);
    }
}

TEST(Redirect, InputFromAFile) {
    TempDir dir;
    writeFile(dir.file("in.txt"), "one\ntwo\n");
    Console console;
    kaoi oi;
    ASSERT_EQ(oi.file(kaoi::streamIn, dir.file("in.txt").c_str()), rtNext);
    char* a = nullptr;
    std::string got;
    for (int i = 0; i < 4; ++i) {
        oi.inpt("?", &a);
        got += std::string("[") + a + "]";
    }
    EXPECT_EQ(got, "[one][two][][]");
    kaproject::kacfg::free(a);
}

TEST(Redirect, InputWithOutputKindsLeavesTheOutputOnTheConsole) {
    TempDir dir;
    writeFile(dir.file("in.txt"), "line\n");
    Console console;
    kaoi oi;
    // With the input bit set, the file serves input alone; the output bits must not truncate it or
    // send text there.
    ASSERT_EQ(oi.file(kaoi::streamIn | kaoi::streamOut | kaoi::streamErr, dir.file("in.txt").c_str()), rtNext);
    oi.dsp(kaoi::lvlInfo, "i");
    oi.dsp(kaoi::lvlWarning, "w");
    EXPECT_EQ(console.outText(), " Info: i\n");
    EXPECT_EQ(console.errText(), " Warning! w\n");
    EXPECT_EQ(readFile(dir.file("in.txt")), "line\n");
}

TEST(Redirect, ReattachingOutputReleasesTheSharedErrorStream) {
    TempDir dir;
    Console console;
    kaoi oi;
    ASSERT_EQ(oi.file(kaoi::streamOut | kaoi::streamErr, dir.file("both.txt").c_str()), rtNext);
    // Attaching output alone lets go of the stream that both shared, so error loses its file too,
    // and the warning goes to out.txt and the console.
    ASSERT_EQ(oi.file(kaoi::streamOut, dir.file("out.txt").c_str()), rtNext);
    oi.dsp(kaoi::lvlWarning, "w");  // error is back on the console
    EXPECT_EQ(console.errText(), " Warning! w\n");
    EXPECT_EQ(readFile(dir.file("out.txt")), " Warning! w\n");
}

#ifndef _WIN32  // a device that refuses every write
TEST(Redirect, WriteErrorsAreSilent) {
    Console console;
    kaoi oi;
    ASSERT_EQ(oi.file(kaoi::streamOut | kaoi::streamErr, "/dev/full"), rtNext);
    // The device opens normally and fails on writing. Neither the messages nor the pending text
    // may throw or fall back to the console's output.
    for (int i = 0; i < 1000; ++i) oi.dsp(kaoi::lvlFatal, "nowhere to go");
    oi.ind("pending");
    EXPECT_EQ(console.outText(), "");
}
#endif
