#include "platform/ado/workbook_data.h"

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

}  // namespace platform::ado
