/*
 * Saves rows and their column descriptions as a rowset XML document, and reads such a document
 * back. WriteRowsetXml writes a schema with one attribute type per column, keyed c0, c1, and so
 * on. It then writes one z:row element per row, whose attributes carry the non-null cells as text.
 * ReadRowsetXml rebuilds the columns from the schema and looks up each row's cells by the same
 * keys. The helpers map ADO type codes to schema type names, and values to text, in both
 * directions, so a value written by one helper is parsed back by its counterpart.
 */
#include "platform/ado/rowset_xml.h"

#include "platform/gbk.h"
#include "platform/native_path.h"

#include <QByteArray>
#include <pugixml.hpp>

#include <cstdio>

namespace platform::ado {
namespace {

struct TypeName {
    int type;
    const char* name;
};

// Several codes share one name and the table is searched from the front, so a name reads back as
// the first code listed with it: dateTime as kTypeDate, string as kTypeVarWChar.
constexpr TypeName kTypeNames[] = {
    {kTypeInteger, "int"},         {kTypeBigInt, "i8"},
    {kTypeDouble, "float"},        {kTypeSingle, "r4"},
    {kTypeDate, "dateTime"},       {kTypeDbTimeStamp, "dateTime"},
    {kTypeBoolean, "boolean"},     {kTypeVarWChar, "string"},
    {kTypeLongVarWChar, "string"}, {kTypeLongVarBinary, "bin.base64"},
};

// A code missing from the table is written as string.
const char* NameOfType(int type)
{
    for (const auto& t : kTypeNames) {
        if (t.type == type) {
            return t.name;
        }
    }
    return "string";
}

// A string column with a maxLength over 255 reads back as long text; a written maxLength of 1000,
// for example, gives kTypeLongVarWChar. A name not in the table reads as kTypeVarWChar.
int TypeOfName(std::string_view name, int definedSize)
{
    for (const auto& t : kTypeNames) {
        if (name == t.name) {
            return t.type == kTypeVarWChar && definedSize > 255 ? kTypeLongVarWChar : t.type;
        }
    }
    return kTypeVarWChar;
}

// Gives the attribute text that ParseValue turns back into a value of the column's type.
std::string ValueText(const Value& value)
{
    switch (value.GetType()) {
        case Value::Type::Double:
        case Value::Type::Float:
        case Value::Type::Date: {
            char buffer[40];
            // Dates are written as their double; 17 significant digits let a double round-trip
            // exactly.
            std::snprintf(buffer, sizeof buffer, "%.17g", *value.ToDouble());
            return buffer;
        }
        case Value::Type::Bool:
            // ParseValue takes only the exact text True as true.
            return *value.ToBool() ? "True" : "False";
        case Value::Type::Bytes: {
            const Bytes& b = value.ByteArray();
            return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()))
                .toBase64()
                .toStdString();
        }
        // Texts and the remaining types go through ToText and are converted from GBK to UTF-8, the
        // encoding the file is saved in.
        default:
            return GbkToUtf8(*value.ToText());
    }
}

// A numeric text that does not parse becomes 0 of the column's type instead of failing the read.
// Types without a case here come back as GBK text.
Value ParseValue(const char* text, int type)
{
    switch (type) {
        case kTypeInteger:
            return Value(Value(std::string(text)).ToInt32().value_or(0));
        case kTypeBigInt:
            return Value(Value(std::string(text)).ToInt64().value_or(0));
        case kTypeDouble:
            return Value(Value(std::string(text)).ToDouble().value_or(0));
        case kTypeSingle:
            return Value(static_cast<float>(Value(std::string(text)).ToDouble().value_or(0)));
        case kTypeDate:
            return Value::Date(Value(std::string(text)).ToDouble().value_or(0));
        case kTypeBoolean:
            return Value(std::string_view(text) == "True");
        case kTypeLongVarBinary: {
            const QByteArray bytes = QByteArray::fromBase64(QByteArray(text));
            return Value(Bytes(bytes.begin(), bytes.end()));
        }
        default:
            return Value(Utf8ToGbk(text));
    }
}

// Attribute names stand in for the column names, which need not be XML names.
std::string AttributeKey(size_t column)
{
    std::string key = std::to_string(column);
    // The c prefix keeps the key a valid XML name, which cannot start with a digit; column 3 gets
    // c3.
    key.insert(key.begin(), 'c');
    return key;
}

}  // namespace

