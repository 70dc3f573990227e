/*
 * Sets up the game window and switches between its screens. The constructor builds the panels from
 * the layout tables, fetches the pointers to them and shows the menu through load(). complete()
 * then creates the board, the chase, the music, the settings and the button connections, either at
 * once or after the first paint. Until it has run, only title, footerLine, screens and footer are
 * set, and isComplete() tells the two stages apart. From then on, button clicks lead to
 * showOnly(), showMenuScreen(), the chase or endProgram().
 */
#include "mainwindow.h"

#include "afterfirstpaint.h"
#include "chase.h"
#include "dialogcentring.h"
#include "eventtick.h"
#include "footertips.h"
#include "keyboardpreview.h"
#include "musicplayer.h"
#include "panel.h"
#include "screenkeys.h"
#include "settingspanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <utility>

// The pictures live in a static library; nothing else would pull them in.
static void initResources() { Q_INIT_RESOURCE(pictures); }

namespace {

// The screens behind the menu screen.
constexpr Screen LaterScreens[] = {
    Screen::Board,    Screen::Score,   Screen::Help,   Screen::Information,
    Screen::Settings, Screen::Victory, Screen::Caught, Screen::GaveUp,
};

} // namespace

MainWindow::MainWindow(Start start)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    initResources();
    setWindowTitle(QStringLiteral("Tarvelox"));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::red);
    setPalette(p);
    setAutoFillBackground(true);

    // The flag decides what is handed to Layout::build() here and is read again in complete(), so
    // it has to be set before both.
    screensPending = start == Start::MenuFirst;
    Layout::build(this, Layout::window(), screensPending ? Layout::Panels(LaterScreens) : Layout::Panels());
    const Layout::Frame frame = Layout::frame(this);
    title = frame.title;
    footerLine = frame.footer;
    screens = frame.screens;
    footer = new FooterTips(footerLine, this);
    // The window is the parent of these helpers and deletes them with itself, so no pointer is
    // kept.
    new DialogCentring(this);
    new ScreenKeys(this);

    // The menu panel itself holds the focus, so Enter presses no button.
    screens[Screen::Menu]->setFocusPolicy(Qt::StrongFocus);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Only the menu's start-up state is set here. loadScreens() touches the board and the chase,
    // which exist only once complete() has made them, so it is called from there.
    load();
    if (screensPending)
        new AfterFirstPaint(this, [this] { complete(); });
    else
        complete();
}

MainWindow::~MainWindow() = default;

void MainWindow::complete()
{
    // chase doubles as the mark of completion, so a second call returns here and makes no second
    // set of objects.
    if (isComplete())
        return;
    // Reading the flag also clears it. A window started with Start::Complete has its panels
    // already and skips this step.
    if (std::exchange(screensPending, false))
        Layout::buildPanels(this, LaterScreens);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/coins.ico")));

    // The order below matters: the chase takes the board, the settings take the board's pieces and
    // the music, connectButtons() needs both chase and buttons, and loadScreens() stops timers
    // that belong to the chase.
    board = Layout::board(this);
    chase = new Chase(board, this);

    music = new MusicPlayer(this);
    music->setFileName(QStringLiteral("hudba.mid"));

    SettingsPanel::Widgets s = Layout::settingsControls(this);
    s.window = this;
    s.board = screens[Screen::Board];
    s.policeman = board.policeman;
    s.thief = board.thief;
    s.music = music;
    s.showMenuScreen = [this] { showMenuScreen(); };
    settings = new SettingsPanel(s, this);

    buttons = Layout::navigation(this);
    connectButtons();
    loadScreens();
}

void MainWindow::changeEvent(QEvent *event)
{
    // The window offers no maximise, yet some window managers maximise on request
    // (Weston's for XWayland windows does): it goes back to its one size.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
    QWidget::changeEvent(event);
}

// The start-up state of what the player sees first.
void MainWindow::load()
{
    showMenuScreen();
    footer->rotation->start();
    screens[Screen::Menu]->setFocus();
}

// The start-up state of the screens behind the menu.
void MainWindow::loadScreens()
{
    board.policeman->setVisible(false);
    board.thief->setVisible(false);
    for (QLabel *coin : board.coins)
        coin->setVisible(false);
    chase->preview->setEnabled(false);
    chase->pursuit->stop();
    chase->tick->setEnabled(false);
}

void MainWindow::connectButtons()
{
    connect(buttons.newGame, &QAbstractButton::clicked, chase, &Chase::newGame);
    connect(buttons.settings, &QAbstractButton::clicked, this, [this] { showOnly(Screen::Settings); });
    connect(buttons.help, &QAbstractButton::clicked, this, [this] { showOnly(Screen::Help); });
    connect(buttons.information, &QAbstractButton::clicked, this, [this] { showOnly(Screen::Information); });
    connect(buttons.quit, &QAbstractButton::clicked, this, &MainWindow::endProgram);
    for (QAbstractButton *back :
         {buttons.helpBack, buttons.informationBack, buttons.gaveUpBack, buttons.caughtBack, buttons.victoryBack})
        connect(back, &QAbstractButton::clicked, this, &MainWindow::showMenuScreen);
    connect(buttons.victoryQuit, &QAbstractButton::clicked, this, &MainWindow::endProgram);
}

void MainWindow::showMenuScreen()
{
    // Two panels make up the menu, so Menu and Artwork are shown together. The loop goes through
    // AllScreens, so each of them needs a panel in screens by the time the constructor calls
    // load().
    for (Screen screen : AllScreens)
        screens[screen]->setVisible(screen == Screen::Menu || screen == Screen::Artwork);
}

void MainWindow::showOnly(Screen shown)
{
    for (Screen screen : AllScreens)
        screens[screen]->setVisible(screen == shown);
}

void MainWindow::endProgram()
{
    // The window is closed first; quit() then asks the event loop to end.
    close();
    QCoreApplication::quit();
}
