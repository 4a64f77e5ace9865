// The test programs of widgets run inside one QApplication (offscreen in CI), so
// widget tests and routines that pump events work alike. A message box that a test
// does not expect is answered by a recording double instead of waiting for a click
// that never comes.
#include "platform/message_box.h"
#include "tests/support/case_names.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (!testing_support::PrepareTestProcess(home)) {
        return 1;
    }
    static platform::RecordingMessageBoxes messageBoxes;
    platform::SetMessageBoxes(&messageBoxes);

    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (!testing_support::EveryParameterisedCaseIsNamed()) {
        return 1;
    }
    return RUN_ALL_TESTS();
}
