#include "application.h"

#include <QApplication>
#include <QPixmapCache>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

void Application::setUp()
{
    QApplication::setApplicationName(QStringLiteral("tarvelox"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvelox"));
    // The classic bevelled buttons, with a flat face in the exact colour.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Qt's dialogs would keep their history in QtProject.conf; the game writes nothing, so it goes nowhere.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    // Qt's 10 MB pixmap cache would slowly fill with replaced pictures and dialog icons; ours are tiny.
    static constexpr int PixmapCacheKb = 1024;
    QPixmapCache::setCacheLimit(PixmapCacheKb);
}
