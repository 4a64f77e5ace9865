#pragma once
// The detail grid's record set: the rows of its query, read through its own
// connection string and held in memory for display.
//
// Edit, field writes and Post change the held rows only; nothing is written back to
// the database. Fields that the layout declares beside the query's columns (such as
// the tick field) exist only in the held rows and start as 0 or "".

#include "report/field.h"

#include <string>
#include <vector>

namespace report {

class Recordset {
public:
    virtual ~Recordset() = default;
    virtual bool IsNull() const = 0;

    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>" or any string that the
    // database engine opens.
    virtual std::string ConnectionString() const = 0;
    virtual void SetConnectionString(const std::string& connectionString) = 0;
    virtual std::string QuerySQL() const = 0;
    // Setting the query also drops its parameters.
    virtual void SetQuerySQL(const std::string& sql) = 0;
    // Texts (GBK) that Open binds in order to the query's "?" markers, so that they
    // never become part of the statement; set them after the query. A count that
    // differs from the markers' makes Open fail.
    virtual void SetQueryParameters(std::vector<std::string> gbkTexts) = 0;

    // Runs the query and holds its rows (the current record is the first row). On a
    // failure the record set holds no rows and LastError says why.
    virtual bool Open() = 0;
    virtual std::string LastError() const = 0;
    virtual int RecordCount() const = 0;
    // 0-based number of the current record; RecordCount() when past the end.
    virtual int RecordNo() const = 0;
    virtual void MoveTo(int recordNo) = 0;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual report::Fields& Fields() = 0;
};

}  // namespace report
