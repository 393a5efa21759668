// kacfg_roundtrip FILE...: for each file, kacfg loads it exactly when TinyXML
// does (files nested deeper than the limit aside), a full walk meets the same
// nodes in the same order, kind and level as a direct pre-order traversal of
// TinyXML's tree, and save writes the bytes that TinyXML's writer writes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <filesystem>

#include <tinyxml.h>

#include "kacommon.h"

using kaproject::kacfg;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

kacfg::eenttp kindOf(const TiXmlNode* n) {
    switch (n->Type()) {
    case TiXmlNode::TINYXML_ELEMENT: return kacfg::entElement;
    case TiXmlNode::TINYXML_TEXT: return kacfg::entText;
    case TiXmlNode::TINYXML_COMMENT: return kacfg::entComment;
    case TiXmlNode::TINYXML_DECLARATION: return kacfg::entDeclaration;
    default: return kacfg::entOther;
    }
}

/// "" when the file passes, else what differs.
std::string check(const std::string& file, const std::string& scratch, bool& loaded) {
    kacfg cfg(file.c_str());
    TiXmlDocument doc(file.c_str());
    loaded = doc.LoadFile();
    if ((cfg.getType() != kacfg::entNoDocument) != loaded) return "loads differently";
    if (!loaded) return "";

    const TiXmlNode* n = &doc;
    int depth = -1;
    long count = 0;
    for (;;) {
        // The next node of a pre-order walk over TinyXML's tree.
        if (n->FirstChild()) {
            n = n->FirstChild();
            ++depth;
        } else {
            while (n != &doc && !n->NextSibling()) {
                n = n->Parent();
                --depth;
            }
            n = n == &doc ? nullptr : n->NextSibling();
        }
        kaproject::erttp step = cfg.next(false);
        if (!n) {
            if (step != kaproject::rtNone) return "the walk goes on past the end";
            break;
        }
        ++count;
        if (step == kaproject::rtNone) return "the walk ends early at node " + std::to_string(count);
        char* v = nullptr;
        cfg.getValue(v);
        std::string value = v ? v : "";
        kacfg::free(v);
        if (cfg.getType() != kindOf(n) || cfg.level(kacfg::levelNA) != depth || value != n->ValueStr())
            return "node " + std::to_string(count) + " differs";
    }
    std::string ours = scratch + "/ours.xml", theirs = scratch + "/theirs.xml";
    if (!cfg.save(ours.c_str(), nullptr, 0) || !doc.SaveFile(theirs.c_str())) return "cannot save";
    if (slurp(ours) != slurp(theirs)) return "saved bytes differ";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("kacfg-roundtrip-" + std::to_string(std::rand()));
    fs::create_directories(dir);
    std::string scratch = dir.generic_string();
    int files = 0, loaded = 0, failures = 0;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        std::string why = check(argv[i], scratch, ok);
        ++files;
        if (ok) ++loaded;
        if (!why.empty()) {
            ++failures;
            std::cout << argv[i] << ": " << why << '\n';
        }
    }
    fs::remove_all(dir);
    std::cout << files << " files, " << loaded << " loaded, " << failures << " failed\n";
    return failures == 0 && files > 0 ? 0 : 1;
}
