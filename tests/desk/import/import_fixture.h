#pragma once
// The desk started on a fresh program directory, with workbooks written into a
// temporary folder and the field mapping stored in inc\config.ini.

#include "tests/desk/orders/desk_fixture.h"

#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

class ImportTest : public DeskTest {
protected:
    // Writes a CSV file of these lines (UTF-8, stored as GBK with CR LF) and gives its
    // GBK path.
    std::string WriteCsv(const std::string& name, const std::vector<std::string>& lines) const;
    // Writes the bytes to a file of that name, opens it as the workbook and imports it
    // into an emptied [bpt]; gives its GBK path.
    std::string ImportFile(const std::string& name, const std::string& bytes);
    // A copy of a shared .xls fixture (orders.xls: sheets 订单$ and My Sheet$) as
    // 订单.xls; its GBK path.
    std::string CopyXlsFixture(const std::string& name = "orders.xls") const;
    // Stores [bulkprint] keys (UTF-8 values) in inc\config.ini.
    void StoreMapping(const std::map<std::string, std::string>& keys) const;
    // The stored value of a [bulkprint] key as UTF-8.
    std::string StoredMapping(const std::string& key) const;
    // The texts of the recorded message boxes as UTF-8.
    std::vector<std::string> Messages() const;

    QTemporaryDir files_;
};

// The message shown when an import fails and is rolled back (UTF-8).
extern const char* const kImportFailedText;
