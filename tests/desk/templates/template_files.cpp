/*
 * Builds the bytes of small layout-format template files for the tests and writes them into a
 * program directory. TemplateText assembles the nested Object/End blocks as UTF-8 lines and
 * converts each line to GBK with a CR LF ending; an optional background picture is stored
 * base64-encoded. PngPicture and TwoColourImage supply a picture that is red on the left and blue
 * on the right, so tests can tell its sides apart after it has been re-encoded.
 */
#include "tests/desk/templates/template_files.h"

#include "platform/gbk.h"

#include <QBuffer>
#include <QPainter>
#include <QString>
#include <filesystem>
#include <fstream>

std::string TemplateText(const std::string& title, double paperWidth, double paperLength, bool favourite,
                         const std::string& backImage)
{
    // The header is ASCII and ends in CR LF here, because the scan expects exactly these bytes at
    // the start of the file.
    std::string text = "Object Report\r\n";
    auto line = [&text](const std::string& utf8) { text += platform::Utf8ToGbk(utf8) + "\r\n"; };
    line("    Title = " + title);
    if (!backImage.empty()) {
        line("    BackImage = " + QByteArray::fromStdString(backImage).toBase64().toStdString());
    }
    line("    Object Printer");
    line("        PaperSize = 256");
    // QString::number gives the shortest form, so 20 becomes "20" and 23.1 becomes "23.1".
    line("        PaperWidth = " + QString::number(paperWidth).toStdString());
    line("        PaperLength = " + QString::number(paperLength).toStdString());
    line("    End");
    line("    Object Section");
    line("        Type = ReportHeader");
    line("        Name = templet_");
    line("        Object Control");
    line("            Type = ShapeBox");
    line("            Name = initialize");
    line(std::string("            BorderStyles = ") + (favourite ? "1" : "0"));
    line("        End");
    line("    End");
    line("End");
    return text;
}

void WriteFile(const std::string& programDirectory, const std::string& relative, const std::string& bytes)
{
    const std::filesystem::path path = std::filesystem::path(programDirectory) / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the CR LF line endings byte for byte.
    std::ofstream(path, std::ios::binary) << bytes;
}

QImage TwoColourImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // For an odd width such as 5, the red half is 2 columns wide.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

std::string PngPicture(int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TwoColourImage(width, height).save(&buffer, "PNG");
    return bytes.toStdString();
}
