// kacommon: an XML configuration document with a cursor (kacfg) and the
// programs' console (kaoi).
#ifndef KACOMMON_H
#define KACOMMON_H

#include <iosfwd>
#include <string>

#define KACOMMON_VERSION_MAJOR 1
#define KACOMMON_VERSION_MINOR 0
#define KACOMMON_VERSION_PATCH 0
#define KACOMMON_VERSION_STRING "1.0.0"

#ifdef _WIN32
#  ifdef KACOMMON_BUILDING
#    define KACOMMON_API __declspec(dllexport)
#  elif defined(KACOMMON_STATIC)
#    define KACOMMON_API
#  else
#    define KACOMMON_API __declspec(dllimport)
#  endif
#else
#  define KACOMMON_API __attribute__((visibility("default")))
#endif

namespace kaproject {

/// Result of a cursor step, of an insertion and of attaching a stream. The
/// enumerations are int-wide with a fixed type, so any int value passed in is
/// defined and refused where it names nothing.
enum erttp : int { rtNone = 0, rtUp = 1, rtDown = 2, rtNext = 3 };

struct cfgstate;
struct oistate;

/// An XML configuration document with one cursor that tracks its nesting level.
///
/// Every string handed out through a `char*&` parameter is a heap copy that
/// the caller releases with kacfg::free; a string held by such a parameter on
/// entry must be null or one the library handed out.
class KACOMMON_API kacfg {
public:
    /// Kind of the node at the cursor.
    enum eenttp : int {
        entOther = 0,
        entNoDocument = 1,
        entNoNode = 2,
        entDeclaration = 3,
        entElement = 4,
        entText = 5,
        entComment = 6
    };

    /// Selector and result of getDeclarationAttributes.
    enum edectp : int { decNext = 0, decVersion = 1, decEncoding = 2, decStandalone = 3, decDone = 4 };

    /// Level of the document node and of no node.
    static const int levelNA = -1;
    /// Level of the document's top-level nodes.
    static const int levelFirst = 0;

    /// A new document: declaration version "1.0" and a root element "DU_Vaverar".
    kacfg();
    /// A new document; null arguments take their defaults, a null comment adds none.
    kacfg(const char* root, const char* version, const char* encoding, const char* standalone,
          const char* comment);
    /// The document loaded from a file; a file that cannot be loaded gives a
    /// handle without a document (getType() == entNoDocument).
    explicit kacfg(const char* file);
    ~kacfg();

    kacfg(const kacfg&) = delete;
    kacfg& operator=(const kacfg&) = delete;

    /// Releases a string that the library handed out; null is accepted.
    static void free(void* p);

    /// Kind of the node at the cursor.
    eenttp getType();

    /// Steps the cursor one node on in document order.
    erttp next(bool skipChildren);
    /// The current level (target levelNA), or walks on until the walk climbs to target.
    int level(int target);

    /// Hands out the value of the cursor node, or null.
    void getValue(char*& value);
    /// Replaces the value of the cursor node.
    void setValue(const char* value);
    /// True on a text node whose CDATA flag is set.
    bool getCdata();
    /// Sets the CDATA flag of the text node at the cursor.
    void setCdata(bool cdata);
    /// Hands out an attribute of the XML declaration at the cursor.
    edectp getDeclarationAttributes(char*& value, edectp which);

    /// Inserts an empty element, text or comment next to the cursor and moves onto it.
    erttp more(erttp where, eenttp kind);
    /// Removes the cursor node with its subtree; the cursor moves past it.
    erttp remove();

    /// Reads the next attribute (or the next one named name) of the cursor element.
    void getAttribute(char*& name, char*& value, bool restart);
    void getAttribute(const char*& name, char*& value, bool restart);
    void setAttribute(const char* name, const char* value);
    /// Removes one attribute, or every attribute for the empty name.
    void removeAttribute(const char* name);

    void setBookmark(const char* name);
    bool getBookmark(const char* name);
    void removeBookmark(const char* name);

    /// Writes the document, first moving an existing file to a backup name.
    bool save(const char* name, const char* pattern, unsigned short count);

private:
    void moveString(std::string& target, char*& source);
    const char* moveFile(const char* from, const char* to);

    cfgstate* state;
};

/// The programs' console: levelled messages with a module prefix, prompts and
/// answers, and redirection of its streams to files.
class KACOMMON_API kaoi {
public:
    enum eoilvl : int { lvlFatal = 0, lvlWarning = 1, lvlInfo = 2, lvlPlain = 3 };

    /// Stream kinds for file(); each is also its index in the stream tables.
    static const int streamIn = 1;
    static const int streamOut = 2;
    static const int streamErr = 4;

    kaoi();
    ~kaoi();

    kaoi(const kaoi&) = delete;
    kaoi& operator=(const kaoi&) = delete;

    /// Sets the module prefix written before every message and prompt.
    void mod(const char* name);
    /// Writes a message of the given level.
    void dsp(eoilvl level, const char* msg);
    /// Writes the out-of-memory message as a fatal message.
    void mem();
    /// Writes the prefix and a text without a line end.
    void ind(const char* text);
    /// Writes a prompt and reads one line into a fresh heap string.
    void inpt(const char* prompt, char** answer);
    /// Writes a prompt on the console and reads one key without echo.
    void inpt(const char* prompt, char& key);
    /// Attaches the first requested stream kind to a file.
    erttp file(int kinds, const char* name);

private:
    oistate* state;
    std::filebuf* fbuf[5];
    std::ios* strm[5];
};

}  // namespace kaproject

#endif  // KACOMMON_H
