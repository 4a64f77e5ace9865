// Every test program runs inside one QApplication (offscreen in CI), so widget tests
// and routines that pump events work alike.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
