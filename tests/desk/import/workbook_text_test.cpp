// The pure parts of the workbook import: the CSV header, the conversion of cell texts
// and the copies rule.
#include "desk/import/workbook_import.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <fstream>

namespace {

std::vector<std::string> DefinitionNames(const desk::import::CsvHeader& header)
{
    std::vector<std::string> names;
    for (const common::db::FieldDefinition& definition : header.definitions) {
        EXPECT_EQ(definition.type, 200);
        EXPECT_EQ(definition.definedSize, 0);
        EXPECT_EQ(definition.defaultValue, "");
        names.push_back(definition.name);
    }
    return names;
}

TEST(CsvHeader, PiecesBecomeColumnsAndUnnamedPiecesKeepTheirPlace)
{
    using Names = std::vector<std::string>;
    struct {
        const char* line;
        Names columns;
        Names definitions;
    } const cases[] = {
        {R"("id",name,,"note")", {"id", "name", "note"}, {"id", "name", "F3", "note"}},
        {R"("")", {""}, {""}},
        {"a,b,", {"a", "b"}, {"a", "b"}},
        {",a", {"a"}, {"F1", "a"}},
        {R"("a,b")", {"a", "b"}, {"a", "b"}},  // quotes do not protect a comma
        {R"(x"y)", {"x\"y"}, {"x\"y"}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const desk::import::CsvHeader header = desk::import::ParseCsvHeader(c.line);
        EXPECT_EQ(header.columns, c.columns);
        EXPECT_EQ(DefinitionNames(header), c.definitions);
    }
}

TEST(CsvHeader, ReadsOnlyTheFirstLineOfTheFileInItsCharacterSet)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("订单.csv").toStdString();
    const struct {
        const char* what;
        std::string bytes;
        const char* characterSet;
    } cases[] = {
        {"GBK, CR LF", platform::Utf8ToGbk("姓名,\"电话\"\r\n张三,1\r\n"), "ANSI"},
        {"GBK, CR alone", platform::Utf8ToGbk("姓名,\"电话\"\r张三,1\r"), "ANSI"},
        {"UTF-8, LF", "姓名,\"电话\"\n张三,1\n", "65001"},
        {"UTF-16 with its mark", std::string("\xFF\xFE\xD3\x59\x0D\x54,\x00\x35\x75\xDD\x8B\x0D\x00\x0A\x00", 16),
         "Unicode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const desk::import::CsvHeader header = desk::import::ReadCsvHeader(platform::Utf8ToGbk(path));
        EXPECT_EQ(header.columns, (std::vector<std::string>{platform::Utf8ToGbk("姓名"), platform::Utf8ToGbk("电话")}));
        EXPECT_EQ(header.characterSet, c.characterSet);
    }

    EXPECT_TRUE(desk::import::ReadCsvHeader(folder.filePath("missing.csv").toStdString()).columns.empty());
}

common::db::AdoBytes Utf16(const std::u16string& text)
{
    common::db::AdoBytes bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return bytes;
}

TEST(CellText, NoBreakSpacesBecomeSpacesAndTheTextBecomesGbk)
{
    struct {
        std::u16string cell;
        const char* utf8;
    } const cases[] = {
        {u"张\u00A0三", "张 三"},
        {u"\u00A0\u00A0", "  "},
        // The pair A0 00 across two characters belongs to neither.
        {u"\uA0A0\u4E00", "\uA0A0一"},
        {u"O'Brien", "O'Brien"},
        {std::u16string(u"ab\0cd", 5), "ab"},
        {u"\u2603x\U0001F600\U00020000", "\u2603x😀𠀀"},  // beyond GBK, and beyond the BMP
        {u"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(desk::import::Utf16ToGbkText(desk::import::ReplaceNoBreakSpaces(Utf16(c.cell))),
                  platform::Utf8ToGbk(c.utf8));
    }
    // An odd trailing byte is no code unit.
    EXPECT_EQ(desk::import::Utf16ToGbkText(common::db::AdoBytes{'a', 0, 'b'}), "a");
}

TEST(ImportedCopies, EmptyAndZeroGiveOneAndOnlyWholeNumbersPass)
{
    struct {
        const char* text;
        std::optional<int> copies;
    } const cases[] = {
        {"", 1},
        {"0", 1},
        {"3", 3},
        {" 3 ", 3},
        {"-2", -2},
        {"x", {}},
        {"2x", {}},
        {"1) --", {}},
        {"(select 5)", {}},
        {"3.0", 3},
        {"1e1", 10},
        {"2.5", {}},
        {"0.5e1", 5},
        {"3.", 3},
        {"1e-1", {}},
        {"1e", {}},
        {".", {}},
        {"1e10", {}},
        {"-2.0", -2},
        {"0x3", {}},
        {"inf", {}},
        {"1e999999999999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<common::db::AdoValue> copies = desk::import::ImportedCopies(c.text);
        ASSERT_EQ(copies.has_value(), c.copies.has_value());
        if (copies) {
            EXPECT_EQ(copies->ToInt32(), c.copies);
        }
    }
}

}  // namespace
