// Soak run of the real window: soak [MINUTES [SEED]].
#include "application.h"
#include "mainwindow.h"
#include "soak.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>

namespace {

int qtWarnings = 0;

// Qt's own warnings are counted and shown, not hidden: a soak wants to see them.
void countMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (++qtWarnings <= 10)
        std::fprintf(stderr, "Qt: %s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(countMessage);
    QApplication app(argc, argv);
    Application::setUp();
    const QStringList args = QCoreApplication::arguments();
    const int minutes = args.size() > 1 ? args.at(1).toInt() : 30;
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : quint32(QDateTime::currentMSecsSinceEpoch());
    if (minutes <= 0) {
        std::fprintf(stderr, "usage: %s [MINUTES [SEED]]\n", argv[0]);
        return 2;
    }

    MainWindow window;
    window.show();
    Soak soak(window, minutes, seed);
    soak.start();
    app.exec();
    std::printf("Qt warnings: %d\n", qtWarnings);
    return soak.exitCode();
}
