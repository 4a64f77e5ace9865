// The desk fixture of the order tests, built into this test program too.
#include "tests/desk/orders/desk_fixture.cpp"  // NOLINT(bugprone-suspicious-include)
