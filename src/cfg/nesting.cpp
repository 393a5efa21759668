// A linear pre-scan of a file's element nesting. TinyXML's reader recurses
// once per element level, so a deeply nested file would overflow the stack.
// The scan follows TinyXML's own reading of markup: where the reader skips
// text (comments, CDATA, quoted attribute values, processing instructions,
// the DOCTYPE and other unknown markup up to their first '>'), so does the
// scan; it stops where the reader stops (a NUL byte, text after a top-level
// node). Where the two could disagree the scan errs on counting more.
#include <cctype>
#include <cstring>
#include <string>

#include "cfgstate.h"

namespace kaproject {

namespace {

enum class St {
    text,
    lt,          // after '<'
    bang,        // after "<!", deciding comment, CDATA or other markup
    question,    // after "<?", deciding declaration or other markup
    comment,
    cdata,
    unknown,     // other markup, up to the first '>'
    endTag,
    tag,         // element name and attributes
    tagEquals,   // after '=' in a tag
    tagQuoted,
    declGap,     // declaration, between attributes
    declKeyword, // declaration, matching version/encoding/standalone
    declSkip,    // declaration, an unrecognised token
    declName,
    declBeforeEquals,
    declAfterEquals,
    declQuoted,
    declUnquoted
};

bool isSpace(unsigned char c) { return std::isspace(c) != 0; }
bool isNameStart(unsigned char c) { return c >= 127 || std::isalpha(c) || c == '_'; }
bool isNameChar(unsigned char c) {
    return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

const char* const declKeywords[] = {"version", "encoding", "standalone"};

class Scanner {
public:
    explicit Scanner(int limit) : limit_(limit) {}

    /// Feeds bytes; false once the file is known to be too deep.
    bool feed(const unsigned char* p, size_t n) {
        for (size_t i = 0; i < n && !done_; ++i) {
            unsigned char c = p[i];
            if (c == 0) {  // TinyXML reads the file as a terminated string
                done_ = true;
                break;
            }
            if (st_ == St::text && depth_ > 0) {
                // Fast path through character data.
                while (i < n && p[i] != '<' && p[i] != 0) ++i;
                if (i == n) break;
                c = p[i];
                if (c == 0) {
                    done_ = true;
                    break;
                }
            }
            step(c);
            if (tooDeep_) return false;
        }
        return true;
    }

private:
    void step(unsigned char c) {
        switch (st_) {
        case St::text:
            if (c == '<') {
                st_ = St::lt;
            } else if (depth_ == 0 && !lenient_ && c < 128 && !isSpace(c)) {
                done_ = true;  // the reader ends the document at top-level text
            }
            break;
        case St::lt:
            if (c == '/') {
                st_ = St::endTag;
            } else if (c == '!') {
                pending_.clear();
                st_ = St::bang;
            } else if (c == '?') {
                pending_.clear();
                st_ = St::question;
            } else if (isNameStart(c)) {
                slash_ = false;
                st_ = St::tag;
            } else {
                st_ = St::unknown;
                step(c);
            }
            break;
        case St::bang: {
            pending_ += static_cast<char>(c);
            if (pending_ == "--") {
                run_ = 0;
                st_ = St::comment;
            } else if (pending_ == "[CDATA[") {
                run_ = 0;
                st_ = St::cdata;
            } else if (std::strncmp("--", pending_.c_str(), pending_.size()) != 0 &&
                       std::strncmp("[CDATA[", pending_.c_str(), pending_.size()) != 0) {
                st_ = St::unknown;
                step(c);
            }
            break;
        }
        case St::question:
            pending_ += static_cast<char>(std::tolower(c));
            if (pending_ == "xml") {
                st_ = St::declGap;
            } else if (std::strncmp("xml", pending_.c_str(), pending_.size()) != 0) {
                st_ = St::unknown;
                step(c);
            }
            break;
        case St::comment:
            closeRun(c, '-');
            break;
        case St::cdata:
            closeRun(c, ']');
            break;
        case St::unknown:
            if (c == '>') st_ = St::text;
            break;
        case St::endTag:
            if (c == '>') {
                if (depth_ > 0) --depth_;
                st_ = St::text;
            }
            break;
        case St::tag:
            if (c == '>') {
                if (!slash_ && ++depth_ > limit_) tooDeep_ = true;
                st_ = St::text;
            } else if (c == '=') {
                st_ = St::tagEquals;
            }
            slash_ = c == '/';
            break;
        case St::tagEquals:
            if (c == '"' || c == '\'') {
                quote_ = c;
                st_ = St::tagQuoted;
            } else if (!isSpace(c)) {
                st_ = St::tag;
                step(c);
            }
            break;
        case St::tagQuoted:
            if (c == quote_) st_ = St::tag;
            break;
        case St::declGap:
            if (c == '>') {
                st_ = St::text;
            } else if (!isSpace(c)) {
                pending_.assign(1, static_cast<char>(std::tolower(c)));
                st_ = St::declKeyword;
                matchKeyword(c);
            }
            break;
        case St::declKeyword:
            pending_ += static_cast<char>(std::tolower(c));
            matchKeyword(c);
            break;
        case St::declSkip:
            if (c == '>') st_ = St::text;
            else if (isSpace(c)) st_ = St::declGap;
            break;
        case St::declName:
            if (isSpace(c)) st_ = St::declBeforeEquals;
            else if (c == '=') st_ = St::declAfterEquals;
            else if (!isNameChar(c)) fail(c);
            break;
        case St::declBeforeEquals:
            if (c == '=') st_ = St::declAfterEquals;
            else if (!isSpace(c)) fail(c);
            break;
        case St::declAfterEquals:
            if (c == '"' || c == '\'') {
                quote_ = c;
                st_ = St::declQuoted;
            } else if (!isSpace(c)) {
                st_ = St::declUnquoted;
                step(c);
            }
            break;
        case St::declQuoted:
            if (c == quote_) st_ = St::declGap;
            break;
        case St::declUnquoted:
            if (c == '"' || c == '\'') fail(c);
            else if (c == '>') st_ = St::text;
            else if (isSpace(c)) st_ = St::declGap;
            else if (c == '/') st_ = St::declSkip;
            break;
        }
    }

    /// Comments end at "-->", CDATA at "]]>".
    void closeRun(unsigned char c, unsigned char mark) {
        if (c == mark) {
            ++run_;
        } else {
            if (c == '>' && run_ >= 2) st_ = St::text;
            run_ = 0;
        }
    }

    void matchKeyword(unsigned char c) {
        bool prefix = false;
        for (const char* k : declKeywords) {
            if (pending_ == k) {
                st_ = St::declName;
                return;
            }
            if (std::strncmp(k, pending_.c_str(), pending_.size()) == 0) prefix = true;
        }
        if (!prefix) {
            st_ = St::declSkip;
            if (c == '>' || isSpace(c)) step(c);
        }
    }

    /// Markup the reader refuses: it stops there. Go on reading it as
    /// character data, which can only count more nesting, never less.
    void fail(unsigned char c) {
        lenient_ = true;
        st_ = St::text;
        step(c);
    }

    int limit_;
    int depth_ = 0;
    St st_ = St::text;
    std::string pending_;
    int run_ = 0;
    unsigned char quote_ = 0;
    bool slash_ = false;
    bool lenient_ = false;
    bool done_ = false;
    bool tooDeep_ = false;
};

}  // namespace

bool nestingWithin(const char* text, size_t size, int limit) {
    Scanner scanner(limit);
    return scanner.feed(reinterpret_cast<const unsigned char*>(text), size);
}

}  // namespace kaproject
