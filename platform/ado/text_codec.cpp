#include "platform/ado/text_codec.h"

#include "platform/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace platform::ado {
namespace {

bool IsAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// One open converter; a text it cannot convert cleanly goes to the general routine,
// which replaces the bad characters.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Usable()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    bool Convert(std::string_view input, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(input.size() * 3 / 2 + 8);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        const size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<size_t>(-1) || inLeft != 0) {
            return false;
        }
        out.resize(out.size() - outLeft);
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

namespace {

std::string ConvertText(std::string_view input, Converter& converter, std::string (*general)(std::string_view))
{
    if (IsAscii(input)) {
        return std::string(input);
    }
    std::string out;
    if (converter.Usable() && converter.Convert(input, out)) {
        return out;
    }
    return general(input);
}

}  // namespace

std::string Utf8Of(std::string_view gbk)
{
    thread_local Converter converter("UTF-8", "CP936");
    return ConvertText(gbk, converter, GbkToUtf8);
}

std::string GbkOf(std::string_view utf8)
{
    thread_local Converter converter("CP936", "UTF-8");
    return ConvertText(utf8, converter, Utf8ToGbk);
}

}  // namespace platform::ado
