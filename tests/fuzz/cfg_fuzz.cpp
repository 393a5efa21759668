// Fuzzes loading and every operation of kacfg. The input is a config file's
// bytes, a NUL byte, then a script: each byte selects an operation (and the
// following bytes its arguments). After every operation the fuzzer checks
// that the level is the cursor's real depth and that getType names the
// cursor's node; every save is reloaded. Leaks of handed-out strings show in
// the leak checker.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>
#include <unistd.h>

#include <tinyxml.h>

// The checks need the cursor itself.
#define private public
#include "kacommon.h"
#undef private
#include "cfg/cfgstate.h"

using kaproject::erttp;
using kaproject::kacfg;

namespace {

// Texts that TinyXML writes back in a form it reads again, wherever they land.
const char* const words[] = {"a", "b", "n.x-y:z", "_k", "\xc3\xa4", "Key", "key", "w2"};
const char* const values[] = {"1", "", "v 1 & <2> \"q\" 'a'", "\xc3\xa4", "x", "-", "]]", "a b"};
const char* const patterns[] = {"b%d.bak", "b%03d.x", "fixed.bak", "%d", "a%db%dc", "b%x.bad", "b%2d.x", "n%d"};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

class Script {
public:
    Script(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool more() const { return i_ < n_; }
    uint8_t byte() { return i_ < n_ ? p_[i_++] : 0; }
    const char* word() { return words[byte() % 8]; }
    const char* value() { return values[byte() % 8]; }

private:
    const uint8_t* p_;
    size_t n_;
    size_t i_ = 0;
};

void checkCursor(kacfg& cfg) {
    kaproject::cfgstate* s = cfg.state;
    int depth = -1;
    if (s->cursor) {
        for (TiXmlNode* p = s->cursor->Parent(); p; p = p->Parent()) ++depth;
    }
    check(cfg.level(kacfg::levelNA) == depth, "level is the cursor's depth");
    kacfg::eenttp t = cfg.getType();
    if (!s->document) {
        check(t == kacfg::entNoDocument && !s->cursor, "no document, no cursor");
    } else if (!s->cursor || s->cursor == s->document) {
        check(t == kacfg::entNoNode, "no node");
    } else {
        int want = s->cursor->ToElement()       ? kacfg::entElement
                   : s->cursor->ToText()        ? kacfg::entText
                   : s->cursor->ToComment()     ? kacfg::entComment
                   : s->cursor->ToDeclaration() ? kacfg::entDeclaration
                                                : kacfg::entOther;
        check(t == want, "getType names the node");
    }
}

std::string tempDir() {
    char templ[] = "/tmp/kacfg-fuzz-XXXXXX";
    check(::mkdtemp(templ) != nullptr, "temporary folder");
    return templ;
}

void removeTree(const std::string& dir) {
    ::nftw(
        dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t xmlSize = nul ? static_cast<size_t>(nul - data) : size;
    Script script(nul ? nul + 1 : data + size, nul ? size - xmlSize - 1 : 0);

    std::string dir = tempDir();
    std::string file = dir + "/cfg.xml";
    // TinyXML alone reads past its buffer when a file ends inside a UTF-8
    // sequence; its baseline reads a copy with spare NUL bytes at the end,
    // where its reading stops at the same place.
    std::string padded = dir + "/padded.xml";
    for (const std::string& name : {file, padded}) {
        if (FILE* f = std::fopen(name.c_str(), "wb")) {
            std::fwrite(data, 1, xmlSize, f);
            if (name == padded) std::fwrite("\0\0\0\0\0\0\0\0", 1, 8, f);
            std::fclose(f);
        }
    }
    {
        kacfg cfg(file.c_str());
        TiXmlDocument direct(padded.c_str());
        bool tinyLoads = direct.LoadFile();
        check(cfg.getType() == kacfg::entNoDocument || tinyLoads, "loads only what TinyXML loads");
        // A document that TinyXML itself writes back in a form it reads
        // again must still do so after changes made only with the names and
        // values of the tables; inserted nodes may break that.
        bool writable = false;
        if (cfg.getType() != kacfg::entNoDocument) {
            std::string own = dir + "/tinyxml.xml";
            TiXmlDocument reread(own.c_str());
            writable = direct.SaveFile(own.c_str()) && reread.LoadFile();
        }
        checkCursor(cfg);

        char* a = nullptr;
        char* b = nullptr;
        int saves = 0;
        while (script.more()) {
            switch (script.byte() % 18) {
            case 0: cfg.next(false); break;
            case 1: cfg.next(true); break;
            case 2: cfg.level(static_cast<int>(script.byte() % 6) - 2); break;
            case 3: cfg.getValue(a); break;
            case 4:
                // Other markup is written as "<" value ">": a name there reads as an element.
                if (cfg.getType() == kacfg::entOther) writable = false;
                cfg.setValue(script.word());
                break;
            case 5:
                // A top-level text reads again only as a CDATA section.
                if (cfg.state->cursor && cfg.state->cursor->Parent() == cfg.state->document) writable = false;
                cfg.setCdata(script.byte() & 1);
                (void)cfg.getCdata();
                break;
            case 6: cfg.getDeclarationAttributes(a, static_cast<kacfg::edectp>(script.byte() % 6)); break;
            case 7: {  // overload 1; sometimes hands the name back in as the filter
                if (script.byte() & 1) {
                    kacfg::free(a);
                    a = nullptr;
                }
                cfg.getAttribute(a, b, script.byte() & 1);
                break;
            }
            case 8: {
                const char* filter = (script.byte() & 1) ? script.word() : nullptr;
                cfg.getAttribute(filter, b, script.byte() & 1);
                break;
            }
            case 9: {
                bool empty = script.byte() % 4 == 0;
                if (empty) writable = false;  // written as =" ", which does not read again
                cfg.setAttribute(empty ? "" : script.word(), script.value());
                break;
            }
            case 10: cfg.removeAttribute((script.byte() & 1) ? "" : script.word()); break;
            case 11: cfg.setBookmark(script.word()); break;
            case 12: cfg.getBookmark((script.byte() % 4) ? script.word() : nullptr); break;
            case 13: cfg.removeBookmark((script.byte() & 1) ? script.word() : nullptr); break;
            case 14: {
                erttp where = static_cast<erttp>(script.byte() % 5);
                kacfg::eenttp kind = static_cast<kacfg::eenttp>(script.byte() % 8);
                if (cfg.more(where, kind) != kaproject::rtNone) writable = false;
                break;
            }
            case 15: cfg.remove(); break;
            case 16: {
                if (++saves > 3) break;
                std::string target = dir + "/out.xml";
                std::string pattern = dir + "/" + patterns[script.byte() % 8];
                unsigned short count = script.byte() % 4;
                bool saved = cfg.save(target.c_str(), (script.byte() & 1) ? pattern.c_str() : nullptr, count);
                if (saved) {
                    kacfg again(target.c_str());
                    TiXmlDocument reread(target.c_str());
                    bool tinyRereads = reread.LoadFile();
                    check((again.getType() != kacfg::entNoDocument) == tinyRereads, "reload as TinyXML does");
                    // An emptied document is written as an empty file, which is no document.
                    if (writable && cfg.state->document->FirstChild() && !tinyRereads) {
                        std::string cmd = "cat -v '" + target + "' >&2";
                        (void)std::system(cmd.c_str());
                        check(false, "a saved document reloads");
                    }
                }
                break;
            }
            case 17: cfg.setValue(script.value()); writable = false; break;
            }
            checkCursor(cfg);
        }
        kacfg::free(a);
        kacfg::free(b);
    }
    removeTree(dir);
    return 0;
}
