#pragma once
// An XML part read as a stream of events, a piece at a time, so that a part of any
// length is parsed without holding it or a tree of it in memory.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ado {

class XmlStream {
public:
    XmlStream();
    virtual ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Parses the next piece; last says that no more follow. False once the XML is
    // malformed, declares a document type (parts of a package never do), holds one
    // token larger than a limit, or a handler stopped the parse.
    bool Feed(std::string_view piece, bool last);

    // The whole text as one piece.
    bool FeedAll(std::string_view text) { return Feed(text, true); }

protected:
    // Element names and attribute names come without their namespace prefix;
    // attributes are name, value, name, value, ..., then nullptr.
    virtual void Start(const char* name, const char** attributes) = 0;
    virtual void End(const char* name) = 0;
    // Character data inside elements, in pieces (UTF-8).
    virtual void Text(std::string_view) {}

    // Ends the parse as failed; from a handler.
    void Stop();

    static const char* Attribute(const char** attributes, const char* name);

private:
    struct Parser;
    Parser* parser_;
};

// The local part of a qualified name ("x:sheet" -> "sheet").
const char* LocalName(const char* name);

}  // namespace platform::ado
