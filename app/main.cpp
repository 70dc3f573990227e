#include "form1.h"

#include "application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Application::setUp();

    Form1 form;
    form.show();
    return app.exec();
}
