/*
 * Walks the document's nodes in pre-order, one node per step, keeping its place as a cursor and a
 * level in the shared state. Both public methods step through walkStep, so a search for a target
 * level moves the same cursor that next uses.
 */
#include "cfgstate.h"

namespace kaproject {

erttp walkStep(cfgstate& s, bool skipChildren) {
    if (!s.document) return rtNone;
    s.attributeCursor = nullptr;
    s.declarationIndex = 0;

    TiXmlNode* node = s.cursor;
    if (!node || node == s.document) {
        s.cursor = s.document->FirstChild();
        if (!s.cursor) return rtNone;
        s.level = kacfg::levelFirst;
        return rtNext;
    }
    if (!skipChildren) {
        if (TiXmlNode* child = node->FirstChild()) {
            s.cursor = child;
            ++s.level;
            return rtDown;
        }
    }
    if (TiXmlNode* sibling = node->NextSibling()) {
        s.cursor = sibling;
        return rtNext;
    }
    // A single rtUp may climb several levels: from level 4, if the parent at 3 has no next sibling
    // but the grandparent at 2 has, the cursor lands on that sibling at level 2.
    for (;;) {
        node = node->Parent();
        --s.level;
        if (!node || node == s.document) {
            // The cursor rests on the document node, so that the next step
            // starts the walk over.
            s.cursor = s.document;
            s.level = kacfg::levelNA;
            return rtNone;
        }
        if (TiXmlNode* sibling = node->NextSibling()) {
            s.cursor = sibling;
            return rtUp;
        }
    }
}

erttp kacfg::next(bool skipChildren) {
    if (!state) return rtNone;
    return walkStep(*state, skipChildren);
}

int kacfg::level(int target) {
    if (!state) return levelNA;
    if (target == levelNA) return state->level;
    int result = state->level;
    for (;;) {
        erttp step = walkStep(*state, false);
        if (step == rtNone) return levelNA;
        // Steps down or sideways leave result alone, so a search from level 3 for target 2 passes
        // over deeper nodes until a climb reaches 2 or less.
        if (step == rtUp) result = state->level;
        if (result == levelNA) return levelNA;
        if (result <= target) return result;
    }
}

}  // namespace kaproject
