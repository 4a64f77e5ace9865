#pragma once
// The parts of a zip package (an .xlsx workbook), inflated a piece at a time with
// their sizes checked as they grow, so that a small file cannot expand without bound.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform::ado {

class ZipPackage {
public:
    enum class Result { Read, Missing, TooLarge, Damaged };

    // nativePath: the file as the file system names it.
    explicit ZipPackage(const std::string& nativePath);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }

    // Hands the inflated bytes of a part (name without a leading "/", ASCII letter
    // case aside) to sink, a piece at a time; sink returns false to stop (Damaged).
    // TooLarge when the part declares or reaches more than one part may hold or far
    // more than it takes in the file, or the parts read so far expand far beyond the
    // size of the file; Damaged when it inflates to more than it declared, fails its
    // checksum or is cut short.
    Result ReadPart(const std::string& name, const std::function<bool(std::string_view)>& sink);

    // The whole of a part that describes the package (relationships, the workbook
    // part); TooLarge beyond a few megabytes.
    Result ReadSmallPart(const std::string& name, std::string& bytes);

private:
    void* zip_ = nullptr;
    std::uint64_t fileSize_ = 0;
    std::uint64_t inflated_ = 0;  // bytes inflated from every part so far
    // Lower-case name -> place of its entry in the central directory.
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> entries_;
};

}  // namespace platform::ado
