/*
 * Implements the engine objects declared in model.h. List lookups return inert null objects for a
 * bad index or name instead of failing, and lookups by index are 1-based throughout. The record
 * set serves field values from the held query rows, overlaid with values written since the query.
 * The report owns one ReportContent and replaces it whole on Clear or a load. Fields read and
 * write through their owning record set by column number, and Hold renumbers or detaches them on
 * every query, so references to fields survive across queries. Control lookups and the
 * FindFirst/FindNext walk share one traversal order, the one VisitControls sets.
 */
#include "report/engine/model.h"

#include "platform/gbk_case.h"
#include "report/engine/layout_format.h"
#include "report/engine/null_objects.h"
#include "report/engine/record_source.h"

namespace report::engine {
namespace {

// The 1-based item of a list, or the inert object.
template <typename Item, typename Interface>
Interface& ItemAt(const std::vector<std::unique_ptr<Item>>& items, int index, Interface& inert)
{
    // Index 0, negatives and anything past the size all fall to the inert object; with three
    // items, 1 gives items[0] and 3 gives items[2].
    if (index < 1 || index > static_cast<int>(items.size())) {
        return inert;
    }
    return *items[static_cast<size_t>(index - 1)];
}

// The first item of that name (byte for byte), or the inert object.
template <typename Item, typename Interface>
Interface& ItemNamed(const std::vector<std::unique_ptr<Item>>& items, const std::string& name, Interface& inert)
{
    // Scans in list order, so when names repeat, the earlier item wins and later ones cannot be
    // reached by name.
    for (const auto& item : items) {
        if (item->name == name) {
            return *item;
        }
    }
    return inert;
}

// Hands every control to visit until it returns true: the sections' controls, then
// those of the grid's title cells, then those of its content cells. True when visit
// stopped the walk.
template <typename Visit>
bool VisitControls(const ReportContent& content, Visit visit)
{
    for (const auto& section : content.sections) {
        for (const auto& control : section->controls.items) {
            if (visit(*control)) {
                return true;
            }
        }
    }
    // A template without a list has no grid, so only section controls are visited.
    if (!content.grid) {
        return false;
    }
    for (const auto& column : content.grid->columns.items) {
        for (const auto& control : column->title.controls.items) {
            if (visit(*control)) {
                return true;
            }
        }
    }
    // A second pass over the columns, so every title-cell control comes before any content-cell
    // control, rather than interleaving them column by column.
    for (const auto& column : content.grid->columns.items) {
        for (const auto& control : column->content.controls.items) {
            if (visit(*control)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

PictureBox& ControlImpl::AsPictureBox()
{
    // The type member decides: a control of another type gets the inert picture box rather than
    // itself.
    if (type == kPictureBox) {
        return *this;
    }
    return NullPictureBox();
}

Barcode& ControlImpl::AsBarcode()
{
    if (type == kBarcode) {
        return *this;
    }
    return NullBarcode();
}

std::string ControlImpl::Image(int index) const
{
    // 1-based like the lists: with two images, Image(2) is images[1], and Image(0) or Image(3)
    // give an empty string.
    if (index < 1 || index > ImageCount()) {
        return {};
    }
    return images[static_cast<size_t>(index - 1)];
}

Control& ControlList::Item(int index)
{
    return ItemAt(items, index, NullControl());
}

Control& ControlList::Item(const std::string& name)
{
    return ItemNamed(items, name, NullControl());
}

void ControlList::Remove(const std::string& name)
{
    // Only the first control with the exact name is erased; erasing the unique_ptr destroys that
    // control object.
    for (auto it = items.begin(); it != items.end(); ++it) {
        if ((*it)->name == name) {
            items.erase(it);
            return;
        }
    }
}

report::Column& CellImpl::Column()
{
    // Only a ColumnImpl sets the back pointer, for its own two cells; a cell without one gives the
    // inert column.
    if (column == nullptr) {
        return NullColumn();
    }
    return *column;
}

Column& ColumnList::Item(int index)
{
    return ItemAt(items, index, NullColumn());
}

Column& ColumnList::Item(const std::string& name)
{
    return ItemNamed(items, name, NullColumn());
}

report::Controls& TitleRowImpl::Controls()
{
    return NullControls();
}

report::Controls& ContentRowImpl::Controls()
{
    return NullControls();
}

// --- record set -----------------------------------------------------------------

platform::ado::Value FieldImpl::Held() const
{
    // A detached field, one a later query dropped, reads an Empty value without touching any
    // record set.
    return owner_ == nullptr ? platform::ado::Value() : owner_->CellValue(column_);
}

void FieldImpl::Write(platform::ado::Value value)
{
    // Writes to a detached field are dropped without notice.
    if (owner_ != nullptr) {
        owner_->SetCellValue(column_, std::move(value));
    }
}

int FieldImpl::AsInteger() const
{
    // A value that does not convert to a 32-bit integer, Empty included, reads as 0.
    return Held().ToInt32().value_or(0);
}

void FieldImpl::SetAsInteger(int value)
{
    Write(platform::ado::Value(static_cast<std::int32_t>(value)));
}

std::string FieldImpl::AsString() const
{
    // A value with no text form reads as an empty string.
    return Held().ToText().value_or(std::string());
}

void FieldImpl::SetAsString(const std::string& value)
{
    Write(platform::ado::Value(value));
}

int FieldList::Count() const
{
    return owner_->FieldCount();
}

Field& FieldList::Item(int index)
{
    // Public indexes are 1-based and FieldAt is 0-based: Item(1) is FieldAt(0).
    if (index < 1 || index > owner_->FieldCount()) {
        return NullField();
    }
    return owner_->FieldAt(index - 1);
}

Field& FieldList::Item(const std::string& name)
{
    // Goes through FieldNamed, so name lookup ignores ASCII case.
    return owner_->FieldNamed(name);
}

RecordsetImpl::RecordsetImpl() : fieldList_(this)
{
}

void RecordsetImpl::MoveTo(int recordNo)
{
    // Clamped to 0..RecordCount; RecordCount itself is a valid position, the one Eof reports, so
    // Next from the last record lands there and stays there.
    if (recordNo < 0) {
        recordNo = 0;
    }
    current_ = recordNo > RecordCount() ? RecordCount() : recordNo;
}

platform::ado::Value RecordsetImpl::CellValue(int field) const
{
    // Past the end (current_ == RecordCount), which includes position 0 of an empty set, reads
    // Empty.
    if (current_ < 0 || current_ >= RecordCount() || field < 0 || field >= FieldCount()) {
        return {};
    }
    const auto index = static_cast<size_t>(field);
    const auto row = static_cast<size_t>(current_);
    const Written& written = written_[index];
    // Lookup order: an integer written to this row, then any other value written to it, then the
    // query's column, then the declared field's initial value. An empty integers list means no
    // integer was ever written to this field.
    if (!written.integers.empty() && written.integers[row] != Written::kNone) {
        return platform::ado::Value(static_cast<std::int32_t>(written.integers[row]));
    }
    if (const auto other = written.others.find(row); other != written.others.end()) {
        return other->second;
    }
    // Queried fields take the first queryColumn_.size() indexes and declared-only fields follow,
    // as Hold adds them; with 4 queried fields, field 5 reads initial_[1].
    if (index < queryColumn_.size()) {
        return rows_.At(row, queryColumn_[index]);
    }
    return initial_[index - queryColumn_.size()];
}

void RecordsetImpl::SetCellValue(int field, platform::ado::Value value)
{
    if (current_ < 0 || current_ >= RecordCount() || field < 0 || field >= FieldCount()) {
        return;
    }
    Written& written = written_[static_cast<size_t>(field)];
    const auto row = static_cast<size_t>(current_);
    // An Int32 goes into the per-row integer list and erases any other value written to the row,
    // so CellValue sees only the newest write.
    if (value.GetType() == platform::ado::Value::Type::Int32) {
        if (written.integers.empty()) {
            written.integers.assign(rows_.RowCount(), Written::kNone);
        }
        written.integers[row] = *value.ToInt32();
        written.others.erase(row);
        return;
    }
    // Any other type clears the row's integer slot, for the same reason.
    if (!written.integers.empty()) {
        written.integers[row] = Written::kNone;
    }
    written.others[row] = std::move(value);
}

Field& RecordsetImpl::FieldNamed(const std::string& name)
{
    // Keys are ASCII-lowercased names, so Fee and FEE find the same field.
    auto found = byName_.find(platform::GbkAsciiLower(name));
    if (found == byName_.end()) {
        return NullField();
    }
    return *fields_[static_cast<size_t>(found->second)];
}

void RecordsetImpl::Hold(const std::vector<std::string>& names, platform::ado::RowStore rows)
{
    // Fields of the same name keep their objects, so references that callers hold
    // stay valid across queries.
    std::unordered_map<std::string, std::unique_ptr<FieldImpl>> previous;
    // Every old field moves into previous under its lowercased name; fields_ is left holding empty
    // pointers until it is cleared.
    for (auto& field : fields_) {
        previous[platform::GbkAsciiLower(field->Name())] = std::move(field);
    }
    fields_.clear();
    byName_.clear();
    auto add = [this, &previous](const std::string& name) {
        const std::string key = platform::GbkAsciiLower(name);
        // A name already present, ignoring ASCII case, adds nothing and returns false, so the
        // first spelling wins.
        if (byName_.count(key) != 0) {
            return false;
        }
        byName_[key] = FieldCount();
        auto kept = previous.find(key);
        // An old object is reused only when its spelling matches byte for byte; one that differs
        // only in case gets a fresh FieldImpl, and the old one is retired below.
        if (kept != previous.end() && kept->second->Name() == name) {
            kept->second->MoveTo(FieldCount());
            fields_.push_back(std::move(kept->second));
            previous.erase(kept);
        } else {
            fields_.push_back(std::make_unique<FieldImpl>(this, FieldCount(), name));
        }
        return true;
    };
    // A name the query gives twice is one field, holding the first column's values.
    queryColumn_.clear();
    for (size_t column = 0; column < names.size(); ++column) {
        if (add(names[column])) {
            queryColumn_.push_back(column);
        }
    }
    // Declared fields that the query lacks start as 0 (integer) or "" in every row.
    initial_.clear();
    for (const auto& field : declared) {
        // A declared field that the query already gives, or that was declared earlier, keeps its
        // existing values and gets no initial value.
        if (!add(field.name)) {
            continue;
        }
        bool integer = false;
        // The field is an integer if any declaration of that name, ignoring ASCII case, is marked
        // integer.
        for (const auto& same : declared) {
            integer = integer || (same.integer && platform::GbkEqualsIgnoreAsciiCase(same.name, field.name));
        }
        initial_.push_back(integer ? platform::ado::Value(std::int32_t{0}) : platform::ado::Value(std::string()));
    }
    // Old fields that were not reused are detached and stay owned in retired_, so references held
    // to them become null fields.
    for (auto& [key, field] : previous) {
        if (field) {
            field->Detach();
            retired_.push_back(std::move(field));
        }
    }
    // Values written under the previous query are discarded, and the cursor goes back to the first
    // record.
    written_.assign(fields_.size(), {});
    rows_ = std::move(rows);
    current_ = 0;
}

bool RecordsetImpl::Open()
{
    QueryResult result;
    lastError_.clear();
    // On failure the set still holds the declared fields, with no rows, and LastError gives the
    // query's reason.
    if (!RunQuery(connectionString, querySql, queryParameters, result)) {
        lastError_ = result.error;
        Hold({}, {});
        return false;
    }
    Hold(result.names, std::move(result.rows));
    return true;
}

// --- report ---------------------------------------------------------------------

ReportImpl::ReportImpl() : content_(std::make_unique<ReportContent>())
{
}

void ReportImpl::Clear()
{
    // Replacing the content destroys every object of the old layout; the walk is emptied because
    // it points into those objects.
    content_ = std::make_unique<ReportContent>();
    walk_.clear();
    walkNext_ = 0;
    ++layoutGeneration_;
    lastError_.clear();
}

bool ReportImpl::LoadFromFile(const std::string& path)
{
    // Reading into a fresh object leaves the current layout untouched when the read fails.
    auto loaded = std::make_unique<ReportContent>();
    if (!ReadLayoutFile(path, *loaded, lastError_)) {
        return false;
    }
    // No GBK character holds the byte "/", so the name starts after the last one.
    loaded->fileName = path.substr(path.rfind('/') + 1);
    content_ = std::move(loaded);
    walk_.clear();
    walkNext_ = 0;
    ++layoutGeneration_;
    return true;
}

bool ReportImpl::SaveToFile(const std::string& path) const
{
    return WriteLayoutFile(path, *content_, lastError_);
}

report::DetailGrid& ReportImpl::DetailGrid()
{
    // Templates without a list have no grid and get the inert grid.
    if (!content_->grid) {
        return NullDetailGrid();
    }
    return *content_->grid;
}

Field& ReportImpl::FieldByName(const std::string& name)
{
    if (!content_->grid) {
        return NullField();
    }
    return content_->grid->recordset.FieldNamed(name);
}

std::vector<ControlImpl*> ReportImpl::AllControls() const
{
    std::vector<ControlImpl*> all;
    // The visitor never stops the walk, so every control is collected, in VisitControls order.
    VisitControls(*content_, [&all](ControlImpl& control) {
        all.push_back(&control);
        return false;
    });
    return all;
}

Control& ReportImpl::ControlByName(const std::string& name)
{
    ControlImpl* found = nullptr;
    // found ends on the control for which visit returned true, so the first exact-name match in
    // walk order is returned.
    const bool named = VisitControls(*content_, [&found, &name](ControlImpl& control) {
        found = &control;
        return control.name == name;
    });
    if (!named) {
        return NullControl();
    }
    return *found;
}

Control& ReportImpl::FindFirstControl()
{
    // The walk is a snapshot taken at this call; controls added later are not visited until
    // FindFirstControl runs again.
    walk_ = AllControls();
    walkNext_ = 0;
    return FindNextControl();
}

Control& ReportImpl::FindNextControl()
{
    // Calling FindNextControl before FindFirstControl, or after Clear or a load, gives the inert
    // control at once.
    if (walkNext_ >= walk_.size()) {
        return NullControl();
    }
    return *walk_[walkNext_++];
}

Parameter& ReportImpl::ParameterByName(const std::string& name)
{
    return ItemNamed(content_->parameters, name, NullParameter());
}

Section& ReportImpl::ReportHeader(const std::string& name)
{
    for (auto& section : content_->sections) {
        // Only sections of the report-header type match, and names must match exactly.
        if (section->type == kReportHeader && section->name == name) {
            return *section;
        }
    }
    return NullSection();
}

void ReportImpl::RaiseBeforeLayout()
{
    if (beforeLayout_) {
        // Calling a copy keeps the callable alive if the handler binds a new one; rebinding would
        // otherwise destroy the function object while it runs.
        auto handler = beforeLayout_;  // the handler may rebind
        handler(*this);
    }
}

void ReportImpl::RaiseSectionFormatted(Section& section)
{
    if (sectionFormatted_) {
        // Copied for the same reason as in RaiseBeforeLayout.
        auto handler = sectionFormatted_;
        handler(section);
    }
}

}  // namespace report::engine
