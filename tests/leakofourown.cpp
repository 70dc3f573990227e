// Leaks on purpose, from a slot the event loop runs, as a leak of the game's own code
// would: under the sanitizers it must be reported, whatever tests/lsan.supp lets pass
// for the system's libraries (whose frames, GLib's and Qt's, stand below every slot).
#include <QApplication>
#include <QTimer>

namespace {

[[gnu::noinline]] void leakOfOurOwn()
{
    auto *lost = new QObject;
    lost->setObjectName(QStringLiteral("lost"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        leakOfOurOwn();
        QCoreApplication::quit();
    });
    return app.exec();
}
