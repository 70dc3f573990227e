/*
 * Builds the main window from the layout tables and moves between its ten panels by showing and
 * hiding them. The constructor makes the frame, the footer and the menu, then load() puts up the
 * menu screen. complete() adds what is still missing: the later screens, the Chase, the music and
 * the settings, and it connects the buttons near its end. It runs from the constructor or through
 * AfterFirstPaint, and until then chase, settings and MediaPlayer1 are null.
 */
#include "form1.h"

#include "afterfirstpaint.h"
#include "chase.h"
#include "dialogcentring.h"
#include "eventtick.h"
#include "footertips.h"
#include "keyboardpreview.h"
#include "layout.h"
#include "mediaplayer.h"
#include "panel.h"
#include "screenkeys.h"
#include "settingspanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <utility>

// The pictures live in a static library; nothing else would pull them in.
static void initResources()
{
    // The macro declares a function that must be found at global scope, so this call cannot move
    // into a namespace.
    Q_INIT_RESOURCE(pictures);
}

template<typename T>
T *Form1::widget(const char *name) const
{
    // Searches the whole window, so the panel holding the name has to be filled first. A missing
    // name stops a debug build at the check below; a release build returns null.
    T *w = findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT_X(w, "Form1", name);
    return w;
}

namespace {

// The screens behind the menu screen.
constexpr int LaterScreens[] = {1, 3, 5, 6, 7, 8, 9, 10};

} // namespace

Form1::Form1(Start start)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    initResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarvelox"));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::red);
    setPalette(p);
    setAutoFillBackground(true);

    // LaterScreens leaves out 2 and 4, the two panels that showMenuScreen() shows.
    screensPending = start == Start::MenuFirst;
    Layout::build(this, Layout::window(), screensPending ? Layout::Panels(LaterScreens) : Layout::Panels());
    Label1 = widget<QLabel>("Label1");
    Label2 = widget<QLabel>("Label2");
    // All ten panels are looked up here even with MenuFirst; what waits for complete() is the
    // contents of the later ones.
    for (int n = 1; n <= 10; ++n)
        Picture[n] = widget<Panel>(qPrintable(QStringLiteral("Picture%1").arg(n)));
    footer = new FooterTips(Label2, this);
    new DialogCentring(this);
    new ScreenKeys(this);

    // The menu panel itself holds the focus, so Enter presses no button.
    Picture[2]->setFocusPolicy(Qt::StrongFocus);

    // On a screen with 1920 by 1080 free at 0,0 the two centres are 959,539 and 248,201, so the
    // window goes to 711,338.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    load();
    if (screensPending)
        new AfterFirstPaint(this, [this] { complete(); });
    else
        complete();
}

Form1::~Form1() = default;

void Form1::complete()
{
    if (isComplete())
        return;
    if (std::exchange(screensPending, false))
        Layout::buildPanels(this, LaterScreens);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/coins.ico")));

    board.Form1 = this;
    for (int n = 1; n <= 10; ++n)
        board.Picture[n] = Picture[n];
    // Image1 and Image2 are the two pieces, the rest are the coins. Nothing checks the result
    // here, and loadScreens() uses all 102 pointers, so the table must supply every name.
    for (int n = 1; n <= 102; ++n)
        board.Image[n] = Picture[1]->findChild<QLabel *>(QStringLiteral("Image%1").arg(n));
    board.Label3 = widget<QLabel>("Label3");
    board.Label7 = widget<QLabel>("Label7");
    board.Label42 = widget<QLabel>("Label42");
    board.Label45 = widget<QLabel>("Label45");
    chase = new Chase(board, this);

    MediaPlayer1 = new MediaPlayer(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    MediaPlayer1->setFileName(QStringLiteral("hudba.mid"));

    SettingsPanel::Widgets s;
    s.Form1 = this;
    s.Label34 = widget<QLabel>("Label34");
    s.Text1 = widget<QLineEdit>("Text1");
    s.Command8 = widget<QAbstractButton>("Command8");
    s.Command9 = widget<QAbstractButton>("Command9");
    s.Command10 = widget<QAbstractButton>("Command10");
    s.Command11 = widget<QAbstractButton>("Command11");
    s.Command12 = widget<QAbstractButton>("Command12");
    s.Command13 = widget<QAbstractButton>("Command13");
    s.Command14 = widget<QAbstractButton>("Command14");
    s.Command15 = widget<QAbstractButton>("Command15");
    s.Picture1 = Picture[1];
    s.Image1 = board.Image[1];
    s.Image2 = board.Image[2];
    s.MediaPlayer1 = MediaPlayer1;
    s.showMenuScreen = [this] { showMenuScreen(); };
    settings = new SettingsPanel(s, this);

    // Links the on_Command slots to the buttons by object name, so the buttons must exist by now.
    // Until this call the menu's buttons do nothing, which is why complete() has to run before the
    // first input.
    QMetaObject::connectSlotsByName(this);
    loadScreens();
}

void Form1::changeEvent(QEvent *event)
{
    // The window offers no maximise, yet some window managers maximise on request
    // (Weston's for XWayland windows does): it goes back to its one size.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
    QWidget::changeEvent(event);
}

// The start-up state of what the player sees first.
void Form1::load()
{
    showMenuScreen();
    footer->Timer3->start();
    Picture[2]->setFocus();
}

// The start-up state of the screens behind the menu.
void Form1::loadScreens()
{
    for (int n = 1; n <= 102; ++n)
        board.Image[n]->setVisible(false);
    chase->preview->setEnabled(false);
    chase->Timer1->stop();
    chase->Timer2->setEnabled(false);
}

// Two panels make up this screen, the artwork at the left and the menu at the right, so showOnly()
// cannot put it up.
void Form1::showMenuScreen()
{
    Picture[1]->setVisible(false);
    Picture[2]->setVisible(true);
    Picture[3]->setVisible(false);
    Picture[4]->setVisible(true);
    for (int n = 5; n <= 10; ++n)
        Picture[n]->setVisible(false);
}

// A number outside 1 to 10 hides all the panels.
void Form1::showOnly(int panel)
{
    for (int n = 1; n <= 10; ++n)
        Picture[n]->setVisible(n == panel);
}

void Form1::endProgram()
{
    close();
    QCoreApplication::quit();
}

void Form1::on_Command1_clicked() { chase->newGame(); }
void Form1::on_Command2_clicked() { showOnly(7); }
void Form1::on_Command3_clicked() { showOnly(5); }
void Form1::on_Command4_clicked() { showOnly(6); }
void Form1::on_Command5_clicked() { endProgram(); }
void Form1::on_Command6_clicked() { showMenuScreen(); }
void Form1::on_Command7_clicked() { showMenuScreen(); }
void Form1::on_Command16_clicked() { showMenuScreen(); }
void Form1::on_Command17_clicked() { showMenuScreen(); }
void Form1::on_Command18_clicked() { showMenuScreen(); }
void Form1::on_Command19_clicked() { endProgram(); }
