// Key-to-paint: from an arrow key-down reaching the window to the end of the
// paint and flush that show the moved thief, over many moves.
//   keypaint [MOVES]   (on the xcb platform, in a running X server)
// Prints "median p99" in milliseconds. The pursuit is stopped: this is about the keys.

#include "application.h"
#include "chase.h"
#include "mainwindow.h"
#include "panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int DefaultMoves = 500;
constexpr int PauseMs = 10; // between moves, as a quick player's key repeat

// Ends a measurement when the window's update request that painted the board has returned.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // The update request goes to the top-level widget or its QWindow, by Qt version.
    QObject *window = nullptr;
    QObject *windowHandle = nullptr;
    QObject *board = nullptr;
    QElapsedTimer clock;
    qint64 keyAt = -1;
    qint64 paintedAt = -1;
    bool boardPainted = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool isUpdate =
            event->type() == QEvent::UpdateRequest && (receiver == window || receiver == windowHandle);
        if (receiver == board && event->type() == QEvent::Paint)
            boardPainted = true;
        const bool result = QApplication::notify(receiver, event);
        if (isUpdate && boardPainted && keyAt >= 0 && paintedAt < 0)
            paintedAt = clock.nsecsElapsed();
        return result;
    }
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    Application::setUp();
    const int moves = argc > 1 ? std::max(1, atoi(argv[1])) : DefaultMoves;

    MainWindow form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form, 10000)) {
        std::fprintf(stderr, "keypaint: the window was not shown\n");
        return 1;
    }
    form.buttons.newGame->click();
    form.chase->pursuit->stop();
    QTest::qWait(200);

    QWindow *window = form.windowHandle();
    QLabel *thief = form.board.thief;
    app.window = &form;
    app.windowHandle = window;
    app.board = form.screens[Screen::Board]->inner();
    app.clock.start();

    std::vector<double> ms;
    ms.reserve(size_t(moves));
    for (int i = 0; i < moves; ++i) {
        const Qt::Key key = i % 2 ? Qt::Key_Right : Qt::Key_Left;
        const int before = thief->x();
        app.boardPainted = false;
        app.paintedAt = -1;
        app.keyAt = app.clock.nsecsElapsed();
        QTest::keyPress(window, key);
        while (app.paintedAt < 0 && app.clock.nsecsElapsed() - app.keyAt < 1'000'000'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (app.paintedAt < 0 || thief->x() == before) {
            std::fprintf(stderr, "keypaint: move %d was not painted\n", i);
            return 1;
        }
        ms.push_back(double(app.paintedAt - app.keyAt) / 1e6);
        app.keyAt = -1;
        QTest::keyRelease(window, key);
        QTest::qWait(PauseMs);
    }
    std::printf("%.3f %.3f\n", percentile(ms, 0.5), percentile(ms, 0.99));
    return 0;
}
