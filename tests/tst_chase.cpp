/*
 * Plays the game through a real MainWindow and its Chase object. Each test row gets a new window,
 * arranges a position by moving the piece labels and writing the score and level texts, then calls
 * keyDown(), pursue() or checkBoard() directly or lets the event loop deliver keys and timers.
 * Results are read back from the same labels, the two timers and the set of visible screens. A
 * call that opens a modal box blocks until the box closes, so the code that closes it has to be
 * scheduled first, with whenModal() or whenBoxOpens(). What happened inside a box is stored in
 * locals and compared after the box has gone.
 */
#include "application.h"
#include "chase.h"
#include "coinroute.h"
#include "eventtick.h"
#include "keyboardpreview.h"
#include "mainwindow.h"
#include "panel.h"
#include "pausebox.h"
#include "settingspanel.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Board cells are 32 pixels square and counted from 0 at the top left, so the last cell of the 10
// by 10 board, cell(9, 9), is the point (288, 288).
QPoint cell(int column, int row) { return {column * 32, row * 32}; }

// The route positions (1-based) of the coins up.
QList<int> visibleCoins(const MainWindow &window)
{
    QList<int> shown;
    // Positions count from 1 but the array from 0: position 1 is coins[0].
    for (int k = 1; k <= CoinRoute::Length; ++k) {
        if (!window.board.coins[k - 1]->isHidden())
            shown << k;
    }
    return shown;
}

// Closes the next modal box from inside its own event loop.
void whenModal(std::function<void(QWidget *)> action)
{
    // Must be called before the call that opens the box: the zero timer waits for the next turn of
    // an event loop, which is then the box's own. A QVERIFY that fails in here leaves only this
    // lambda, not the test that scheduled it.
    QTimer::singleShot(0, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        action(modal);
    });
}

// The width of a title as window managers draw it, bold at up to 11 points (GNOME's), from its
// ink on a rendered bar.
int renderedTitleWidth(const QString &title)
{
    // The ink is measured rather than the font metrics, so that the result is what a viewer sees
    // of the title, without side bearings.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(11);
    const QFontMetrics metrics(font);
    // The 40 extra pixels leave 20 on each side of the text, so glyphs that reach beyond their
    // nominal box are still inside the image and get measured.
    QImage bar(metrics.boundingRect(title).width() + 40, metrics.height() + 8, QImage::Format_RGB32);
    bar.fill(Qt::white);
    QPainter painter(&bar);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 4 + metrics.ascent()), title);
    painter.end();
    // Both start outside the image on the wrong side, so the first inked pixel replaces them both.
    // The title has to leave some ink for the result to mean anything.
    int first = bar.width(), last = -1;
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 0; x < bar.width(); ++x) {
            // Whatever is not pure white counts, which takes in the grey edges of smoothed glyphs.
            if (bar.pixel(x, y) != qRgb(255, 255, 255)) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    // Both columns belong to the ink, hence the 1: ink from column 20 to column 99 is 80 pixels
    // wide.
    return last - first + 1;
}

// Runs an action on a modal box that opens later (over another one, if given), as soon as it is
// open; for as long as the returned timer lives.
std::unique_ptr<QTimer> whenBoxOpens(std::function<void(QWidget *)> action, QWidget *over = nullptr)
{
    // A single zero timer would fire too early for a box that opens only after some event, so this
    // one looks every 5 ms. The caller has to keep the returned pointer in a named variable: a
    // discarded one destroys the timer at once and the action would not run.
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    // The lambda holds the plain pointer because the caller owns the timer, and destroying the
    // timer also drops this connection.
    QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), action, over] {
        QWidget *modal = QApplication::activeModalWidget();
        // While the box given as over is still the active one there is nothing new to act on; only
        // a different modal widget counts.
        if (modal && modal != over) {
            // Stopped before the action, not after it: actions call qWait() and the like, which
            // run the event loop, and a timer still going would start the action again inside
            // itself.
            timer->stop();
            action(modal);
        }
    });
    poll->start();
    return poll;
}

} // namespace

// The rules of play: keys, the game tick, the pursuit, levels and the ends.
class TestChase : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> form;
    // Shortcuts into form, set anew by init() for each row. They must not be used once cleanup()
    // has destroyed the window.
    Chase *chase = nullptr;
    QLabel *policeman = nullptr;
    QLabel *thief = nullptr;
    QLabel *score = nullptr;
    QLabel *level = nullptr;

    // Moves the label itself, past the edge limits of the key handler and the one-cell step of the
    // pursuit, so a test can start from whatever position it needs.
    void place(QLabel *piece, QPoint at) { piece->move(at); }
    QLabel *coin(int position) const { return form->board.coins[position - 1]; }
    // Makes the given route position the live coin and hides the other 99, without touching the
    // score.
    void onlyCoin(int position)
    {
        for (int k = 1; k <= CoinRoute::Length; ++k)
            coin(k)->setVisible(k == position);
    }

