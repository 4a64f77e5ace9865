#pragma once
// The main window's sender boxes: the sender's address and the shop that a waybill
// names.

#include <string>

namespace desk::forms {

struct SenderBoxes;

// The sender boxes' texts (GBK).
struct SenderAddress {
    std::string name;
    std::string mobile;
    std::string phone;
    std::string province;
    std::string city;
    std::string district;
    std::string street;
    std::string zip;
    std::string company;
    std::string sellerId;
    std::string shopName;
    std::string shopAddress;
};

class SenderForm {
public:
    explicit SenderForm(const SenderBoxes& boxes) : boxes_(boxes) {}

    // The boxes' texts as typed.
    SenderAddress Read() const;
    // Writes every box.
    void Show(const SenderAddress& address) const;

private:
    const SenderBoxes& boxes_;
};

}  // namespace desk::forms
