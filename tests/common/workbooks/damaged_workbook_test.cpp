// Hostile and damaged workbooks: a file that would expand without bound, loops, lies
// about its sizes or holds damaged parts fails to open as a whole, with a message,
// instead of exhausting the machine or opening with cells missing.

#include "biff_builder.h"
#include "workbook_fixture.h"

#include "platform/ado/xml_stream.h"
#include "platform/atomic_file.h"

#include <cstdlib>
#include <functional>
#include <random>

namespace workbook_test {
namespace {

using Lines = std::vector<std::string>;

const std::string kTooLarge = "The workbook is too large to open.";

// A sheet of a header and one shared-string row.
const std::vector<std::pair<std::string, std::string>> kSheet = {
    {"S", "<row><c t=\"inlineStr\"><is><t>name</t></is></c></row><row><c t=\"s\"><v>0</v></c></row>"}};

// Sets the uncompressed size that the zip's local and central headers give a part.
std::string WithDeclaredSize(std::string zip, const std::string& part, std::uint32_t size)
{
    const struct {
        const char* signature;
        size_t nameLengthAt;
        size_t nameAt;
        size_t sizeAt;
    } headers[] = {{"PK\x03\x04", 26, 30, 22}, {"PK\x01\x02", 28, 46, 24}};
    for (const auto& header : headers) {
        for (size_t at = zip.find(header.signature); at != std::string::npos; at = zip.find(header.signature, at + 1)) {
            const size_t nameLength = static_cast<unsigned char>(zip[at + header.nameLengthAt]) |
                                      static_cast<unsigned char>(zip[at + header.nameLengthAt + 1]) << 8;
            if (zip.compare(at + header.nameAt, nameLength, part) == 0) {
                zip.replace(at + header.sizeAt, 4, Le32(size));
            }
        }
    }
    return zip;
}

class DamagedWorkbookTest : public WorkbookFixture {
protected:
    std::string ZipBytes(const std::map<std::string, std::string>& parts)
    {
        return platform::ReadWholeFile(WriteZip("parts.xlsx", parts)).value_or("");
    }

