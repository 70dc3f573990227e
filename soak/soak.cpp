/*
 * Drives the real window with seeded random input and checks the state of the game after it. A
 * repeating timer calls step, which finds the screen being shown and picks one action for it; key
 * and click deliver the event and then run check. Dialogs run nested event loops, so an action
 * that may open one first books its closer with whenModal, and a second timer rejects a dialog
 * that stays open too long. Failures are counted without ending the run. At the time limit finish
 * takes the last memory sample, prints the totals and quits the event loop, after which exitCode
 * gives the verdict.
 */
#include "soak.h"

#include "chase.h"
#include "eventtick.h"
#include "keyboardpreview.h"
#include "mainwindow.h"
#include "panel.h"
#include "settingspanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <malloc.h>

namespace {

constexpr int Step = 32;
// The last allowed coordinate of a piece: 9 * 32 = 288, so a row or column has ten places, 0, 32
// and so on up to 288.
constexpr int LastCell = 9 * Step;
constexpr int MaxReportedFailures = 20;
constexpr int Arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};

// The end screens and their way back to the menu.
struct EndScreen
{
    Screen screen;
    // A pointer to member, so the table can be constexpr: it names the button's place, and step
    // looks up the button itself in m_window.buttons.
    QAbstractButton *Layout::Navigation::*back;
};
constexpr EndScreen EndScreens[] = {
    {Screen::Victory, &Layout::Navigation::victoryBack},
    {Screen::Caught, &Layout::Navigation::caughtBack},
    {Screen::GaveUp, &Layout::Navigation::gaveUpBack},
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file gives the same empty result as an empty one; makeFiles relies on that to
// leave out a tune that is not there.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps the events in a format 0 file with one track and 480 ticks (0x01e0) to a quarter note. The
// explicit lengths are needed because the literals contain zero bytes, which would otherwise end
// them early.
QByteArray midi(const QByteArray &events)
{
    QByteArray track = events + QByteArray("\x00\xff\x2f\x00", 4);
    const quint32 n = quint32(track.size());
    QByteArray out("MThd\0\0\0\6\0\0\0\1\x01\xe0MTrk", 18);
    // The track length is big-endian and counts the end-of-track event too: 12 bytes of events
    // make 16, written as 0, 0, 0, 16.
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + track;
}

} // namespace

Soak::Soak(MainWindow &window, int minutes, quint32 seed) : m_window(window), m_minutes(minutes), m_random(seed)
{
    // The seed is printed and flushed at once, so it is known even if the run crashes; passing it
    // to a later run repeats the same random numbers.
    std::printf("soak: %d minute(s), seed %u\n", minutes, seed);
    std::fflush(stdout);
    makeFiles();
    m_driver.setInterval(EventIntervalMs);
    connect(&m_driver, &QTimer::timeout, this, &Soak::step);
    m_watchdog.setInterval(250);
    connect(&m_watchdog, &QTimer::timeout, this, &Soak::watchModal);
    // The pursuit moves pieces on its own: check after each of its steps too.
    connect(m_window.chase->pursuit, &QTimer::timeout, this, [this] { check("pursuit"); });
}

void Soak::start()
{
    m_clock.start();
    m_driver.start();
    m_watchdog.start();
    // A run this short never reaches the sample in step: with 5 minutes, the time limit at 300000
    // ms is tested first and ends the run. The baseline is therefore taken here.
    if (m_minutes <= FirstRssMinute)
        m_rssAtFirst = residentKb();
}

int Soak::exitCode() const
{
    // A baseline of 0 means that no sample was taken and counts as a failure. Growth must stay
    // strictly below the limit: from 90000 kB, 92047 passes and 92048 does not. Since m_rssAtEnd
    // is set in finish, the result means nothing before that.
    const bool flat = m_rssAtFirst > 0 && m_rssAtEnd - m_rssAtFirst < AllowedGrowthKb;
    return m_failures == 0 && flat ? 0 : 1;
}

