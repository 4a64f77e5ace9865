// The print batch against a real CUPS queue: a scheduler of the test's own with a PDF
// queue named like the desk's printer "PDF-TEST", which the waybill report prints to
// (no PDF file of its own).

#include "desk/printing/print_batch.h"
#include "desk/state/desk_state.h"
#include "report/report.h"
#include "tests/desk/printing/printing_fixture.h"
#include "tests/desk/printing/private_cupsd.h"

#include <cups/cups.h>

namespace {

using Strings = std::vector<std::string>;

const Strings kUnmarked{"3:0:P3", "5:0:-", "7:0:", "9:0:-"};
const std::string kJobRefused = "打印任务无法开始，请检查选中的打印机！";

class CupsPrintingDeskTest : public PrintingDeskTest {
protected:
    CupsPrintingDeskTest()
    {
        state_.WaybillReport()->SetPrintToFile("");
        pdf_ = cupsd_.OutputFile();
    }

    void SetUp() override { ASSERT_EQ(cupsd_.Failure(), ""); }

    printing_test::PrivateCupsd cupsd_{"PDF-TEST"};
};

// A job the queue takes prints every page and marks the orders; the queue shows the
// job under the template's title.
TEST_F(CupsPrintingDeskTest, AcceptedJobPrintsThePagesAndMarksTheOrders)
{
    state_.TickedOrders = {7, 3};
    Click("按钮_打印");

    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(Marks(), (Strings{"3:1:P3", "5:0:-", "7:1:", "9:0:-"}));
    const std::vector<printing_test::QueueJob> jobs = cupsd_.FinishedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "t");
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(PrintedPages(), 3);
}

// A queue that rejects jobs (cupsreject) gets no job: nothing is printed or marked,
// and the user is told that the job could not start.
TEST_F(CupsPrintingDeskTest, RejectingQueueMarksNothingAndSaysSo)
{
    ASSERT_EQ(cupsd_.Administer("cupsreject", {"PDF-TEST"}), "");
    state_.TickedOrders = {7, 3};
    Click("按钮_打印");

    EXPECT_EQ(Marks(), kUnmarked);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes_.boxes[0].text), kJobRefused);
    EXPECT_TRUE(cupsd_.FinishedJobs().empty());
    EXPECT_EQ(PrintedPages(), 0);
}

// A queue removed while the batch is being drawn cannot take the job at its end: the
// batch keeps no mark.
TEST_F(CupsPrintingDeskTest, QueueRemovedDuringTheBatchMarksNothing)
{
    report::Report& report = *state_.WaybillReport();
    ASSERT_TRUE(desk::printing::LoadWaybillTemplate(state_, dir_.File("templet/t.wmb")));
    report.Printer().SetPrinterName("PDF-TEST");
    desk::printing::BatchPrintJob job =
        desk::printing::WaybillPrintJob(state_, report, desk::printing::SenderWaybillValues(*window_));
    int filled = 0;
    job.fill = [this, &filled, fill = job.fill](const common::orders::OrderRecord& texts) {
        fill(texts);
        if (++filled == 2) {
            EXPECT_EQ(cupsd_.Administer("lpadmin", {"-x", "PDF-TEST"}), "");
        }
    };

    EXPECT_EQ(desk::printing::RunPrintBatch(state_.OrdersConnection(), {7, 3, 9}, job),
              desk::printing::BatchOutcome::JobRefused);

    EXPECT_EQ(filled, 3);
    EXPECT_EQ(Marks(), kUnmarked);
    EXPECT_EQ(PrintedPages(), 0);
}

}  // namespace
