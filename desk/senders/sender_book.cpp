/*
 * Keeps the desk's sender address book in table [fromlist]. FillSenderList queries the rows owned
 * by kDeskOwner into a tree list whose first column is a hidden fid. Choosing a row copies its
 * columns into the sender form. Save and delete run through the state's SenderConnection inside
 * RunInTransaction and then refill the list. kSenderFields ties each form member to its database
 * column and, by position, to list column i + 1, so the fill, the copy and the save all walk it in
 * the same order.
 */
#include "desk/senders/sender_book.h"

#include "common/db/ado_connection.h"
#include "common/db/ado_recordset.h"
#include "common/orders/transaction.h"
#include "common/text.h"
#include "desk/forms/desk_window.h"
#include "desk/state/database_action.h"
#include "desk/state/desk_state.h"
#include "platform/gbk.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace desk::senders {

namespace {

// The owner mark of the desk's own rows.
constexpr int kDeskOwner = -2;

// A part of the sender's address, the [fromlist] column it maps to; list column i + 1
// shows entry i.
struct SenderField {
    // A pointer to member lets one table drive reading the form, writing the form and building the
    // query for every address part.
    std::string forms::SenderAddress::*part;
    const char* column;
};

// Order matters: entry i is list column i + 1 and lookup parameter i of the save. A new entry also
// needs a matching title in SetUpColumns.
const std::array<SenderField, 9> kSenderFields = {{
    {&forms::SenderAddress::name, "fcontact_name"},
    {&forms::SenderAddress::mobile, "fmobile_phone"},
    {&forms::SenderAddress::phone, "fphone"},
    {&forms::SenderAddress::province, "fprovince"},
    {&forms::SenderAddress::city, "fcity"},
    {&forms::SenderAddress::district, "fcountry"},
    {&forms::SenderAddress::street, "faddress"},
    {&forms::SenderAddress::zip, "fzip_code"},
    {&forms::SenderAddress::company, "fcom"},
}};

void SetUpColumns(QTreeWidget& list)
{
    struct Column {
        const char* title;
        int width;
    };
    // The ID column gets width 0 and is also hidden below. The titles are UTF-8 literals, unlike
    // the GBK texts from the database.
    static constexpr std::array<Column, 10> kColumns = {{{"ID", 0},
                                                         {"姓名", 50},
                                                         {"手机", 50},
                                                         {"座机", 50},
                                                         {"省", 40},
                                                         {"市", 40},
                                                         {"区", 40},
                                                         {"街道", 100},
                                                         {"邮编", 40},
                                                         {"公司", 50}}};
    QStringList titles;
    for (const Column& column : kColumns)
        titles << QString::fromUtf8(column.title);
    list.setColumnCount(static_cast<int>(kColumns.size()));
    list.setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i)
        list.setColumnWidth(i, kColumns[i].width);
    list.setColumnHidden(0, true);  // holds the fid
}

// The fid in a row's first column; nothing unless it is a decimal number of 0 or more.
std::optional<int> RowFid(const QTreeWidgetItem& row)
{
    const std::string text = row.text(0).toStdString();
    int fid = -1;
    // Example: "12" gives 12. "12a" fails the end check, "-3" fails fid < 0, and "" fails with a
    // parse error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fid);
    if (error != std::errc() || end != text.data() + text.size() || fid < 0)
        return std::nullopt;
    return fid;
}

}  // namespace

void FillSenderList(forms::DeskWindow& window)
{
    state::DeskState& state = window.State();
    QTreeWidget* list = window.Controls().senderList;
    common::db::AdoRecordset records;
    records.SetConnection(state.SenderConnection());
    // On a failed open it returns before clear, so the old rows stay in the list.
    if (!records.Open("Select * from [fromlist] where fsid=?", {common::db::AdoValue(kDeskOwner)}))
        return;
    list->clear();
    // The loop stops at either end marker, so an empty result adds no rows.
    while (!records.IsEof() && !records.IsBof()) {
        int fid = 0;
        // A missing or unreadable fid is shown as 0.
        records.FieldIntOrZero("fid", fid);
        QStringList columns{QString::number(fid)};
        for (const SenderField& field : kSenderFields) {
            std::string value;
            records.FieldTextOrEmpty(field.column, value);
            columns << platform::GbkToQString(value);
        }
        list->addTopLevelItem(new QTreeWidgetItem(columns));
        records.MoveNext();
    }
    records.Close();
}

