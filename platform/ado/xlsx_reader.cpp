#include "platform/ado/xlsx_reader.h"

#include "platform/ado/xlsx_parts.h"
#include "platform/ado/zip_package.h"
#include "platform/native_path.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace platform::ado {
namespace {

const char* const kNotAWorkbook = "External table is not in the expected format.";
const char* const kTooLarge = "The workbook is too large to open.";
// What a sheet costs beyond its cells: its table and its names.
constexpr size_t kSheetOverhead = 4096;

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

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Relationships of one part: id -> type and resolved target, for the parts inside
// the package.
class RelationshipsPart : public XmlStream {
public:
    explicit RelationshipsPart(std::string folder) : folder_(std::move(folder)) {}

    // id -> target of the relationships whose type ends in typeSuffix.
    std::map<std::string, std::string> Targets(const char* typeSuffix) const
    {
        std::map<std::string, std::string> targets;
        for (const auto& [id, relation] : relations_) {
            if (EndsWith(relation.first, typeSuffix)) {
                targets.emplace(id, relation.second);
            }
        }
        return targets;
    }

private:
    void Start(const char* name, const char** attributes) override
    {
        if (++depth_ != 2 || std::strcmp(name, "Relationship") != 0) {
            return;
        }
        const char* id = Attribute(attributes, "Id");
        const char* type = Attribute(attributes, "Type");
        const char* target = Attribute(attributes, "Target");
        const char* mode = Attribute(attributes, "TargetMode");
        if (id && type && target && !(mode && std::strcmp(mode, "External") == 0)) {
            relations_.emplace(id, std::make_pair(type, ResolveTarget(folder_, target)));
        }
    }
    void End(const char*) override { --depth_; }

    std::string folder_;
    std::map<std::string, std::pair<std::string, std::string>> relations_;
    int depth_ = 0;
};

// The workbook part: the date system and the sheets in order (name, relationship).
class WorkbookPart : public XmlStream {
public:
    bool date1904 = false;
    std::vector<std::pair<std::string, std::string>> sheets;

private:
    void Start(const char* name, const char** attributes) override
    {
        ++depth_;
        if (depth_ == 2) {
            inSheets_ = std::strcmp(name, "sheets") == 0;
            if (std::strcmp(name, "workbookPr") == 0) {
                const char* value = Attribute(attributes, "date1904");
                date1904 = value && (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
            }
        } else if (depth_ == 3 && inSheets_ && std::strcmp(name, "sheet") == 0) {
            // The relationship id is the attribute of that name in the relationships namespace.
            std::string relation;
            for (const char** at = attributes; at[0]; at += 2) {
                if (std::strchr(at[0], ':') && std::strcmp(LocalName(at[0]), "id") == 0) {
                    relation = at[1];
                }
            }
            const char* sheetName = Attribute(attributes, "name");
            sheets.emplace_back(sheetName ? sheetName : "", relation);
        }
    }
    void End(const char*) override { --depth_; }

    int depth_ = 0;
    bool inSheets_ = false;
};

class XlsxReader {
public:
    XlsxReader(ZipPackage& package, std::string& error) : package_(package), error_(error) {}

    bool Read(WorkbookData& workbook)
    {
        std::string workbookPart = "xl/workbook.xml";
        RelationshipsPart packageRelations("");
        if (!Relationships("", packageRelations)) {
            return false;
        }
        for (const auto& [id, target] : packageRelations.Targets("/officeDocument")) {
            workbookPart = target;
        }
        WorkbookPart book;
        RelationshipsPart relations(FolderOf(workbookPart));
        if (!ParseSmall(workbookPart, book, true) || !Relationships(workbookPart, relations)) {
            return Fail(kNotAWorkbook);
        }
        const auto sheetTargets = relations.Targets("/worksheet");
        const auto strings = relations.Targets("/sharedStrings");
        const auto styles = relations.Targets("/styles");

        // A part named by a relationship must be there and whole.
        SharedStringsPart sharedStrings(budget_, error_);
        if (!strings.empty() && !Parse(strings.begin()->second, sharedStrings)) {
            return false;
        }
        StylesPart stylesPart;
        if (!styles.empty() && !Parse(styles.begin()->second, stylesPart)) {
            return false;
        }
        const SheetContext context{&sharedStrings.Strings(), &stylesPart.Forms(), book.date1904};

        std::set<std::string> sheetsRead;
        for (const auto& [name, relation] : book.sheets) {
            const auto target = sheetTargets.find(relation);
            if (target == sheetTargets.end()) {
                continue;  // a chart sheet or a dangling entry: no cells to read
            }
            if (!sheetsRead.insert(target->second).second || !budget_.Hold(kSheetOverhead, error_)) {
                return Fail(kNotAWorkbook);
            }
            Sheet sheet;
            sheet.name = name;
            SheetPart part(context, budget_, error_, [&](size_t row, CellRow cells) {
                return budget_.PlaceRow(sheet, row, std::move(cells), error_);
            });
            if (!Parse(target->second, part) || !budget_.Admit(sheet, error_)) {
                return Fail(kNotAWorkbook);
            }
            workbook.sheets.push_back(std::move(sheet));
        }
        return true;
    }

private:
    // False, keeping a reason already given.
    bool Fail(const char* error)
    {
        if (error_.empty()) {
            error_ = error;
        }
        return false;
    }

    // Streams a part through its parser; false with the reason in error_.
    bool Parse(const std::string& name, XmlStream& parser)
    {
        const ZipPackage::Result result =
            package_.ReadPart(name, [&](std::string_view piece) { return parser.Feed(piece, false); });
        if (result == ZipPackage::Result::Read && parser.Feed({}, true)) {
            return true;
        }
        return Fail(result == ZipPackage::Result::TooLarge ? kTooLarge : kNotAWorkbook);
    }

    // A part that describes the package; a missing one is read as empty when allowed.
    bool ParseSmall(const std::string& name, XmlStream& parser, bool required)
    {
        std::string bytes;
        const ZipPackage::Result result = package_.ReadSmallPart(name, bytes);
        if (result == ZipPackage::Result::Missing && !required) {
            return true;
        }
        if (result != ZipPackage::Result::Read || !parser.FeedAll(bytes)) {
            return Fail(result == ZipPackage::Result::TooLarge ? kTooLarge : kNotAWorkbook);
        }
        return true;
    }

    // The relationships of a part (the package's own belong to the empty name); a
    // part without them has none.
    bool Relationships(const std::string& part, RelationshipsPart& relations)
    {
        const std::string folder = FolderOf(part);
        return ParseSmall(folder + "_rels/" + part.substr(folder.size()) + ".rels", relations, false);
    }

    ZipPackage& package_;
    std::string& error_;
    WorkbookBudget budget_;
};

}  // namespace

bool ReadXlsxWorkbook(const std::string& gbkPath, WorkbookData& workbook, std::string& error)
{
    workbook.sheets.clear();
    error.clear();
    ZipPackage package(FsPath(gbkPath).string());
    if (!package.IsOpen()) {
        error = kNotAWorkbook;
        return false;
    }
    if (!XlsxReader(package, error).Read(workbook)) {
        workbook.sheets.clear();
        return false;
    }
    return true;
}

}  // namespace platform::ado
