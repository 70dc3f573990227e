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

enum Key { Escape = 27, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46 };

// Reached scores raise the level and quicken the pursuit; compared as numbers,
// so a score that jumps past a hundred between two pursuit steps still counts.
struct Level {
    int score;
    const char *level;
    const char *interval;
};
constexpr Level Levels[] = {
    {100, "2", "600"},
    {200, "3", "500"},
    {300, "4", "400"},
    {400, "5", "300"},
};
constexpr int WinningScore = 500;

// A caption read as a number, the way a text box value is: garbage is 0.
int numberOf(const QLabel *label)
{
    return label->text().toInt();
}

bool meet(const QWidget *a, const QWidget *b)
{
    return a->y() == b->y() && a->x() == b->x();
}

} // namespace

Chase::Chase(const BoardWidgets &widgets, QObject *parent)
    : QObject(parent)
    , Timer1(new QTimer(this))
    , Timer2(new EventTick(this))
    , preview(new KeyboardPreview(widgets.Form1, this))
    , focus(new FocusWatcher(widgets.Form1, this))
    , w(widgets)
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(750);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer1, &QTimer::timeout, this, &Chase::on_Timer1_timeout);
    connect(Timer2, &EventTick::timeout, this, &Chase::on_Timer2_timeout);
    connect(preview, &KeyboardPreview::keyDown, this, &Chase::keyDown);
    connect(focus, &FocusWatcher::lookedAway, this, &Chase::on_Form1_lookedAway);
    connect(focus, &FocusWatcher::backInSight, this, &Chase::on_Form1_backInSight);
}

void Chase::newGame()
{
    Timer1->setInterval(QStringLiteral("750").toInt());

    w.Image[1]->show();
    w.Image[2]->show();
    w.Image[CoinRoute::FirstCoin]->show();
    for (int n = CoinRoute::FirstCoin + 1; n <= CoinRoute::LastCoin; ++n)
        w.Image[n]->hide();

    w.Picture[1]->setVisible(true);
    w.Picture[2]->setVisible(false);
    w.Picture[3]->setVisible(true);
    for (int n = 4; n <= 10; ++n)
        w.Picture[n]->setVisible(false);

    setCaption(w.Label3, QStringLiteral("0"));
    setCaption(w.Label7, QStringLiteral("1"));

    w.Image[1]->move(0, 0);
    w.Image[2]->move(LastCell, LastCell);

    preview->setEnabled(true);

    Timer1->start();
    Timer2->setEnabled(true);
}

void Chase::keyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    QLabel *thief = w.Image[2];
    switch (KeyCode) {
    case Left:
        if (thief->x() > 0)
            thief->move(thief->x() - Step, thief->y());
        break;
    case Right:
        if (thief->x() < LastCell)
            thief->move(thief->x() + Step, thief->y());
        break;
    case Up:
        if (thief->y() > 0)
            thief->move(thief->x(), thief->y() - Step);
        break;
    case Down:
        if (thief->y() < LastCell)
            thief->move(thief->x(), thief->y() + Step);
        break;
    // Both act on a running game only: on another screen the hidden board would start again.
    case Delete:
        if (isRunning())
            giveUp();
        return;
    case Escape:
        if (isRunning())
            pause();
        return;
    default:
        return;
    }
    Timer2->poke();
}

bool Chase::isRunning() const
{
    return Timer1->isActive() && Timer2->isEnabled();
}

void Chase::giveUp()
{
    w.Picture[10]->setVisible(true);
    w.Picture[1]->setVisible(false);
    w.Picture[3]->setVisible(false);

    Timer1->stop();
    Timer2->setEnabled(false);

    w.Label42->setText(QStringLiteral("Takže máme tady závěrečné hodnocení. Bylo dosaženo ") + w.Label7->text()
                       + QStringLiteral(". levelu s celkovým skóre ") + w.Label3->text() + QStringLiteral(" bodů."));
}

