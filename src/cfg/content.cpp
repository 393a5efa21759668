/*
 * Reads and changes the node at the cursor: its value, its CDATA flag and the attributes of a
 * declaration. The functions that hand out a string free the caller's old one first, so after an
 * early return the parameter is null and one variable can serve many calls.
 */
#include <cstdlib>

#include "cfgstate.h"
#include "platform.h"

namespace kaproject {

namespace {

/// Hands out a copy of text, or leaves out null for an empty text.
void handOut(char*& out, const char* text) {
    if (text && *text) out = platform::strdup(text);
}

void release(char*& s) {
    std::free(s);
    s = nullptr;
}

TiXmlText* textAtCursor(cfgstate* s) {
    if (!s || !s->document || !s->cursor) return nullptr;
    return s->cursor->ToText();
}

}  // namespace

void kacfg::getValue(char*& value) {
    release(value);
    if (!state || !state->cursor) return;
    handOut(value, state->cursor->Value());
}

void kacfg::setValue(const char* value) {
    if (!value || !state || !state->cursor) return;
    state->cursor->SetValue(value);
}

bool kacfg::getCdata() {
    TiXmlText* text = textAtCursor(state);
    return text && text->CDATA();
}

void kacfg::setCdata(bool cdata) {
    if (TiXmlText* text = textAtCursor(state)) text->SetCDATA(cdata);
}

kacfg::edectp kacfg::getDeclarationAttributes(char*& value, edectp which) {
    release(value);
    if (!state || !state->cursor) return decNext;
    TiXmlDeclaration* decl = state->cursor->ToDeclaration();
    if (!decl) return decNext;

    int candidate = 0;
    switch (which) {
    case decNext:
        // The index moves on even when the attribute turns out empty. With a version but no
        // encoding, the first call gives the version and decDone, the second gives null and
        // decNext, the third tries standalone.
        if (state->declarationIndex < decStandalone) candidate = ++state->declarationIndex;
        break;
    case decVersion:
    case decEncoding:
    case decStandalone:
        candidate = which;
        break;
    default:
        break;
    }
    const char* text = nullptr;
    switch (candidate) {
    case decVersion: text = decl->Version(); break;
    case decEncoding: text = decl->Encoding(); break;
    case decStandalone: text = decl->Standalone(); break;
    default: break;
    }
    if (!text || !*text) return decNext;
    value = platform::strdup(text);
    return decDone;
}

}  // namespace kaproject
