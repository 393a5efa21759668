#include <cstdlib>
#include <cstring>
#include <string>

#include "cfgstate.h"
#include "platform.h"

namespace kaproject {

namespace {

TiXmlElement* elementAtCursor(cfgstate& s) { return s.cursor ? s.cursor->ToElement() : nullptr; }

/// Moves the attribute cursor forward to the next attribute (the first one
/// on restart) whose name matches filter; null when the list is exhausted,
/// which leaves the next read starting at the first attribute.
TiXmlAttribute* attributeStep(cfgstate& s, const char* filter, bool restart) {
    TiXmlElement* element = elementAtCursor(s);
    if (!element) return nullptr;
    for (;;) {
        if (restart || !s.attributeCursor) s.attributeCursor = element->FirstAttribute();
        else s.attributeCursor = s.attributeCursor->Next();
        restart = false;
        TiXmlAttribute* a = s.attributeCursor;
        if (!a) return nullptr;
        if (!*filter || std::strcmp(a->Name(), filter) == 0) return a;
    }
}

}  // namespace

void putAttribute(TiXmlElement* element, const char* name, const char* value) {
    // TinyXML appends a new attribute still unnamed and asserts that no
    // attribute of the empty name exists; an empty-named attribute is given
    // a free name for the moment so that the append passes.
    TiXmlAttribute* unnamed = nullptr;
    if (*name && !element->Attribute(name)) {
        for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            if (!*a->Name()) {
                unnamed = a;
                break;
            }
        }
    }
    if (!unnamed) {
        element->SetAttribute(name, value);
        return;
    }
    std::string hidden = "\x01";
    while (element->Attribute(hidden.c_str()) || hidden == name) hidden += '\x01';
    unnamed->SetName(hidden.c_str());
    element->SetAttribute(name, value);
    unnamed->SetName("");
}

void kacfg::getAttribute(char*& name, char*& value, bool restart) {
    std::string filter;
    moveString(filter, name);
    std::string ignored;
    moveString(ignored, value);
    if (!state) return;
    TiXmlAttribute* a = attributeStep(*state, filter.c_str(), restart);
    if (!a || !*a->Name()) return;
    name = platform::strdup(a->Name());
    value = platform::strdup(a->Value());
}

void kacfg::getAttribute(const char*& name, char*& value, bool restart) {
    std::string ignored;
    moveString(ignored, value);
    if (!state) return;
    TiXmlAttribute* a = attributeStep(*state, name ? name : "", restart);
    if (!a || !*a->Name()) {
        name = nullptr;
        return;
    }
    value = platform::strdup(a->Value());
}

void kacfg::setAttribute(const char* name, const char* value) {
    if (!name || !value || !state) return;
    // TinyXML marks the end of an attribute list with an attribute whose
    // name and value are both empty: such an attribute would hide every
    // later one from reading and from the saved file.
    if (!*name && !*value) return;
    TiXmlElement* element = elementAtCursor(*state);
    if (!element) return;
    putAttribute(element, name, value);
    state->attributeCursor = element->LastAttribute();
}

void kacfg::removeAttribute(const char* name) {
    if (!name || !state) return;
    TiXmlElement* element = elementAtCursor(*state);
    if (!element) return;
    if (*name) {
        element->RemoveAttribute(name);
    } else {
        while (TiXmlAttribute* first = element->FirstAttribute()) {
            std::string firstName = first->Name();
            element->RemoveAttribute(firstName.c_str());
        }
    }
    state->attributeCursor = nullptr;
}

}  // namespace kaproject
