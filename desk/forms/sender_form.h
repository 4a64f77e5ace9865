#pragma once
// The main window's sender boxes: the sender's address and the shop that a waybill
// names.

#include <string>

class QWidget;

namespace desk::forms {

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
    explicit SenderForm(QWidget& window) : window_(window) {}

    // The boxes' texts as typed.
    SenderAddress Read() const;
    // Writes every box.
    void Show(const SenderAddress& address) const;

private:
    QWidget& window_;
};

}  // namespace desk::forms
