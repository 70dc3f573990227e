/*
 * Drives GamepadControl with short text scripts against a real MainWindow and compares what comes
 * out with a table. For each row a new window and control are made, the starting screen is set up,
 * and play hands the script's tokens one at a time to input, which calls the control as a pad
 * would. Meanwhile the application-wide event filter writes key presses and the pause box's coming
 * and going into one log. The log, the front screen and, where named, the focus are compared once
 * the script has ended.
 */
#include "application.h"
#include "chase.h"
#include "gamepadcontrol.h"
#include "gamepadscreens.h"
#include "mainwindow.h"
#include "panel.h"
#include "pausebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

// What the pad's inputs become, screen by screen: the keys the window gets, the screen that
// shows and the button that has the focus afterwards.
class TestGamepadControl : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<GamepadControl> control;
    std::unique_ptr<QWidget> other;
    QStringList happened;
    // On only while a script of the table plays, so that the events of setting up and closing
    // windows stay out of the log.
    bool recording = false;

    // Only listens: it returns false in every case, so the events go on to their receivers.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!recording)
            return false;
        // Qt delivers a key press to the window first and then to widgets inside it, perhaps
        // several in turn. Counting it at the QWindow alone gives one entry for each press.
        if (event->type() == QEvent::KeyPress && qobject_cast<QWindow *>(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString name = QKeySequence(key->key()).toString();
            // However many repeats a held input made: "Down Down*".
            const QString entry = key->isAutoRepeat() ? name + QLatin1Char('*') : name;
            // A first press is always logged, a repeat only when the last entry differs: Down and
            // three repeats give "Down Down*". The isEmpty test keeps last() from being called on
            // an empty list.
            if (!key->isAutoRepeat() || happened.isEmpty() || happened.last() != entry)
                happened << entry;
        } else if (qobject_cast<PauseBox *>(watched)
                   && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            happened << (event->type() == QEvent::Show ? QStringLiteral("box") : QStringLiteral("closed"));
        }
        return false;
    }

    static Gamepad::Button buttonNamed(const QString &name)
    {
        static const QHash<QString, Gamepad::Button> Buttons = {
            {QStringLiteral("a"), Gamepad::Button::A},       {QStringLiteral("b"), Gamepad::Button::B},
            {QStringLiteral("back"), Gamepad::Button::Back}, {QStringLiteral("start"), Gamepad::Button::Start},
            {QStringLiteral("up"), Gamepad::Button::Up},     {QStringLiteral("down"), Gamepad::Button::Down},
            {QStringLiteral("left"), Gamepad::Button::Left}, {QStringLiteral("right"), Gamepad::Button::Right},
        };
        // A misspelt name ends the run here; value() would otherwise return a default Button and
        // the script would press something else.
        if (!Buttons.contains(name))
            qFatal("no button %s", qPrintable(name));
        return Buttons.value(name);
    }

    // One input of a script: [pad:]+button, [pad:]-button, [pad:]x=value, [pad:]y=value,
    // add / remove (a pad), wait=ms, away / back (another window takes the focus / gives it back).
    void input(const QString &token)
    {
        QString rest = token;
        int pad = 1;
        // The pad's number is a single digit: "2:+left" becomes pad 2 and "+left". In "x=30000"
        // the second character is no colon, so the token stays whole and goes to pad 1.
        if (rest.size() > 2 && rest.at(1) == QLatin1Char(':')) {
            pad = rest.left(1).toInt();
            rest = rest.mid(2);
        }
        if (rest == QLatin1String("add")) {
            control->padAdded(pad);
        } else if (rest == QLatin1String("remove")) {
            control->padRemoved(pad);
        } else if (rest == QLatin1String("away")) {
            other->show();
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
        } else if (rest == QLatin1String("back")) {
            // The bare word "back" returns the focus to the game's window; the pad's Back button
            // is "+back".
            other->hide();
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        } else if (rest.startsWith(QLatin1Char('+')) || rest.startsWith(QLatin1Char('-'))) {
            control->button(pad, buttonNamed(rest.mid(1)), rest.startsWith(QLatin1Char('+')));
        } else if (rest.startsWith(QLatin1String("x=")) || rest.startsWith(QLatin1String("y="))) {
            control->axis(pad, rest.startsWith(QLatin1Char('x')) ? Gamepad::Axis::LeftX : Gamepad::Axis::LeftY,
                          rest.mid(2).toInt());
        } else if (!rest.startsWith(QLatin1String("wait="))) {
            // A wait passes through without any input, as play itself makes the delay. Any other
            // unknown token ends the run.
            qFatal("no input %s", qPrintable(token));
        }
    }

    // Runs the script from the event loop: a pause box's own loop runs the inputs after it.
    void play(const QStringList &script)
    {
        bool done = false;
        qsizetype at = 0;
        // Each step queues the next only after input has returned, so at most one step is pending,
        // even while input itself waits for a window to become active. It also means that input
        // must not block on a pause box: the token that should close the box would never be
        // queued.
        std::function<void()> next = [&] {
            if (at == script.size()) {
                // A box left open would hold the test in its loop.
                if (auto *box = qobject_cast<PauseBox *>(QApplication::activeModalWidget())) {
                    // This entry is in no row's expected keys, so a script that forgets to close
                    // its box fails the comparison.
                    happened << QStringLiteral("left open");
                    box->close();
                }
                done = true;
                return;
            }
            const QString token = script.at(at++);
            input(token);
            // Inputs are 60 ms apart, so a button is held for its waits and 60 ms more: "+right
            // wait=300 -right" holds it for about 360 ms.
            QTimer::singleShot(token.startsWith(QLatin1String("wait=")) ? token.mid(5).toInt() : 60, this, next);
        };
        QTimer::singleShot(0, this, next);
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QTest::qWait(100); // the keys posted last
    }

    // Several screens can be visible at once, so the order of the list decides: with both the menu
    // and the board visible, the menu is the answer. With none visible the name is empty.
    QString front() const
    {
        static constexpr Screen DrawingOrder[] = {Screen::Victory,     Screen::Caught, Screen::GaveUp, Screen::Settings,
                                                  Screen::Information, Screen::Help,   Screen::Menu,   Screen::Board};
        for (Screen screen : DrawingOrder) {
            if (form->screens[screen]->isVisible())
                return form->screens[screen]->objectName();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        Application::setUp();
        // Installed on the application object, the filter sees the events of all windows,
        // including boxes opened later.
        qApp->installEventFilter(this);
    }

    // Runs before each row of the table. The window must be active before a script starts, because
    // the pad does nothing while another window has the focus. Pad 1 is added here, so tokens
    // without a prefix have a pad to act for.
    void init()
    {
        form = std::make_unique<MainWindow>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The control asks for the screens through this callback, which looks up form at the time
        // of the call; form must therefore outlive the control.
        control = std::make_unique<GamepadControl>([this] { return gamepadScreens(*form); });
        control->padAdded(1);
        other = std::make_unique<QWidget>();
        other->setWindowTitle(QStringLiteral("Jiné okno"));
        happened.clear();
    }

    void cleanup()
    {
        // Logging stops before the box is closed, and the control goes before the window its
        // callback dereferences.
        recording = false;
        if (auto *box = QApplication::activeModalWidget())
            box->close();
        control.reset();
        other.reset();
        form.reset();
    }

    void inputs_data()
    {
        // The columns are the screen to start on, the inputs, the log expected, the object name of
        // the screen in front at the end, and that of the focused button. An empty focus is not
        // compared.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("focus");
        // clang-format off

        const QString game = QStringLiteral("game");
        const QString board = QStringLiteral("Picture1");
        const QString menu = QStringLiteral("Picture2");
        const QString anyFocus;
        // In a game: arrows, with a held key's repeat after half a second.
        QTest::newRow("d-pad press") << game << "+left -left" << "Left" << board << anyFocus;
        QTest::newRow("d-pad each way") << game << "+up -up +down -down +right -right" << "Up Down Right" << board << anyFocus;
        QTest::newRow("d-pad held briefly") << game << "+right wait=300 -right" << "Right" << board << anyFocus;
        QTest::newRow("d-pad held") << game << "+right wait=900 -right wait=600" << "Right Right*" << board << anyFocus;
        // Releasing Down does not bring back Right, though it is still held: 700 ms later no
        // repeat has come.
        QTest::newRow("second direction takes over") << game << "+right +down -down wait=700" << "Right Down" << board << anyFocus;
        // The stick: past half its travel, with hysteresis.
        QTest::newRow("stick past half") << game << "x=30000 x=0" << "Right" << board << anyFocus;
        // Half of 32767 is about 16383, so 16000 is too little and 17000, in the next row, is
        // enough.
        QTest::newRow("stick short of half") << game << "y=-16000 y=0 x=16000 x=0" << "" << board << anyFocus;
        // Once pressed, the direction survives 15000 and 14000, so moving around the halfway point
        // gives one key, not three.
        QTest::newRow("stick rests near half") << game << "x=17000 x=15000 x=17000 x=14000 x=17000 x=0" << "Right" << board << anyFocus;
        // 12000 lies on the other side of the centre: it ends Up but is too little for Down, so
        // the next -17000 is a new press.
        QTest::newRow("stick back inside, out again") << game << "y=-17000 y=12000 y=-17000 y=0" << "Up Up" << board << anyFocus;
        // One jump from side to side changes the direction without a stop at the centre.
        QTest::newRow("stick across") << game << "x=-30000 x=30000 x=0" << "Left Right" << board << anyFocus;
        QTest::newRow("stick held") << game << "y=32767 wait=900 y=0 wait=600" << "Down Down*" << board << anyFocus;
        // Start pauses, A or Start is the box's OK; Back gives up; A and B do nothing in a game.
        QTest::newRow("start, a") << game << "+start -start +a -a" << "Esc box Return closed" << board << anyFocus;
        QTest::newRow("start, start") << game << "+start -start +start" << "Esc box Return closed" << board << anyFocus;
        // Left, the stick, Back and B leave no trace in the log while the box is open; only A gets
        // through, as Return.
        QTest::newRow("no steering in the box") << game << "+start +left -left x=30000 +back +b +a" << "Esc box Return closed" << board << anyFocus;
        QTest::newRow("back") << game << "+back" << "Del" << "Picture10" << anyFocus;
        QTest::newRow("a and b in a game") << game << "+a -a +b -b" << "" << board << anyFocus;
        // One pad plays; the next once it is gone; the player's pad going pauses.
        QTest::newRow("second pad waits") << game << "2:add 2:+left 2:+start" << "" << board << anyFocus;
        QTest::newRow("pad gone pauses") << game << "remove wait=200 add +a" << "Esc box Return closed" << board << anyFocus;
        // Pad 1's going opens the box and pad 2 takes over, closes it with A and then steers.
        QTest::newRow("next pad plays") << game << "2:add remove 2:+a back 2:+left" << "Esc box Return closed Left" << board << anyFocus;
        QTest::newRow("other pad gone") << game << "2:add 2:remove +left" << "Left" << board << anyFocus;
        QTest::newRow("unknown pad") << game << "3:remove 3:+left" << "" << board << anyFocus;
        // Another window has the focus: the pad does nothing.
        QTest::newRow("away in a game") << game << "away +left x=30000 +start +back back" << "" << board << anyFocus;
        // The focus leaves while Left is held: 900 ms away and 300 ms after the return add no
        // repeat.
        QTest::newRow("held while going away") << game << "+left away wait=900 back wait=300" << "Left" << board << anyFocus;
        QTest::newRow("away on the menu") << "menu" << "away +a +down back" << "" << menu << anyFocus;
        // The menu: A starts a game at once; the D-pad moves between the buttons.
        QTest::newRow("menu a") << "menu" << "+a" << "" << board << anyFocus;
        QTest::newRow("menu down") << "menu" << "+down -down" << "" << menu << "Command1";
        QTest::newRow("menu up") << "menu" << "+up -up" << "" << menu << "Command5";
        // Right steps on through the buttons just as Down does. Once a direction has moved the
        // focus, A presses the focused button with Space.
        QTest::newRow("menu down down a") << "menu" << "+down -down +right -right +a" << "Space" << "Picture7" << anyFocus;
        // Up goes to Command5, and Down from there wraps round to Command1.
        QTest::newRow("menu round") << "menu" << "+up -up +down -down" << "" << menu << "Command1";
        QTest::newRow("menu b start back") << "menu" << "+b +start +back" << "" << menu << anyFocus;
        QTest::newRow("menu after a game") << "after" << "+start +back +left" << "" << menu << "Command5";
        // B: the screen's way back.
        QTest::newRow("help b") << "help" << "+b" << "" << menu << anyFocus;
        QTest::newRow("information b") << "information" << "+b" << "" << menu << anyFocus;
        QTest::newRow("settings b") << "settings" << "+b" << "" << menu << anyFocus;
        QTest::newRow("victory b") << "victory" << "+b" << "" << menu << anyFocus;
        QTest::newRow("caught b") << "caught" << "+b" << "" << menu << anyFocus;
        QTest::newRow("gave up b") << "gaveup" << "+b" << "" << menu << anyFocus;
        QTest::newRow("gave up a") << "gaveup" << "+down +a" << "Space" << menu << anyFocus;
        QTest::newRow("victory left a") << "victory" << "+left +a" << "Space" << menu << anyFocus;
        // B leads to the menu, A starts a game from there, and Left reaches that new game as a
        // key.
        QTest::newRow("gave up, a game again") << "gaveup" << "+b wait=100 +a +left" << "Left" << board << anyFocus;
        // clang-format on
    }

    void inputs()
    {
        QFETCH(QString, screen);
        QFETCH(QString, script);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, focus);

        static const QHash<QString, Screen> Panels = {
            {QStringLiteral("help"), Screen::Help},         {QStringLiteral("information"), Screen::Information},
            {QStringLiteral("settings"), Screen::Settings}, {QStringLiteral("victory"), Screen::Victory},
            {QStringLiteral("caught"), Screen::Caught},     {QStringLiteral("gaveup"), Screen::GaveUp},
        };
        // Both need a game begun; "after" then goes to the menu with the focus on the quit button.
        // "menu" matches neither branch and starts from the window as init left it.
        if (screen == QLatin1String("game") || screen == QLatin1String("after")) {
            form->chase->newGame();
            // The policeman stays away for the length of a script.
            form->chase->pursuit->setInterval(60000);
            if (screen == QLatin1String("after")) {
                form->showMenuScreen();
                form->buttons.quit->setFocus();
            }
        } else if (Panels.contains(screen)) {
            form->showOnly(Panels.value(screen));
        }
        // Taken once any new game has begun, to compare with the end: a row from "game" whose
        // whole log is "Left" must leave the thief 32 pixels further left.
        const QPoint thief = form->board.thief->pos();
        // Ahead of the game's keyboard preview, which opens the pause box before it returns.
        qApp->removeEventFilter(this);
        // Qt calls the filter installed last first, so removing and installing it again puts it
        // ahead of those added since initTestCase.
        qApp->installEventFilter(this);
        recording = true;
        play(script.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        recording = false;

        QCOMPARE(happened.join(QLatin1Char(' ')), keys);
        QCOMPARE(front(), shown);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // Keys that reached the game moved the thief as the keyboard's do.
        if (screen == QLatin1String("game") && keys == QLatin1String("Left"))
            QCOMPARE(form->board.thief->pos(), thief - QPoint(32, 0));
    }

    // After a pause the game goes on: the pursuit runs again.
    void pauseGoesOn()
    {
        // The pursuit keeps its own interval here, and nothing is logged: only the timer's state
        // after the box has closed counts.
        form->chase->newGame();
        play({QStringLiteral("+start"), QStringLiteral("-start"), QStringLiteral("+a")});
        QVERIFY(form->chase->pursuit->isActive());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestGamepadControl)
#include "tst_gamepadcontrol.moc"
