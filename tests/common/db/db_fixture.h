#pragma once
// A temporary folder with fresh copies of the shipped databases, and small scratch
// databases made from SQL for cases the shipped tables cannot show.

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

namespace db_test {

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

    // A copy of data/<name> of the installation.
    std::string Shipped(const std::string& name)
    {
        const std::string target = Path(name);
        std::filesystem::copy_file(testing_support::DistDirectory() + "/data/" + name, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    // A new database file made by running sql (UTF-8), replacing one of that name.
    std::string MakeDatabase(const std::string& name, const std::string& sql)
    {
        const std::string target = Path(name);
        std::filesystem::remove(target);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(target.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
        return target;
    }

    // The orders database, opened the way the desk opens it.
    void OpenOrders(common::db::AdoConnection& connection)
    {
        ASSERT_TRUE(connection.OpenAccess(Shipped("rebptmp.db"))) << connection.LastError();
    }

    int CountRows(common::db::AdoConnection& connection, const std::string& table)
    {
        return static_cast<int>(connection.QueryNumber("select count(*) from " + table, 0));
    }

    QTemporaryDir dir_;
};

}  // namespace db_test
