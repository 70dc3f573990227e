#include "application.h"
#include "form1.h"
#include "terminationwatcher.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Application::setUp();

    TerminationWatcher termination;
    Form1 form;
    form.show();
    return app.exec();
}
