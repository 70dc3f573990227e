#include "application.h"
#include "closerequestwatcher.h"
#include "fontwarmup.h"
#include "form1.h"
#include "platformchoice.h"
#include "terminationwatcher.h"

#include <QApplication>

namespace {

QtMessageHandler qtHandler = nullptr;

// The game logs nothing: Qt's own warnings (a rejected icon, no runtime folder) are dropped; fatal still ends it.
void discardMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        qtHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    qtHandler = qInstallMessageHandler(discardMessages);
    PlatformChoice platform(argc, argv);
    QApplication app(platform.argc(), platform.argv());
    const FontWarmUp fonts;
    Application::setUp();

    TerminationWatcher termination;
    // The menu screen goes up first; the other screens and the music follow its first paint.
    Form1 form(Form1::Start::MenuFirst);
    form.show();
    const CloseRequestWatcher closeRequests(&form);
    return app.exec();
}
