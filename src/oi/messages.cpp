#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "kacommon.h"
#include "oistate.h"
#include "platform.h"

namespace kaproject {

const int kaoi::streamIn;
const int kaoi::streamOut;
const int kaoi::streamErr;

namespace {

std::ostream& outStream(const oistate& s) { return s.out ? *s.out : std::cout; }
std::ostream& errStream(const oistate& s) { return s.err ? *s.err : std::cerr; }
std::istream& inStream(const oistate& s) { return s.in ? *s.in : std::cin; }

void writeLine(std::ostream& o, const std::string& line) {
    o << line;
    o << '\n';
    o.flush();
}

/// A fatal or warning line goes to the error stream, and to the output
/// stream as well when that is another stream.
void report(const oistate& s, const std::string& line) {
    writeLine(errStream(s), line);
    if (s.out != s.err) writeLine(outStream(s), line);
}

}  // namespace

kaoi::kaoi() : state(new oistate()), fbuf(), strm() {}

kaoi::~kaoi() {
    delete state;
    for (int i = 0; i < 5; ++i) {
        delete fbuf[i];  // writes out pending output and closes the file
        delete strm[i];
    }
}

void kaoi::mod(const char* name) {
    if (name) state->prefix = name;
}

void kaoi::dsp(eoilvl level, const char* msg) {
    if (!msg) return;
    switch (level) {
    case lvlFatal:
        report(*state, state->prefix + " FATAL: " + msg + "!");
        break;
    case lvlWarning:
        report(*state, state->prefix + " Warning! " + msg);
        break;
    case lvlInfo: {
        std::ostream& o = outStream(*state);
        o << state->prefix << " Info: " << msg << '\n';
        o.flush();
        break;
    }
    case lvlPlain:
        outStream(*state) << state->prefix << ' ' << msg;
        break;
    default:
        break;
    }
}

void kaoi::mem() { dsp(lvlFatal, "error in allocating memory"); }

void kaoi::ind(const char* text) {
    if (!text) return;
    outStream(*state) << state->prefix << ' ' << text;
    if (!state->out) std::cout.flush();
}

void kaoi::inpt(const char* prompt, char** answer) {
    if (!prompt || !answer) return;
    ind(prompt);
    std::string line;
    std::getline(inStream(*state), line);
    std::free(*answer);  // only now, so the previous answer may be passed back in
    *answer = platform::strdup(line.c_str());
}

void kaoi::inpt(const char* prompt, char& key) {
    if (!prompt) return;
    // The prompt for a key always goes to the console.
    std::ostream* out = state->out;
    state->out = nullptr;
    ind(prompt);
    state->out = out;
    int code = platform::getch();
    key = static_cast<char>(code & 0xff);
    if (key != '\n') {
        std::cout << '\n';
        std::cout.flush();
    }
}

}  // namespace kaproject
