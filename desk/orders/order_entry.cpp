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

#include <charconv>
#include <string_view>

namespace desk::orders {

std::string PreparedCopies(const std::string& copies)
{
    if (copies.empty() || copies == "0" || common::TextToInteger(copies) <= 0) {
        return "1";
    }
    return copies;
}

std::optional<int> StoredCopies(const std::string& copies)
{
    // The blanks that the copies rule skips may surround the number.
    const std::size_t begin = copies.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    std::string_view number(copies.data() + begin, copies.find_last_not_of(" \t") + 1 - begin);
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    int value = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || stop != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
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
