// kacfg: show, read and change XML configuration files from the shell.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kacommon.h"

using kaproject::erttp;
using kaproject::kacfg;
using kaproject::kaoi;

namespace {

// The usage text below promises these values to scripts, so the two must change together.
const int exitOk = 0;
const int exitNotFound = 1;
const int exitUsage = 2;
const int exitFile = 3;

// Printed with <<, not as a format string, so the % in the backup examples needs no doubling.
const char* const usage =
    "usage: kacfg [options] show FILE\n"
    "       kacfg [options] get FILE PATH\n"
    "       kacfg [options] set FILE PATH VALUE\n"
    "       kacfg [options] remove FILE PATH\n"
    "\n"
    "PATH names elements from the root element down, separated by '/', with\n"
    "[n] for the n-th element of that name (from 1) and a final @name for an\n"
    "attribute, e.g. Settings/Database[2]/@host.\n"
    "\n"
    "options:\n"
    "  --backup PATTERN  before saving, move the old file to a backup name: a\n"
    "                    fixed name, or a numbered one such as app.%03d.bak,\n"
    "                    taking the first free number from 1 to --count\n"
    "  --count N         highest backup number (0 to 65535, default 999)\n"
    "  --confirm         ask before saving; only y or Y saves\n"
    "  --log FILE        write errors and warnings into FILE\n"
    "  --help            this text\n"
    "  --version         the library version\n"
    "\n"
    "examples:\n"
    "  kacfg show app.xml\n"
    "  kacfg get app.xml Settings/Database[2]/@host\n"
    "  kacfg get app.xml Settings/Title\n"
    "  kacfg --backup app.%03d.bak set app.xml Settings/Database/@port 5433\n"
    "  kacfg --backup app.bak remove app.xml Settings/Cache\n"
    "\n"
    "exit status: 0 done, 1 the path matches nothing, 2 usage error,\n"
    "3 the file cannot be loaded or saved\n";

/// Owns a string handed out by the library.
class Text {
public:
    Text() = default;
    ~Text() { kacfg::free(p_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    // Lets the library fill or replace the pointer in place. Whoever clears it by hand must free
    // the string first, as show does, or it leaks.
    char*& ref() { return p_; }
    std::string str() const { return p_ ? p_ : ""; }

private:
    char* p_ = nullptr;
};

std::string valueOf(kacfg& cfg) {
    Text v;
    cfg.getValue(v.ref());
    // str copies the characters before v goes out of scope and frees the library's string.
    return v.str();
}

struct Step {
    std::string name;
    // Counts from 1 among elements of the same name; a step without brackets means the first.
    int index = 1;
};

struct Path {
    std::vector<Step> elements;
    std::string attribute;  // empty: the path names an element
};

// Splits the text at each '/', so "Settings/Database[2]/@host" gives the steps Settings 1 and
// Database 2 and the attribute host. On false, path may be partly filled and must not be used.
bool parsePath(const std::string& text, Path& path) {
    size_t start = 0;
    // The <= lets an empty text and a trailing slash through for one more round: in "a/" start
    // becomes 2, the size, and the empty part is refused.
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        std::string part = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return false;
        if (part[0] == '@') {
            if (slash != std::string::npos || part.size() < 2) return false;  // @name comes last
            path.attribute = part.substr(1);
        } else {
            Step step;
            size_t bracket = part.find('[');
            step.name = part.substr(0, bracket);
            if (step.name.empty()) return false;
            if (bracket != std::string::npos) {
                if (part.back() != ']') return false;
                // The checks above put ']' behind '[', so the length cannot go below zero. In
                // "Database[2]" the bracket is at 8 of 11 characters, which leaves 11 - 8 - 2 = 1
                // digit.
                std::string number = part.substr(bracket + 1, part.size() - bracket - 2);
                if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
                step.index = std::atoi(number.c_str());
                if (step.index < 1) return false;
            }
            path.elements.push_back(step);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A path such as "@id" alone is refused, because findElement reads elements[0] without a
    // check.
    return !path.elements.empty();
}

/// From a first step onto a sibling row, finds the index-th element of that
/// name among the siblings; the cursor stays on it.
bool findAmongSiblings(kacfg& cfg, erttp first, const Step& step) {
    if (first != kaproject::rtDown && first != kaproject::rtNext) return false;
    int seen = 0;
    for (;;) {
        // The order of the tests matters: seen grows only for an element with the right name. For
        // A[2] in the row A, B, A it becomes 1 at the first node and 2 at the third.
        if (cfg.getType() == kacfg::entElement && valueOf(cfg) == step.name && ++seen == step.index)
            return true;
        // Any result other than rtNext means that the row has no further sibling.
        if (cfg.next(true) != kaproject::rtNext) return false;
    }
}

/// Puts the cursor on the element that the path names.
bool findElement(kacfg& cfg, const Path& path) {
    cfg.getBookmark(nullptr);  // rewind: the next step reaches the first top-level node
    if (!findAmongSiblings(cfg, cfg.next(false), path.elements[0])) return false;
    for (size_t i = 1; i < path.elements.size(); ++i) {
        if (!findAmongSiblings(cfg, cfg.next(false), path.elements[i])) return false;
    }
    return true;
}

/// Puts the cursor on the first text child of the element at the cursor.
bool findText(kacfg& cfg) {
    // Only a step down reaches a child. On false the cursor has already left the element, so a
    // caller that still needs it must set a bookmark first, as the set command does.
    erttp r = cfg.next(false);
    if (r != kaproject::rtDown) return false;
    for (;;) {
        if (cfg.getType() == kacfg::entText) return true;
        if (cfg.next(true) != kaproject::rtNext) return false;
    }
}

bool findAttribute(kacfg& cfg, const std::string& name, std::string& value) {
    // filter points into name, so it is not wrapped in Text, which would free it.
    const char* filter = name.c_str();
    Text v;
    cfg.getAttribute(filter, v.ref(), true);
    // The call clears filter when no attribute matches. Testing it rather than the value keeps an
    // attribute with an empty value apart from a missing one.
    if (!filter) return false;
    value = v.str();
    return true;
}

const char* kindName(kacfg::eenttp kind) {
    switch (kind) {
    case kacfg::entDeclaration: return "declaration";
    case kacfg::entElement: return "element";
    case kacfg::entText: return "text";
    case kacfg::entComment: return "comment";
    default: return "other";
    }
}

// Needs the cursor where loading leaves it, since the first next must reach the first node. Each
// node becomes one line, indented two spaces per level, so level 2 starts after four.
void show(kacfg& cfg) {
    while (cfg.next(false) != kaproject::rtNone) {
        kacfg::eenttp kind = cfg.getType();
        std::string line(static_cast<size_t>(cfg.level(kacfg::levelNA)) * 2, ' ');
        line += kindName(kind);
        if (kind == kacfg::entDeclaration) {
            static const char* const names[] = {"version", "encoding", "standalone"};
            // Each decNext call moves on to the next declaration attribute, so the names must
            // stand in the library's order. A call that does not return decDone prints nothing but
            // still uses up its name.
            for (const char* n : names) {
                Text v;
                if (cfg.getDeclarationAttributes(v.ref(), kacfg::decNext) == kacfg::decDone)
                    line += std::string(" ") + n + "=\"" + v.str() + "\"";
            }
        } else if (kind == kacfg::entElement) {
            line += " " + valueOf(cfg);
            Text name, value;
            // True for the first call only, which starts at the first attribute; later calls carry
            // on from there until the name comes back null.
            bool restart = true;
            for (;;) {
                cfg.getAttribute(name.ref(), value.ref(), restart);
                restart = false;
                if (!name.ref()) break;
                line += " " + name.str() + "=\"" + value.str() + "\"";
                kacfg::free(name.ref());
                // Without this, the destructor of Text would free the same string again.
                name.ref() = nullptr;
            }
        } else {
            line += " \"" + valueOf(cfg) + "\"";
            if (kind == kacfg::entText && cfg.getCdata()) line += " (CDATA)";
        }
        std::cout << line << '\n';
    }
}

struct Options {
    // This pointer and log refer to argv strings, which outlive the run; null means that the
    // option was not given.
    const char* backup = nullptr;
    unsigned short count = 999;
    bool confirm = false;
    const char* log = nullptr;
    std::vector<std::string> args;
};

// Runs one command per process. run reads the options, attaches the log, checks the command and
// its argument count, loads the file and finds the path; only set and remove go on to save. The
// helpers usageError, notFound and save report through the shared oi_ and return an exit status,
// which run passes straight on.
class Tool {
public:
    Tool() { oi_.mod("kacfg"); }

    int run(int argc, char** argv) {
        Options o;
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            // Help and version act as soon as they are met, so a bad option before them is still
            // reported, and words after them are not looked at.
            if (a == "--help" || a == "-h") {
                std::cout << usage;
                return exitOk;
            } else if (a == "--version") {
                std::cout << "kacfg " << KACOMMON_VERSION_STRING << '\n';
                return exitOk;
            } else if (a == "--backup" || a == "--count" || a == "--log") {
                if (i + 1 >= argc) return usageError(("option " + a + " needs a value").c_str());
                // Takes the next word whatever it looks like, so "--log --confirm" names a log
                // file "--confirm".
                const char* v = argv[++i];
                if (a == "--backup") {
                    o.backup = v;
                } else if (a == "--log") {
                    o.log = v;
                } else {
                    std::string n = v;
                    // At most five digits reach atol, so the number fits a long. "70000" passes
                    // the length test and is stopped by the range test, which keeps the cast to
                    // unsigned short exact.
                    if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos ||
                        std::atol(v) > 65535)
                        return usageError("--count takes a number from 0 to 65535");
                    o.count = static_cast<unsigned short>(std::atol(v));
                }
            } else if (a == "--confirm") {
                o.confirm = true;
            } else if (a.size() > 1 && a[0] == '-' && a != "-") {
                return usageError(("unknown option " + a).c_str());
            } else {
                o.args.push_back(a);
            }
        }
        // Attached after the loop, so mistakes in the options show on the console, while later
        // errors reach the log and, as the redirect tests expect, standard output too. After a
        // failed open error is back on the console, where the message below appears.
        if (o.log && oi_.file(kaoi::streamErr, o.log) != kaproject::rtNext) {
            oi_.dsp(kaoi::lvlFatal, ("cannot open the log file " + std::string(o.log)).c_str());
            return exitFile;
        }
        if (o.args.empty()) return usageError("no command given");
        const std::string& command = o.args[0];
        // The count includes the command word itself, so "show FILE" wants 2; 0 marks an unknown
        // command.
        size_t want = command == "show" ? 2 : command == "get" || command == "remove" ? 3 : command == "set" ? 4 : 0;
        if (!want) return usageError(("unknown command " + command).c_str());
        if (o.args.size() != want) return usageError(("wrong number of arguments for " + command).c_str());

        const std::string& file = o.args[1];
        kacfg cfg(file.c_str());
        // The constructor returns no status; a failed load shows only as this kind.
        if (cfg.getType() == kacfg::entNoDocument) {
            oi_.dsp(kaoi::lvlFatal, ("cannot load " + file + ": missing, unreadable, nested too deep or not well-formed XML").c_str());
            return exitFile;
        }
        if (command == "show") {
            show(cfg);
            return exitOk;
        }
        Path path;
        // Parsed after loading, so with both a bad file and a bad path the exit status is 3, not
        // 2.
        if (!parsePath(o.args[2], path)) return usageError(("malformed path " + o.args[2]).c_str());
        if (!findElement(cfg, path)) return notFound(o.args[2]);

        if (command == "get") {
            std::string value;
            if (!path.attribute.empty()) {
                if (!findAttribute(cfg, path.attribute, value)) return notFound(o.args[2]);
            } else if (findText(cfg)) {
                value = valueOf(cfg);
            }
            // An element without text prints an empty line and exits with 0; only a missing
            // element or attribute counts as not found.
            std::cout << value << '\n';
            return exitOk;
        }
        if (command == "set") {
            const std::string& value = o.args[3];
            if (!path.attribute.empty()) {
                // There is no lookup first, unlike in get and remove, so a missing attribute does
                // not end in notFound.
                cfg.setAttribute(path.attribute.c_str(), value.c_str());
            } else {
                // A failed findText has moved the cursor, and the new text node must go under this
                // element.
                cfg.setBookmark("element");
                if (!findText(cfg)) {
                    cfg.getBookmark("element");
                    cfg.more(kaproject::rtDown, kacfg::entText);
                }
                // Writes to the first text child, found or just added; further text children keep
                // their values.
                cfg.setValue(value.c_str());
            }
        } else {  // remove
            if (!path.attribute.empty()) {
                std::string ignored;
                // The value is not needed. The lookup only makes a missing attribute exit with 1
                // before anything is saved.
                if (!findAttribute(cfg, path.attribute, ignored)) return notFound(o.args[2]);
                cfg.removeAttribute(path.attribute.c_str());
            } else {
                cfg.remove();
            }
        }
        return save(cfg, file, o);
    }

private:
    int usageError(const char* why) {
        oi_.dsp(kaoi::lvlFatal, why);
        // Goes straight to cerr, so the hint stays on standard error even when a log is attached.
        std::cerr << "Try 'kacfg --help'.\n";
        return exitUsage;
    }

    int notFound(const std::string& path) {
        oi_.dsp(kaoi::lvlWarning, ("the path " + path + " matches nothing").c_str());
        return exitNotFound;
    }

    int save(kacfg& cfg, const std::string& file, const Options& o) {
        if (o.confirm) {
            // Starting from 0 makes a prompt that stores no key count as a no.
            char key = 0;
            oi_.inpt(("Save " + file + "? (y/n)").c_str(), key);
            if (key != 'y' && key != 'Y') {
                oi_.dsp(kaoi::lvlInfo, "not saved");
                // Declining is a normal end, so the status is 0 although the file is unchanged.
                return exitOk;
            }
        }
        if (cfg.save(file.c_str(), o.backup, o.count)) return exitOk;
        std::string why = "cannot save " + file + ": ";
        // save reports only that it failed, so the likely cause is worked out here. The backup
        // name is blamed only if one was given, the old file exists to be moved and its folder can
        // be written; otherwise the general message is used.
        if (o.backup && *o.backup && ::access(file.c_str(), F_OK) == 0 && writableFolder(file)) {
            why += std::strchr(o.backup, '%') ? "every backup number of " + std::string(o.backup) + " up to " +
                                                    std::to_string(o.count) + " is taken"
                                              : "the backup " + std::string(o.backup) + " already exists";
        } else {
            why += "the file cannot be written";
        }
        oi_.dsp(kaoi::lvlFatal, why.c_str());
        return exitFile;
    }

    static bool writableFolder(const std::string& file) {
        size_t slash = file.rfind('/');
        // "app.xml" gives ".", "/app.xml" gives "/" and "conf/app.xml" gives "conf".
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        // Moving the old file aside changes entries in the folder, so the folder's write
        // permission counts here, not the file's.
        return ::access(folder.c_str(), W_OK) == 0;
    }

    kaoi oi_;
};

}  // namespace

int main(int argc, char** argv) {
    Tool tool;
    return tool.run(argc, argv);
}
