// The whole-desk fixture of the order tests, built into this program too.
#include "tests/desk/orders/desk_fixture.cpp"
