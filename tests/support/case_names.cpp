/*
 * Finds value-parameterised tests whose case part of the name is only digits, meaning they were
 * left to gtest's numbering. It walks every registered suite and test, takes the text after the
 * last '/', and prints each offender to stderr. Registration must already have happened, so it is
 * called after InitGoogleTest.
 */
#include "tests/support/case_names.h"

#include <cstdio>
#include <string_view>

namespace testing_support {

bool EveryParameterisedCaseIsNamed()
{
    bool named = true;
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& test = *suite.GetTestInfo(t);
            const std::string_view name = test.name();
            // When there is no '/', rfind gives npos and npos + 1 wraps to 0, so the whole name is
            // checked.
            const std::string_view caseName = name.substr(name.rfind('/') + 1);
            // value_param is non-null only for value-parameterised tests, so ordinary tests whose
            // names happen to be digits pass; an empty case part also counts as unnamed.
            if (test.value_param() != nullptr && caseName.find_first_not_of("0123456789") == std::string_view::npos) {
                std::fprintf(stderr,
                             "%s.%s: a parameterised case without a name; give its instantiation a name generator\n",
                             suite.name(), test.name());
                named = false;
            }
        }
    }
    return named;
}

}  // namespace testing_support