// Overwrites the file at gbkPath; error is set only when saving fails.
bool WriteRowsetXml(const std::string& gbkPath, const std::vector<Column>& columns, const std::vector<Row>& rows,
                    std::string& error)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("xml");
    root.append_attribute("xmlns:s") = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
    root.append_attribute("xmlns:dt") = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
    root.append_attribute("xmlns:rs") = "urn:schemas-microsoft-com:rowset";
    root.append_attribute("xmlns:z") = "#RowsetSchema";
    pugi::xml_node element = root.append_child("s:Schema");
    element.append_attribute("id") = "RowsetSchema";
    element = element.append_child("s:ElementType");
    element.append_attribute("name") = "row";
    element.append_attribute("content") = "eltOnly";
    for (size_t i = 0; i < columns.size(); ++i) {
        pugi::xml_node attribute = element.append_child("s:AttributeType");
        attribute.append_attribute("name") = AttributeKey(i).c_str();
        attribute.append_attribute("rs:name") = GbkToUtf8(columns[i].name).c_str();
        // rs:number counts from 1, while the keys count from 0.
        attribute.append_attribute("rs:number") = static_cast<int>(i + 1);
        pugi::xml_node datatype = attribute.append_child("s:datatype");
        datatype.append_attribute("dt:type") = NameOfType(columns[i].type);
        datatype.append_attribute("dt:maxLength") = columns[i].definedSize;
    }
    pugi::xml_node data = root.append_child("rs:data");
    for (const Row& row : rows) {
        pugi::xml_node z = data.append_child("z:row");
        // Cells past the column count are dropped, and a short row simply has fewer attributes.
        for (size_t i = 0; i < columns.size() && i < row.size(); ++i) {
            // Null and Empty values both leave the attribute out, so both read back as Null.
            if (!row[i].IsNull() && !row[i].IsEmpty()) {
                z.append_attribute(AttributeKey(i).c_str()) = ValueText(row[i]).c_str();
            }
        }
    }
    // The document is saved as UTF-8, indented by two spaces.
    if (!doc.save_file(FsPath(gbkPath).c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
        error = "Could not save to '" + gbkPath + "'.";
        return false;
    }
    return true;
}

// Replaces columns and rows only after the file has loaded and holds both a schema and a data
// element; on any earlier failure both stay as they were.
bool ReadRowsetXml(const std::string& gbkPath, std::vector<Column>& columns, std::vector<Row>& rows, std::string& error)
{
    pugi::xml_document doc;
    if (!doc.load_file(FsPath(gbkPath).c_str())) {
        error = "Could not read saved rows from '" + gbkPath + "'.";
        return false;
    }
    const pugi::xml_node element = doc.child("xml").child("s:Schema").child("s:ElementType");
    const pugi::xml_node data = doc.child("xml").child("rs:data");
    if (!element || !data) {
        error = "'" + gbkPath + "' holds no saved rows.";
        return false;
    }
    columns.clear();
    rows.clear();
    std::vector<std::string> keys;
    for (pugi::xml_node attribute : element.children("s:AttributeType")) {
        const pugi::xml_node datatype = attribute.child("s:datatype");
        Column column;
        // The rs:name attribute is preferred; without it the XML key itself becomes the column
        // name.
        column.name = Utf8ToGbk(attribute.attribute("rs:name").as_string(attribute.attribute("name").as_string()));
        column.definedSize = datatype.attribute("dt:maxLength").as_int();
        column.type = TypeOfName(datatype.attribute("dt:type").as_string(), column.definedSize);
        // Every column read back is marked updatable and nullable, whatever it was when written.
        column.attributes = kAttrUpdatable | kAttrIsNullable | kAttrMayBeNull;
        // keys[i] keeps the XML key of columns[i] for the row lookup below.
        keys.emplace_back(attribute.attribute("name").as_string());
        columns.push_back(std::move(column));
    }
    for (pugi::xml_node z : data.children("z:row")) {
        Row row;
        for (size_t i = 0; i < columns.size(); ++i) {
            const pugi::xml_attribute value = z.attribute(keys[i].c_str());
            // A missing attribute means a NULL cell, so each row gets exactly one value per schema
            // column.
            row.push_back(value ? ParseValue(value.value(), columns[i].type) : Value::Null());
        }
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace platform::ado
