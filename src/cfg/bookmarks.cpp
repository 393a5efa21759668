/*
 * Keeps named cursor positions in two tables that have to agree: one from name to node and level,
 * one from node to the names on it. Setting and erasing touch both. The second table lets remove()
 * forget the bookmarks of a subtree by visiting its nodes, before those nodes are deleted.
 */
#include "cfgstate.h"

namespace kaproject {

void clearBookmarks(cfgstate& s) {
    s.bookmarks.clear();
    s.bookmarksByNode.clear();
}

namespace {

void forget(cfgstate& s, const TiXmlNode* node) {
    auto byNode = s.bookmarksByNode.find(node);
    if (byNode == s.bookmarksByNode.end()) return;
    for (const std::string& name : byNode->second) s.bookmarks.erase(name);
    s.bookmarksByNode.erase(byNode);
}

// The iterator is erased last, since its name and node are needed to find the other entry. A
// node's set is dropped once empty, so a set that is found has a first name.
void eraseEntry(cfgstate& s, std::map<std::string, std::unique_ptr<bookmark>>::iterator it) {
    auto byNode = s.bookmarksByNode.find(it->second->node);
    if (byNode != s.bookmarksByNode.end()) {
        byNode->second.erase(it->first);
        if (byNode->second.empty()) s.bookmarksByNode.erase(byNode);
    }
    s.bookmarks.erase(it);
}

}  // namespace

void dropBookmarksBelow(cfgstate& s, const TiXmlNode* node) {
    if (s.bookmarksByNode.empty()) return;
    // Pre-order over the subtree without a stack of our own.
    const TiXmlNode* n = node;
    while (n) {
        forget(s, n);
        if (const TiXmlNode* child = n->FirstChild()) {
            n = child;
            continue;
        }
        while (n != node && !n->NextSibling()) n = n->Parent();
        // Back at the starting node the walk ends, so its own siblings keep their bookmarks.
        n = n == node ? nullptr : n->NextSibling();
    }
}

void kacfg::setBookmark(const char* name) {
    if (!name || !state) return;
    // Without a cursor there is no position to store, and the call forgets every bookmark instead.
    if (!state->cursor) {
        clearBookmarks(*state);
        return;
    }
    auto inserted = state->bookmarks.emplace(name, nullptr);
    if (!inserted.second) return;  // the position stored first stays
    // If an allocation fails, both tables return to their earlier state before the exception goes
    // on.
    try {
        inserted.first->second.reset(new bookmark{state->cursor, state->level});
        state->bookmarksByNode[state->cursor].insert(inserted.first->first);
    } catch (...) {
        auto byNode = state->bookmarksByNode.find(state->cursor);
        if (byNode != state->bookmarksByNode.end()) {
            byNode->second.erase(inserted.first->first);
            if (byNode->second.empty()) state->bookmarksByNode.erase(byNode);
        }
        state->bookmarks.erase(inserted.first);
        throw;
    }
}

// A null name clears the cursor and counts as success; an unknown name leaves the cursor where it
// was.
bool kacfg::getBookmark(const char* name) {
    if (!state) return false;
    if (!name) {
        state->cursor = nullptr;
        state->level = levelNA;
        return true;
    }
    auto it = state->bookmarks.find(name);
    if (it == state->bookmarks.end()) return false;
    state->cursor = it->second->node;
    state->level = it->second->level;
    return true;
}

void kacfg::removeBookmark(const char* name) {
    if (!state) return;
    if (name && *name) {
        auto it = state->bookmarks.find(name);
        if (it != state->bookmarks.end()) eraseEntry(*state, it);
        return;
    }
    // By position: the first name, in name order, on the cursor node.
    if (!state->cursor) return;
    auto byNode = state->bookmarksByNode.find(state->cursor);
    if (byNode == state->bookmarksByNode.end()) return;
    auto it = state->bookmarks.find(*byNode->second.begin());
    if (it != state->bookmarks.end()) eraseEntry(*state, it);
}

}  // namespace kaproject
