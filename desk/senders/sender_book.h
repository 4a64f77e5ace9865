#pragma once

// The sender address book: the desk's rows (fsid -2) of table [fromlist] in
// "data\db.db", listed in the sender list, copied into the sender boxes when a row is
// chosen, saved from the boxes without duplicates and deleted by their fid. Every
// change runs in a transaction of the state's SenderConnection(); no message is shown.

namespace desk::forms {
class DeskWindow;
}  // namespace desk::forms

namespace desk::senders {

// Rebuilds the list from the book; a failed query leaves the list as it was.
void FillSenderList(forms::DeskWindow& window);

// Copies the current row of the list into the nine sender boxes (combo texts only, so
// no region cascade runs). Nothing happens without a current row.
void OnSenderListSelectionChanged(forms::DeskWindow& window);

// Stores the trimmed sender boxes as a new entry unless an identical one exists, then
// refills the list.
void OnSaveSenderClicked(forms::DeskWindow& window);

// Deletes the entry of the list's current row, without asking, then refills the list.
void OnDeleteSenderClicked(forms::DeskWindow& window);

// Gives the list its ten columns and connects the list and its two buttons.
void ConnectSenderBookHandlers(forms::DeskWindow& window);

}  // namespace desk::senders
