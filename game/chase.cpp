#include "chase.h"

#include "caption.h"
#include "coinroute.h"
#include "eventtick.h"
#include "focuswatcher.h"
#include "keyboardpreview.h"
#include "pausebox.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <utility>

namespace {

constexpr int Step = CoinRoute::CellSize;
constexpr int LastCell = 9 * Step;

// Reached scores raise the level and quicken the pursuit; compared as numbers,
// so a score that jumps past a hundred between two pursuit steps still counts.
struct Level
{
    int score;
    const char *level;
    int interval; // ms
};
constexpr Level Levels[] = {
    {100, "2", 600},
    {200, "3", 500},
    {300, "4", 400},
    {400, "5", 300},
};
constexpr int FirstInterval = 750; // ms
constexpr int WinningScore = 500;

// A caption read as a number, the way a text box value is: garbage is 0.
int numberOf(const QLabel *label) { return label->text().toInt(); }

bool meet(const QWidget *a, const QWidget *b) { return a->y() == b->y() && a->x() == b->x(); }

} // namespace

Chase::Chase(const BoardWidgets &widgets, QObject *parent)
    : QObject(parent)
    , pursuit(new QTimer(this))
    , tick(new EventTick(this))
    , preview(new KeyboardPreview(widgets.window, this))
    , focus(new FocusWatcher(widgets.window, this))
    , w(widgets)
{
    pursuit->setInterval(FirstInterval);
    pursuit->setTimerType(Qt::PreciseTimer);
    connect(pursuit, &QTimer::timeout, this, &Chase::pursue);
    connect(tick, &EventTick::timeout, this, &Chase::checkBoard);
    connect(preview, &KeyboardPreview::keyDown, this, &Chase::keyDown);
    connect(focus, &FocusWatcher::lookedAway, this, &Chase::lookedAway);
    connect(focus, &FocusWatcher::backInSight, this, &Chase::backInSight);
}

void Chase::newGame()
{
    pursuit->setInterval(FirstInterval);

    w.policeman->show();
    w.thief->show();
    w.coins.front()->show();
    for (auto coin = w.coins.begin() + 1; coin != w.coins.end(); ++coin)
        (*coin)->hide();

    for (Screen screen : AllScreens)
        w.screens[screen]->setVisible(screen == Screen::Board || screen == Screen::Score);

    setCaption(w.score, QStringLiteral("0"));
    setCaption(w.level, QStringLiteral("1"));

    w.policeman->move(0, 0);
    w.thief->move(LastCell, LastCell);

    preview->setEnabled(true);

    pursuit->start();
    tick->setEnabled(true);
}

void Chase::keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    QLabel *thief = w.thief;
    switch (key) {
    case Qt::Key_Left:
        if (thief->x() > 0)
            thief->move(thief->x() - Step, thief->y());
        break;
    case Qt::Key_Right:
        if (thief->x() < LastCell)
            thief->move(thief->x() + Step, thief->y());
        break;
    case Qt::Key_Up:
        if (thief->y() > 0)
            thief->move(thief->x(), thief->y() - Step);
        break;
    case Qt::Key_Down:
        if (thief->y() < LastCell)
            thief->move(thief->x(), thief->y() + Step);
        break;
    // Both act on a running game only: on another screen the hidden board would start again.
    case Qt::Key_Delete:
        if (isRunning())
            giveUp();
        return;
    case Qt::Key_Escape:
        if (isRunning())
            pause();
        return;
    default:
        return;
    }
    tick->poke();
}

bool Chase::isRunning() const { return pursuit->isActive() && tick->isEnabled(); }

void Chase::giveUp()
{
    w.screens[Screen::GaveUp]->setVisible(true);
    w.screens[Screen::Board]->setVisible(false);
    w.screens[Screen::Score]->setVisible(false);

    pursuit->stop();
    tick->setEnabled(false);

    w.gaveUpSummary->setText(QStringLiteral("Takže máme tady závěrečné hodnocení. Bylo dosaženo ") + w.level->text()
                             + QStringLiteral(". levelu s celkovým skóre ") + w.score->text()
                             + QStringLiteral(" bodů."));
}

