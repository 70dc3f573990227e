/*
 * Checks the argument list that PlatformChoice makes from argc, argv and three environment
 * variables. A data row sets or unsets those variables, passes in arguments and compares what
 * comes back, down to the closing null pointer. The environment belongs to the whole process and
 * the rows overwrite it, so it is saved before the first row and put back after the last.
 */
#include "platformchoice.h"

#include <QTest>

// On a Wayland session with XWayland the program asks for X11 first; a choice of the user's stands.
class TestPlatformChoice : public QObject
{
    Q_OBJECT

    static constexpr const char *variables[] = {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
    // Runs parallel to variables, since cleanupTestCase() pairs the two by index. A null entry
    // means the variable was not set.
    QList<QByteArray> saved;

    // The name stays in front of the value because QString compares null and empty as equal: an
    // empty DISPLAY gives "DISPLAY=", which differs from the null string of an unset one.
    static QStringList environment()
    {
        QStringList values;
        for (const char *name : variables)
            values << (qEnvironmentVariableIsSet(name) ? name + QLatin1Char('=') + qEnvironmentVariable(name)
                                                       : QString());
        return values;
    }

private slots:
    void initTestCase()
    {
        for (const char *name : variables)
            saved << (qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    }
    void cleanupTestCase()
    {
        for (int i = 0; i < saved.size(); ++i)
            saved[i].isNull() ? qunsetenv(variables[i]) : qputenv(variables[i], saved[i]);
    }

    void argumentsForQt_data()
    {
        // An unset variable is a null string, a set but empty one an empty string.
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("qpaPlatform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        const QString unset;
        const QString empty = QLatin1String("");
        const QStringList game{"tarvelox"};
        const QStringList preferX11{"tarvelox", "-platform", "xcb;wayland"};
        QTest::newRow("Wayland with XWayland") << "wayland-0" << ":1" << unset << game << preferX11;
        // The pair goes in right behind the program name, so -display moves from index 1 to index
        // 3.
        QTest::newRow("before the user's own options")
            << "wayland-0" << ":1" << unset << QStringList{"tarvelox", "-display", ":2"}
            << QStringList{"tarvelox", "-platform", "xcb;wayland", "-display", ":2"};
        QTest::newRow("empty QT_QPA_PLATFORM is no choice") << "wayland-0" << ":1" << empty << game << preferX11;
        QTest::newRow("Wayland only") << "wayland-0" << unset << unset << game << game;
        QTest::newRow("empty DISPLAY") << "wayland-0" << empty << unset << game << game;
        QTest::newRow("X11 only") << unset << ":0" << unset << game << game;
        QTest::newRow("no window system") << unset << unset << unset << game << game;
        QTest::newRow("QT_QPA_PLATFORM chosen") << "wayland-0" << ":1" << "wayland" << game << game;
        const QStringList chosen{"tarvelox", "-platform", "wayland"};
        QTest::newRow("-platform chosen") << "wayland-0" << ":1" << unset << chosen << chosen;
        const QStringList chosenLong{"tarvelox", "--platform", "wayland"};
        QTest::newRow("--platform chosen") << "wayland-0" << ":1" << unset << chosenLong << chosenLong;
        // clang-format on
    }
    void argumentsForQt()
    {
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, display);
        QFETCH(QString, qpaPlatform);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        const QString values[] = {waylandDisplay, display, qpaPlatform};
        // isNull() and not isEmpty(), or the rows with an empty variable would test an unset one.
        for (int i = 0; i < 3; ++i)
            values[i].isNull() ? qunsetenv(variables[i]) : qputenv(variables[i], values[i].toLocal8Bit());
        // Taken after the row's values are set, so a difference at the end can only come from
        // PlatformChoice.
        const QStringList before = environment();

        QList<QByteArray> storage;
        std::vector<char *> argv;
        for (const QString &argument : arguments)
            storage << argument.toLocal8Bit();
        // The pointers lead into the arrays of storage, so it is filled first and must stay
        // unchanged while choice is in use.
        for (QByteArray &argument : storage)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        PlatformChoice choice(int(arguments.size()), argv.data());

        QStringList given;
        for (int i = 0; i < choice.argc(); ++i)
            given << QString::fromLocal8Bit(choice.argv()[i]);
        QCOMPARE(given, expected);
        QCOMPARE(choice.argv()[choice.argc()], nullptr);
        // Children (the mail and web links) must inherit the session as it was.
        QCOMPARE(environment(), before);
    }
};

// Without a GUI application no platform plugin is loaded, so the rows can name displays that do
// not exist.
QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
