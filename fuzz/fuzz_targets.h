#pragma once
// The fuzzing harnesses, one per parser of outside input. A harness runs one input
// through its parser and checks the parser's properties: 0 when they hold, 1 (with the
// broken property on stderr) when one does not; a fault is a crash. libFuzzer runs
// each harness in a program of its own; the test suite runs the committed seeds and
// regression inputs through the same functions.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using Harness = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // folder of its inputs under fuzz/corpus and fuzz/regressions
    Harness run;
};

const std::vector<Target>& Targets();
// nullptr for an unknown name.
Harness HarnessNamed(std::string_view name);

int FuzzOrderPage(const std::uint8_t* data, std::size_t size);
int FuzzReceiverAddress(const std::uint8_t* data, std::size_t size);
int FuzzLayout(const std::uint8_t* data, std::size_t size);
int FuzzIni(const std::uint8_t* data, std::size_t size);
int FuzzXlsx(const std::uint8_t* data, std::size_t size);
int FuzzXls(const std::uint8_t* data, std::size_t size);
int FuzzXlsxXml(const std::uint8_t* data, std::size_t size);
int FuzzTextSource(const std::uint8_t* data, std::size_t size);
int FuzzCriteria(const std::uint8_t* data, std::size_t size);
int FuzzVersion(const std::uint8_t* data, std::size_t size);
int FuzzManifest(const std::uint8_t* data, std::size_t size);
int FuzzTextConversion(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