void Chase::pause()
{
    pursuit->stop();
    tick->setEnabled(false);

    PauseBox box(w.window);
    box.exec();

    pursuit->start();
    tick->setEnabled(true);
}

// A running game pauses as Esc pauses it when the player looks away. With no game running
// nothing happens (Esc there would start the hidden board), nor with a box already open.
void Chase::lookedAway()
{
    if (QApplication::activeModalWidget()) {
        // Minimised over its box: the box goes with the window and comes back with it.
        if (lookAwayBox && w.window->isMinimized()) {
            waitingForWindow = true;
            lookAwayBox->reject();
        }
        return;
    }
    if (!isRunning())
        return;
    pursuit->stop();
    tick->setEnabled(false);
    // A minimised window would leave its box alone on the desktop.
    if (w.window->isMinimized()) {
        waitingForWindow = true;
        return;
    }

    PauseBox box(w.window);
    // The player is in another program: the box must not take its focus.
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    lookAwayBox = &box;
    box.exec();
    lookAwayBox = nullptr;

    if (!waitingForWindow) {
        pursuit->start();
        tick->setEnabled(true);
    }
}

// The window of a game paused while minimised is back: its pause box, for Enter to go on.
void Chase::backInSight()
{
    if (std::exchange(waitingForWindow, false))
        pause();
}

void Chase::pursue()
{
    QLabel *policeman = w.policeman;
    const QLabel *thief = w.thief;

    if (policeman->y() > thief->y())
        policeman->move(policeman->x(), policeman->y() - Step);
    if (thief->y() > policeman->y())
        policeman->move(policeman->x(), policeman->y() + Step);
    if (policeman->x() > thief->x())
        policeman->move(policeman->x() - Step, policeman->y());
    if (thief->x() > policeman->x())
        policeman->move(policeman->x() + Step, policeman->y());

    const int score = numberOf(w.score);
    int interval = pursuit->interval();
    for (const Level &level : Levels) {
        if (score >= level.score) {
            setCaption(w.level, QString::fromLatin1(level.level));
            interval = level.interval;
        }
    }
    // Setting an active timer restarts it: only a new period may, or every step runs late.
    if (interval != pursuit->interval())
        pursuit->setInterval(interval);
    if (score >= WinningScore) {
        w.screens[Screen::Victory]->setVisible(true);
        w.screens[Screen::Board]->setVisible(false);
        w.screens[Screen::Score]->setVisible(false);
        tick->setEnabled(false);
        pursuit->stop();
        return;
    }
    tick->poke();
}

void Chase::checkBoard()
{
    const QLabel *policeman = w.policeman;
    const QLabel *thief = w.thief;

    if (meet(policeman, thief))
        caught();

    for (std::size_t n = 0; n < w.coins.size(); ++n) {
        QLabel *coin = w.coins[n];
        // The coin's own flag: the board panel may be hidden.
        if (meet(coin, thief) && !coin->isHidden()) {
            coin->setVisible(false);
            setCaption(w.score, QString::number(numberOf(w.score) + 1));
            w.coins[(n + 1) % w.coins.size()]->setVisible(true);
            return;
        }
    }
}

void Chase::caught()
{
    pursuit->stop();
    tick->setEnabled(false);

    w.screens[Screen::Caught]->setVisible(true);
    w.screens[Screen::Board]->setVisible(false);
    w.screens[Screen::Score]->setVisible(false);

    w.caughtSummary->setText(QStringLiteral("A nyní malá rekapitulace ! Bylo dosaženo ") + w.level->text()
                             + QStringLiteral(". levelu s celkovým ziskem ") + w.score->text()
                             + QStringLiteral(" bodů. "));
}
