/*
 * Gives each test its own empty folder, created in SetUp and removed with the fixture. Tests write
 * raw bytes there with WriteFile, or build a workbook with WriteXlsx. WriteXlsx gets a map of part
 * names to XML from XlsxParts and hands it to WriteZip, which deflates each part into one archive.
 * A test can call XlsxParts itself, change a part, and then call WriteZip. Rows then opens a
 * recordset on a connection's COM object and turns the result into text lines that can be
 * compared.
 */
#pragma once
// A temporary folder for workbook and text files, and a small .xlsx writer that
// zips the given parts.

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace workbook_test {

class WorkbookFixture : public ::testing::Test {
protected:
    // A fatal assertion in SetUp stops the test before its body runs, so no test writes into a
    // folder that does not exist.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // An empty name gives the folder with a trailing slash, which tests compare against connection
    // strings.
    std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        // Binary mode writes CR LF and other bytes unchanged, and an existing file is truncated.
        std::ofstream out(Path(name), std::ios::binary);
        out << bytes;
        // The stream is closed when the function returns, so the caller gets a path to a file that
        // is complete.
        return Path(name);
    }

    // A zip package holding the parts (name -> UTF-8 XML).
    std::string WriteZip(const std::string& name, const std::map<std::string, std::string>& parts)
    {
        const std::string path = Path(name);
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        for (const auto& [part, text] : parts) {
            // std::map walks parts in name order, so "[Content_Types].xml" is stored first, then
            // "_rels/.rels", then the "xl/" parts.
            EXPECT_EQ(zipOpenNewFileInZip64(zip, part.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                            Z_DEFAULT_COMPRESSION, 0),
                      ZIP_OK);
            zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        return path;
    }

    // A workbook whose sheets are given as (name, sheetData inner XML); styles: cell
    // style 1 is a built-in date format, style 2 a custom "yyyy\"年\"m\"月\"" one,
    // style 3 the built-in time format "h:mm".
    std::string WriteXlsx(const std::string& name, const std::vector<std::pair<std::string, std::string>>& sheets,
                          const std::vector<std::string>& sharedStrings = {}, bool date1904 = false)
    {
        return WriteZip(name, XlsxParts(sheets, sharedStrings, date1904));
    }

    // The parts of such a workbook (name -> XML), to be changed before they are zipped.
    static std::map<std::string, std::string> XlsxParts(const std::vector<std::pair<std::string, std::string>>& sheets,
                                                        const std::vector<std::string>& sharedStrings = {},
                                                        bool date1904 = false)
    {
        const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        std::map<std::string, std::string> parts;
        parts["[Content_Types].xml"] = "<?xml version=\"1.0\"?><Types/>";
        parts["_rels/.rels"] = "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                               "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
        std::string workbook = "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\">";
        workbook += date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
        workbook += "<sheets>";
        std::string rels = "<Relationships>";
        // Sheet i gets id i+1 throughout: the second sheet has sheetId "2", r:id "rId2" and the
        // part xl/worksheets/sheet2.xml.
        for (size_t i = 0; i < sheets.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n +
                    ".xml\"/>";
            parts["xl/worksheets/sheet" + n + ".xml"] =
                "<worksheet xmlns=\"" + ns + "\"><sheetData>" + sheets[i].second + "</sheetData></worksheet>";
        }
        // Every workbook built here carries a hidden filter-range name for the first sheet as well
        // as its sheets.
        workbook +=
            "</sheets><definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" "
            "hidden=\"1\">A1:B2</definedName></definedNames></workbook>";
        // The ids rS and rT cannot clash with the rId<n> ids of the sheets.
        rels += "<Relationship Id=\"rS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        rels += "<Relationship Id=\"rT\" Type=\"" + rel + "/styles\" Target=\"/xl/styles.xml\"/></Relationships>";
        parts["xl/workbook.xml"] = workbook;
        parts["xl/_rels/workbook.xml.rels"] = rels;
        std::string strings = "<sst xmlns=\"" + ns + "\">";
        // Each entry is the inner XML of an si element, either plain t or rich r runs. Its
        // position is the index that t="s" cells refer to.
        for (const std::string& s : sharedStrings) {
            strings += "<si>" + s + "</si>";
        }
        parts["xl/sharedStrings.xml"] = strings + "</sst>";
        parts["xl/styles.xml"] =
            "<styleSheet xmlns=\"" + ns +
            "\"><numFmts count=\"1\"><numFmt numFmtId=\"180\" "
            "formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/></numFmts><cellXfs count=\"3\">"
            "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"180\"/><xf numFmtId=\"20\"/></cellXfs></styleSheet>";
        return parts;
    }

    static std::string Gbk(const std::string& utf8) { return platform::Utf8ToGbk(utf8); }

    // Every row of a query as "a|b|c" texts (GBK), after the column names.
    static std::vector<std::string> Rows(common::db::AdoConnection& connection, const std::string& sql)
    {
        std::vector<std::string> rows;
        common::db::AdoRecordset recordset;
        recordset.SetConnectionObject(connection.ComObject());
        // A query that fails yields one line holding the error, so the comparison fails and shows
        // that line instead of stopping the test.
        if (!recordset.Open(sql)) {
            rows.push_back("open failed: " + connection.LastError());
            return rows;
        }
        std::string header;
        for (int i = 0; i < recordset.FieldCount(); ++i) {
            // The separator goes before every name but the first: fields a, b and c give "a|b|c".
            header += (i ? "|" : "") + recordset.FieldName(i);
        }
        rows.push_back(header);
        while (!recordset.IsEof()) {
            std::string line;
            for (int i = 0; i < recordset.FieldCount(); ++i) {
                std::string text;
                recordset.FieldTextOrEmpty(recordset.FieldName(i), text);
                line += (i ? "|" : "") + text;
            }
            rows.push_back(line);
            recordset.MoveNext();
        }
        return rows;
    }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed, so each test
    // starts with an empty folder.
    QTemporaryDir dir_;
};

}  // namespace workbook_test
