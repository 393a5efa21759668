// Benchmarks of kacommon against TinyXML and the standard library, each
// measurement paired with its baseline in the same run. The table at the end
// gives the medians of the repetitions and their ratios.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include "kacommon.h"

using kaproject::kacfg;
using kaproject::kaoi;

namespace {

// main sets both paths before the first benchmark runs, and the whole folder is deleted at its
// end.
std::string scratch;     // a folder of this run
std::string largeFile;   // the generated config of about 40 MB

/// A config-like document: sections with attributes, items with text, comments.
void generateLarge(const std::string& path, int sections) {
    std::ofstream f(path);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<Config version=\"1\">\n";
    for (int s = 0; s < sections; ++s) {
        f << "  <Section name=\"section" << s << "\" enabled=\"true\" owner=\"ops\">\n"
          << "    <!-- section " << s << " -->\n";
        // Each section yields 24 nodes: itself, a comment, 11 items and their 11 texts. With the
        // 50000 sections main asks for, plus declaration, top comment and Config, a full walk
        // passes 1,200,003 nodes.
        for (int i = 0; i < 11; ++i)
            f << "    <Item key=\"k" << i << "\" type=\"string\">value of item " << i << " in " << s
              << "</Item>\n";
        f << "  </Section>\n";
    }
    f << "</Config>\n";
}

// Loading stays outside the timed loop. The cursor is not rewound between iterations, so the count
// starts at the document node only because big() registers a single iteration.
void BM_Walk_ours(benchmark::State& state) {
    kacfg cfg(largeFile.c_str());
    for (auto _ : state) {
        long n = 0;
        while (cfg.next(false) != kaproject::rtNone) ++n;
        benchmark::DoNotOptimize(n);
    }
}

void BM_Walk_base(benchmark::State& state) {
    TiXmlDocument doc(largeFile.c_str());
    doc.LoadFile();
    for (auto _ : state) {
        long n = 0;
        const TiXmlNode* node = &doc;
        // Pre-order by the node links alone: down to a first child if there is one, otherwise up
        // until a node has a next sibling. Climbing back to the document ends the walk; the
        // document itself is not counted.
        for (;;) {
            if (node->FirstChild()) {
                node = node->FirstChild();
            } else {
                while (node != &doc && !node->NextSibling()) node = node->Parent();
                if (node == &doc) break;
                node = node->NextSibling();
            }
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// The object dies inside the loop body, so freeing the tree is timed too, here and in the
// baseline.
void BM_Load_ours(benchmark::State& state) {
    for (auto _ : state) {
        kacfg cfg(largeFile.c_str());
        benchmark::DoNotOptimize(cfg.getType());
    }
}

void BM_Load_base(benchmark::State& state) {
    for (auto _ : state) {
        TiXmlDocument doc(largeFile.c_str());
        benchmark::DoNotOptimize(doc.LoadFile());
    }
}

void BM_Save_ours(benchmark::State& state) {
    kacfg cfg(largeFile.c_str());
    std::string out = scratch + "/save-ours.xml";
    for (auto _ : state) benchmark::DoNotOptimize(cfg.save(out.c_str(), nullptr, 0));
}

void BM_Save_base(benchmark::State& state) {
    TiXmlDocument doc(largeFile.c_str());
    doc.LoadFile();
    std::string out = scratch + "/save-base.xml";
    for (auto _ : state) {
        // Removing the old file is kept out of the time, and SaveFile then creates its file
        // afresh.
        state.PauseTiming();
        ::unlink(out.c_str());  // a new name each time
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.SaveFile(out.c_str()));
    }
}

/// A folder with a small config and backups 1 to n-1 taken, so that each
/// save probes n names and takes number n.
std::string backupFolder(int n) {
    // Repetitions and the paired baseline come back to the same folder; mkdir then fails without
    // effect and the empty backups are simply written again.
    std::string dir = scratch + "/backups" + std::to_string(n);
    ::mkdir(dir.c_str(), 0700);
    // The longest path, for n = 65535, takes 26 + 13 + 11 = 50 characters, so it fits with its
    // NUL.
    char name[64];
    for (int i = 1; i < n; ++i) {
        std::snprintf(name, sizeof name, "%s/c%05d.bak", dir.c_str(), i);
        if (FILE* f = std::fopen(name, "wb")) std::fclose(f);
    }
    return dir;
}

void BM_Backup_ours(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string dir = backupFolder(n);
    // The folder becomes part of the format string, which works because its name holds no percent
    // sign. For n = 10, c00001.bak to c00009.bak are taken and c00010.bak is free.
    std::string target = dir + "/c.xml", pattern = dir + "/c%05d.bak";
    char last[512];
    std::snprintf(last, sizeof last, "%s/c%05d.bak", dir.c_str(), n);
    kacfg cfg;
    // Puts c.xml in place, so that the first timed save already has an existing file to move away.
    cfg.save(target.c_str(), nullptr, 0);
    for (auto _ : state) {
        // The limit is the largest unsigned short, so number n is still within it in the run with
        // n = 65535.
        if (!cfg.save(target.c_str(), pattern.c_str(), 65535)) state.SkipWithError("save failed");
        state.PauseTiming();
        ::unlink(last);  // number n is free again
        state.ResumeTiming();
    }
}

// Times the probing alone: one attempt to open each of the n names. No document is written, so the
// ratio carries the cost of writing on top of the search.
void BM_Backup_base(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    std::string dir = backupFolder(n);
    char name[512];
    for (auto _ : state) {
        for (int i = 1; i <= n; ++i) {
            std::snprintf(name, sizeof name, "%s/c%05d.bak", dir.c_str(), i);
            if (FILE* f = std::fopen(name, "rb")) std::fclose(f);
        }
    }
}

/// A document of many leaves, with bookmarks on all but the first few.
void BM_RemoveLeaf(benchmark::State& state) {
    // The first 20000 leaves stay without bookmarks. main fixes 10000 iterations, so every timed
    // removal hits such a leaf, and what varies between runs is only the number of bookmarks held
    // elsewhere.
    int bookmarks = static_cast<int>(state.range(0));
    std::string xml = "<r>";
    for (int i = 0; i < bookmarks + 20000; ++i) xml += "<l/>";
    xml += "</r>";
    std::string path = scratch + "/leaves.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path) << xml;
    kacfg cfg(path.c_str());
    cfg.next(false);
    cfg.next(false);  // the first leaf
    for (int i = 0; i < 20000; ++i) cfg.next(false);
    for (int i = 0; i < bookmarks; ++i) {
        cfg.setBookmark(("b" + std::to_string(i)).c_str());
        cfg.next(false);
    }
    // A null name clears the cursor, which makes the walk start over from the top.
    cfg.getBookmark(nullptr);
    cfg.next(false);
    cfg.next(false);  // back on the first leaf
    for (auto _ : state) {
        if (cfg.remove() != kaproject::rtNext) state.SkipWithError("ran out of leaves");
    }
}

void BM_Bookmarks(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    kacfg cfg;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // 7919 shares no factor with 10, 1000 or 100000, so the names are all different but not in
        // sorted order: for a count of 10 they end in 0, 9, 8, 7 and so on.
        names.push_back("bookmark-" + std::to_string(i * 7919 % count));
        cfg.setBookmark(names.back().c_str());
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string& n = names[i++ % names.size()];
        // Removing and setting the same name keeps the number of bookmarks constant, so each
        // iteration meets tables of the same size. The cursor never moves, so all names sit on the
        // root element.
        cfg.removeBookmark(n.c_str());
        cfg.setBookmark(n.c_str());
        benchmark::DoNotOptimize(cfg.getBookmark(n.c_str()));
    }
}

const int lines = 1000000;

void BM_Info_ours(benchmark::State& state) {
    std::string path = scratch + "/info-ours.log";
    for (auto _ : state) {
        // A new console object for each iteration puts attaching the file inside the time, as
        // opening the stream is in the baseline.
        kaoi oi;
        oi.mod("bench");
        oi.file(kaoi::streamOut, path.c_str());
        for (int i = 0; i < lines; ++i) oi.dsp(kaoi::lvlInfo, "a line of information");
    }
}

void BM_Info_base(benchmark::State& state) {
    std::string path = scratch + "/info-base.log";
    for (auto _ : state) {
        std::ofstream f(path);
        // std::endl flushes after each line, so the baseline pays for a million flushes and not
        // for buffered output.
        for (int i = 0; i < lines; ++i) f << "bench" << " Info: " << "a line of information" << std::endl;
    }
}

/// Peak resident memory of a child that loads the large file one way.
long peakLoadKb(bool ours) {
    // Each way of loading gets its own process, because a peak never falls again and a second load
    // in the same process would hide behind the first.
    pid_t pid = ::fork();
    if (pid == 0) {
        // _exit leaves without flushing the stdio buffers copied from the parent; a normal exit
        // could print pending table rows twice.
        if (ours) {
            kacfg cfg(largeFile.c_str());
            ::_exit(cfg.getType() == kacfg::entNoDocument ? 1 : 0);
        }
        TiXmlDocument doc(largeFile.c_str());
        ::_exit(doc.LoadFile() ? 0 : 1);
    }
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    // wait4 reports the usage of this one child; Linux gives the figure in kilobytes.
    return ru.ru_maxrss;
}

/// Collects the medians of the repetitions.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;  // name without "/repeats:..", seconds
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.aggregate_name != "median") continue;
            // For example, "walk/ours/iterations:1/repeats:5_median" is cut to "walk/ours", the
            // key used in main. A suffix that is not found gives npos, and substr then keeps the
            // whole name.
            std::string name = r.benchmark_name();
            name = name.substr(0, name.find("/repeats:"));
            name = name.substr(0, name.find("/iterations:"));
            name = name.substr(0, name.rfind("_median"));
            // The adjusted time is in the unit of the benchmark, so 250 ms divided by 1000 is
            // stored as 0.25.
            medians[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char templ[] = "/tmp/kacommon-bench-XXXXXX";
    if (!::mkdtemp(templ)) return 1;
    scratch = templ;
    largeFile = scratch + "/large.xml";
    generateLarge(largeFile, 50000);

    const int reps = 5;
    // One iteration is enough here, as it already covers the whole large file or a million lines;
    // the median comes from the repetitions.
    auto big = [&](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(reps);
    };
    big("walk/ours", BM_Walk_ours);
    big("walk/base", BM_Walk_base);
    big("load/ours", BM_Load_ours);
    big("load/base", BM_Load_base);
    big("save/ours", BM_Save_ours);
    big("save/base", BM_Save_base);
    // Arg(n) reaches the function as range(0) and also ends the name, as in "backup/ours/10",
    // which the lookups below depend on.
    for (int n : {10, 1000, 65535}) {
        benchmark::RegisterBenchmark("backup/ours", BM_Backup_ours)->Arg(n)->Unit(benchmark::kMicrosecond)->Repetitions(reps);
        benchmark::RegisterBenchmark("backup/base", BM_Backup_base)->Arg(n)->Unit(benchmark::kMicrosecond)->Repetitions(reps);
    }
    // The iterations must stay below the 20000 leaves without bookmarks that BM_RemoveLeaf builds.
    for (int n : {10, 100000})
        benchmark::RegisterBenchmark("remove", BM_RemoveLeaf)->Arg(n)->Iterations(10000)->Repetitions(reps);
    for (int n : {10, 1000, 100000})
        benchmark::RegisterBenchmark("bookmark", BM_Bookmarks)->Arg(n)->Repetitions(reps);
    big("info/ours", BM_Info_ours);
    big("info/base", BM_Info_base);

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto ratio = [&](const std::string& what, const std::string& ours, const std::string& base, const char* goal) {
        auto o = reporter.medians.find(ours), b = reporter.medians.find(base);
        // A benchmark left out by a command line filter has no median, and its row is dropped.
        if (o == reporter.medians.end() || b == reporter.medians.end()) return;
        std::printf("| %s | %.4g ms | %.4g ms | %.2f | %s |\n", what.c_str(), o->second * 1e3, b->second * 1e3,
                    o->second / b->second, goal);
    };
    std::printf("\n| measurement | ours (median) | baseline (median) | ratio | goal |\n|---|---|---|---|---|\n");
    ratio("full walk, next(false)", "walk/ours", "walk/base", "<= 1.10");
    ratio("load of the large file", "load/ours", "load/base", "<= 1.05");
    ratio("save, atomic, no pattern", "save/ours", "save/base", "<= 1.15");
    for (const char* n : {"10", "1000", "65535"})
        ratio(std::string("save with ") + n + " backups present", std::string("backup/ours/") + n,
              std::string("backup/base/") + n, "<= 1.20");
    // Here the baseline is the same benchmark with few bookmarks, so the ratio shows growth with
    // size.
    ratio("remove of a leaf, 100,000 vs 10 bookmarks", "remove/100000", "remove/10", "<= 2");
    // The goals are ratios of logarithms: log 1000 / log 10 = 3 and log 100000 / log 10 = 5.
    ratio("bookmark remove/set/get, 1,000 vs 10", "bookmark/1000", "bookmark/10", "log n: 3.0");
    ratio("bookmark remove/set/get, 100,000 vs 10", "bookmark/100000", "bookmark/10", "log n: 5.0");
    ratio("dsp(lvlInfo) into a file, 1M lines", "info/ours", "info/base", "<= 1.10");
    long ours = peakLoadKb(true), base = peakLoadKb(false);
    std::printf("| peak memory of loading the large file | %ld kB | %ld kB | %.3f | <= 1.02 |\n", ours, base,
                static_cast<double>(ours) / static_cast<double>(base));

    // From here the exit status tells whether the folder was removed, not whether the goals were
    // met.
    std::string cmd = "rm -rf '" + scratch + "'";
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
