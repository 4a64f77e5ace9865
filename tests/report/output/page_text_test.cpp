// The texts a page draws: a record's field and a parameter reach the page with every
// character as stored.

#include "output_fixture.h"

#include "platform/gbk.h"
#include "report/engine/page_renderer.h"
#include "tests/support/round_trip_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace report_output_testing {
namespace {

// A paint engine that keeps the texts drawn through it, in drawing order.
class TextRecordingEngine : public QPaintEngine {
public:
    // QPaintEngine's pure virtual members are all overridden; only drawTextItem keeps anything,
    // and begin and end always succeed, so the painter never refuses the device.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Each text item is appended with no separator, so the recorded text is every drawn text
    // joined in order.
    void drawTextItem(const QPointF&, const QTextItem& item) override { text += item.text(); }
    // User marks the engine as a custom one, not one of Qt's own engine types.
    Type type() const override { return User; }

    QString text;
};

// A 20 x 5 cm page at 100 dots per centimetre that draws through that engine.
class TextRecordingPage : public QPaintDevice {
public:
    // paintEngine is const but must hand out a writable engine, hence the mutable engine_ below.
    QPaintEngine* paintEngine() const override { return &engine_; }
    // Converted to UTF-8 so it compares directly with the UTF-8 test texts.
    std::string Utf8Text() const { return engine_.text.toStdString(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
            // 2000 x 500 dots over 200 x 50 mm gives 10 dots per mm, which is 254 dots per inch in
            // both directions.
            case PdmWidth:
                return 2000;
            case PdmHeight:
                return 500;
            case PdmWidthMM:
                return 200;
            case PdmHeightMM:
                return 50;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 254;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // With a ratio of 1, the scaled ratio is exactly the scale factor Qt uses.
                return static_cast<int>(devicePixelRatioFScale());
            default:
                // Any other metric falls back to QPaintDevice's default answer.
                return QPaintDevice::metric(metric);
        }
    }

private:
    mutable TextRecordingEngine engine_;
};

TEST(PageTextTest, TheRecordAndTheParametersReachThePageWithEveryCharacter)
{
    // QTemporaryDir removes the folder and the database in it when the test ends.
    QTemporaryDir dir;
    const std::string database = dir.path().toStdString() + "/orders.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table bpt (hid integer primary key, hbname text)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The connection is closed before InsertNames and the report's recordset open the same file.
    sqlite3_close(db);
    // The test relies on record n holding kRoundTripTexts[n], because the loop below pairs
    // MoveTo(n) with that text.
    InsertNames(database, testing_support::kRoundTripTexts);
    auto report = LoadLayout(dir, R"(Object Report
    Object DetailGrid
        Object Recordset
            ConnectionString = Provider=Microsoft.Jet.OLEDB.4.0;Data Source=)" +
                                      database + R"(
            QuerySQL = select * from [bpt] order by hid
        End
    End
    Object Parameter
        Name = 收件人地址
    End
    Object Section
        Type = ReportHeader
        Name = templet_
        Height = 5
        Object Control
            Type = FieldBox
            Name = 收件人姓名
            DataField = hbname
            Left = 1
            Top = 1
            Width = 18
            Height = 1
        End
        Object Control
            Type = MemoBox
            Name = 收件人地址
            Left = 1
            Top = 3
            Width = 18
            Height = 1
        End
    End
End
)");
    // The recordset must be open before MoveTo and RenderPage can read a record's field.
    ASSERT_TRUE(report->DetailGrid().Recordset().Open()) << report->DetailGrid().Recordset().LastError();
    for (size_t n = 0; n < testing_support::kRoundTripTexts.size(); ++n) {
        const std::string& text = testing_support::kRoundTripTexts[n];
        report->DetailGrid().Recordset().MoveTo(static_cast<int>(n));
        // The parameter is looked up and set in GBK, the same as the layout's names; its value is
        // the record's text plus "路", so a field and a parameter with the same text still differ.
        report->ParameterByName(platform::Utf8ToGbk("收件人地址")).SetAsString(platform::Utf8ToGbk(text + "路"));
        // A fresh page each round starts with an empty engine text, so one round's drawing never
        // leaks into the next.
        TextRecordingPage page;
        QPainter painter(&page);
        report::engine::RenderPage(*report, painter, report::engine::PageOptions{});
        // The painter is ended before the text is read, so everything RenderPage drew has reached
        // the engine.
        painter.end();
        // Texts join with no separator in drawing order, so the expected value is the field box's
        // text followed by the memo box's text. For example, "a" expects "aa路".
        EXPECT_EQ(page.Utf8Text(), text + text + "路");
    }
}

}  // namespace
}  // namespace report_output_testing
