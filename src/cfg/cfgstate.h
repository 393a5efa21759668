// The private state of a kacfg handle, shared by the files of src/cfg.
#ifndef KACOMMON_CFGSTATE_H
#define KACOMMON_CFGSTATE_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include <tinyxml.h>

#include "kacommon.h"

namespace kaproject {

/// A remembered cursor position.
struct bookmark {
    TiXmlNode* node;
    int level;
};

struct cfgstate {
    TiXmlDocument* document = nullptr;
    TiXmlNode* cursor = nullptr;
    /// std::string orders its bytes as unsigned values, the empty name first.
    std::map<std::string, std::unique_ptr<bookmark>> bookmarks;
    TiXmlAttribute* attributeCursor = nullptr;
    int declarationIndex = 0;
    int level = kacfg::levelNA;
    /// The names of the bookmarks on each node, so that removing a subtree
    /// costs in proportion to the subtree and not to all bookmarks.
    std::unordered_map<const TiXmlNode*, std::set<std::string>> bookmarksByNode;

    cfgstate() = default;
    cfgstate(const cfgstate&) = delete;
    cfgstate& operator=(const cfgstate&) = delete;
    ~cfgstate() { delete document; }
};

/// One step of the walk: the cursor moves on in document order.
erttp walkStep(cfgstate& s, bool skipChildren);

/// Forgets every bookmark.
void clearBookmarks(cfgstate& s);

/// Forgets the bookmarks on node and on every node below it.
void dropBookmarksBelow(cfgstate& s, const TiXmlNode* node);

/// Adds an attribute or changes its value without tripping TinyXML's check
/// that a new attribute's name is unused while the new one is still unnamed.
void putAttribute(TiXmlElement* element, const char* name, const char* value);

/// Deepest element nesting allowed in a file; deeper files would exhaust the
/// stack of TinyXML's recursive reader.
const int maxNesting = 500;

/// True when the element nesting of the text, read as TinyXML reads it,
/// stays within limit.
bool nestingWithin(const char* text, size_t size, int limit);

}  // namespace kaproject

#endif