void OnSenderListSelectionChanged(forms::DeskWindow& window)
{
    const QTreeWidgetItem* row = window.Controls().senderList->currentItem();
    if (row == nullptr)
        return;
    const forms::SenderForm& form = window.Sender();
    // Starts from the form's current values, so any member not listed in kSenderFields keeps what
    // the form shows.
    forms::SenderAddress address = form.Read();
    for (std::size_t i = 0; i < kSenderFields.size(); ++i) {
        // The offset is i + 1 because column 0 holds the hidden fid.
        address.*kSenderFields[i].part = platform::QStringToGbk(row->text(static_cast<int>(i) + 1));
    }
    form.Show(address);
}

void OnSaveSenderClicked(forms::DeskWindow& window)
{
    const state::DatabaseAction action;
    state::DeskState& state = window.State();
    std::vector<std::string> values;
    const forms::SenderAddress address = window.Sender().Read();
    // The values are trimmed once, so the lookup matches on the same texts that are written.
    for (const SenderField& field : kSenderFields)
        values.push_back(common::TextTrim(address.*field.part));

    // The lookup finds an identical entry of the desk's; its columns are written again
    // with the same values, so no duplicate is added.
    std::string lookup = "Select Top 1 * from [fromlist] where ";
    std::vector<common::db::AdoValue> parameters;
    for (std::size_t i = 0; i < kSenderFields.size(); ++i) {
        lookup += std::string(kSenderFields[i].column) + "=? and ";
        parameters.emplace_back(values[i]);
    }
    lookup += "fsid=?";
    parameters.emplace_back(kDeskOwner);

    common::db::AdoConnection& senders = state.SenderConnection();
    common::db::AdoRecordset records;
    records.SetConnection(senders);
    // When no row matches, a new one is added with the desk's owner mark. When one matches, its
    // columns are rewritten with the same values. The lambda returns false if the open, any field
    // write or the update fails.
    common::orders::RunInTransaction(senders, [&] {
        bool ok = records.Open(lookup, parameters);
        if (ok) {
            if (records.RecordCount() < 1) {
                // The call comes before && ok, so every step still runs after an earlier failure;
                // only the result is accumulated.
                ok = records.AddNew() && ok;
                ok = records.SetFieldInt("fsid", kDeskOwner) && ok;
            }
            for (std::size_t i = 0; i < kSenderFields.size(); ++i) {
                ok = records.SetFieldText(kSenderFields[i].column, values[i]) && ok;
            }
        }
        return ok && records.Update();
    });
    records.Close();
    // The list is refilled whatever the transaction's outcome.
    FillSenderList(window);
}

void OnDeleteSenderClicked(forms::DeskWindow& window)
{
    const state::DatabaseAction action;
    state::DeskState& state = window.State();
    // The entry deleted is the one shown chosen: the current row, while it is selected.
    const QTreeWidgetItem* row = window.Controls().senderList->currentItem();
    // Deletion needs a current row that is also selected and whose hidden fid parses. Otherwise
    // nothing is deleted, but the list is still refilled.
    if (const std::optional<int> fid = row != nullptr && row->isSelected() ? RowFid(*row) : std::nullopt) {
        common::db::AdoConnection& senders = state.SenderConnection();
        common::orders::RunInTransaction(senders, [&senders, &fid] {
            return senders.Execute("delete from [fromlist] where fid=?", {common::db::AdoValue(*fid)});
        });
    }
    FillSenderList(window);
}

void ConnectSenderBookHandlers(forms::DeskWindow& window)
{
    const forms::MainControls& controls = window.Controls();
    SetUpColumns(*controls.senderList);
    // The lambdas capture the window by reference. The window's widget as context ends these
    // connections when that widget is destroyed.
    QObject::connect(controls.senderList, &QTreeWidget::currentItemChanged, &window.Widget(),
                     [&window] { OnSenderListSelectionChanged(window); });
    QObject::connect(controls.saveSender, &QPushButton::clicked, &window.Widget(),
                     [&window] { OnSaveSenderClicked(window); });
    QObject::connect(controls.deleteSender, &QPushButton::clicked, &window.Widget(),
                     [&window] { OnDeleteSenderClicked(window); });
}

}  // namespace desk::senders
