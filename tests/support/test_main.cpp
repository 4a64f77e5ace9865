// The test programs of the core run inside one QGuiApplication (offscreen in CI):
// the core links no widgets, yet its routines that pump events, read the screen or
// draw pictures have the application they expect.
#include "tests/support/case_names.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (!testing_support::PrepareTestProcess(home)) {
        return 1;
    }
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (!testing_support::EveryParameterisedCaseIsNamed()) {
        return 1;
    }
    return RUN_ALL_TESTS();
}
