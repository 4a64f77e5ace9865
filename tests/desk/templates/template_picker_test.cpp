// The template picker: categories, the preview's drawing size, choosing and deleting,
// and the main window's template buttons.
#include "common/report_registration.h"
#include "desk/app/main_window.h"
#include "desk/forms/control_text.h"
#include "desk/templates/template_catalogue.h"
#include "desk/templates/template_picker_window.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "tests/desk/templates/template_files.h"
#include "tests/support/oversized_pictures.h"
#include "tests/support/temp_program_directory.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

namespace {

// Rows of a list as "column0|column1|...".
std::vector<std::string> Rows(const QTreeWidget& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c) {
            cells << list.topLevelItem(i)->text(c);
        }
        // One string per row, with cells joined by '|', so a whole list compares in a single
        // expectation.
        rows.push_back(cells.join('|').toStdString());
    }
    return rows;
}

TEST(PreviewDrawRectTest, PictureOrientationChoosesTheSidePaperGivesTheSize)
{
    struct Case {
        QSize picture;  // empty: no picture
        float width;
        float length;
        QRect expected;
    };
    // Landscape pictures get a width of 584; portrait or square pictures, or no picture, get a
    // height of 310. The paper then sets the other side. For paper 100 by 50, 584*50/100 gives
    // 292. For 50 by 100, 310*50/100 gives 155. For 23 by 12.7 with no picture, 310*23/12.7 gives
    // about 561; with a landscape picture, 584*12.7/23 gives about 322. A zero paper side yields
    // an empty rectangle.
    const Case cases[] = {
        {{800, 400}, 100, 50, QRect(0, 0, 584, 292)},
        {{300, 600}, 50, 100, QRect(0, 0, 155, 310)},
        {{400, 400}, 23, 12.7f, QRect(0, 0, 561, 310)},  // square: the 310-high branch
        {{}, 23, 12.7f, QRect(0, 0, 561, 310)},
        {{800, 400}, 23, 12.7f, QRect(0, 0, 584, 322)},  // the paper's proportions, not the picture's
        {{800, 400}, 0, 50, QRect()},                    // no width to divide by
        {{300, 600}, 50, 0, QRect()},
        {{}, 0, 0, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " " << c.width << "x"
                                        << c.length);
        // An empty QSize stands for a template without a picture, which is passed as a null
        // QImage.
        const QImage picture = c.picture.isEmpty() ? QImage() : QImage(c.picture, QImage::Format_RGB32);
        EXPECT_EQ(desk::templates::PreviewDrawRect(picture, c.width, c.length), c.expected);
    }
}

class TemplatePickerTest : public testing::Test {
protected:
    TemplatePickerTest()
    {
        // Loading templates needs the report engine; the result is checked, but the fixture goes
        // on either way.
        EXPECT_TRUE(common::RegisterReportEngine());
        // Removing the folder first means that only the four templates written below are listed.
        std::filesystem::remove_all(dir_.File("templet"));
        std::filesystem::create_directories(dir_.File("cache"));
        // a.wmb is the only template with a background, a 200 by 100 PNG. b and c are favourites,
        // and the titles hold the words the categories match on.
        WriteFile(dir_.Path(), "templet/a.wmb", TemplateText("顺丰", 20, 10, false, PngPicture(200, 100)));
        WriteFile(dir_.Path(), "templet/b.wmb", TemplateText("收藏圆通", 20, 10, true));
        WriteFile(dir_.Path(), "templet/c.wmb", TemplateText("电子面单EMS", 10, 20, true));
        WriteFile(dir_.Path(), "templet/d.wmb", TemplateText("DIANzi 电子", 10, 20, false));
    }

    // Selects the category row whose second column equals the given text; making that row current
    // is what fills the template list.
    void Pick(desk::templates::TemplatePickerWindow& picker, const char* category) const
    {
        QTreeWidget& categories = *picker.Find<QTreeWidget>("超级列表框_分类");
        for (int i = 0; i < categories.topLevelItemCount(); ++i) {
            if (categories.topLevelItem(i)->text(1) == QString::fromUtf8(category)) {
                categories.setCurrentItem(categories.topLevelItem(i));
            }
        }
    }
    QTreeWidget& Templates(desk::templates::TemplatePickerWindow& picker) const
    {
        return *picker.Find<QTreeWidget>("超级列表框_路径列表");
    }

