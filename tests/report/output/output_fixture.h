#pragma once
// Small reports for the output tests, written as layout files into a temporary
// folder and loaded the way the program loads them.

#include "report/engine/model.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace report_output_testing {

// Writes layoutUtf8 (LF line ends, UTF-8) as a GBK layout file with CR LF line ends
// into dir and loads it into a new report; fails the test when it does not load.
std::unique_ptr<report::engine::ReportImpl> LoadLayout(const QTemporaryDir& dir, const std::string& layoutUtf8);

// A 10 x 5 cm waybill: a blue background picture, a red filled box at (1, 1) 2 x 1,
// a Code 128 barcode "打印编号条码" at (4, 1) 5 x 1.5 without its text line, and a
// parameter box "收件人姓名" at (1, 3) 4 x 1 showing "张三".
std::unique_ptr<report::engine::ReportImpl> WaybillReport(const QTemporaryDir& dir);

// Pixel tests.
bool IsRed(QRgb pixel);
bool IsBlue(QRgb pixel);
bool IsDark(QRgb pixel);
bool IsWhite(QRgb pixel);

// GBK path of name inside dir.
std::string GbkPath(const QTemporaryDir& dir, const char* nameUtf8);

// Adds rows to [bpt] of the database file (UTF-8 path) with these names (UTF-8), in
// order, through bound values.
void InsertNames(const std::string& databaseUtf8, const std::vector<std::string>& names);

}  // namespace report_output_testing
