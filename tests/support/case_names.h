#pragma once
// Names of the cases of parameterised tests. Every case carries a readable name (a
// `name` member of its case), so a test's name is the same from run to run and can be
// picked by a filter; a case left to gtest's numbering is refused when a test program
// starts.

#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// Name generator for INSTANTIATE_TEST_SUITE_P: the case's `name` member.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

// False, with the unnamed cases on stderr, when a case of a parameterised test has
// only a number for its name. Call after testing::InitGoogleTest.
bool EveryParameterisedCaseIsNamed();

}  // namespace testing_support