    // dir_ comes first so the program directory exists before the catalogue. boxes_ comes before
    // scopedBoxes_, which routes message boxes to it for the fixture's lifetime.
    testing_support::TempProgramDirectory dir_;
    platform::RecordingMessageBoxes boxes_;
    platform::ScopedMessageBoxes scopedBoxes_{boxes_};
    desk::templates::TemplateCatalogue catalogue_;
};

TEST_F(TemplatePickerTest, CategoriesListTheirTemplates)
{
    desk::templates::TemplatePickerWindow picker(catalogue_);
    // The category list has four rows with 0 in the first column, and the template list stays
    // empty until a category is selected.
    EXPECT_EQ(picker.windowTitle().toStdString(), "选择模板");
    EXPECT_EQ(Rows(*picker.Find<QTreeWidget>("超级列表框_分类")),
              (std::vector<std::string>{"0|全部", "0|收藏模板", "0|其他快递模板", "0|电子面单模板"}));
    EXPECT_TRUE(Rows(Templates(picker)).empty());

    // Template rows read position|title|file name, with positions counted from 1 in name order.
    const std::vector<std::string> all{"1|顺丰|a.wmb", "2|收藏圆通|b.wmb", "3|电子面单EMS|c.wmb",
                                       "4|DIANzi 电子|d.wmb"};
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"全部", all},
        {"其他快递模板", all},
        // A favourite whose title holds 收藏 shows twice, at the same position.
        {"收藏模板", {"2|收藏圆通|b.wmb", "2|收藏圆通|b.wmb", "3|电子面单EMS|c.wmb"}},
        {"电子面单模板", {"3|电子面单EMS|c.wmb", "4|DIANzi 电子|d.wmb"}},
    };
    // Each pick replaces the rows of the previous category.
    for (const auto& [category, rows] : cases) {
        SCOPED_TRACE(category);
        Pick(picker, category);
        EXPECT_EQ(Rows(Templates(picker)), rows);
    }
}

