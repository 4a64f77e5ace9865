/*
 * Implements the ImportTest helpers. They write workbook files into the temporary folder files_,
 * store and read [bulkprint] keys in the program's inc\config.ini, and collect the recorded
 * message boxes as UTF-8. Paths are returned as GBK because the desk state holds its paths in GBK,
 * while tests compare in UTF-8.
 */
#include "tests/desk/import/import_fixture.h"

#include "common/paths.h"
#include "desk/import/workbook_import.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

// The text is compared byte for byte with the message shown, CR LF line breaks included.
const char* const kImportFailedText =
    "打开文档错误，请重新字段对应设置或检查文档是否符合规则。\r\n[特别提醒：]\r\n1.姓名字段必须存在；\r\n2."
    "文档中出现空行立即结束，请确保中间无空行；\r\n3.请确保标题行没有筛选！";

std::string ImportTest::WriteCsv(const std::string& name, const std::vector<std::string>& lines) const
{
    const std::string path = files_.filePath(QString::fromUtf8(name)).toStdString();
    // Binary mode keeps each CR LF written below as exactly those two bytes.
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines) {
        file << platform::Utf8ToGbk(line) << "\r\n";
    }
    return platform::Utf8ToGbk(path);
}

std::string ImportTest::ImportFile(const std::string& name, const std::string& bytes)
{
    const std::string path = files_.filePath(QString::fromUtf8(name)).toStdString();
    // trunc lets tests reuse one name, such as export.csv, for several imports.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // The table is emptied first, so earlier rows neither show up in the results nor count as
    // known keys.
    Sql("DELETE FROM bpt");
    desk::import::OpenWorkbook(*window_, platform::Utf8ToGbk(path));
    // The refresh click runs the import, whether or not opening the file already did so through
    // autoapply.
    Click("按钮_刷新显示");
    return platform::Utf8ToGbk(path);
}

std::string ImportTest::CopyXlsFixture(const std::string& name) const
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns a
    // value.
    EXPECT_NE(source, nullptr);
    const std::string copy = files_.filePath("订单.xls").toStdString();
    // copy_file with default options fails when the target exists, so each test makes at most one
    // copy under this fixed name.
    std::filesystem::copy_file(std::string(source ? source : "") + "/tests/common/workbooks/fixtures/" + name, copy);
    return platform::Utf8ToGbk(copy);
}

void ImportTest::StoreMapping(const std::map<std::string, std::string>& keys) const
{
    for (const auto& [key, value] : keys) {
        EXPECT_TRUE(platform::WriteIniText(common::ProgramFile("inc\\config.ini"), "bulkprint", key,
                                           platform::Utf8ToGbk(value)));
    }
}

std::string ImportTest::StoredMapping(const std::string& key) const
{
    return platform::GbkToUtf8(
        platform::ReadIniText(common::ProgramFile("inc\\config.ini"), "bulkprint", key, "<none>"));
}

std::vector<std::string> ImportTest::Messages() const
{
    std::vector<std::string> texts;
    // Each recorded box is checked for its title and its OK-only buttons before its text is
    // collected.
    for (const auto& box : boxes_.boxes) {
        // Every box of the import and the mapping window is titled alike with only OK.
        EXPECT_EQ(Utf8(box.title), "信息：");
        EXPECT_EQ(box.buttons, platform::Buttons::Ok);
        texts.push_back(Utf8(box.text));
    }
    return texts;
}
