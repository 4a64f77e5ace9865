#include "desk/templates/template_catalogue.h"

#include "common/paths.h"
#include "desk/templates/waybill_templates.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"
#include "platform/picture_codec.h"
#include "report/create.h"
#include "report/report.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace desk::templates {

namespace {

// The names in "templet" ending in ".wmb" without letter case, in the order the system
// lists a folder. A name that does not survive the way from the disk's name to GBK and
// back is left out: it would address another file.
std::vector<std::string> ListTemplateNames()
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(platform::FsPath(common::ProgramFile("templet")), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path name = it->path().filename();
        const std::string gbk = platform::GbkPathOf(name);
        const std::string lower = platform::GbkAsciiLower(gbk);
        if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".wmb") == 0 && platform::FsPath(gbk) == name) {
            names.push_back(gbk);
        }
    }
    // The system lists a folder in the order of its names' UTF-16 code units after
    // upper-casing, so "_" comes after the letters and Chinese names go by code point.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const QString ua = platform::GbkToQString(a).toUpper();
        const QString ub = platform::GbkToQString(b).toUpper();
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

// Writes the template's background picture as the JPEG preview when no preview file
// exists yet. Nothing is written when the template has no picture that decodes, so a
// later scan tries again; the file appears whole or not at all.
void WritePreviewWhenMissing(report::Report& report, const std::string& fileName)
{
    const std::optional<std::string> previewPath = TemplatePreviewPath(fileName);
    std::error_code error;
    if (!previewPath || std::filesystem::exists(platform::FsPath(*previewPath), error) || error) {
        return;
    }
    const std::string jpeg = platform::EncodeJpeg(platform::DecodePicture(report.BackImage()));
    if (!jpeg.empty()) {
        platform::ReplaceFileAtomically(platform::FsPath(*previewPath), jpeg);
    }
}

}  // namespace

void ResetTemplateRecord(TemplateRecord& record)
{
    record = TemplateRecord{};
}

void ScanTemplates(TemplateCatalogue& catalogue)
{
    catalogue.TemplateList.clear();
    std::unique_ptr<report::Report> report = report::CreateReport();
    if (!report) {
        return;
    }
    for (const std::string& name : ListTemplateNames()) {
        TemplateRecord record;
        ResetTemplateRecord(record);
        record.FileName = name;
        const std::optional<std::string> path = TemplateFilePath(name);
        if (!path || !LoadTemplateFile(*report, *path)) {
            continue;
        }
        record.Title = report->Title();
        record.PaperWidth = static_cast<float>(report->Printer().PaperWidth());
        record.PaperLength = static_cast<float>(report->Printer().PaperLength());
        WritePreviewWhenMissing(*report, name);
        record.Favourite = report->ControlByName("initialize").BorderStyles() == 1 ? 1 : 0;
        catalogue.TemplateList.push_back(record);
    }
}

void TakePickedTemplate(TemplateCatalogue& catalogue)
{
    catalogue.ChosenTemplateName = catalogue.PickedTemplate.FileName;
}

}  // namespace desk::templates
