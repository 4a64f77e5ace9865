#include "platform/ado/xlsx_reader.h"

#include "platform/native_path.h"

#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace platform::ado {
namespace {

// Parts larger than this are refused rather than inflated into memory.
constexpr unsigned long kPartLimit = 512UL * 1024 * 1024;

const char* const kNotAWorkbook = "External table is not in the expected format.";

// One copy of each shared string, however many cells show it.
class Package {
public:
    explicit Package(const std::string& nativePath) : zip_(unzOpen64(nativePath.c_str())) {}
    ~Package()
    {
        if (zip_) {
            unzClose(zip_);
        }
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }

    // The bytes of a part (name without a leading "/"); nothing when it is missing
    // or cannot be inflated.
    std::optional<std::string> Read(const std::string& name)
    {
        if (unzLocateFile(zip_, name.c_str(), 2) != UNZ_OK) {
            return std::nullopt;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > kPartLimit || unzOpenCurrentFile(zip_) != UNZ_OK) {
            return std::nullopt;
        }
        std::string bytes;
        bytes.reserve(static_cast<size_t>(info.uncompressed_size));
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
            if (bytes.size() > kPartLimit) {
                got = -1;
                break;
            }
        }
        const bool crcOk = unzCloseCurrentFile(zip_) == UNZ_OK;
        if (got < 0 || !crcOk) {
            return std::nullopt;
        }
        return bytes;
    }

private:
    unzFile zip_;
};

bool Parse(Package& package, const std::string& name, pugi::xml_document& document)
{
    const auto bytes = package.Read(name);
    return bytes && document.load_buffer(bytes->data(), bytes->size());
}

// The local part of an element or attribute name ("x:sheet" -> "sheet").
const char* Local(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& node, const char* localName)
{
    return std::strcmp(Local(node.name()), localName) == 0;
}

pugi::xml_node Child(const pugi::xml_node& parent, const char* localName)
{
    for (pugi::xml_node child : parent.children()) {
        if (Is(child, localName)) {
            return child;
        }
    }
    return {};
}

// The text of a shared or inline string: its <t>, or its runs' <t>, without the
// phonetic guides.
std::string StringItemText(const pugi::xml_node& item)
{
    std::string text;
    for (pugi::xml_node child : item.children()) {
        if (Is(child, "t")) {
            text += child.text().get();
        } else if (Is(child, "r")) {
            text += Child(child, "t").text().get();
        }
    }
    return text;
}

// The directory part of a part name, with its "/".
std::string FolderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
std::string ResolveTarget(const std::string& folder, const std::string& target)
{
    const std::string joined = target.rfind('/', 0) == 0 ? target.substr(1) : folder + target;
    std::vector<std::string> segments;
    size_t at = 0;
    while (at <= joined.size()) {
        size_t slash = joined.find('/', at);
        slash = slash == std::string::npos ? joined.size() : slash;
        const std::string segment = joined.substr(at, slash - at);
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = slash + 1;
    }
    std::string path;
    for (const std::string& segment : segments) {
        path += (path.empty() ? "" : "/") + segment;
    }
    return path;
}

std::map<std::string, std::string> Relationships(Package& package, const std::string& part, const char* typeSuffix)
{
    std::map<std::string, std::string> targets;
    pugi::xml_document document;
    // The package's own relationships belong to the empty part name.
    const std::string folder = FolderOf(part);
    const std::string file = part.substr(folder.size());
    if (!Parse(package, folder + "_rels/" + file + ".rels", document)) {
        return targets;
    }
    for (pugi::xml_node relation : document.document_element().children()) {
        const std::string type = relation.attribute("Type").value();
        if (typeSuffix && (type.size() < std::strlen(typeSuffix) ||
                           type.compare(type.size() - std::strlen(typeSuffix), std::string::npos, typeSuffix) != 0)) {
            continue;
        }
        targets[relation.attribute("Id").value()] = ResolveTarget(folder, relation.attribute("Target").value());
    }
    return targets;
}

// For each cell style index: whether its number format shows a date or time.
std::vector<bool> DateStyles(Package& package, const std::string& stylesPart)
{
    std::vector<bool> dates;
    pugi::xml_document document;
    if (stylesPart.empty() || !Parse(package, stylesPart, document)) {
        return dates;
    }
    const pugi::xml_node root = document.document_element();
    std::set<int> customDates;
    for (pugi::xml_node format : Child(root, "numFmts").children()) {
        if (IsDateFormatCode(format.attribute("formatCode").value())) {
            customDates.insert(format.attribute("numFmtId").as_int());
        }
    }
    for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
        const int id = xf.attribute("numFmtId").as_int();
        dates.push_back(IsBuiltInDateFormat(id) || customDates.count(id) > 0);
    }
    return dates;
}

// A number value without the blanks XML may put around it.
std::string_view TrimmedLiteral(std::string_view value)
{
    const size_t first = value.find_first_not_of(" \t\r\n");
    const size_t last = value.find_last_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : value.substr(first, last - first + 1);
}

