#include "afterfirstpaint.h"
#include "application.h"
#include "closerequestwatcher.h"
#include "fontwarmup.h"
#include "framecentring.h"
#include "gamepad.h"
#include "gamepadcontrol.h"
#include "gamepadscreens.h"
#include "glibmessages.h"
#include "mainwindow.h"
#include "platformchoice.h"
#include "terminationwatcher.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

namespace {

QtMessageHandler qtHandler = nullptr;

// The game logs nothing: Qt's own warnings (a rejected icon, no runtime folder) are dropped; fatal still ends it.
void discardMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        qtHandler(type, context, message);
}

// A developer hears Qt's warnings (a slot no button connects to any more):
// in a debug build, or whenever Qt's own logging rules are set.
bool keepsQtMessages()
{
#ifndef NDEBUG
    return true;
#else
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF"))
        return true;
    const QString ini = QStringLiteral("QtProject/qtlogging.ini");
    return !QStandardPaths::locate(QStandardPaths::GenericConfigLocation, ini).isEmpty()
           || QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/qtlogging.ini"));
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    TerminationWatcher::holdSignals();
    const bool quiet = !keepsQtMessages();
    if (quiet) {
        qtHandler = qInstallMessageHandler(discardMessages);
        // Before GTK starts under the platform theme, where Qt brought GLib along...
        GLibMessages::discard();
    }
    PlatformChoice platform(argc, argv);
    QApplication app(platform.argc(), platform.argv());
    // ...or else once the theme has loaded it.
    if (quiet)
        GLibMessages::discard();
    const FontWarmUp fonts;
    Application::setUp();

    TerminationWatcher termination;
    // The menu screen goes up first; the other screens and the music follow its first paint.
    MainWindow window(MainWindow::Start::MenuFirst);
    FrameCentring::centre(window);
    window.show();
    const CloseRequestWatcher closeRequests(&window);
    // A game controller plays as the keys do; SDL2 is looked for after the first paint.
    Gamepad pads;
    GamepadControl padControl([&window] { return gamepadScreens(window); });
    new AfterFirstPaint(&window, [&] { padControl.follow(&pads); });
    const int status = app.exec();
    // Ending now: a second SIGTERM during the teardown must not change the status.
    termination.ignoreFromNowOn();
    return status;
}
