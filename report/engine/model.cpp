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
    if (index < 1 || index > static_cast<int>(items.size())) {
        return inert;
    }
    return *items[static_cast<size_t>(index - 1)];
}

// The first item of that name (byte for byte), or the inert object.
template <typename Item, typename Interface>
Interface& ItemNamed(const std::vector<std::unique_ptr<Item>>& items, const std::string& name, Interface& inert)
{
    for (const auto& item : items) {
        if (item->name == name) {
            return *item;
        }
    }
    return inert;
}

}  // namespace

PictureBox& ControlImpl::AsPictureBox()
{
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
    for (auto it = items.begin(); it != items.end(); ++it) {
        if ((*it)->name == name) {
            items.erase(it);
            return;
        }
    }
}

report::Column& CellImpl::Column()
{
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

const platform::ado::Value* FieldImpl::Held() const
{
    return owner_ == nullptr ? nullptr : owner_->Cell(column_);
}

void FieldImpl::Write(platform::ado::Value value)
{
    if (owner_ == nullptr) {
        return;
    }
    if (platform::ado::Value* cell = owner_->Cell(column_)) {
        *cell = std::move(value);
    }
}

int FieldImpl::AsInteger() const
{
    const platform::ado::Value* value = Held();
    return value == nullptr ? 0 : value->ToInt32().value_or(0);
}

void FieldImpl::SetAsInteger(int value)
{
    Write(platform::ado::Value(static_cast<std::int32_t>(value)));
}

std::string FieldImpl::AsString() const
{
    const platform::ado::Value* value = Held();
    return value == nullptr ? std::string() : value->ToText().value_or(std::string());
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
    if (index < 1 || index > owner_->FieldCount()) {
        return NullField();
    }
    return owner_->FieldAt(index - 1);
}

Field& FieldList::Item(const std::string& name)
{
    return owner_->FieldNamed(name);
}

RecordsetImpl::RecordsetImpl() : fieldList_(this)
{
}

void RecordsetImpl::MoveTo(int recordNo)
{
    if (recordNo < 0) {
        recordNo = 0;
    }
    current_ = recordNo > RecordCount() ? RecordCount() : recordNo;
}

platform::ado::Value* RecordsetImpl::Cell(int column)
{
    if (current_ < 0 || current_ >= RecordCount() || column < 0) {
        return nullptr;
    }
    const size_t index = static_cast<size_t>(column);
    if (index < queried_) {
        auto& row = rows_[static_cast<size_t>(current_)];
        return index < row.size() ? &row[index] : nullptr;
    }
    const size_t extra = static_cast<size_t>(current_) * (fields_.size() - queried_) + index - queried_;
    return extra < extras_.size() ? &extras_[extra] : nullptr;
}

Field& RecordsetImpl::FieldNamed(const std::string& name)
{
    auto found = byName_.find(platform::GbkAsciiLower(name));
    if (found == byName_.end()) {
        return NullField();
    }
    return *fields_[static_cast<size_t>(found->second)];
}

void RecordsetImpl::Hold(const std::vector<std::string>& names, std::vector<std::vector<platform::ado::Value>> rows)
{
    // Fields of the same name keep their objects, so references that callers hold
    // stay valid across queries.
    std::unordered_map<std::string, std::unique_ptr<FieldImpl>> previous;
    for (auto& field : fields_) {
        previous[platform::GbkAsciiLower(field->Name())] = std::move(field);
    }
    fields_.clear();
    byName_.clear();
    auto add = [this, &previous](const std::string& name) {
        const std::string key = platform::GbkAsciiLower(name);
        if (byName_.count(key) != 0) {
            return;
        }
        byName_[key] = FieldCount();
        auto kept = previous.find(key);
        if (kept != previous.end() && kept->second->Name() == name) {
            kept->second->MoveTo(FieldCount());
            fields_.push_back(std::move(kept->second));
            previous.erase(kept);
        } else {
            fields_.push_back(std::make_unique<FieldImpl>(this, FieldCount(), name));
        }
    };
    for (const auto& name : names) {
        add(name);
    }
    queried_ = fields_.size();
    for (const auto& field : declared) {
        add(field.name);
    }
    // Declared fields that the query lacks start as 0 (integer) or "" in every row.
    std::vector<platform::ado::Value> initial;
    for (size_t i = queried_; i < fields_.size(); ++i) {
        bool integer = false;
        for (const auto& field : declared) {
            integer = integer || (field.integer && platform::GbkEqualsIgnoreAsciiCase(field.name, fields_[i]->Name()));
        }
        initial.push_back(integer ? platform::ado::Value(std::int32_t{0}) : platform::ado::Value(std::string()));
    }
    extras_.clear();
    extras_.reserve(rows.size() * initial.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        extras_.insert(extras_.end(), initial.begin(), initial.end());
    }
    for (auto& [key, field] : previous) {
        if (field) {
            field->Detach();
            retired_.push_back(std::move(field));
        }
    }
    rows_ = std::move(rows);
    current_ = 0;
}

bool RecordsetImpl::Open()
{
    QueryResult result;
    lastError_.clear();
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
    content_ = std::make_unique<ReportContent>();
    walk_.clear();
    walkNext_ = 0;
    ++layoutGeneration_;
    lastError_.clear();
}

bool ReportImpl::LoadFromFile(const std::string& path)
{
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
    for (const auto& section : content_->sections) {
        for (const auto& control : section->controls.items) {
            all.push_back(control.get());
        }
    }
    if (content_->grid) {
        for (const auto& column : content_->grid->columns.items) {
            for (const auto& control : column->title.controls.items) {
                all.push_back(control.get());
            }
        }
        for (const auto& column : content_->grid->columns.items) {
            for (const auto& control : column->content.controls.items) {
                all.push_back(control.get());
            }
        }
    }
    return all;
}

Control& ReportImpl::ControlByName(const std::string& name)
{
    for (ControlImpl* control : AllControls()) {
        if (control->name == name) {
            return *control;
        }
    }
    return NullControl();
}

Control& ReportImpl::FindFirstControl()
{
    walk_ = AllControls();
    walkNext_ = 0;
    return FindNextControl();
}

Control& ReportImpl::FindNextControl()
{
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
        if (section->type == kReportHeader && section->name == name) {
            return *section;
        }
    }
    return NullSection();
}

void ReportImpl::RaiseBeforeLayout()
{
    if (beforeLayout_) {
        auto handler = beforeLayout_;  // the handler may rebind
        handler(*this);
    }
}

void ReportImpl::RaiseSectionFormatted(Section& section)
{
    if (sectionFormatted_) {
        auto handler = sectionFormatted_;
        handler(section);
    }
}

}  // namespace report::engine
