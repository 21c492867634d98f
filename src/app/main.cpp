#include "app/UConfigDir.h"
#include "app/UMain.h"
#include "channels/AtomicFile.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    IgnoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    ReadUserMode();
    const QStringList arguments = QApplication::arguments();
    TfrmMain window(arguments.size() > 1 ? arguments.at(1) : QString());
    window.show();
    QTimer::singleShot(0, &window, &TfrmMain::offerRecoveryCopies);
    return QApplication::exec();
}
