#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/stat.h>

#include "cfgstate.h"
#include "platform.h"

namespace kaproject {

const int kacfg::levelNA;
const int kacfg::levelFirst;

namespace {

const char* orDefault(const char* value, const char* fallback) { return value ? value : fallback; }

/// Builds the new document of the default constructor, or from arguments.
void buildNew(cfgstate& s, const char* root, const char* version, const char* encoding,
              const char* standalone, const char* comment) {
    s.document = new TiXmlDocument();
    s.document->LinkEndChild(new TiXmlDeclaration(orDefault(version, "1.0"), orDefault(encoding, ""),
                                                  orDefault(standalone, "")));
    if (comment) s.document->LinkEndChild(new TiXmlComment(comment));
    s.cursor = s.document->LinkEndChild(new TiXmlElement(orDefault(root, "DU_Vaverar")));
    s.level = kacfg::levelFirst;
}

/// Loads the file named by the document's value, as TinyXML's LoadFile does
/// (the whole file, line ends normalised, read up to its first NUL byte),
/// but only a readable regular file within the nesting limit reaches the
/// parser, and the text is followed by spare NUL bytes: TinyXML's reader
/// steps over the terminator when a file ends inside a UTF-8 sequence.
bool loadChecked(TiXmlDocument& doc) {
    std::FILE* f = std::fopen(doc.Value(), "rb");
    if (!f) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    struct stat st;
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const size_t length = static_cast<size_t>(st.st_size);
    const size_t spare = 8;
    std::unique_ptr<char[]> buf(new char[length + spare]);
    if (std::fread(buf.get(), 1, length, f) != length) return false;
    std::fill(buf.get() + length, buf.get() + length + spare, '\0');

    // CR LF and a lone CR become LF, as the XML rules for line ends ask.
    const char* p = buf.get();
    char* q = buf.get();
    while (*p) {
        if (*p == '\r') {
            *q++ = '\n';
            if (*++p == '\n') ++p;
        } else {
            *q++ = *p++;
        }
    }
    *q = '\0';
    if (!nestingWithin(buf.get(), static_cast<size_t>(q - buf.get()), maxNesting)) return false;
    doc.Parse(buf.get(), nullptr, TIXML_DEFAULT_ENCODING);
    return !doc.Error();
}

}  // namespace

kacfg::kacfg() : kacfg(nullptr, nullptr, nullptr, nullptr, nullptr) {}

kacfg::kacfg(const char* root, const char* version, const char* encoding, const char* standalone,
             const char* comment)
    : state(nullptr) {
    std::unique_ptr<cfgstate> s(new cfgstate());
    buildNew(*s, root, version, encoding, standalone, comment);
    state = s.release();
}

kacfg::kacfg(const char* file) : state(nullptr) {
    std::unique_ptr<cfgstate> s(new cfgstate());
    if (!file || !*file) {
        buildNew(*s, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else {
        s->document = new TiXmlDocument(file);
        if (!loadChecked(*s->document)) {
            delete s->document;
            s->document = nullptr;
        } else {
            s->cursor = s->document;
        }
    }
    state = s.release();
}

kacfg::~kacfg() {
    if (!state) return;
    delete state->document;
    state->document = nullptr;
    clearBookmarks(*state);
    delete state;
}

void kacfg::free(void* p) { std::free(p); }

void kacfg::moveString(std::string& target, char*& source) {
    if (!source) return;
    target.assign(source);
    std::free(source);
    source = nullptr;
}

kacfg::eenttp kacfg::getType() {
    if (!state || !state->document) return entNoDocument;
    if (!state->cursor) return entNoNode;
    switch (state->cursor->Type()) {
    case TiXmlNode::TINYXML_DOCUMENT: return entNoNode;
    case TiXmlNode::TINYXML_ELEMENT: return entElement;
    case TiXmlNode::TINYXML_COMMENT: return entComment;
    case TiXmlNode::TINYXML_TEXT: return entText;
    case TiXmlNode::TINYXML_DECLARATION: return entDeclaration;
    default: return entOther;
    }
}

}  // namespace kaproject