void Chase::pause()
{
    Timer1->stop();
    Timer2->setEnabled(false);

    PauseBox box(w.Form1);
    box.exec();

    Timer1->start();
    Timer2->setEnabled(true);
}

// A running game pauses as Esc pauses it when the player looks away. With no game running
// nothing happens (Esc there would start the hidden board), nor with a box already open.
void Chase::on_Form1_lookedAway()
{
    if (QApplication::activeModalWidget()) {
        // Minimised over its box: the box goes with the window and comes back with it.
        if (lookAwayBox && w.Form1->isMinimized()) {
            waitingForWindow = true;
            lookAwayBox->reject();
        }
        return;
    }
    if (!isRunning())
        return;
    Timer1->stop();
    Timer2->setEnabled(false);
    // A minimised window would leave its box alone on the desktop.
    if (w.Form1->isMinimized()) {
        waitingForWindow = true;
        return;
    }

    PauseBox box(w.Form1);
    // The player is in another program: the box must not take its focus.
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    lookAwayBox = &box;
    box.exec();
    lookAwayBox = nullptr;

    if (!waitingForWindow) {
        Timer1->start();
        Timer2->setEnabled(true);
    }
}

// The window of a game paused while minimised is back: its pause box, for Enter to go on.
void Chase::on_Form1_backInSight()
{
    if (std::exchange(waitingForWindow, false))
        pause();
}

void Chase::on_Timer1_timeout()
{
    QLabel *policeman = w.Image[1];
    const QLabel *thief = w.Image[2];

    if (policeman->y() > thief->y())
        policeman->move(policeman->x(), policeman->y() - Step);
    if (thief->y() > policeman->y())
        policeman->move(policeman->x(), policeman->y() + Step);
    if (policeman->x() > thief->x())
        policeman->move(policeman->x() - Step, policeman->y());
    if (thief->x() > policeman->x())
        policeman->move(policeman->x() + Step, policeman->y());

    const int score = numberOf(w.Label3);
    int interval = Timer1->interval();
    for (const Level &level : Levels) {
        if (score >= level.score) {
            setCaption(w.Label7, QString::fromLatin1(level.level));
            interval = QString::fromLatin1(level.interval).toInt();
        }
    }
    // Setting an active timer restarts it: only a new period may, or every step runs late.
    if (interval != Timer1->interval())
        Timer1->setInterval(interval);
    if (score >= WinningScore) {
        w.Picture[8]->setVisible(true);
        w.Picture[1]->setVisible(false);
        w.Picture[3]->setVisible(false);
        Timer2->setEnabled(false);
        Timer1->stop();
        return;
    }
    Timer2->poke();
}

void Chase::on_Timer2_timeout()
{
    const QLabel *policeman = w.Image[1];
    const QLabel *thief = w.Image[2];

    if (meet(policeman, thief))
        Dopaden();

    for (int n = CoinRoute::FirstCoin; n <= CoinRoute::LastCoin; ++n) {
        QLabel *coin = w.Image[n];
        // The coin's own flag: the board panel may be hidden.
        if (meet(coin, thief) && !coin->isHidden()) {
            coin->setVisible(false);
            setCaption(w.Label3, QString::number(numberOf(w.Label3) + 1));
            w.Image[n == CoinRoute::LastCoin ? CoinRoute::FirstCoin : n + 1]->setVisible(true);
            return;
        }
    }
}

void Chase::Dopaden()
{
    Timer1->stop();
    Timer2->setEnabled(false);

    w.Picture[9]->setVisible(true);
    w.Picture[1]->setVisible(false);
    w.Picture[3]->setVisible(false);

    w.Label45->setText(QStringLiteral("A nyní malá rekapitulace ! Bylo dosaženo ") + w.Label7->text()
                       + QStringLiteral(". levelu s celkovým ziskem ") + w.Label3->text() + QStringLiteral(" bodů. "));
}
