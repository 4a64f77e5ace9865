#pragma once
// A small order database with table [bpt], as the installation ships it, in a
// temporary folder whose name is Chinese (paths reach the engine as GBK).

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace report_testing {

struct Order {
    int hid;
    std::string hbname;  // UTF-8
    std::string hbphone;
};

class OrderDatabase {
public:
    explicit OrderDatabase(const std::vector<Order>& orders);
    // GBK path of the file and the connection string the desk gives the list.
    std::string Path() const { return path_; }
    std::string ConnectionString() const;
    // Runs one statement on the file directly (UTF-8), returning the first column of
    // the first row as text.
    std::string Scalar(const std::string& sql) const;
    std::string Folder() const { return folder_; }

private:
    QTemporaryDir dir_;
    std::string folder_;
    std::string path_;
};

// Orders 1..count, with names "name<hid>" and empty phones.
std::vector<Order> NumberedOrders(int count);

std::string LayoutPath();

}  // namespace report_testing
