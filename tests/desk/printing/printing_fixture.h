#pragma once
// A started desk ready to print: the installed printers "PDF-TEST" and "Other" (the
// second configured landscape, the first with offsets 2.5 and -1.0), a template
// "t.wmb" with its origin at 1.5, 2.0 on 20 x 10 paper, orders 3, 5, 7, 9, and the
// waybill report printing into a PDF file of the temporary folder.

#include "desk/state/printer_list.h"
#include "tests/desk/orders/desk_fixture.h"

#include <string>
#include <vector>

class PrintingDeskTest : public DeskTest {
protected:
    PrintingDeskTest();

    // Makes the list item of that printer (UTF-8) current; "" leaves none current.
    void ChoosePrinter(const std::string& name) const;
    // Writes a file of the program directory (relative path with "\", UTF-8 content
    // stored as GBK with CR LF line ends).
    void WriteGbkFile(const std::string& relative, const std::vector<std::string>& lines) const;
    // Pages of the PDF printed so far (0 when none was written).
    int PrintedPages() const;
    // hprinted and hpno of every order, as "hid:hprinted:hpno" (NULL as "-").
    std::vector<std::string> Marks() const;
    // tmprec1..tmprec10 of "inc\cfgtmprec.ini" (UTF-8), up to the last non-empty one.
    std::vector<std::string> History() const;

    std::string pdf_;
    desk::state::FixedPrinterList printers_{{"PDF-TEST", "Other"}};
};
