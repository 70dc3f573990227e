// Pursuit timing: the real pursuit timer's intervals at each level against their
// nominal periods.   pursuit [TICKS]   (default 20 per level)
// Prints one line per level: "level nominal median-error worst-error" in ms.

#include "application.h"
#include "chase.h"
#include "mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Step
{
    int level;
    const char *score;
    int nominal;
};
constexpr Step Steps[] = {
    {1, "0", 750}, {2, "100", 600}, {3, "200", 500}, {4, "300", 400}, {5, "400", 300},
};
// The first tick at a new score sets the new period; the next starts clean.
constexpr int SettleTicks = 2;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Application::setUp();
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    MainWindow form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form, 10000)) {
        std::fprintf(stderr, "pursuit: the window was not shown\n");
        return 1;
    }
    form.buttons.newGame->click();
    Chase *chase = form.chase;
    QLabel *policeman = form.board.policeman;

    QElapsedTimer clock;
    std::vector<qint64> times;
    size_t wanted = 0;
    QEventLoop loop;
    // Connected after the game's own handler: the policeman goes back to his corner
    // each tick, so he never reaches the thief.
    QObject::connect(chase->pursuit, &QTimer::timeout, &app, [&] {
        times.push_back(clock.nsecsElapsed());
        policeman->move(0, 0);
        if (times.size() >= wanted)
            loop.quit();
    });

    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

    clock.start();
    for (const Step &step : Steps) {
        form.board.score->setText(QString::fromLatin1(step.score));
        times.clear();
        wanted = size_t(SettleTicks + ticks + 1);
        guard.start(60'000);
        loop.exec();
        if (times.size() < wanted || chase->pursuit->interval() != step.nominal || !chase->pursuit->isActive()) {
            std::fprintf(stderr, "pursuit: level %d did not run at %d ms\n", step.level, step.nominal);
            return 1;
        }
        std::vector<double> errors;
        for (size_t i = SettleTicks + 1; i < times.size(); ++i)
            errors.push_back(std::abs(double(times[i] - times[i - 1]) / 1e6 - step.nominal));
        std::sort(errors.begin(), errors.end());
        const double median = errors.size() % 2 ? errors[errors.size() / 2]
                                                : (errors[errors.size() / 2 - 1] + errors[errors.size() / 2]) / 2;
        std::printf("%d %d %.3f %.3f\n", step.level, step.nominal, median, errors.back());
    }
    return 0;
}
