#include <fstream>
#include <istream>
#include <ostream>

#include "kacommon.h"
#include "oistate.h"

namespace kaproject {

namespace {

/// The state record's pointer for a stream kind.
template <typename Visit>
void forKind(oistate& s, int kind, Visit visit) {
    if (kind == kaoi::streamIn) visit(s.in);
    else if (kind == kaoi::streamOut) visit(s.out);
    else visit(s.err);
}

}  // namespace

erttp kaoi::file(int kinds, const char* name) {
    if (!name || !*name || kinds < 0) return rtNone;
    const int order[] = {streamIn, streamOut, streamErr};
    int first = 0;
    for (int kind : order) {
        if ((kinds & kind) && !first) first = kind;
    }
    if (!first) return rtNone;

    // Every requested kind loses its file first and is on the console.
    for (int kind : order) {
        if (!(kinds & kind)) continue;
        std::ios* held = strm[kind];
        forKind(*state, kind, [](auto*& p) { p = nullptr; });
        // A kind that shared the released stream goes back to the console too.
        if (held) {
            if (state->out == held) state->out = nullptr;
            if (state->err == held) state->err = nullptr;
        }
        delete fbuf[kind];  // writes out pending output and closes the file
        fbuf[kind] = nullptr;
        delete strm[kind];
        strm[kind] = nullptr;
    }

    std::ios_base::openmode mode =
        first == streamIn ? std::ios_base::in : std::ios_base::out | std::ios_base::trunc;
    std::filebuf* buf = new std::filebuf();
    fbuf[first] = buf;
    if (!buf->open(name, mode)) {
        delete buf;
        fbuf[first] = nullptr;
        return rtUp;
    }
    if (first == streamIn) {
        std::istream* in = new std::istream(buf);
        strm[first] = in;
        state->in = in;
        // An input stream cannot serve as an output stream: any output kinds
        // requested with it stay on the console.
    } else {
        std::ostream* out = new std::ostream(buf);
        strm[first] = out;
        if (first == streamOut) {
            state->out = out;
            // Output and error requested together share the one stream, held
            // by the output entry, so each fatal or warning line is written once.
            if (kinds & streamErr) state->err = out;
        } else {
            state->err = out;
        }
    }
    return rtNext;
}

}  // namespace kaproject
