/*
 * Builds small reports for the output tests by writing layout text into a temporary directory and
 * loading it with ReportImpl::LoadFromFile, and also supplies pixel classifiers and an SQLite row
 * inserter. LoadLayout turns LF into CR LF and UTF-8 into GBK before writing. WaybillReport
 * encodes a generated PNG as base64 into its layout text and hands that text to LoadLayout.
 */
#include "output_fixture.h"

#include "platform/gbk.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace report_output_testing {

std::string GbkPath(const QTemporaryDir& dir, const char* nameUtf8)
{
    // toStdString gives UTF-8, so the joined path is entirely UTF-8 before the GBK conversion.
    return platform::Utf8ToGbk((dir.path() + "/").toStdString() + nameUtf8);
}

void InsertNames(const std::string& databaseUtf8, const std::vector<std::string>& names)
{
    sqlite3* db = nullptr;
    // On failure, ASSERT_EQ returns from this helper only, and the calling test carries on.
    ASSERT_EQ(sqlite3_open(databaseUtf8.c_str(), &db), SQLITE_OK);
    for (const std::string& name : names) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into bpt (hbname) values (?)", -1, &insert, nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the name's buffer need not outlive the
        // bind.
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

std::unique_ptr<report::engine::ReportImpl> LoadLayout(const QTemporaryDir& dir, const std::string& layoutUtf8)
{
    std::string crlf;
    // A CR is put before each LF, so "a\nb" becomes "a\r\nb"; input that already has CR LF would
    // end up with CR CR LF.
    for (char c : layoutUtf8) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    // The file name is fixed, so each call in the same directory overwrites the previous layout.
    const std::string path = (dir.path() + "/layout.wmb").toStdString();
    // The temporary stream is flushed and closed at the end of this statement, before LoadFromFile
    // reads the file.
    std::ofstream(path, std::ios::binary) << platform::Utf8ToGbk(crlf);
    auto report = std::make_unique<report::engine::ReportImpl>();
    // EXPECT rather than ASSERT, so a failed load still returns the report to the caller.
    EXPECT_TRUE(report->LoadFromFile(path)) << report->LastError();
    return report;
}

std::unique_ptr<report::engine::ReportImpl> WaybillReport(const QTemporaryDir& dir)
{
    // A 20 x 10 solid blue picture is encoded as PNG in memory; its pixels pass IsBlue.
    QImage blue(20, 10, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "PNG");

    return LoadLayout(dir, R"(Object Report
    Title = 测试单
    BackImage = )" + png.toBase64().toStdString() +
                               R"(
    Object Printer
        PaperSize = 256
        PaperWidth = 10
        PaperLength = 5
    End
    Object DesignPaper
        PaperSize = 256
        PaperWidth = 10
        PaperLength = 5
    End
    Object Parameter
        Name = 收件人姓名
        Value = 张三
    End
    Object Section
        Type = ReportHeader
        Name = templet_
        Height = 5
        Object Control
            Type = StaticBox
            Name = box
            Left = 1
            Top = 1
            Width = 2
            Height = 1
            Transparent = False
            BackColor = #FF0000
        End
        Object Control
            Type = Barcode
            Name = 打印编号条码
            Left = 4
            Top = 1
            Width = 5
            Height = 1.5
            ShowText = False
        End
        Object Control
            Type = MemoBox
            Name = 收件人姓名
            Left = 1
            Top = 3
            Width = 4
            Height = 1
            FontSize = 20
        End
    End
End
)");
}

bool IsRed(QRgb pixel)
{
    // A channel must be above 200 and the other two below 60, so blended edge pixels do not count
    // as red.
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool IsBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

bool IsDark(QRgb pixel)
{
    // qGray weights the three channels; below 100 counts as dark, above 240 as white, and values
    // in between are neither.
    return qGray(pixel) < 100;
}

bool IsWhite(QRgb pixel)
{
    return qGray(pixel) > 240;
}

}  // namespace report_output_testing
