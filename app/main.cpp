#include "application.h"
#include "closerequestwatcher.h"
#include "form1.h"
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
    QApplication app(argc, argv);
    Application::setUp();

    TerminationWatcher termination;
    Form1 form;
    form.show();
    const CloseRequestWatcher closeRequests(&form);
    return app.exec();
}