    // The open of a file written with these bytes: its last error, "" when it opened.
    std::string OpenError(const std::string& name, const std::string& bytes)
    {
        common::db::AdoConnection connection;
        const std::string file = WriteFile(name, bytes);
        const bool opened =
            name.ends_with(".xls") ? connection.OpenExcel97(file) : connection.OpenExcel2007(file, 0, true);
        EXPECT_EQ(opened, connection.IsOpen());
        return opened ? "" : connection.LastError();
    }
};

// Files made to expand far beyond their size, to loop or to read the same bytes again
// and again are refused before they take more than a bounded amount of memory.
TEST_F(DamagedWorkbookTest, HostileFilesAreRefusedBeforeTheyExpand)
{
    // 40 MB of tiny shared strings deflate to some 40 KB.
    std::string manyStrings = "<sst>";
    manyStrings.reserve(40 * 1024 * 1024);
    while (manyStrings.size() < 40 * 1024 * 1024) {
        manyStrings += "<si><t>x</t></si>";
    }
    auto bomb = XlsxParts(kSheet);
    bomb["xl/sharedStrings.xml"] = manyStrings + "</sst>";
    // The same beside 600 KB that do not compress, which make the file large enough
    // for what the part expands to.
    auto padded = bomb;
    std::mt19937 random(7);
    std::string noise(600 * 1024, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    padded["xl/media/noise.bin"] = noise;

    // A sheet that inflates to far more than it declares.
    std::string rows;
    for (int r = 1; r <= 5000; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\"><c t=\"inlineStr\"><is><t>row</t></is></c></row>";
    }
    const std::string lying = WithDeclaredSize(ZipBytes(XlsxParts({{"S", rows}})), "xl/worksheets/sheet1.xml", 1000);
    const std::string huge = WithDeclaredSize(ZipBytes(XlsxParts(kSheet)), "xl/sharedStrings.xml", 0xF0000000);

    // Entities that expand to a billion characters.
    auto laughs = XlsxParts(kSheet);
    std::string doctype = "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string references;
        for (int i = 0; i < 10; ++i) {
            references += std::string("&") + static_cast<char>(c - 1) + ";";
        }
        doctype += std::string("<!ENTITY ") + c + " \"" + references + "\">";
    }
    laughs["xl/sharedStrings.xml"] = doctype + "]><sst><si><t>&j;</t></si></sst>";

    // Every sheet entry names the one sheet part.
    auto sameSheet = XlsxParts(kSheet);
    std::string entries;
    for (int i = 0; i < 50; ++i) {
        entries +=
            "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId1\"/>";
    }
    const size_t sheets = sameSheet["xl/workbook.xml"].find("<sheet ");
    const size_t sheetsEnd = sameSheet["xl/workbook.xml"].find("</sheets>");
    sameSheet["xl/workbook.xml"].replace(sheets, sheetsEnd - sheets, entries);

    // An .xls workbook whose stream's sector chain loops back to its start.
    BiffWorkbook biff;
    biff.sharedStrings = {"name", "a"};
    biff.sheetRecords = BiffRecord(0x00FD, BiffCell(0, 0) + Le32(0)) + BiffRecord(0x00FD, BiffCell(1, 0) + Le32(1));
    std::string cyclic = biff.File();
    // Sector 0 is the allocation table, 1 the directory; the stream's 8 sectors follow.
    cyclic.replace(512 + 5 * 4, 4, Le32(2));
    std::string oversized = biff.File();
    oversized.replace(512 + 512 + 128 + 0x78, 4, Le32(0x7FFFFFFF));  // the stream's declared size
    BiffWorkbook repeated = biff;
    repeated.sheetEntries = 2000;

    const struct {
        const char* name;
        std::string bytes;
        std::string error;  // empty: any message
    } cases[] = {
        {"strings.xlsx", ZipBytes(bomb), kTooLarge},
        {"padded.xlsx", ZipBytes(padded), kTooLarge},
        {"lying.xlsx", lying, ""},
        {"huge.xlsx", huge, kTooLarge},
        {"laughs.xlsx", ZipBytes(laughs), ""},
        {"same_sheet.xlsx", ZipBytes(sameSheet), ""},
        {"cyclic.xls", cyclic, ""},
        {"oversized.xls", oversized, ""},
        {"repeated.xls", repeated.File(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = OpenError(c.name, c.bytes);
        EXPECT_NE(error, "");
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // The workbook they were made from opens.
    EXPECT_EQ(OpenError("good.xls", biff.File()), "");
    EXPECT_EQ(OpenError("good.xlsx", ZipBytes(XlsxParts(kSheet, {"<t>a</t>"}))), "");
}

// A damaged part or a cell that names what is not there fails the whole open: no
// sheet opens with some of its cells left empty or its rows cut short.
TEST_F(DamagedWorkbookTest, DamagedPartsFailTheWholeOpen)
{
    const auto changed = [](std::function<void(std::map<std::string, std::string>&)> change) {
        auto parts = XlsxParts(kSheet, {"<t>a</t>"});
        change(parts);
        return parts;
    };
    BiffWorkbook cut;
    cut.sharedStrings = {"name", "a"};
    cut.sheetRecords = BiffRecord(0x00FD, BiffCell(0, 0) + Le32(0)) + BiffRecord(0x00FD, BiffCell(1, 0) + Le32(1));
    cut.sheetEnds = false;
    BiffWorkbook outOfRange = cut;
    outOfRange.sheetEnds = true;
    outOfRange.sheetRecords += BiffRecord(0x00FD, BiffCell(2, 0) + Le32(2));
    BiffWorkbook cutText = outOfRange;
    cutText.sheetRecords = BiffRecord(0x0204, BiffCell(0, 0) + Le16(10) + std::string(1, '\0') + "abc");

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"index.xlsx", ZipBytes(XlsxParts(kSheet))},  // index 0 of no shared strings
        {"negative.xlsx", ZipBytes(changed([](auto& p) {
             p["xl/worksheets/sheet1.xml"].replace(p["xl/worksheets/sheet1.xml"].find("<v>0"), 4, "<v>-1");
         }))},
        {"strings.xlsx",
         ZipBytes(changed([](auto& p) { p["xl/sharedStrings.xml"].resize(p["xl/sharedStrings.xml"].size() - 8); }))},
        {"styles.xlsx", ZipBytes(changed([](auto& p) { p["xl/styles.xml"] = "<styleSheet><cellXfs>"; }))},
        {"no_styles.xlsx", ZipBytes(changed([](auto& p) { p.erase("xl/styles.xml"); }))},
        {"number.xlsx", ZipBytes(XlsxParts({{"S", "<row><c><v>12abc</v></c></row>"}}))},
        {"cut.xls", cut.File()},
        {"index.xls", outOfRange.File()},
        {"text.xls", cutText.File()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(OpenError(c.name, c.bytes), "");
    }
}

// Texts longer than one record goes on in CONTINUE records, in LABEL and RSTRING
// cells as in shared strings, with the option byte repeated where the characters go on.
TEST_F(DamagedWorkbookTest, XlsTextCellsContinuedAcrossRecordsReadWhole)
{
    const std::string text(5000, 'x');
    std::string label = BiffCell(1, 0) + Le16(5000) + std::string(1, '\0') + text.substr(0, 4000);
    const std::string rest = std::string(1, '\0') + text.substr(4000);
    std::string rich = BiffCell(2, 0) + Le16(5000) + std::string(1, '\0') + text.substr(0, 100);
    BiffWorkbook biff;
    biff.sharedStrings = {"t"};
    biff.sheetRecords = BiffRecord(0x00FD, BiffCell(0, 0) + Le32(0)) + BiffRecord(0x0204, label) +
                        BiffRecord(0x003C, rest) + BiffRecord(0x00D6, rich) +
                        BiffRecord(0x003C, std::string(1, '\0') + text.substr(100, 4000)) +
                        BiffRecord(0x003C, std::string(1, '\0') + text.substr(4100) + Le16(1) + Le32(0));

    common::db::AdoConnection connection;
    ASSERT_TRUE(connection.OpenExcel97(WriteFile("long.xls", biff.File()))) << connection.LastError();
    EXPECT_EQ(Rows(connection, "select * from [S$]"), (Lines{"t", text, text}));
}

// A tag larger than any part holds is refused while it streams in, and the same
// XML reads the same in any pieces.
TEST_F(DamagedWorkbookTest, XmlStreamsBoundTheirTokens)
{
    class Elements : public platform::ado::XmlStream {
    public:
        std::string seen;

    private:
        void Start(const char* name, const char**) override { seen += std::string("<") + name; }
        void End(const char* name) override { seen += std::string("/") + name; }
        void Text(std::string_view text) override { seen += text; }
    };
    const std::string xml = "<x:a xmlns:x=\"u\"><b>text</b><c/></x:a>";
    Elements whole;
    ASSERT_TRUE(whole.FeedAll(xml));
    EXPECT_EQ(whole.seen, "<a<btext/b<c/c/a");
    Elements pieces;
    for (char c : xml) {
        ASSERT_TRUE(pieces.Feed(std::string_view(&c, 1), false));
    }
    ASSERT_TRUE(pieces.Feed({}, true));
    EXPECT_EQ(pieces.seen, whole.seen);

    Elements huge;
    EXPECT_FALSE(huge.FeedAll("<a b=\"" + std::string(20 * 1024 * 1024, 'x') + "\"/>"));
    Elements longText;
    EXPECT_TRUE(longText.FeedAll("<a>" + std::string(20 * 1024 * 1024, 'x') + "</a>"));
}

}  // namespace
}  // namespace workbook_test
