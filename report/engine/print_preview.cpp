/*
 * Shows one page of a report in a modal dialog. A high-resolution PDF-format QPrinter only
 * provides the page layout and a paint device. A preview widget asks for the page through its
 * paintRequested signal, and RenderPage draws it with the background picture. Two buttons zoom the
 * view and Close rejects the dialog. The call returns once the dialog closes.
 */
#include "report/engine/print_preview.h"

#include "report/engine/page_renderer.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace report::engine {

void ShowPrintPreview(ReportImpl& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);  // a paint device only: no queue needed
    printer.setPageLayout(PageLayoutOf(report.Printer()));

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPrintPreviewWidget(&printer, &dialog);
    view->setObjectName(QStringLiteral("previewPage"));
    // The report is captured by reference, which holds because exec below keeps this function
    // running while the dialog is open; each request draws with a fresh renderer.
    QObject::connect(view, &QPrintPreviewWidget::paintRequested, view, [&report](QPrinter* target) {
        QPainter painter(target);
        RenderPage(report, painter, PageOptions{.background = true});
    });
    layout->addWidget(view);

    auto* buttons = new QDialogButtonBox(&dialog);
    auto* zoomIn = buttons->addButton(QStringLiteral("放大"), QDialogButtonBox::ActionRole);
    auto* zoomOut = buttons->addButton(QStringLiteral("缩小"), QDialogButtonBox::ActionRole);
    QObject::connect(zoomIn, &QPushButton::clicked, view, [view] { view->zoomIn(); });
    QObject::connect(zoomOut, &QPushButton::clicked, view, [view] { view->zoomOut(); });
    buttons->addButton(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    dialog.resize(900, 700);
    // The page is fitted to the view before the dialog is first shown.
    view->fitInView();
    dialog.exec();
}

}  // namespace report::engine
