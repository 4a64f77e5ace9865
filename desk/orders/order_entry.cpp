#include "desk/orders/order_entry.h"

#include "common/db/ado_connection.h"
#include "common/orders/order_statements.h"
#include "common/orders/transaction.h"
#include "common/system_routines.h"
#include "common/text.h"
#include "desk/forms/desk_window.h"
#include "desk/orders/order_list.h"
#include "desk/state/database_action.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"
#include "platform/message_box.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace desk::orders {

std::string PreparedCopies(const std::string& copies)
{
    if (copies.empty() || copies == "0" || common::TextToInteger(copies) <= 0) {
        return "1";
    }
    return copies;
}

namespace {

// The digits of text from i on, advancing i past them.
std::string_view DigitsAt(std::string_view text, size_t& i)
{
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    return text.substr(start, i - start);
}

// The value of a decimal number in any notation ("3", "+3", "3.0", "3.", "1e1",
// "0.5e1") when it is whole and fits an int; nothing for a fraction or anything that
// is no such number.
std::optional<int> WholeNumberOf(std::string_view number)
{
    size_t i = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (!number.empty() && (number[0] == '-' || number[0] == '+')) {
        ++i;
    }
    const std::string_view whole = DigitsAt(number, i);
    std::string_view fraction;
    if (i < number.size() && number[i] == '.') {
        fraction = DigitsAt(number, ++i);
    }
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    // The value is digits * 10^exponent.
    constexpr long long kExponentLimit = 1000;  // far beyond any int, and no overflow
    long long exponent = -static_cast<long long>(fraction.size());
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) {
            ++i;
        }
        const std::string_view written = DigitsAt(number, i);
        if (written.empty()) {
            return std::nullopt;
        }
        long long value = 0;
        for (const char c : written) {
            value = std::min(value * 10 + (c - '0'), kExponentLimit);
        }
        exponent += negativeExponent ? -value : value;
    }
    if (i != number.size()) {
        return std::nullopt;
    }
    std::string digits = std::string(whole) + std::string(fraction);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) {
        return 0;
    }
    constexpr long long kIntDigits = 10;
    if (exponent < 0 || static_cast<long long>(digits.size()) + exponent > kIntDigits) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    for (long long k = 0; k < exponent; ++k) {
        value *= 10;
    }
    value = negative ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

std::optional<int> StoredCopies(const std::string& copies)
{
    // The blanks that the copies rule skips may surround the number.
    const std::size_t begin = copies.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    return WholeNumberOf(std::string_view(copies).substr(begin, copies.find_last_not_of(" \t") + 1 - begin));
}

namespace {

// Stores the edit boxes' order row in its own transaction: as a new row, or into the
// row hid. A copies text that is not a whole number fails the store. After a roll-back
// a message says that the order was not saved and why; the edit boxes keep what was
// typed, so it can be corrected.
void StoreOrderRow(forms::DeskWindow& window, std::optional<int> hid)
{
    state::DeskState& state = window.State();
    std::string copiesText;
    common::orders::OrderRecord record = window.Order().Read(copiesText);
    const std::optional<int> copies = StoredCopies(PreparedCopies(copiesText));
    const bool stored = common::orders::RunInTransaction(state.OrdersConnection(), [&] {
        if (!copies) {
            return false;
        }
        const common::orders::OrderColumns& columns = common::orders::EnteredOrderColumns();
        record.hpnum = *copies;
        if (!hid) {
            return common::orders::InsertOrder(state.OrdersConnection(), record, columns);
        }
        record.hid = *hid;
        return common::orders::UpdateOrder(state.OrdersConnection(), record, columns);
    });
    if (!stored) {
        platform::ShowMessage(platform::Utf8ToGbk(copies ? "订单未保存：数据库正忙或无法写入，请稍后再试。"
                                                         : "订单未保存：打印份数必须是整数。"));
    }
}

}  // namespace

void OnAddEntryClicked(forms::DeskWindow& window)
{
    const state::DatabaseAction action;
    StoreOrderRow(window, std::nullopt);
    LetPendingMessagesRun();
    RefreshOrderListKeepRow(window.State().OrderListViewer());
}

void OnSaveChangesClicked(forms::DeskWindow& window)
{
    const int hid = SelectedOrderId(window.State().OrderListViewer());
    if (hid < 1) {
        return;
    }
    const state::DatabaseAction action;
    StoreOrderRow(window, hid);
    LetPendingMessagesRun();
    common::WaitWithMessages(500);
    RefreshOrderListKeepRow(window.State().OrderListViewer());
}

void OnDeleteTickedClicked(forms::DeskWindow& window)
{
    if (window.State().TickedOrders.empty()) {
        platform::ShowMessage(platform::Utf8ToGbk("请勾选需要删除的数据！"));
        return;
    }
    const state::DatabaseAction action;
    common::db::AdoConnection& connection = window.State().OrdersConnection();
    common::orders::RunInTransaction(connection, [&window, &connection] {
        bool deleted = true;
        for (const int hid : window.State().TickedOrders) {
            deleted = connection.Execute("delete from [bpt] where hid=?", {common::db::AdoValue(hid)}) && deleted;
        }
        return deleted;
    });
    LetPendingMessagesRun();
    common::WaitWithMessages(500);
    QueryOrderList(window);
}

void OnClearDatabaseClicked(forms::DeskWindow& window)
{
    const platform::Answer answer =
        platform::ShowMessage(platform::Utf8ToGbk("清空批量自由打印数据库不可恢复，是否继续？"),
                              platform::Utf8ToGbk("提示:"), platform::Buttons::YesNo);
    const state::DatabaseAction action;
    if (answer == platform::Answer::Yes) {
        common::db::AdoConnection& connection = window.State().OrdersConnection();
        common::orders::RunInTransaction(connection, [&connection] { return connection.Execute("delete from [bpt]"); });
    }
    QueryOrderList(window);
}

void OnSearchClicked(forms::DeskWindow& window)
{
    QueryOrderList(window);
}

}  // namespace desk::orders
