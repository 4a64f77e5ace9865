/*
 * Wraps expat so that a subclass receives element starts, element ends and text as events while
 * the bytes arrive in pieces. The constructor registers callbacks that pass each expat event,
 * through the user-data pointer, to the virtual Start, End and Text, with namespace prefixes
 * stripped; a document type declaration calls Stop instead. Feed hands input to expat in slices
 * and, after each slice, checks how much it still holds unparsed. Once failed is set, every later
 * Feed returns false at once.
 */
#include "platform/ado/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace platform::ado {
namespace {

// Bytes expat may hold unparsed at once: one tag with its attributes. Texts reach
// the handlers in pieces and never count against it.
constexpr long long kTokenLimit = 16 * 1024 * 1024;
// Pieces handed to expat at once (its length argument is an int).
constexpr size_t kPieceLimit = 1024 * 1024;

}  // namespace

// fed counts every byte passed to XML_Parse; failed latches a failed create, a parse error, an
// oversized token or a Stop.
struct XmlStream::Parser {
    XML_Parser expat = nullptr;
    long long fed = 0;
    bool failed = false;
};

const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

XmlStream::XmlStream() : parser_(new Parser)
{
    parser_->expat = XML_ParserCreate(nullptr);
    // When creation fails, failed is already set, so every Feed returns false before it touches
    // the null parser.
    if (!parser_->expat) {
        parser_->failed = true;
        return;
    }
    // The stream itself is the user data, so each lambda casts it back and calls the subclass's
    // handlers.
    XML_SetUserData(parser_->expat, this);
    XML_SetElementHandler(
        parser_->expat,
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
            static_cast<XmlStream*>(self)->Start(LocalName(name), attributes);
        },
        [](void* self, const XML_Char* name) { static_cast<XmlStream*>(self)->End(LocalName(name)); });
    XML_SetCharacterDataHandler(parser_->expat, [](void* self, const XML_Char* text, int length) {
        static_cast<XmlStream*>(self)->Text({text, static_cast<size_t>(length)});
    });
    // A document type could declare entities that expand; no part has one.
    XML_SetStartDoctypeDeclHandler(parser_->expat, [](void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                                      int) { static_cast<XmlStream*>(self)->Stop(); });
}

XmlStream::~XmlStream()
{
    if (parser_->expat) {
        XML_ParserFree(parser_->expat);
    }
    delete parser_;
}

bool XmlStream::Feed(std::string_view piece, bool last)
{
    // A do-while, so an empty last piece still reaches XML_Parse with final true, which ends the
    // document.
    do {
        if (parser_->failed) {
            return false;
        }
        const size_t step = std::min(piece.size(), kPieceLimit);
        // Only the slice that ends the last piece is final: a 2.5 MiB last piece goes as 1 MiB,
        // then 1 MiB, then 0.5 MiB with final true.
        const bool final = last && step == piece.size();
        if (XML_Parse(parser_->expat, piece.data(), static_cast<int>(step), final) != XML_STATUS_OK) {
            parser_->failed = true;
            return false;
        }
        parser_->fed += static_cast<long long>(step);
        // Bytes fed minus expat's current byte index is what it holds without having reported it
        // yet.
        if (parser_->fed - XML_GetCurrentByteIndex(parser_->expat) > kTokenLimit) {
            parser_->failed = true;
            return false;
        }
        piece.remove_prefix(step);
    } while (!piece.empty());
    return !parser_->failed;
}

void XmlStream::Stop()
{
    parser_->failed = true;
    // A non-resumable stop makes the running XML_Parse return an error, so Feed fails as well.
    XML_StopParser(parser_->expat, XML_FALSE);
}

const char* XmlStream::Attribute(const char** attributes, const char* name)
{
    // Names are compared by their local part, so "r:id" matches "id".
    for (const char** at = attributes; at[0]; at += 2) {
        if (std::strcmp(LocalName(at[0]), name) == 0) {
            return at[1];
        }
    }
    return nullptr;
}

}  // namespace platform::ado
