/*
 * Builds user-facing error texts for database files. Each text is a fixed cause, written as UTF-8
 * in the source and converted to GBK, then CR LF, then the engine's original text. The result-code
 * overload passes corrupt and not-a-database results to the file-fault overload, so both paths
 * share one text.
 */
#include "platform/ado/database_error.h"

#include "platform/gbk.h"

#include <sqlite3.h>

namespace platform::ado {

namespace {

std::string WithCause(const char* utf8Cause, std::string_view gbkOriginal)
{
    return Utf8ToGbk(utf8Cause) + "\r\n" + std::string(gbkOriginal);
}

}  // namespace

std::string DatabaseErrorText(int sqliteCode, std::string_view gbkOriginal)
{
    // The low byte is the primary result code, so an extended code such as one particular I/O
    // error falls into the case of its primary code.
    switch (sqliteCode & 0xFF) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return WithCause("无法打开数据库文件，请检查文件和所在文件夹的访问权限。", gbkOriginal);
        case SQLITE_READONLY:
            return WithCause("数据库文件是只读的，无法写入，请检查文件和所在文件夹的写入权限。", gbkOriginal);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return WithCause("数据库正被其他程序使用，请稍后再试。", gbkOriginal);
        case SQLITE_FULL:
            return WithCause("磁盘已满，数据库无法写入。", gbkOriginal);
        case SQLITE_IOERR:
            return WithCause("读写数据库文件时出错，请检查磁盘。", gbkOriginal);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DatabaseErrorText(FileFault::NotADatabase, gbkOriginal);
        default:
            return std::string(gbkOriginal);
    }
}

std::string DatabaseErrorText(FileFault fault, std::string_view gbkOriginal)
{
    switch (fault) {
        case FileFault::Missing:
            return WithCause("找不到数据库文件。", gbkOriginal);
        case FileFault::NotADatabase:
            break;
    }
    return WithCause("数据库文件已损坏，或不是本系统的数据库文件。", gbkOriginal);
}

}  // namespace platform::ado