private slots:
    // Qt Test runs this once, before the first test and after QTEST_MAIN has built the application
    // object, so the windows made in init() find the setup done.
    void initTestCase() { Application::setUp(); }

    // Runs before each data row, not just each test function, so a row cannot inherit the score,
    // positions or timers of the row before it.
    void init()
    {
        form = std::make_unique<MainWindow>();
        chase = form->chase;
        policeman = form->board.policeman;
        thief = form->board.thief;
        score = form->board.score;
        level = form->board.level;
    }
    // Runs even after a failed row, so a window with running timers does not live on into the next
    // one.
    void cleanup() { form.reset(); }

    // Each row names a way to leave the board dirty before the game under test starts; one that
    // matches no branch in the test leaves the new window as it is.
    void newGameStartsFromAFreshBoard_data()
    {
        QTest::addColumn<QString>("before");
        // clang-format off
        QTest::newRow("first game") << "";
        QTest::newRow("after a game won at level 5") << "won";
        QTest::newRow("after giving up on the help screen") << "gaveup";
        QTest::newRow("after the board colour changed") << "colour";
        // clang-format on
    }
    void newGameStartsFromAFreshBoard()
    {
        QFETCH(QString, before);
        // The expected background. Only the colour row changes it, because the board colour is a
        // setting that a new game has to keep, unlike the score, level and pieces.
        QColor board = Qt::black;
        if (before == QLatin1String("won")) {
            chase->newGame();
            place(thief, cell(4, 4));
            place(policeman, cell(5, 5));
            // Leaves a coin other than the first one up, so that finding only coin 1 afterwards
            // shows the coins were really reset.
            onlyCoin(58);
            score->setText(QStringLiteral("500"));
            level->setText(QStringLiteral("5"));
            // The pace of level 5. The new game has to bring back 750 ms, or it would start with a
            // fast policeman.
            chase->pursuit->setInterval(300);
            // With 500 points on the label, this step ends the game in victory and takes the board
            // off the screen.
            chase->pursue();
            QVERIFY(!form->screens[Screen::Victory]->isHidden());
        } else if (before == QLatin1String("gaveup")) {
            chase->newGame();
            place(thief, cell(2, 7));
            // The game goes on behind the help screen, so Delete still gives it up and leaves both
            // the help and the summary for newGame() to clear away.
            form->showOnly(Screen::Help);
            chase->keyDown(Qt::Key_Delete, Qt::NoModifier);
        } else if (before == QLatin1String("colour")) {
            board = QColor(12, 200, 99);
            form->screens[Screen::Board]->setBackground(board);
        }

        // For the won and gave-up rows this is the second game in the same window, and everything
        // below must be as in the first.
        chase->newGame();

        QCOMPARE(chase->pursuit->interval(), 750);
        QVERIFY(chase->pursuit->isActive());
        QVERIFY(chase->tick->isEnabled());
        QVERIFY(chase->preview->isEnabled());
        QCOMPARE(visibleScreens(*form), GameScreen);
        QVERIFY(!policeman->isHidden() && !thief->isHidden());
        QCOMPARE(visibleCoins(*form), QList<int>{1});
        QCOMPARE(score->text(), QStringLiteral("0"));
        QCOMPARE(level->text(), QStringLiteral("1"));
        QCOMPARE(policeman->pos(), cell(0, 0));
        QCOMPARE(thief->pos(), cell(9, 9));
        QCOMPARE(form->screens[Screen::Board]->background(), board);
    }

    void coinsStandOnTheirRouteCells()
    {
        // Both pictures and the coins' pixmaps are brought to one format, since QImage compares
        // images of different formats as unequal even if they look alike.
        const QImage banknote =
            QImage(QStringLiteral(":/pictures/banknotes.ico")).convertToFormat(QImage::Format_ARGB32);
        const QImage coins = QImage(QStringLiteral(":/pictures/coins.ico")).convertToFormat(QImage::Format_ARGB32);
        // If the two pictures were the same, counting banknotes below would prove nothing.
        QVERIFY(banknote != coins);
        QSet<QPoint> cells;
        int banknotes = 0;
        for (int k = 1; k <= 100; ++k) {
            const QLabel *coin = this->coin(k);
            // The object names run two ahead of the route: coin 1 is Image3 and coin 100 is
            // Image102.
            QCOMPARE(coin->objectName(), QStringLiteral("Image%1").arg(k + 2));
            const auto [column, row] = CoinRoute::cellOf(k);
            QCOMPARE(coin->pos(), cell(column, row));
            QCOMPARE(coin->size(), QSize(32, 32));
            // A set drops repeats, so 100 entries after the loop mean that no two coins share a
            // cell.
            cells.insert(coin->pos());
            const QImage shown = coin->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(shown == banknote || shown == coins, qPrintable(coin->objectName()));
            if (shown == banknote) {
                // Each banknote picture has to sit on a position that isBanknote() accepts; the
                // total of 27 after the loop settles how many there are.
                ++banknotes;
                QVERIFY2(CoinRoute::isBanknote(k), qPrintable(coin->objectName()));
            }
        }
        QCOMPARE(cells.size(), 100);
        QCOMPARE(banknotes, 27);
        // Spot checks against the route as written down.
        QCOMPARE(coin(1)->pos(), cell(3, 3));
        // The loop compares the coins with cellOf(), so a mistake in the route itself would pass
        // there. These cells are written out by hand and would show it.
        QCOMPARE(coin(2)->pos(), cell(1, 0));
        QCOMPARE(coin(50)->pos(), cell(9, 0));
        QCOMPARE(coin(95)->pos(), cell(9, 9));
        QCOMPARE(coin(100)->pos(), cell(0, 0));
    }

    // Covers one cell of movement in each direction, a stop at each of the four edges, a modifier
    // that makes no difference, and a key that is not an arrow.
    void arrowKeysMoveTheThiefWithinTheBoard_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("to");
        // clang-format off
        const Qt::KeyboardModifiers none;
        QTest::newRow("left") << cell(5, 5) << Qt::Key_Left << none << cell(4, 5);
        QTest::newRow("right") << cell(5, 5) << Qt::Key_Right << none << cell(6, 5);
        QTest::newRow("up") << cell(5, 5) << Qt::Key_Up << none << cell(5, 4);
        QTest::newRow("down") << cell(5, 5) << Qt::Key_Down << none << cell(5, 6);
        QTest::newRow("left at the edge") << cell(0, 5) << Qt::Key_Left << none << cell(0, 5);
        QTest::newRow("right at the edge") << cell(9, 5) << Qt::Key_Right << none << cell(9, 5);
        QTest::newRow("up at the edge") << cell(5, 0) << Qt::Key_Up << none << cell(5, 0);
        QTest::newRow("down at the edge") << cell(5, 9) << Qt::Key_Down << none << cell(5, 9);
        QTest::newRow("shift+left") << cell(5, 5) << Qt::Key_Left << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                    << cell(4, 5);
        QTest::newRow("another key") << cell(5, 5) << Qt::Key_A << none << cell(5, 5);
        // clang-format on
    }
    void arrowKeysMoveTheThiefWithinTheBoard()
    {
        QFETCH(QPoint, from);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPoint, to);
        chase->newGame();
        place(thief, from);
        // Calls the handler directly, so the window needs neither to be shown nor to have the
        // focus.
        chase->keyDown(key, modifiers);
        QCOMPARE(thief->pos(), to);
        QCOMPARE(visibleScreens(*form), GameScreen);
    }

    void keysBeforeTheFirstGameDoNothing()
    {
        form->show();
        // Keys are sent to the native window, and windowHandle() has one to give only once the
        // window has been created.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QPoint start = thief->pos();
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Delete})
            QTest::keyClick(form->windowHandle(), key);
        QCOMPARE(thief->pos(), start);
        // Delete is among the keys, so this also shows that there is no summary when there was no
        // game to give up.
        QCOMPARE(visibleScreens(*form), MenuScreen);
        QVERIFY(!chase->pursuit->isActive());
    }

    void realKeysReachTheHandlerOnceAndGoOn()
    {
        form->show();
        // Being exposed is not enough here: the text box can only take the keyboard focus in an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->buttons.newGame->click();
        // A focused text box still gets the key after the handler has seen it.
        form->screens[Screen::Settings]->show();
        QLineEdit *text = form->settings->widgets().tuneFile;
        text->setFocus();
        // The cursor goes to the end so that Left has room to move it by one. The field must hold
        // some text for this to work.
        text->setCursorPosition(int(text->text().size()));
        QTest::keyClick(form->windowHandle(), Qt::Key_Left);
        // From cell(9, 9) one step left is cell(8, 9). Were the key handled twice, for the window
        // and again for the focused widget, the thief would stand on cell(7, 9).
        QCOMPARE(thief->pos(), cell(8, 9));
        QCOMPARE(text->cursorPosition(), text->text().size() - 1);
        QTest::keyClick(form->windowHandle(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(thief->pos(), cell(8, 8));
        // Auto-repeated key-downs move too.
        QTest::sendKeyEvent(QTest::Press, form->windowHandle(), Qt::Key_Left, QString(), Qt::NoModifier);
        // The last argument marks the press as an auto-repeat. The plain press above takes the
        // thief from column 8 to 7 and this one from 7 to 6.
        QTest::simulateEvent(form->windowHandle(), true, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QCOMPARE(thief->pos(), cell(6, 8));
    }

    void keysOfAMessageBoxNeverReachTheHandler()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        chase->newGame();
        // Scheduled first, since information() below returns only when this lambda accepts the
        // box.
        whenModal([](QWidget *box) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Left);
            QTest::keyClick(box->windowHandle(), Qt::Key_Delete);
            static_cast<QMessageBox *>(box)->accept();
        });
        QMessageBox::information(form.get(), QStringLiteral("x"), QStringLiteral("y"));
        // Left would have moved the thief to cell(8, 9) and Delete would have put up the summary,
        // so this and the next check cover one key each.
        QCOMPARE(thief->pos(), cell(9, 9));
        QCOMPARE(visibleScreens(*form), GameScreen);
    }

    void deleteGivesUpWithASummary()
    {
        chase->newGame();
        score->setText(QStringLiteral("150"));
        level->setText(QStringLiteral("2"));
        form->screens[Screen::Help]->show(); // another screen still up: it stays
        // The summary takes level and score from the label texts set above. The board and score
        // panels go, the gave-up panel comes, and screens that are not part of the game are left
        // alone.
        chase->keyDown(Qt::Key_Delete, Qt::NoModifier);
        QCOMPARE(
            form->board.gaveUpSummary->text(),
            QStringLiteral("Takže máme tady závěrečné hodnocení. Bylo dosaženo 2. levelu s celkovým skóre 150 bodů."));
        QCOMPARE(visibleScreens(*form), QSet<Screen>({Screen::Help, Screen::GaveUp}));
        QVERIFY(!chase->pursuit->isActive());
        QVERIFY(!chase->tick->isEnabled());
        // Giving up resets nothing: the final score and the thief's place stay until the next
        // newGame().
        QCOMPARE(score->text(), QStringLiteral("150"));
        QCOMPARE(thief->pos(), cell(9, 9));
    }

    void escPausesUntilTheBoxCloses_data()
    {
        QTest::addColumn<QString>("closedBy");
        // clang-format off
        QTest::newRow("OK") << "ok";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
        // clang-format on
    }
    void escPausesUntilTheBoxCloses()
    {
        QFETCH(QString, closedBy);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        chase->newGame();
        place(thief, cell(5, 5));
        // The lambda only records what it sees. The comparisons come after keyDown() has returned,
        // where a failure ends the test and not just the lambda.
        bool timersOffWhileOpen = false;
        QString title, text;
        int buttons = -1;
        int width = 0;
        QPoint offCentre(-1, -1);
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<PauseBox *>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            buttons = int(box->buttons().size());
            QTest::qWait(20); // the box lays itself out again once shown
            width = box->width();
            // Measured after the wait, because a change of width during the second layout could
            // shift the centre.
            offCentre = box->geometry().center() - form->geometry().center();
            timersOffWhileOpen = !chase->pursuit->isActive() && !chase->tick->isEnabled();
            if (closedBy == QLatin1String("ok"))
                box->buttons().first()->click();
            else if (closedBy == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (closedBy == QLatin1String("esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        // Blocks until the lambda has closed the box, so everything below sees the game after the
        // pause.
        chase->keyDown(Qt::Key_Escape, Qt::NoModifier);
        QCOMPARE(title, QStringLiteral("Herní pauza"));
        QCOMPARE(text, QString());
        QCOMPARE(buttons, 1);
        // Wide enough for a window manager's title bar: the title, and beside it the window's
        // icon and three buttons of at least 24 pixels each. Still centred over the game.
        const int titleBar = renderedTitleWidth(title) + 4 * 24;
        QVERIFY2(width >= titleBar, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleBar)));
        // A tolerance of one pixel, since the centre of a rectangle is rounded to whole pixels and
        // the two sizes may differ in parity.
        QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1,
                 qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
        QVERIFY(timersOffWhileOpen);
        // Both timers have to be back by the time keyDown() returns; no event has been processed
        // in between that could have started them.
        QVERIFY(chase->pursuit->isActive());
        QVERIFY(chase->tick->isEnabled());
        // The next pursuit step is a full interval away.
        QVERIFY(chase->pursuit->remainingTime() > 700);
        QCOMPARE(thief->pos(), cell(5, 5));
        QCOMPARE(visibleScreens(*form), GameScreen);
    }

    void pauseFreezesTheGame()
    {
        chase->newGame();
        place(thief, cell(3, 2)); // one step from the live coin
        // The thief steps from cell(3, 2) onto coin 1 at cell(3, 3). The 30 ms of event loop would
        // be plenty for a game tick to count it, so a score of 0 shows that the tick is held back.
        whenModal([&](QWidget *box) {
            chase->keyDown(Qt::Key_Down, Qt::NoModifier); // a move while paused is not tested...
            QTest::qWait(30);
            QCOMPARE(score->text(), QStringLiteral("0"));
            QCOMPARE(policeman->pos(), cell(0, 0));
            static_cast<QMessageBox *>(box)->accept();
        });
        chase->keyDown(Qt::Key_Escape, Qt::NoModifier);
        // Resuming enables the tick again, which asks for one run, but that run needs a turn of
        // the event loop before the coin is counted.
        QCoreApplication::processEvents(); // ...until the game runs again
        QCOMPARE(score->text(), QStringLiteral("1"));
    }

    // The player looking away: the platform reports the program inactive (another program's
    // window took the focus), or the window minimised.
    static void lookAway(MainWindow &window, const QString &how)
    {
        if (how == QLatin1String("minimised")) {
            window.showMinimized();
        } else {
            // Handed straight to the application object, so it has been handled when sendEvent()
            // returns. No real focus moves, so the test does not depend on another program being
            // there.
            QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
        }
    }

    // The box of a player in another program leaves the focus there; a minimised game pauses
    // with no box, and shows the box, with the focus, once the window is back.
    void lookingAwayPausesARunningGame_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("boxTakesFocus");
        // clang-format off
        QTest::newRow("another window took the focus") << "focus" << false;
        QTest::newRow("minimised") << "minimised" << true;
        // clang-format on
    }
    void lookingAwayPausesARunningGame()
    {
        QFETCH(QString, how);
        QFETCH(bool, boxTakesFocus);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        chase->newGame();
        place(thief, cell(5, 5));
        // One step takes the policeman from cell(0, 0) to cell(1, 1), a place that differs from
        // the start and is still four steps from the thief.
        chase->pursue();
        const QPoint policemanAt = policeman->pos();
        QString title;
        bool timersOffWhileOpen = false;
        bool boxFocused = false;
        int boxes = 0;
        QPoint policemanWhileOpen;
        // Polling is needed because in the minimised row the box opens much later than lookAway().
        // The variable is used for nothing else than keeping the poll alive.
        const auto box = whenBoxOpens([&](QWidget *modal) {
            title = modal->windowTitle();
            boxes = int(form->findChildren<PauseBox *>().size());
            QTest::qWait(100); // the pursuit would have stepped by now, were it running
            timersOffWhileOpen = !chase->pursuit->isActive() && !chase->tick->isEnabled();
            policemanWhileOpen = policeman->pos();
            // The offscreen platform activates every window it shows; X11 and Wayland honour the flag.
            boxFocused = QGuiApplication::focusWindow() == modal->windowHandle()
                         && !modal->testAttribute(Qt::WA_ShowWithoutActivating);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        // At 30 ms, each 100 ms wait would hold about three steps, so a policeman who has not
        // moved really is stopped.
        chase->pursuit->setInterval(30);
        lookAway(*form, how);
        if (how == QLatin1String("minimised")) {
            QTest::qWait(100);
            // The title is filled in only by the action above, so an empty one means that no box
            // has opened yet.
            QVERIFY2(title.isEmpty(), "a box opened over the minimised window");
            QVERIFY(!chase->pursuit->isActive() && !chase->tick->isEnabled());
            QCOMPARE(policeman->pos(), policemanAt);
            form->showNormal();
        }
        // The action runs inside this wait and has to return before the condition is looked at
        // again, so all the values it recorded are complete here.
        QTRY_VERIFY(!title.isEmpty());
        QCOMPARE(boxFocused, boxTakesFocus);
        QCOMPARE(title, QStringLiteral("Herní pauza"));
        // Looking away must not stack boxes: one PauseBox exists under the window while it is
        // open.
        QCOMPARE(boxes, 1);
        QVERIFY(timersOffWhileOpen);
        QCOMPARE(policemanWhileOpen, policemanAt);
        QVERIFY(chase->pursuit->isActive());
        QVERIFY(chase->tick->isEnabled());
        QCOMPARE(thief->pos(), cell(5, 5));
        QCOMPARE(visibleScreens(*form), GameScreen);
        QTRY_VERIFY(!form->isMinimized());            // back in sight
        QTRY_VERIFY(policeman->pos() != policemanAt); // and the game goes on
    }

    // With no game running, looking away opens nothing and starts nothing: Esc there would
    // run the hidden board.
    void lookingAwayWithNoGameDoesNothing_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("how");
        // clang-format off
        for (const char *how : {"focus", "minimised"}) {
            QTest::addRow("menu before the first game, %s", how) << "menu" << how;
            QTest::addRow("menu after a game, %s", how) << "menu after" << how;
            QTest::addRow("caught panel, %s", how) << "caught" << how;
            QTest::addRow("gave-up panel, %s", how) << "gaveup" << how;
            QTest::addRow("settings, %s", how) << "settings" << how;
        }
        // clang-format on
    }
    void lookingAwayWithNoGameDoesNothing()
    {
        QFETCH(QString, screen);
        QFETCH(QString, how);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // All rows but the first menu play a game and leave the thief on cell(2, 2), which serves
        // as a mark that nothing moved him later.
        if (screen != QLatin1String("menu")) {
            chase->newGame();
            place(thief, cell(2, 2));
        }
        if (screen == QLatin1String("caught")) {
            // Both pieces on one cell make the check below end the game as caught.
            place(policeman, cell(2, 2));
            chase->checkBoard();
        } else if (screen == QLatin1String("gaveup")) {
            chase->keyDown(Qt::Key_Delete, Qt::NoModifier);
        } else if (screen != QLatin1String("menu")) {
            // The game has to be given up before the screen changes, since showing another screen
            // does not by itself end it.
            chase->keyDown(Qt::Key_Delete, Qt::NoModifier);
            if (screen == QLatin1String("settings"))
                form->showOnly(Screen::Settings);
            else
                form->showMenuScreen();
        }
        // Taken before looking away, so the same comparison works for each of the rows.
        const QSet<Screen> shown = visibleScreens(*form);
        QVERIFY(!chase->pursuit->isActive() && !chase->tick->isEnabled());
        bool opened = false;
        // Should a box open after all, it is noted and closed at once, so the test fails instead
        // of hanging.
        const auto box = whenBoxOpens([&](QWidget *modal) {
            opened = true;
            static_cast<QDialog *>(modal)->reject();
        });
        lookAway(*form, how);
        // Time for the poll to look about twenty times, and for a pause that was put off to a
        // later event to show itself.
        QTest::qWait(100);
        QVERIFY(!opened);
        QVERIFY(!chase->pursuit->isActive());
        QVERIFY(!chase->tick->isEnabled());
        QCOMPARE(visibleScreens(*form), shown);
        // In the row without a game the thief still stands where the new window put him, on
        // cell(9, 9).
        QCOMPARE(thief->pos(), screen == QLatin1String("menu") ? cell(9, 9) : cell(2, 2));
    }

    // The focus going to one of the game's own boxes is no looking away, and while a box is open
    // nothing the platform tells opens another: not over the pause box, nor over a dialog while
    // the (hidden) board runs.
    void noSecondBoxOverAnOpenOne_data()
    {
        QTest::addColumn<bool>("pauseBox");
        // clang-format off
        QTest::newRow("the pause box") << true;
        QTest::newRow("a dialog over the running board") << false;
        // clang-format on
    }
    void noSecondBoxOverAnOpenOne()
    {
        QFETCH(bool, pauseBox);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        chase->newGame();
        bool boxActive = false;
        bool second = false;
        whenModal([&](QWidget *modal) {
            modal->activateWindow();
            // Waits until the box really has the focus, so that the game's main window has lost it
            // to one of its own boxes, which is the case under test.
            boxActive = QTest::qWaitFor([modal] { return QGuiApplication::focusWindow() == modal->windowHandle(); });
            // Watches for a box other than the open one. It lives until the end of this lambda, so
            // it covers the 50 ms wait and is gone before the box closes.
            const auto other = whenBoxOpens(
                [&](QWidget *top) {
                    second = true;
                    top->close();
                },
                modal);
            lookAway(*form, QStringLiteral("focus"));
            QTest::qWait(50);
            static_cast<QMessageBox *>(modal)->accept();
        });
        // Either call blocks until the lambda accepts its box: the first opens the pause box, the
        // second an ordinary dialog that leaves the game running.
        if (pauseBox)
            chase->keyDown(Qt::Key_Escape, Qt::NoModifier);
        else
            QMessageBox::information(form.get(), QStringLiteral("Barva"), QString());
        QVERIFY(boxActive);
        QVERIFY(!second);
        QVERIFY(chase->pursuit->isActive());
        QVERIFY(chase->tick->isEnabled());
    }

    // The platform may tell the focus gone and back in one go, as it passes between two windows:
    // by the time the event loop gets to it the player is back, and the game goes on.
    void lookingAwayAndBackAtOnceOpensNothing()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        chase->newGame();
        bool opened = false;
        const auto box = whenBoxOpens([&](QWidget *modal) {
            opened = true;
            static_cast<QDialog *>(modal)->reject();
        });
        // Both events are sent with no turn of the event loop between them. The decision to pause
        // must therefore be left to a later turn and not be made while the first event is handled.
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
        QApplicationStateChangeEvent active(Qt::ApplicationActive);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
        QTest::qWait(50);
        QVERIFY(!opened);
        QVERIFY(chase->pursuit->isActive());
    }

    void meetingThePolicemanEndsTheGame_data()
    {
        QTest::addColumn<bool>("thiefMoves");
        // clang-format off
        QTest::newRow("policeman steps onto the thief") << false;
        QTest::newRow("thief walks onto the policeman") << true;
        // clang-format on
    }
    void meetingThePolicemanEndsTheGame()
    {
        QFETCH(bool, thiefMoves);
        chase->newGame();
        // Keeps the first coin out of play and leaves another one up.
        onlyCoin(48);
        place(policeman, cell(4, 4));
        // The pieces are one cell apart in a row. If the thief moves they meet on cell(4, 4), if
        // the policeman steps they meet on cell(5, 4).
        place(thief, cell(5, 4));
        if (thiefMoves)
            chase->keyDown(Qt::Key_Left, Qt::NoModifier);
        else
            chase->pursue();
        QCOMPARE(policeman->pos(), thief->pos());
        // Moving onto the same cell does not end the game by itself; the check of the board does,
        // and it is called here rather than waiting for the tick.
        chase->checkBoard();
        QCOMPARE(visibleScreens(*form), QSet<Screen>({Screen::Caught}));
        QCOMPARE(form->board.caughtSummary->text(),
                 QStringLiteral("A nyní malá rekapitulace ! Bylo dosaženo 1. levelu s celkovým ziskem 0 bodů. "));
        QVERIFY(!chase->pursuit->isActive());
        QVERIFY(!chase->tick->isEnabled());
    }

    void captureAndCoinInOneTick()
    {
        chase->newGame();
        score->setText(QStringLiteral("41"));
        place(policeman, cell(3, 3));
        place(thief, cell(3, 3)); // on the first coin, the live one
        chase->checkBoard();
        // The summary says 41 while the label ends at 42: the capture is dealt with before the
        // coin on the same cell is counted. Swapping the two steps would change the text.
        QCOMPARE(form->board.caughtSummary->text(),
                 QStringLiteral("A nyní malá rekapitulace ! Bylo dosaženo 1. levelu s celkovým ziskem 41 bodů. "));
        QCOMPARE(score->text(), QStringLiteral("42"));
        // The coin is taken even though the game has just ended, so the next one on the route is
        // up.
        QCOMPARE(visibleCoins(*form), QList<int>{2});
    }

    void coinsAlongTheRoute()
    {
        chase->newGame();
        for (int k = 1; k <= 100; ++k) {
            const auto [column, row] = CoinRoute::cellOf(k);
            // No event loop runs in this test, so the policeman stays on cell(0, 0). That is where
            // coin 100 lies: the last check is a capture as well, and the coin still counts.
            place(thief, cell(column, row));
            chase->checkBoard();
            QCOMPARE(score->text(), QString::number(k));
            // After coin 100 the route starts over with coin 1.
            QCOMPARE(visibleCoins(*form), QList<int>{k == 100 ? 1 : k + 1});
        }
        // Standing still takes nothing more: the next coin stands elsewhere.
        chase->checkBoard();
        QCOMPARE(score->text(), QStringLiteral("100"));
    }

    // The score lives as text and is turned into a number and back, so the rows sit where a digit
    // is added, from 9 to 10 and from 99 to 100, and just below the winning score.
    void eachCoinAddsOnePoint_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // clang-format off
        QTest::newRow("0") << "0" << "1";
        QTest::newRow("9") << "9" << "10";
        QTest::newRow("99") << "99" << "100";
        QTest::newRow("499") << "499" << "500";
        // clang-format on
    }
    void eachCoinAddsOnePoint()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        chase->newGame();
        score->setText(before);
        place(thief, cell(3, 3));
        chase->checkBoard();
        QCOMPARE(score->text(), after);
    }

    void coinUnderThePolicemanStays()
    {
        chase->newGame();
        place(policeman, cell(3, 3));
        chase->checkBoard();
        // Only the thief collects. The policeman standing on the live coin neither hides it nor
        // brings up the next one.
        QCOMPARE(visibleCoins(*form), QList<int>{1});
        QCOMPARE(score->text(), QStringLiteral("0"));
    }

    void ninePursuitStepsToAStillThief()
    {
        chase->newGame();
        for (int tick = 1; tick <= 9; ++tick) {
            // Together with the check after the loop this pins the meeting to the ninth step: from
            // cell(0, 0) to cell(9, 9) at one cell diagonally per step, no sooner.
            QVERIFY(policeman->pos() != thief->pos());
            chase->pursue();
            QCOMPARE(policeman->pos(), cell(tick, tick));
            chase->checkBoard();
        }
        QCOMPARE(visibleScreens(*form), QSet<Screen>({Screen::Caught}));
    }

    // Each axis moves one cell towards the thief on its own, and not at all where the two are
    // level. From cell(1, 1) towards cell(7, 3) both axes grow by one, to cell(2, 2), however
    // unequal the distances are.
    void policemanStepsTowardsTheThief_data()
    {
        QTest::addColumn<QPoint>("police");
        QTest::addColumn<QPoint>("thiefAt");
        QTest::addColumn<QPoint>("after");
        // clang-format off
        QTest::newRow("up and left") << cell(5, 5) << cell(2, 1) << cell(4, 4);
        QTest::newRow("down and right") << cell(1, 1) << cell(7, 3) << cell(2, 2);
        QTest::newRow("level row: left only") << cell(6, 3) << cell(2, 3) << cell(5, 3);
        QTest::newRow("level column: down only") << cell(4, 0) << cell(4, 8) << cell(4, 1);
        QTest::newRow("one cell apart") << cell(4, 4) << cell(5, 5) << cell(5, 5);
        QTest::newRow("on the thief") << cell(4, 4) << cell(4, 4) << cell(4, 4);
        // clang-format on
    }
    void policemanStepsTowardsTheThief()
    {
        QFETCH(QPoint, police);
        QFETCH(QPoint, thiefAt);
        QFETCH(QPoint, after);
        chase->newGame();
        place(policeman, police);
        place(thief, thiefAt);
        chase->pursue();
        QCOMPARE(policeman->pos(), after);
    }

    // Every full hundred up to 400 brings a level. The odd values show that ranges are tested and
    // not exact scores: 250 lies between 200 and 300, so level 3 and 500 ms.
    void scoreRaisesTheLevelAndQuickensThePursuit_data()
    {
        QTest::addColumn<QString>("scoreText");
        QTest::addColumn<QString>("levelText");
        QTest::addColumn<int>("interval");
        // clang-format off
        QTest::newRow("0") << "0" << "1" << 750;
        QTest::newRow("99") << "99" << "1" << 750;
        QTest::newRow("100") << "100" << "2" << 600;
        QTest::newRow("200") << "200" << "3" << 500;
        QTest::newRow("300") << "300" << "4" << 400;
        QTest::newRow("400") << "400" << "5" << 300;
        // Passed between two pursuit steps: still counted.
        QTest::newRow("101") << "101" << "2" << 600;
        QTest::newRow("250") << "250" << "3" << 500;
        QTest::newRow("499") << "499" << "5" << 300;
        // clang-format on
    }
    void scoreRaisesTheLevelAndQuickensThePursuit()
    {
        QFETCH(QString, scoreText);
        QFETCH(QString, levelText);
        QFETCH(int, interval);
        chase->newGame();
        score->setText(scoreText);
        // The level is worked out in the pursuit step, not when a coin is taken. One step goes
        // straight to the right level: with 400 points, from 1 to 5.
        chase->pursue();
        QCOMPARE(level->text(), levelText);
        QCOMPARE(chase->pursuit->interval(), interval);
        QVERIFY(chase->pursuit->isActive());
        QCOMPARE(visibleScreens(*form), GameScreen);
        // The label keeps fitting its text.
        QCOMPARE(level->size(), level->sizeHint());
    }

    void scoreJumpsPastAThresholdBetweenSteps()
    {
        chase->newGame();
        score->setText(QStringLiteral("99"));
        // At 99 points this step leaves level 1. The next one sees 101 without ever having seen
        // 100, and must raise the level all the same.
        chase->pursue();
        score->setText(QStringLiteral("101"));
        chase->pursue();
        QCOMPARE(level->text(), QStringLiteral("2"));
        QCOMPARE(chase->pursuit->interval(), 600);
    }

    void fiveHundredPointsWin_data()
    {
        QTest::addColumn<QString>("scoreText");
        // clang-format off
        QTest::newRow("500") << "500";
        QTest::newRow("499 jumped to 501") << "501";
        // clang-format on
    }
    void fiveHundredPointsWin()
    {
        QFETCH(QString, scoreText);
        chase->newGame();
        score->setText(QStringLiteral("499"));
        // Brings the game to the last level first, so the next step has nothing left to do but
        // judge the win.
        chase->pursue();
        score->setText(scoreText);
        // This step puts the policeman on the thief: still a victory.
        place(policeman, cell(3, 4));
        place(thief, cell(3, 3));
        // Set up just before the deciding step. Ticks asked for by newGame() and the first step
        // are still waiting, since no events have been processed so far.
        QSignalSpy ticks(chase->tick, &EventTick::timeout);
        chase->pursue();
        QCOMPARE(policeman->pos(), thief->pos());
        QCoreApplication::processEvents();
        // Ending the game must drop the waiting ticks too. If one ran now, it would find the
        // policeman on the thief and could show the caught panel over the victory.
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(visibleScreens(*form), QSet<Screen>({Screen::Victory}));
        QVERIFY(!chase->pursuit->isActive());
        QVERIFY(!chase->tick->isEnabled());
    }

    // The tick follows each change it tests, once the handler is done, and
    // never runs on its own.
    void gameTickFollowsChanges()
    {
        chase->newGame();
        // The spy is attached after newGame() and still sees its tick, because the tick waits for
        // the event loop.
        QSignalSpy ticks(chase->tick, &EventTick::timeout);
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 1); // enabling the game timers
        // One cell below coin 1, so that a single Up puts the thief on it.
        place(thief, cell(3, 4));
        chase->keyDown(Qt::Key_Up, Qt::NoModifier);
        QCOMPARE(score->text(), QStringLiteral("0")); // not inside the handler
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 2);
        QCOMPARE(score->text(), QStringLiteral("1"));
        // Up and Down bring the thief back to cell(3, 3), where nothing is left to take: coin 2
        // stands on cell(1, 0).
        chase->keyDown(Qt::Key_Up, Qt::NoModifier);
        chase->keyDown(Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 3); // two moves in one go need one tick
        // Longer than a waiting tick needs, so a tick that repeated by itself would be counted
        // here.
        QTest::qWait(50);
        QCOMPARE(ticks.count(), 3);
        chase->pursue();
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 4);
        // While disabled, the tick ignores changes: the move below would otherwise bring the count
        // to 5.
        chase->tick->setEnabled(false);
        chase->keyDown(Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 4);
    }

    void pursuitTimerAloneCatchesAStillThief()
    {
        chase->newGame();
        // Nine steps at 40 ms take some 360 ms, far below the limits. At the usual 750 ms the
        // third step would come only after 2250 ms, beyond the first limit.
        chase->pursuit->setInterval(40);
        place(thief, cell(9, 9));
        QTRY_COMPARE_WITH_TIMEOUT(policeman->pos(), cell(3, 3), 2000);
        // The thief stands still: caught, through the real timers alone.
        QTRY_COMPARE_WITH_TIMEOUT(visibleScreens(*form), QSet<Screen>({Screen::Caught}), 2000);
    }

    // Once a game has ended, Esc and Delete on any screen leave it ended: no pause box, no hidden
    // board set going, no second summary.
    void escAndDeleteAfterAGameDoNothing_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("key");
        // clang-format off
        for (const char *end : {"caught", "gave up", "victory"}) {
            for (const char *screen : {"menu", "help", "information", "settings", "result"}) {
                QTest::addRow("%s, %s, Esc", end, screen) << end << screen << int(Qt::Key_Escape);
                QTest::addRow("%s, %s, Delete", end, screen) << end << screen << int(Qt::Key_Delete);
            }
        }
        // clang-format on
    }
    void escAndDeleteAfterAGameDoNothing()
    {
        QFETCH(QString, end);
        QFETCH(QString, screen);
        QFETCH(int, key);
        chase->newGame();
        if (end == QLatin1String("caught")) {
            place(policeman, cell(6, 6));
            place(thief, cell(6, 6));
            chase->checkBoard();
        } else if (end == QLatin1String("gave up")) {
            place(thief, cell(6, 6));
            chase->keyDown(Qt::Key_Delete, Qt::NoModifier);
        } else {
            score->setText(QStringLiteral("500"));
            chase->pursue();
        }
        QVERIFY(!chase->pursuit->isActive() && !chase->tick->isEnabled());
        // Names found here are shown as they are, the menu has its own call, and "result" matches
        // neither, so the panel that ended the game stays up.
        static const QHash<QString, Screen> Others = {{QStringLiteral("help"), Screen::Help},
                                                      {QStringLiteral("information"), Screen::Information},
                                                      {QStringLiteral("settings"), Screen::Settings}};
        if (screen == QLatin1String("menu"))
            form->showMenuScreen();
        else if (Others.contains(screen))
            form->showOnly(Others.value(screen));
        const QSet<Screen> shown = visibleScreens(*form);
        // Emptied so that a summary written a second time would show, even if it had the same
        // words as the first.
        form->board.gaveUpSummary->clear();
        form->board.caughtSummary->clear();
        bool opened = false;
        // Has to be in place before the key: a pause box would block keyDown(), and this closes it
        // so that the row fails and the run goes on.
        const auto box = whenBoxOpens([&](QWidget *modal) {
            opened = true;
            static_cast<QMessageBox *>(modal)->accept();
        });
        chase->keyDown(Qt::Key(key), Qt::NoModifier);
        QTest::qWait(50); // a tick of the hidden board would have come by now
        QVERIFY(!opened);
        QVERIFY(!chase->pursuit->isActive());
        QVERIFY(!chase->tick->isEnabled());
        QCOMPARE(visibleScreens(*form), shown);
        QCOMPARE(form->board.gaveUpSummary->text(), QString());
        QCOMPARE(form->board.caughtSummary->text(), QString());
    }

    // Minimised while the box of a player in another program is open: the box goes, and comes
    // back with the window.
    void minimisedOverTheLookAwayBox()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        chase->newGame();
        int boxes = 0;
        bool minimisedWhileOpen = false;
        const auto first = whenBoxOpens([&](QWidget *modal) {
            ++boxes;
            // Minimises from inside the open box and then waits for the box to hide, without
            // closing it from the test.
            form->showMinimized();
            minimisedWhileOpen = QTest::qWaitFor([modal] { return modal->isHidden(); });
        });
        lookAway(*form, QStringLiteral("focus"));
        QTRY_VERIFY(boxes == 1 && !QApplication::activeModalWidget());
        QVERIFY(minimisedWhileOpen);
        QTest::qWait(50);
        // Losing the box to the minimising is no resume: unlike a box closed by the player, it
        // leaves both timers off.
        QVERIFY(!chase->pursuit->isActive() && !chase->tick->isEnabled());
        QVERIFY(!QApplication::activeModalWidget());
        bool boxFocused = false;
        // The first poll stopped itself when it fired, so only this one sees the box that comes
        // back.
        const auto second = whenBoxOpens([&](QWidget *modal) {
            ++boxes;
            boxFocused = QTest::qWaitFor([modal] { return QGuiApplication::focusWindow() == modal->windowHandle(); });
            QTest::keyClick(modal, Qt::Key_Return);
        });
        form->showNormal();
        // The box needs the restored window: until showNormal() the count stays at 1.
        QTRY_COMPARE(boxes, 2);
        QVERIFY(boxFocused);
        QTRY_VERIFY(chase->pursuit->isActive() && chase->tick->isEnabled());
    }

    void arrowsOnOtherScreensMoveTheHiddenThief()
    {
        chase->newGame();
        // Ends the game first. Arrow keys go on moving the thief even then, whereas Esc and Delete
        // need a running game.
        chase->keyDown(Qt::Key_Delete, Qt::NoModifier);
        form->showMenuScreen();
        chase->keyDown(Qt::Key_Left, Qt::NoModifier);
        QCOMPARE(thief->pos(), cell(8, 9));
        QVERIFY(form->screens[Screen::Board]->isHidden());
        chase->newGame();
        // A stray move on the hidden board does not matter in the end, since newGame() puts the
        // thief back on cell(9, 9).
        QCOMPARE(thief->pos(), cell(9, 9));
    }
};

// Expands to main(), which builds the application and runs the private slots of the class. The
// include after it is needed because a Q_OBJECT class defined in a .cpp file has its generated
// code compiled in the same file.
QTEST_MAIN(TestChase)
#include "tst_chase.moc"