TEST_F(TemplatePickerTest, SelectingShowsThePreviewAndChoosingTakesTheLastSelected)
{
    desk::templates::TemplatePickerWindow picker(catalogue_);
    Pick(picker, "全部");
    // Making a row current records that template in the catalogue and loads its preview.
    Templates(picker).setCurrentItem(Templates(picker).topLevelItem(0));
    EXPECT_EQ(catalogue_.PickedTemplate.FileName, "a.wmb");
    EXPECT_EQ(picker.PreviewPicture().size(), QSize(200, 100));
    // A landscape picture on paper 20 by 10 gives 584*10/20, which is 292.
    EXPECT_EQ(picker.PreviewRect(), QRect(0, 0, 584, 292));

    // A template without a preview clears the canvas.
    Templates(picker).setCurrentItem(Templates(picker).topLevelItem(1));
    EXPECT_EQ(catalogue_.PickedTemplate.FileName, "b.wmb");
    EXPECT_TRUE(picker.PreviewPicture().isNull());
    EXPECT_TRUE(picker.PreviewRect().isEmpty());

    // This button takes PickedTemplate, which is the last row selected rather than an earlier one,
    // and accepts the dialog.
    picker.Find<QPushButton>("按钮1")->click();
    EXPECT_EQ(catalogue_.ChosenTemplateName, "b.wmb");
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

// Backgrounds and preview files whose pictures declare a huge size give no preview;
// their templates are listed and chosen as any other.
TEST_F(TemplatePickerTest, PicturesDeclaringAHugeSizeGiveNoPreviewAndTheTemplateStaysUsable)
{
    // e.wmb comes with a ready-made cache preview that declares 65500 by 65500; the other new
    // templates carry the oversized pictures as backgrounds.
    const std::vector<testing_support::OversizedPicture> pictures = testing_support::OversizedPictures();
    std::vector<std::string> names{"e.wmb"};
    WriteFile(dir_.Path(), "templet/e.wmb", TemplateText("e"));
    WriteFile(dir_.Path(), "cache/imge.wmb", testing_support::PictureDeclaring("JPEG", 65500, 65500));
    for (size_t i = 0; i < pictures.size(); ++i) {
        names.push_back("huge" + std::to_string(i) + ".wmb");
        WriteFile(dir_.Path(), "templet/" + names.back(), TemplateText("大图", 20, 10, false, pictures[i].bytes));
    }
    desk::templates::TemplatePickerWindow picker(catalogue_);
    Pick(picker, "全部");
    // The new names sort after a to d, so they follow the four fixture rows in order.
    ASSERT_EQ(Templates(picker).topLevelItemCount(), static_cast<int>(4 + names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Templates(picker).setCurrentItem(Templates(picker).topLevelItem(static_cast<int>(4 + i)));
        EXPECT_EQ(catalogue_.PickedTemplate.FileName, names[i]);
        EXPECT_TRUE(picker.PreviewPicture().isNull());
        // Only the pre-written preview of e.wmb exists; oversized backgrounds produce no preview
        // file.
        EXPECT_EQ(std::filesystem::exists(dir_.File("cache/img" + names[i])), i == 0);
    }
    picker.Find<QPushButton>("按钮1")->click();
    EXPECT_EQ(catalogue_.ChosenTemplateName, names.back());
}

TEST_F(TemplatePickerTest, ChoosingWithoutACurrentRowDoesNothing)
{
    // PickedTemplate is preset, but with no current row neither the choose path nor the
    // double-click path may use it.
    catalogue_.PickedTemplate.FileName = "b.wmb";
    desk::templates::TemplatePickerWindow picker(catalogue_);
    Pick(picker, "全部");
    picker.OnChooseClicked();
    picker.OnTemplateDoubleClicked();
    EXPECT_EQ(catalogue_.ChosenTemplateName, "");
}

TEST_F(TemplatePickerTest, DeleteAsksThenRemovesTheFileAndEmptiesTheList)
{
    desk::templates::TemplatePickerWindow picker(catalogue_);
    Pick(picker, "全部");
    Templates(picker).setCurrentItem(Templates(picker).topLevelItem(2));

    // The script answers the next message box; Cancel must leave both the file and all four rows
    // in place.
    boxes_.script = {platform::Answer::Cancel};
    picker.Find<QPushButton>("按钮2")->click();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The box text and title are GBK, so they are converted to UTF-8 before comparing.
    EXPECT_EQ(platform::GbkToUtf8(boxes_.boxes[0].text),
              "是否确认删除？\r\n此项操作不可恢复，如果删除默认模板，可以通过重装软件来恢复默认模板。");
    EXPECT_EQ(platform::GbkToUtf8(boxes_.boxes[0].title), "是否确认？");
    EXPECT_EQ(boxes_.boxes[0].buttons, platform::Buttons::OkCancel);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("templet/c.wmb")));
    EXPECT_EQ(Rows(Templates(picker)).size(), 4u);

    boxes_.script = {platform::Answer::Ok};
    picker.Find<QPushButton>("按钮2")->click();
    // After Ok the file is gone and the list is emptied rather than refilled, while the catalogue
    // drops only that one record.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("templet/c.wmb")));
    EXPECT_TRUE(Rows(Templates(picker)).empty());
    EXPECT_EQ(catalogue_.TemplateList.size(), 3u);
    // The deleted template stays the picked one; the categories keep their selection.
    EXPECT_EQ(catalogue_.PickedTemplate.FileName, "c.wmb");
    ASSERT_NE(picker.Find<QTreeWidget>("超级列表框_分类")->currentItem(), nullptr);
    EXPECT_EQ(picker.Find<QTreeWidget>("超级列表框_分类")->currentItem()->text(1).toStdString(), "全部");

    // With no current row, neither delete nor choose does anything.
    picker.Find<QPushButton>("按钮2")->click();
    // There are still only two boxes: with no current row, the delete button asks no question.
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    picker.Find<QPushButton>("按钮1")->click();
    EXPECT_EQ(catalogue_.ChosenTemplateName, "");
}

TEST_F(TemplatePickerTest, DeleteRemovesALinkNotWhatItPointsTo)
{
    WriteFile(dir_.Path(), "outside.wmb", TemplateText("外"));
    // The link lies inside templet, while its target lies outside it.
    std::filesystem::create_symlink(dir_.File("outside.wmb"), dir_.File("templet/link.wmb"));
    desk::templates::TemplatePickerWindow picker(catalogue_);
    Pick(picker, "全部");
    const std::vector<std::string> rows = Rows(Templates(picker));
    // The target's title shows through the link, and link.wmb sorts fifth.
    ASSERT_EQ(rows.back(), "5|外|link.wmb");
    Templates(picker).setCurrentItem(Templates(picker).topLevelItem(4));
    picker.Find<QPushButton>("按钮2")->click();
    // Only the link itself is removed; the file it points to stays.
    EXPECT_FALSE(std::filesystem::is_symlink(dir_.File("templet/link.wmb")));
    EXPECT_TRUE(std::filesystem::exists(dir_.File("outside.wmb")));
}

