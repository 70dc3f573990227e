#include "application.h"

#include "qttextscs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmapCache>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

void Application::setUp()
{
    QApplication::setApplicationName(QStringLiteral("tarvelox"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvelox"));
    // The classic bevelled buttons, with a flat face in the exact colour.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Qt's own texts (the dialogs, the text box's menu) in Czech like the rest, whatever the desktop's
    // language; without the translations they stay English. The file dialog names file types in the
    // default locale's language; dates and sizes keep the desktop's own format.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    // The few Qt's catalogue lacks, looked up after it.
    QCoreApplication::installTranslator(new QtTextsCs(QCoreApplication::instance()));
    auto *qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    // Qt's dialogs would keep their history in QtProject.conf; the game writes nothing, so it goes nowhere.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    // Qt's 10 MB pixmap cache would slowly fill with replaced pictures and dialog icons; ours are tiny.
    static constexpr int PixmapCacheKb = 1024;
    QPixmapCache::setCacheLimit(PixmapCacheKb);
}
