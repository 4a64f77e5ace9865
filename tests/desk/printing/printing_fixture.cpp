/*
 * Prepares the started desk the printing tests share and reads back what a print left behind. The
 * constructor writes the printer configuration, the template "t.wmb" and four orders, starts the
 * desk, points the waybill report at a PDF file, then chooses "PDF-TEST" and types "t.wmb", so
 * each test only changes what it checks. PrintedPages, Marks and History then read the PDF, the
 * order table and the template history ini, and turn them into plain values for comparison.
 */
#include "tests/desk/printing/printing_fixture.h"

#include "common/paths.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "report/report.h"

#include <QTreeWidget>

#include <fstream>
#include <iterator>
#include <regex>

PrintingDeskTest::PrintingDeskTest()
{
    // The fixed printer list is handed to the state before StartDesk, and the configuration,
    // template and orders below are also all in place before the desk starts.
    state_.SetPrinters(&printers_);
    WriteGbkFile("prints.cfg",
                 {R"([{"type":"prints","model":"PDF-TEST","offset":{"printh":25,"printv":-10}},)",
                  R"( {"type":"prints","model":"Other","offset":{"printh":0,"printv":0,"printdirect":"h"}}])"});
    WriteGbkFile("templet\\t.wmb", {"Object Report",
                                    "    Title = t",
                                    "    Object Printer",
                                    "        PaperSize = 256",
                                    "        PaperWidth = 20",
                                    "        PaperLength = 10",
                                    "    End",
                                    "    Object Parameter",
                                    "        Name = 收件人姓名",
                                    "    End",
                                    "    Object Section",
                                    "        Type = ReportHeader",
                                    "        Name = templet_",
                                    "        Height = 10",
                                    "        Object Control",
                                    "            Type = ShapeBox",
                                    "            Name = initialize",
                                    "            Left = 1.5",
                                    "            Top = 2",
                                    "            Width = 0.3",
                                    "            Height = 0.3",
                                    "        End",
                                    "        Object Control",
                                    "            Type = MemoBox",
                                    "            Name = 收件人姓名",
                                    "            Left = 3",
                                    "            Top = 3",
                                    "            Width = 5",
                                    "            Height = 0.8",
                                    "        End",
                                    "    End",
                                    "End"});
    Sql("DELETE FROM bpt");
    // Orders 3, 5, 7 and 9 cover a present print number, NULL, an empty string, and copies 0, 1
    // and 2.
    Sql("INSERT INTO bpt (hid, hbname, hpnum, hprinted, hpno) VALUES (3, 'three', 2, 0, 'P3'), (5, 'five', 0, 0, NULL),"
        " (7, 'seven', 1, 0, ''), (9, 'nine', 1, 0, NULL)");
    StartDesk();
    pdf_ = dir_.File("waybills.pdf");
    // The PDF redirect is made only when the desk has a waybill report.
    if (report::Report* report = state_.WaybillReport()) {
        report->SetPrintToFile(platform::Utf8ToGbk(pdf_));
    }
    ChoosePrinter("PDF-TEST");
    Type("组合框_模板名称", "t.wmb");
}

void PrintingDeskTest::ChoosePrinter(const std::string& name) const
{
    QTreeWidget* list = window_->Controls().printerList;
    ASSERT_NE(list, nullptr);
    // The match is exact, so an empty or unlisted name finds nothing and clears the current item.
    const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    list->setCurrentItem(found.isEmpty() ? nullptr : found.front());
}

void PrintingDeskTest::WriteGbkFile(const std::string& relative, const std::vector<std::string>& lines) const
{
    // Binary mode keeps the written "\r\n" from being translated, and every line, the last one
    // too, ends with CR LF.
    std::ofstream file(dir_.File(relative), std::ios::binary);
    for (const std::string& line : lines) {
        file << platform::Utf8ToGbk(line) << "\r\n";
    }
}

int PrintingDeskTest::PrintedPages() const
{
    // A missing file gives empty content, so the count is 0.
    std::ifstream file(pdf_, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // "[^s]" keeps the page-tree "/Type /Pages" entry from counting as a page.
    const std::regex page(R"(/Type\s*/Page[^s])");
    return static_cast<int>(
        std::distance(std::sregex_iterator(content.begin(), content.end(), page), std::sregex_iterator()));
}

std::vector<std::string> PrintingDeskTest::Marks() const
{
    std::vector<std::string> marks;
    for (const StoredOrder& order : Orders()) {
        // The NULL-to-"-" swap for hpno happens in SQL; hprinted is turned into "-" in C++ when it
        // is absent. For example, order 5 untouched reads "5:0:-".
        const std::string hpno = Column(order.hid, "coalesce(hpno, '-')");
        marks.push_back(std::to_string(order.hid) + ":" + (order.hprinted ? std::to_string(*order.hprinted) : "-") +
                        ":" + hpno);
    }
    return marks;
}

std::vector<std::string> PrintingDeskTest::History() const
{
    std::vector<std::string> entries;
    for (int slot = 1; slot <= 10; ++slot) {
        entries.push_back(platform::GbkToUtf8(platform::ReadIniText(common::ProgramFile("inc\\cfgtmprec.ini"),
                                                                    "expprint", "tmprec" + std::to_string(slot))));
    }
    // Only trailing empty slots are dropped, so with slot 1 "t.wmb" and the rest empty the result
    // is {"t.wmb"}, while an empty slot between two filled ones stays.
    while (!entries.empty() && entries.back().empty()) {
        entries.pop_back();
    }
    return entries;
}