void Soak::makeFiles()
{
    const QDir dir(m_dir.path());
    // The path is returned even when the write fails, so the lists keep their entries and the
    // failure shows in the count.
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        if (!writeFile(path, bytes))
            fail(QStringLiteral("cannot write %1").arg(path));
        return path;
    };

    const QByteArray thief = readAll(QStringLiteral(":/pictures/thief.ico"));
    for (const char *name : {"thief.ico", "policeman.ico", "coins.ico", "banknotes.ico"})
        m_pictures << put(QString::fromLatin1(name), readAll(QStringLiteral(":/pictures/") + QLatin1String(name)));
    m_pictures << put(QStringLiteral("green.png"), png({40, 40}, Qt::green));
    QByteArray garbage(4096, '\0');
    // fillRange works in 32-bit words, so 4096 bytes are 1024 of them; the size must stay a
    // multiple of 4 to be filled completely.
    m_random.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
    m_pictures << put(QStringLiteral("garbage.ico"), garbage);
    m_pictures << put(QStringLiteral("truncated.ico"), thief.left(100));
    m_pictures << put(QStringLiteral("empty.ico"), {});
    m_pictures << put(QStringLiteral("text.ico"), "toto neni ikona\n");
    // A header that claims 60000 by 60000 pixels.
    QByteArray huge = png({1, 1}, Qt::red);
    // In a PNG the signature, the length of the first chunk and its name take 8 + 4 + 4 = 16
    // bytes; width and height follow, four big-endian bytes each. 0xea60 is 60000.
    huge.replace(16, 8, QByteArray("\0\0\xea\x60\0\0\xea\x60", 8));
    m_pictures << put(QStringLiteral("huge.png"), huge);
    m_pictures << dir.filePath(QStringLiteral("missing.ico"));
    dir.mkdir(QStringLiteral("folder.ico"));
    m_pictures << dir.filePath(QStringLiteral("folder.ico"));

    // Looked up in the working directory, unlike the pictures, which come from the resources.
    // Without it the run goes on with the other music files.
    const QByteArray tune = readAll(QStringLiteral("hudba.mid"));
    if (!tune.isEmpty()) {
        m_music << put(QStringLiteral("hudba.mid"), tune);
        m_music << put(QStringLiteral("truncated.mid"), tune.left(tune.size() / 2));
    }
    m_music << put(QStringLiteral("notes.mid"),
                   midi(QByteArray("\x00\xc0\x00\x00\x90\x3c\x64\x83\x60\x80\x3c\x40", 12)));
    m_music << put(QStringLiteral("garbage.mid"), garbage);
    m_music << put(QStringLiteral("header.mid"), QByteArray("MThd\0\0\0\6\0\1\0\1\x01\xe0", 14));
    m_music << put(QStringLiteral("empty.mid"), {});
    m_music << dir.filePath(QStringLiteral("missing.mid"));
    m_music << dir.filePath(QStringLiteral("folder.ico"));
    // An empty name makes pickFile cancel the dialog, while the save step puts it into the field
    // as it is.
    m_music << QString();
}

void Soak::step()
{
    // A modal box runs its own loop; its closer is already on the way.
    if (QApplication::activeModalWidget())
        return;
    const qint64 elapsed = m_clock.elapsed();
    // Widened before multiplying: as a 32-bit int the product would overflow from 35792 minutes
    // on.
    if (elapsed >= qint64(m_minutes) * 60000) {
        finish();
        return;
    }
    if (const int minute = int(elapsed / 60000); minute > m_minute) {
        m_minute = minute;
        // Growth before this minute is not held against the game, since exitCode compares the end
        // with this sample.
        if (minute == FirstRssMinute)
            m_rssAtFirst = residentKb();
        report();
    }

    // End screens first: after an Esc elsewhere they may open over any screen.
    for (const EndScreen &end : EndScreens) {
        if (m_window.screens[end.screen]->isHidden())
            continue;
        if (m_random.bounded(10) == 0)
            playStep(); // keys still reach the game there
        else
            click(m_window.buttons.*end.back);
        // One action a tick, and nothing is done to a screen that may lie behind the end screen.
        return;
    }
    if (!m_window.screens[Screen::Board]->isHidden()) {
        playStep();
    } else if (!m_window.screens[Screen::Settings]->isHidden()) {
        settingsStep();
    } else if (!m_window.screens[Screen::Menu]->isHidden()) {
        // Of 100 ticks on the menu about 15 open the settings, 5 send a key and 80 start a game.
        const int r = int(m_random.bounded(100));
        if (r < 15)
            click(m_window.buttons.settings);
        else if (r < 20)
            playStep();
        else
            newGame();
    } else {
        // Counted as a failure, then led back to the menu so that the next tick has a screen to
        // work with.
        fail(QStringLiteral("no screen the soak knows is shown"));
        m_window.showMenuScreen();
    }
}

