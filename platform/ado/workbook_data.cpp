#include "platform/ado/workbook_data.h"

#include <cstdio>
#include <cstring>

namespace platform::ado {

double SerialOfDate(int year, int month, int day)
{
    // Days from 1970-01-01 by the civil-calendar algorithm, then moved to 1899-12-30.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long days1970 = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
    return static_cast<double>(days1970 + 25569);
}

double SerialOfText(const char* text)
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    double second = 0;
    const bool hasDate = std::strchr(text, '-') != nullptr;
    const char* time = hasDate ? std::strpbrk(text, " T") : text;
    if (hasDate) {
        std::sscanf(text, "%d-%d-%d", &year, &month, &day);
    }
    if (time && std::strchr(time, ':')) {
        std::sscanf(time + (hasDate ? 1 : 0), "%d:%d:%lf", &hour, &minute, &second);
    }
    return SerialOfDate(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace platform::ado
