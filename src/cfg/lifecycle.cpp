#include <cstdio>
#include <cstdlib>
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

/// Loads the file named by the document's value. Only a readable regular
/// file within the nesting limit reaches TinyXML, which reads the same
/// open file.
bool loadChecked(TiXmlDocument& doc) {
    std::FILE* f = std::fopen(doc.Value(), "rb");
    if (!f) return false;
    struct stat st;
    bool ok = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && nestingWithin(f, maxNesting) &&
              doc.LoadFile(f);
    std::fclose(f);
    return ok;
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