void Soak::playStep()
{
    // Out of 1000 draws 10 are Esc, 3 are Delete and the other 987 are arrows.
    const int r = int(m_random.bounded(1000));
    if (r < 10) {
        // Esc outside a game still pauses and turns the game timers back on.
        if (m_window.screens[Screen::Board]->isHidden() && m_window.chase->preview->isEnabled())
            m_escOutside = true;
        const int delay = 30 + int(m_random.bounded(600));
        // Booked before the key is sent, because the key may open a box whose loop holds up the
        // call to key until the box closes. The flag above is set first for a like reason: key
        // runs check before it returns.
        whenModal(delay, [](QWidget *modal) {
            if (qobject_cast<QMessageBox *>(modal))
                QTest::keyClick(modal, Qt::Key_Return);
        });
        key(Qt::Key_Escape);
    } else if (r < 13) {
        key(Qt::Key_Delete);
    } else {
        key(Arrows[m_random.bounded(4)]);
    }
}

void Soak::settingsStep()
{
    const SettingsPanel::Widgets &controls = m_window.settings->widgets();
    const int r = int(m_random.bounded(100));
    // Books the answer to a file dialog that the following click should open; one in five is
    // cancelled. The choices are drawn now and captured by value, since the closer runs after this
    // lambda has returned.
    const auto pickFile = [this](const QStringList &files) {
        const QString file = files.at(int(m_random.bounded(files.size())));
        const bool cancel = m_random.bounded(5) == 0;
        whenModal(20 + int(m_random.bounded(200)), [file, cancel](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return;
            if (cancel || file.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(file);
            // QFileDialog makes accept protected while QDialog has it public; the call is virtual,
            // so the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
            // A name the dialog refuses (a folder) leaves it open.
            if (dialog->isVisible())
                dialog->reject();
        });
    };

    if (r < 20) {
        pickFile(m_pictures);
        click(m_random.bounded(2) ? controls.policemanPicture : controls.thiefPicture);
    } else if (r < 30) {
        const QColor colour = QColor::fromRgb(m_random.generate() & 0xffffff);
        const bool cancel = m_random.bounded(4) == 0;
        whenModal(20 + int(m_random.bounded(200)), [colour, cancel](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            if (!dialog)
                return;
            dialog->setCurrentColor(colour);
            cancel ? dialog->reject() : dialog->accept();
        });
        click(controls.chooseColour);
    } else if (r < 38) {
        pickFile(m_music);
        click(controls.chooseTune);
    } else if (r < 45) {
        click(controls.restoreDefaults);
    } else if (r < 47) {
        whenModal(20 + int(m_random.bounded(200)), [](QWidget *modal) {
            if (qobject_cast<QMessageBox *>(modal))
                QTest::keyClick(modal, Qt::Key_Return);
        });
        click(controls.aboutMusic);
    } else if (r < 55) {
        click(controls.discard);
    } else if (r < 75) {
        // Written straight into the field, so names the file dialog might refuse, such as a
        // missing file or a folder, reach the save as well.
        controls.tuneFile->setText(m_music.at(int(m_random.bounded(m_music.size()))));
        click(controls.save);
        ++m_settingsSaved;
    } else {
        // Keys on the settings screen reach the game too.
        playStep();
    }
}

void Soak::newGame()
{
    // A new game starts from nothing; the checks after the click expect that.
    m_started = true;
    // Reset before the click, because click ends in check, which would report the new game's lower
    // score as a drop.
    m_lastScore = 0;
    m_escOutside = false;
    ++m_games;
    click(m_window.buttons.newGame);
}

void Soak::key(int qtKey)
{
    // Sent to the native window, so Qt picks the receiving widget. windowHandle is null until that
    // window exists, which is why main shows the window first.
    QTest::keyClick(m_window.windowHandle(), Qt::Key(qtKey));
    ++m_events;
    check("key");
}

void Soak::click(QAbstractButton *button)
{
    if (!button) {
        fail(QStringLiteral("button missing"));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    ++m_events;
    // If the click opened a dialog with its own loop, this check runs after it has closed. The
    // text from qPrintable lives until the call ends, and check makes its own copy.
    check(qPrintable(button->objectName()));
}

// Acts once, on whichever modal widget is active when the delay ends. If there is none the action
// is dropped, and a dialog that opens later is left to watchModal.
void Soak::whenModal(int delayMs, std::function<void(QWidget *)> action)
{
    QTimer::singleShot(delayMs, this, [action] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(modal);
    });
}

void Soak::watchModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        // Only time with a modal widget at each look adds up; one look without any starts the
        // count afresh.
        m_modalSince.invalidate();
        return;
    }
    if (!m_modalSince.isValid()) {
        m_modalSince.start();
        return;
    }
    if (m_modalSince.elapsed() > StuckModalMs) {
        fail(QStringLiteral("%1 stayed open").arg(QString::fromLatin1(modal->metaObject()->className())));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        // Timing starts again, so a dialog that survives the reject is reported anew after another
        // StuckModalMs.
        m_modalSince.invalidate();
    }
}

