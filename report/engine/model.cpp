#include "report/engine/model.h"

#include "platform/gbk_case.h"
#include "report/engine/layout_format.h"
#include "report/engine/null_objects.h"
#include "report/engine/record_source.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

namespace {

// A held value as a number: the whole text must be one ("" and "abc" give nothing).
bool ParseNumber(const std::string& text, double& number)
{
    if (text.empty()) {
        return false;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    number = std::strtod(begin, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    return end != begin && *end == '\0' && errno == 0 && std::isfinite(number);
}

std::string FormatNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

const std::string* FieldImpl::Value() const
{
    if (owner_ == nullptr) {
        return nullptr;
    }
    return owner_->Cell(column_);
}

void FieldImpl::Write(std::string value)
{
    if (owner_ == nullptr) {
        return;
    }
    if (std::string* cell = owner_->Cell(column_)) {
        *cell = std::move(value);
    }
}

int FieldImpl::AsInteger() const
{
    const double number = AsFloat();
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(number);
}

void FieldImpl::SetAsInteger(int value)
{
    Write(std::to_string(value));
}

double FieldImpl::AsFloat() const
{
    const std::string* value = Value();
    double number = 0;
    if (value == nullptr || !ParseNumber(*value, number)) {
        return 0;
    }
    return number;
}

void FieldImpl::SetAsFloat(double value)
{
    Write(FormatNumber(value));
}

std::string FieldImpl::AsString() const
{
    const std::string* value = Value();
    return value == nullptr ? std::string() : *value;
}

void FieldImpl::SetAsString(const std::string& value)
{
    Write(value);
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

std::string* RecordsetImpl::Cell(int column)
{
    if (current_ < 0 || current_ >= RecordCount() || column < 0) {
        return nullptr;
    }
    auto& row = rows_[static_cast<size_t>(current_)];
    if (static_cast<size_t>(column) >= row.size()) {
        return nullptr;
    }
    return &row[static_cast<size_t>(column)];
}

Field& RecordsetImpl::FieldNamed(const std::string& name)
{
    auto found = byName_.find(platform::GbkAsciiLower(name));
    if (found == byName_.end()) {
        return NullField();
    }
    return *fields_[static_cast<size_t>(found->second)];
}

void RecordsetImpl::Hold(const std::vector<std::string>& names, std::vector<std::vector<std::string>> rows)
{
    for (auto& field : fields_) {
        field->Detach();
        retired_.push_back(std::move(field));
    }
    fields_.clear();
    byName_.clear();
    auto add = [this](const std::string& name) {
        const std::string key = platform::GbkAsciiLower(name);
        if (byName_.count(key) != 0) {
            return false;
        }
        byName_[key] = FieldCount();
        fields_.push_back(std::make_unique<FieldImpl>(this, FieldCount(), name));
        return true;
    };
    for (const auto& name : names) {
        add(name);
    }
    const size_t queried = fields_.size();
    for (const auto& field : declared) {
        add(field.name);
    }
    // Declared fields that the query lacks start as 0 (integer) or "" in every row.
    std::vector<std::string> extra;
    for (size_t i = queried; i < fields_.size(); ++i) {
        const FieldDefinition* definition = nullptr;
        for (const auto& field : declared) {
            if (platform::GbkEqualsIgnoreAsciiCase(field.name, fields_[i]->Name())) {
                definition = &field;
                break;
            }
        }
        extra.push_back(definition != nullptr && definition->integer ? "0" : "");
    }
    for (auto& row : rows) {
        row.resize(queried);
        row.insert(row.end(), extra.begin(), extra.end());
    }
    rows_ = std::move(rows);
    current_ = 0;
}

bool RecordsetImpl::Open()
{
    QueryResult result;
    lastError_.clear();
    if (!RunQuery(connectionString, querySql, result)) {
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
    lastError_.clear();
}

bool ReportImpl::LoadFromFile(const std::string& path)
{
    auto loaded = std::make_unique<ReportContent>();
    if (!ReadLayoutFile(path, *loaded, lastError_)) {
        return false;
    }
    content_ = std::move(loaded);
    walk_.clear();
    walkNext_ = 0;
    return true;
}

bool ReportImpl::SaveToFile(const std::string& path) const
{
    std::string error;
    const bool saved = WriteLayoutFile(path, *content_, error);
    const_cast<ReportImpl*>(this)->lastError_ = error;
    return saved;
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

Parameter& ReportImpl::ParameterAt(int index)
{
    return ItemAt(content_->parameters, index, NullParameter());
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

Section& ReportImpl::SectionAt(int index)
{
    return ItemAt(content_->sections, index, NullSection());
}

void ReportImpl::RaiseEvent1()
{
    if (event1_) {
        auto handler = event1_;  // the handler may rebind
        handler(*this);
    }
}

void ReportImpl::RaiseEvent23(Section& section)
{
    if (event23_) {
        auto handler = event23_;
        handler(section);
    }
}

}  // namespace report::engine
