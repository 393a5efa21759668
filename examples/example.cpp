// The typical use of kacommon: load a config, walk it, read and change
// attributes, bookmark a place, insert and remove nodes, save with a numbered
// backup and report through the console object.
//
//     example CONFIG
#include <string>

#include "kacommon.h"

using namespace kaproject;

int main(int argc, char** argv) {
    kaoi oi;
    oi.mod("example");
    if (argc != 2) {
        oi.dsp(kaoi::lvlFatal, "usage: example CONFIG");
        return 2;
    }
    kacfg cfg(argv[1]);
    if (cfg.getType() == kacfg::entNoDocument) {
        oi.dsp(kaoi::lvlFatal, (std::string("cannot load ") + argv[1]).c_str());
        return 3;
    }

    char* value = nullptr;
    char* name = nullptr;
    char* attr = nullptr;
    int databases = 0;
    while (cfg.next(false) != rtNone) {
        if (cfg.getType() != kacfg::entElement) continue;
        cfg.getValue(value);
        std::string tag = value ? value : "";
        if (tag == "Database") {
            ++databases;
            // Read every attribute, then move this database to a new port.
            std::string line = "database";
            for (bool restart = true;; restart = false) {
                cfg.getAttribute(name, attr, restart);
                if (!name) break;
                line += std::string(" ") + name + "=" + attr;
                kacfg::free(name);
                name = nullptr;
            }
            oi.dsp(kaoi::lvlInfo, line.c_str());
            cfg.setAttribute("port", "6432");
        } else if (tag == "Paths") {
            cfg.setBookmark("paths");
        } else if (tag == "Cache") {
            cfg.setBookmark("cache");
        }
    }
    kacfg::free(value);
    kacfg::free(attr);

    // The cache section goes; its bookmark goes with it.
    if (cfg.getBookmark("cache")) cfg.remove();

    // Back to the bookmark: add a temporary folder as its first child.
    if (cfg.getBookmark("paths") && cfg.more(rtDown, kacfg::entElement) == rtDown) {
        cfg.setValue("Temp");
        cfg.more(rtDown, kacfg::entText);
        cfg.setValue("/tmp/orderdesk");
    }

    if (!cfg.save(argv[1], "example.%02d.bak", 99)) {
        oi.dsp(kaoi::lvlFatal, "cannot save the config");
        return 3;
    }
    oi.dsp(kaoi::lvlInfo, (std::to_string(databases) + " databases moved to port 6432; saved").c_str());
    return 0;
}