void Soak::check(const char *after)
{
    // Counted before the test below, so the total includes checks made before the first game.
    ++m_checks;
    const BoardWidgets &b = m_window.board;
    const QString event = QString::fromLatin1(after);
    if (!m_started)
        return;

    for (const auto &[name, piece] : {std::pair{"policeman", b.policeman}, std::pair{"thief", b.thief}}) {
        const QPoint at = piece->pos();
        // The remainder alone is not enough: -32 and 320 are both multiples of 32 but lie outside
        // the board.
        if (at.x() % Step || at.y() % Step || at.x() < 0 || at.y() < 0 || at.x() > LastCell || at.y() > LastCell)
            fail(QStringLiteral("after %1: the %2 off the grid at %3,%4")
                     .arg(event, QString::fromLatin1(name))
                     .arg(at.x())
                     .arg(at.y()));
    }

    const bool gameRuns = !m_window.screens[Screen::Board]->isHidden();
    if (gameRuns) {
        int coins = 0;
        for (const QLabel *coin : b.coins)
            coins += coin->isHidden() ? 0 : 1;
        if (coins != 1)
            fail(QStringLiteral("after %1: %2 coins shown").arg(event).arg(coins));
    }

    bool number = false;
    const int score = b.score->text().toInt(&number);
    if (!number || score < m_lastScore)
        fail(QStringLiteral("after %1: score %2 after %3").arg(event, b.score->text()).arg(m_lastScore));
    // Keeps the highest score seen. After 7, an unreadable text counts as 0 and fails, yet the
    // next score is still compared with 7.
    m_lastScore = std::max(score, m_lastScore);

    const QString level = b.level->text();
    // The length is tested because strings compare character by character: "10" would lie between
    // "1" and "5".
    if (level.size() != 1 || level < QLatin1String("1") || level > QLatin1String("5"))
        fail(QStringLiteral("after %1: level \"%2\"").arg(event, level));

    const bool pursuit = m_window.chase->pursuit->isActive();
    const bool tick = m_window.chase->tick->isEnabled();
    // In a game both timers must run, except under a dialog; outside one, either of them running
    // is a failure unless playStep noted an Esc there.
    if (gameRuns && !QApplication::activeModalWidget() && !(pursuit && tick))
        fail(QStringLiteral("after %1: a game runs with a timer off").arg(event));
    if (!gameRuns && (pursuit || tick) && !m_escOutside)
        fail(QStringLiteral("after %1: game timers on outside a game").arg(event));
}

void Soak::fail(const QString &what)
{
    // Failures past the limit are no longer printed but still count towards the exit code.
    if (++m_failures <= MaxReportedFailures)
        std::printf("FAIL at %.1f s: %s\n", double(m_clock.elapsed()) / 1000, qPrintable(what));
}

void Soak::report()
{
    std::printf(
        "minute %d: events %lld, games %d, settings saved %d, failures %d, VmRSS %lld kB, heap in use %lld kB\n",
        m_minute, m_events, m_games, m_settingsSaved, m_failures, residentKb(), heapInUseKb());
    std::fflush(stdout);
}

void Soak::finish()
{
    // Stopped first, so that neither timer adds events or failures to the totals while the loop
    // winds down.
    m_driver.stop();
    m_watchdog.stop();
    m_rssAtEnd = residentKb();
    m_minute = m_minutes;
    report();
    std::printf("events handled: %lld\ninvariant checks: %lld\ngames played: %d\nsettings saved: %d\n"
                "invariant failures: %d\n",
                m_events, m_checks, m_games, m_settingsSaved, m_failures);
    // The label is 0 for short runs, matching the baseline that start takes for them.
    std::printf("VmRSS at minute %d: %lld kB\nVmRSS at the end: %lld kB\ngrowth: %lld kB (allowed under %lld)\n",
                m_minutes > FirstRssMinute ? FirstRssMinute : 0, m_rssAtFirst, m_rssAtEnd, m_rssAtEnd - m_rssAtFirst,
                AllowedGrowthKb);
    std::fflush(stdout);
    QCoreApplication::quit();
}

// Bytes that glibc's malloc has handed out and not got back. The figure is reported but has no
// part in exitCode.
qint64 Soak::heapInUseKb()
{
    // Tells a leak (growing use) from a heap that only fragments (growing RSS, flat use).
    return qint64(mallinfo2().uordblks / 1024);
}

qint64 Soak::residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmRSS:   91234 kB" the label's 6 characters are cut, the padding trimmed and the
        // first word read, giving 91234. Without such a line the result is 0, which exitCode
        // rejects as a baseline.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return 0;
}
