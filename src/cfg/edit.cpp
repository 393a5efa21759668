/*
 * Inserts and removes nodes at the cursor, keeping cursor and level in step with the tree. An
 * insertion moves onto the new node and returns the direction really used, which can differ from
 * the one asked for.
 */
#include <memory>

#include "cfgstate.h"

namespace kaproject {

namespace {

TiXmlNode* build(kacfg::eenttp kind) {
    switch (kind) {
    case kacfg::entElement: return new TiXmlElement("");
    case kacfg::entText: return new TiXmlText("");
    case kacfg::entComment: return new TiXmlComment();
    default: return nullptr;
    }
}

}  // namespace

erttp kacfg::more(erttp where, eenttp kind) {
    if (!state || !state->document || !state->cursor) return rtNone;
    std::unique_ptr<TiXmlNode> built(build(kind));
    if (!built) return rtNone;

    TiXmlNode* cursor = state->cursor;
    TiXmlNode* parent = cursor->Parent();
    TiXmlNode* document = state->document;

    // Top-level nodes get no siblings: such requests become a first child.
    erttp used = where;
    // On a child of the root, rtUp would give the root a sibling, so it becomes rtNext; on the
    // root itself it becomes rtDown.
    if (used == rtUp) {
        TiXmlElement* parentElement = parent ? parent->ToElement() : nullptr;
        if (!parentElement) used = rtDown;
        else if (!parentElement->Parent() || parentElement->Parent() == document) used = rtNext;
    }
    if (used == rtNext && (!parent || parent == document)) used = rtDown;

    TiXmlNode* inserted = nullptr;
    int level = state->level;
    switch (used) {
    case rtUp:  // the built node is copied into the tree and released here
        inserted = parent->Parent()->InsertAfterChild(parent, *built);
        --level;
        break;
    case rtNext:
        inserted = parent->InsertAfterChild(cursor, *built);
        break;
    case rtDown:
        if (TiXmlNode* first = cursor->FirstChild()) {
            inserted = cursor->InsertBeforeChild(first, *built);
        } else {
            // LinkEndChild takes over the node itself, unlike the inserting calls, which copy it;
            // ownership is given up only after it succeeds.
            inserted = cursor->LinkEndChild(built.get());
            if (inserted) built.release();
        }
        ++level;
        break;
    default:
        return rtNone;
    }
    if (!inserted) return rtNone;
    state->cursor = inserted;
    state->level = level;
    return used;
}

erttp kacfg::remove() {
    if (!state || !state->cursor) return rtNone;
    TiXmlNode* node = state->cursor;
    TiXmlNode* parent = node->Parent();
    if (!parent) return rtNone;
    // The cursor must leave the subtree first, and the bookmarks are dropped while its nodes can
    // still be visited; RemoveChild then deletes them.
    erttp step = walkStep(*state, true);
    dropBookmarksBelow(*state, node);
    parent->RemoveChild(node);
    return step;
}

}  // namespace kaproject