// The 0-based column of a cell reference ("AB12" -> 27); -1 without letters.
int ColumnOfReference(const char* reference)
{
    int column = 0;
    bool any = false;
    for (const char* p = reference; *p; ++p) {
        const char c = *p;
        if (c >= 'A' && c <= 'Z') {
            column = column * 26 + (c - 'A' + 1);
        } else if (c >= 'a' && c <= 'z') {
            column = column * 26 + (c - 'a' + 1);
        } else {
            break;
        }
        any = true;
        if (column > 16384) {
            return 16384;  // beyond the last column: refused where the cell is placed
        }
    }
    return any ? column - 1 : -1;
}

bool ReadSheet(Package& package, const std::string& part, const std::vector<SharedText>& sharedStrings,
               const std::vector<bool>& dateStyles, bool date1904, Sheet& sheet)
{
    pugi::xml_document document;
    if (!Parse(package, part, document)) {
        return false;
    }
    const pugi::xml_node data = Child(document.document_element(), "sheetData");
    size_t nextRow = 0;
    for (pugi::xml_node rowNode : data.children()) {
        if (!Is(rowNode, "row")) {
            continue;
        }
        const int number = rowNode.attribute("r").as_int(0);
        const size_t rowIndex = number > 0 ? static_cast<size_t>(number - 1) : nextRow;
        nextRow = rowIndex + 1;
        int nextColumn = 0;
        for (pugi::xml_node cellNode : rowNode.children()) {
            if (!Is(cellNode, "c")) {
                continue;
            }
            int column = ColumnOfReference(cellNode.attribute("r").value());
            column = column < 0 ? nextColumn : column;
            nextColumn = column + 1;
            const auto at = static_cast<unsigned>(column);
            const std::string type = cellNode.attribute("t").value();
            const pugi::xml_node valueNode = Child(cellNode, "v");
            const char* value = valueNode.text().get();
            Cell cell;
            cell.column = at;
            if (type == "s") {
                const long index = std::strtol(value, nullptr, 10);
                if (*value && index >= 0 && static_cast<size_t>(index) < sharedStrings.size()) {
                    cell = TextCell(at, sharedStrings[static_cast<size_t>(index)]);
                }
            } else if (type == "inlineStr") {
                cell = TextCell(at, std::make_shared<const std::string>(StringItemText(Child(cellNode, "is"))));
            } else if (type == "str") {
                cell = TextCell(at, std::make_shared<const std::string>(value));
            } else if (type == "b") {
                if (*value) {
                    cell.kind = Cell::Kind::Boolean;
                    cell.number = std::strcmp(value, "0") == 0 ? 0 : 1;
                }
            } else if (type == "d") {
                if (*value) {
                    cell.kind = Cell::Kind::Date;
                    cell.number = SerialOfText(value);
                }
            } else if (type != "e" && *value) {
                const long style = cellNode.attribute("s").as_int(0);
                if (style >= 0 && static_cast<size_t>(style) < dateStyles.size() && dateStyles[style]) {
                    cell.kind = Cell::Kind::Date;
                    cell.number = std::strtod(value, nullptr) + (date1904 ? 1462 : 0);
                } else {
                    cell = NumberCell(at, std::strtod(value, nullptr), TrimmedLiteral(value));
                }
            }
            if (!PlaceCell(sheet, rowIndex, std::move(cell))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool ReadXlsxWorkbook(const std::string& gbkPath, WorkbookData& workbook, std::string& error)
{
    workbook.sheets.clear();
    Package package(FsPath(gbkPath).string());
    if (!package.IsOpen()) {
        error = kNotAWorkbook;
        return false;
    }
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, target] : Relationships(package, "", "/officeDocument")) {
        workbookPart = target;
    }
    pugi::xml_document document;
    if (!Parse(package, workbookPart, document)) {
        error = kNotAWorkbook;
        return false;
    }
    const pugi::xml_node root = document.document_element();
    const bool date1904 = Child(root, "workbookPr").attribute("date1904").as_bool(false);
    const auto sheetTargets = Relationships(package, workbookPart, "/worksheet");

    std::vector<SharedText> sharedStrings;
    const auto strings = Relationships(package, workbookPart, "/sharedStrings");
    if (!strings.empty()) {
        pugi::xml_document stringsDocument;
        if (Parse(package, strings.begin()->second, stringsDocument)) {
            for (pugi::xml_node item : stringsDocument.document_element().children()) {
                if (Is(item, "si")) {
                    sharedStrings.push_back(std::make_shared<const std::string>(StringItemText(item)));
                }
            }
        }
    }
    const auto styles = Relationships(package, workbookPart, "/styles");
    const std::vector<bool> dateStyles = DateStyles(package, styles.empty() ? "" : styles.begin()->second);

    WorkbookBudget budget;
    for (pugi::xml_node sheetNode : Child(root, "sheets").children()) {
        std::string relationId;
        for (pugi::xml_attribute attribute : sheetNode.attributes()) {
            if (std::strcmp(Local(attribute.name()), "id") == 0 && std::strchr(attribute.name(), ':')) {
                relationId = attribute.value();
            }
        }
        const auto target = sheetTargets.find(relationId);
        if (target == sheetTargets.end()) {
            continue;  // a chart sheet or a dangling entry: no cells to read
        }
        Sheet sheet;
        sheet.name = sheetNode.attribute("name").value();
        if (!ReadSheet(package, target->second, sharedStrings, dateStyles, date1904, sheet)) {
            error = kNotAWorkbook;
            return false;
        }
        if (!budget.Admit(sheet, error)) {
            return false;
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace platform::ado
