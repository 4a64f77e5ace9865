#include "platform/gbk.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ordwell淘宝快递单系统"));
    window.setFixedSize(1018, 731);
    window.show();
    return app.exec();
}
