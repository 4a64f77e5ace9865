/*
 * Reads and writes the sender boxes through one table that pairs each SenderAddress member with
 * its box. Read and Show therefore cover the same twelve boxes in the same order, and a new member
 * needs only one new pair to work in both directions.
 */
#include "desk/forms/sender_form.h"

#include "desk/forms/control_text.h"
#include "desk/forms/main_controls.h"
#include "desk/forms/region_placeholder.h"

#include <QComboBox>
#include <QLineEdit>

#include <utility>
#include <vector>

namespace desk::forms {

namespace {

// Each box and the part of the address it holds.
std::vector<std::pair<std::string SenderAddress::*, QWidget*>> SenderBoxList(const SenderBoxes& boxes)
{
    return {
        {&SenderAddress::name, boxes.name},         {&SenderAddress::mobile, boxes.mobile},
        {&SenderAddress::phone, boxes.phone},       {&SenderAddress::province, boxes.region.province},
        {&SenderAddress::city, boxes.region.city},  {&SenderAddress::district, boxes.region.district},
        {&SenderAddress::street, boxes.street},     {&SenderAddress::zip, boxes.zip},
        {&SenderAddress::company, boxes.company},   {&SenderAddress::sellerId, boxes.sellerId},
        {&SenderAddress::shopName, boxes.shopName}, {&SenderAddress::shopAddress, boxes.shopAddress},
    };
}

}  // namespace

SenderAddress SenderForm::Read() const
{
    SenderAddress address;
    for (const auto& [member, box] : SenderBoxList(boxes_)) {
        // Region combos that still show their placeholder give "", so a province, city or district
        // that was never chosen reads as empty.
        address.*member = BoxTextWithoutPlaceholder(boxes_.region, *box);
    }
    return address;
}

void SenderForm::Show(const SenderAddress& address) const
{
    for (const auto& [member, box] : SenderBoxList(boxes_)) {
        // Every member is written, empty ones included, so showing an address replaces all twelve
        // box texts at once.
        SetControlText(*box, address.*member);
    }
}

}  // namespace desk::forms