// Runs action on the modal window once it is open.
void WhenModalOpens(std::function<void(QWidget&)> action)
{
    // A zero timeout fires from the event loop that the modal dialog runs, so action sees the
    // dialog already open. An ASSERT failure inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        action(*modal);
    });
}

TEST_F(TemplatePickerTest, MainWindowComboTakesTheChosenNameHoweverThePickerCloses)
{
    desk::app::MainWindow window;
    WhenModalOpens([this](QWidget& modal) {
        // The active modal widget is the picker opened by the button, so the cast is made without
        // a check.
        auto& picker = static_cast<desk::templates::TemplatePickerWindow&>(modal);
        // Opening selects no category, so no template is listed yet.
        EXPECT_EQ(picker.Find<QTreeWidget>("超级列表框_分类")->currentItem(), nullptr);
        EXPECT_TRUE(Rows(Templates(picker)).empty());
        Pick(picker, "全部");
        Templates(picker).setCurrentItem(Templates(picker).topLevelItem(0));
        picker.OnTemplateDoubleClicked();
    });
    const desk::forms::MainControls& controls = window.Controls();
    // The click blocks until the picker closes; the queued action double-clicks a.wmb, which
    // chooses it.
    controls.chooseTemplate->click();
    EXPECT_EQ(desk::forms::ControlText(*controls.templateName), "a.wmb");

    // Closed without a choice: the combo goes back to the last choice.
    desk::forms::SetControlText(*controls.templateName, "typed.wmb");
    WhenModalOpens([](QWidget& modal) { modal.close(); });
    controls.chooseTemplate->click();
    EXPECT_EQ(desk::forms::ControlText(*controls.templateName), "a.wmb");
}

// The calibration window opens without waiting: empty, with a blank title (an empty
// one would show the program's name), centred over the main window and inside the
// screen wherever the main window stands.
TEST_F(TemplatePickerTest, CalibrationOpensAnEmptyWindowWithoutWaiting)
{
    desk::app::MainWindow window;
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    // The places are where the window stands, near the screen's bottom-right corner, and beyond
    // its top-left corner, so in the last two the calibration window must be pulled back inside
    // the screen.
    const QPoint places[] = {window.pos(), screen.bottomRight() - QPoint(100, 100),
                             screen.topLeft() - QPoint(600, 400)};
    for (const QPoint& place : places) {
        SCOPED_TRACE(testing::Message() << place.x() << "," << place.y());
        window.move(place);
        window.Controls().calibrateTemplate->click();
        std::vector<desk::templates::CalibrationWindow*> windows;
        // The calibration window is a child of the main window, and exactly one must exist after
        // each click.
        for (QObject* child : window.children()) {
            if (auto* calibration = dynamic_cast<desk::templates::CalibrationWindow*>(child)) {
                windows.push_back(calibration);
            }
        }
        ASSERT_EQ(windows.size(), 1u);
        desk::templates::CalibrationWindow& calibration = *windows[0];
        EXPECT_TRUE(calibration.isVisible());
        EXPECT_FALSE(calibration.isModal());
        EXPECT_EQ(calibration.size(), QSize(380, 250));
        EXPECT_EQ(calibration.windowTitle(), QStringLiteral(" "));
        EXPECT_TRUE(calibration.children().isEmpty());
        EXPECT_TRUE(screen.contains(calibration.frameGeometry()))
            << calibration.frameGeometry().x() << "," << calibration.frameGeometry().y() << " "
            << calibration.frameGeometry().width() << "x" << calibration.frameGeometry().height() << " screen "
            << screen.width() << "x" << screen.height() << " geometry " << calibration.geometry().x() << ","
            << calibration.geometry().y();
        // Centring is checked only while the main window's centre is on the screen, with a
        // tolerance of 2 pixels.
        if (screen.contains(window.frameGeometry().center())) {
            EXPECT_LE((calibration.frameGeometry().center() - window.frameGeometry().center()).manhattanLength(), 2);
        }
        calibration.close();
        // Deferred deletions are flushed so the closed window is no longer among the main window's
        // children when the next place counts them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
