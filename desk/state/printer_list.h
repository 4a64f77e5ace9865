#pragma once
// The names of the installed printers: the print system's queues, or a fixed list that
// lets tests run without reaching a real printer.

#include <string>
#include <utility>
#include <vector>

namespace desk::state {

// The names of the installed printers (GBK), in the system's order.
class PrinterList {
public:
    virtual ~PrinterList() = default;
    virtual std::vector<std::string> PrinterNames() = 0;
};

// The print system's queues and their instances (CUPS), asked within a bounded time:
// a scheduler that does not answer gives none.
class SystemPrinterList : public PrinterList {
public:
    std::vector<std::string> PrinterNames() override;
};

// Test double: the names it holds.
class FixedPrinterList : public PrinterList {
public:
    explicit FixedPrinterList(std::vector<std::string> names) : names(std::move(names)) {}
    std::vector<std::string> PrinterNames() override { return names; }
    std::vector<std::string> names;
};

}  // namespace desk::state
