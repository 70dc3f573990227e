#include "application.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void Application::setUp()
{
    QApplication::setApplicationName(QStringLiteral("tarvelox"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvelox"));
    // The classic bevelled buttons, with a flat face in the exact colour.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication::setPalette(QApplication::style()->standardPalette());
}
