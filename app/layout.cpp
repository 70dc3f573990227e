/*
 * Describes the main window as tables of constant rows and hands out pointers to the widgets made
 * from them. Window lists the title, footer and panels; Screens ties a Screen value to a panel's
 * name and to the rows of its children. window() and panel() give the tables out, while frame(),
 * navigation(), board() and settingsControls() look the finished widgets up by the same names.
 * Those names are the link between the two halves, so a renamed row may need its lookup changed
 * too, and a lookup needs the screens it touches to be built.
 */
#include "layout.h"

#include "buildconfig.h"
#include "coinroute.h"
#include "panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <array>

// Every widget of the main window, screen by screen, in the order the
// widgets are listed for each screen. Children are created in row order, so
// a later row lies in front of an earlier one.
namespace Layout {
namespace {

// clang-format off
constexpr Font Sans825Bold{"MS Sans Serif", 8.25, true};
constexpr Font System975Bold{"System", 9.75, true};
constexpr Font Arial825{"Arial", 8.25};
constexpr Font Arial825Bold{"Arial", 8.25, true};
constexpr Font Arial9Bold{"Arial", 9, true};
constexpr Font Arial1125Bold{"Arial", 11.25, true};
constexpr Font Arial1425{"Arial", 14.25};
constexpr Font Arial1575{"Arial", 15.75};
constexpr Font Arial2025{"Arial", 20.25};
constexpr Font Arial24{"Arial", 24};
constexpr Font Comic2025{"Comic Sans MS", 20.25};
constexpr Font LinkFont{"MS Sans Serif", 8.25, false, true};
constexpr Font LinkFontBig{"Arial", 11.25, true, true};
// Rows without text carry this as a filler, because the columns are positional and the font stands
// before the text. Text rows that name no font of their own, such as Label4, use it too.
constexpr Font Default{};
// clang-format on

constexpr const char *Policeman = ":/pictures/policeman.ico";
// Like the policeman's picture, this one serves the board, the help screen and a settings button,
// so a change here reaches all three.
constexpr const char *Thief = ":/pictures/thief.ico";
constexpr const char *Tick = ":/pictures/tick.ico";

using enum Kind;

// Main window Form1: title, footer and the ten panels, back to front.
// clang-format off
constexpr Row Window[] = {
    // name        kind    x    y    w    h   fore    back     font       text                    style
    {"Label1",    Label,   8,   8, 481,  41, Yellow, Sys(18), Comic2025, "Tarvelox",             Centre | Border},
    {"Label2",    Label,   8, 376, 481,  17, Yellow, Sys(18), Arial9Bold, BuildConfig::CreditLine, Centre | Border},
    {"Picture1",  Panel,   8,  48, 328, 328, None,   Sys(7),  Default,   nullptr},
    {"Picture2",  Panel, 336,  48, 153, 328, None,   Sys(18), Default,   nullptr},
    {"Picture3",  Panel, 336,  48, 153, 328, None,   Sys(18), Default,   nullptr},
    {"Picture4",  Panel,   8,  48, 329, 328, None,   Sys(18), Default,   nullptr},
    {"Picture5",  Panel,   8,  48, 481, 328, None,   Sys(18), Default,   nullptr},
    {"Picture6",  Panel,   8,  48, 481, 329, None,   Sys(8),  Default,   nullptr},
    {"Picture7",  Panel,   8,  48, 481, 329, None,   Sys(8),  Default,   nullptr},
    {"Picture10", Panel,   8,  48, 481, 329, None,   Sys(8),  Default,   nullptr},
    {"Picture9",  Panel,   8,  48, 481, 329, None,   Sys(8),  Default,   nullptr},
    {"Picture8",  Panel,   8,  48, 481, 329, None,   Sys(8),  Default,   nullptr},
};
// clang-format on

// Picture1, the board: the two pieces, then the coins Image3 to Image102
// on their cells of the coin route.
// clang-format off
constexpr Row Pieces[] = {
    {"Image1", StretchImage,   0,   0, 32, 32, None, None, Default, Policeman},
    {"Image2", StretchImage, 288, 288, 32, 32, None, None, Default, Thief},
};
// clang-format on

constexpr auto CoinNames = [] {
    // Ten characters hold the longest name, Image102, with its closing zero: nine are used. The
    // braces fill the array with zeros, so no name needs its end written.
    std::array<std::array<char, 10>, CoinRoute::Length> names{};
    for (int position = 1; position <= CoinRoute::Length; ++position) {
        auto &name = names[position - 1];
        // Image1 and Image2 are the pieces, so the coin at position 1 is Image3 and the one at
        // position 100 is Image102.
        int number = position + 2;
        int i = 0;
        // The loop over a literal also meets its closing zero. Copied, it would end the name
        // before the number, so the test leaves it out.
        for (char c : "Image")
            if (c)
                name[i++] = c;
        // No leading zeros are written: 3 gives one digit, 57 gives 5 and 7, and 102 gives 102 /
        // 100 = 1, 102 / 10 % 10 = 0 and 102 % 10 = 2. The scheme ends at 999: for 1000 the first
        // step would add 10 to '0', which is a colon and not a digit.
        if (number >= 100)
            name[i++] = char('0' + number / 100);
        if (number >= 10)
            name[i++] = char('0' + number / 10 % 10);
        name[i++] = char('0' + number % 10);
    }
    return names;
}();

// Worked out at compile time, like the names it points to. The pieces come first and the coins
// after them, so by row order a coin lies in front of a piece.
constexpr auto Board = [] {
    // Two pieces and a row for each position of the route: 102 rows for a length of 100, which
    // matches the names Image1 to Image102.
    std::array<Row, 2 + CoinRoute::Length> rows{};
    rows[0] = Pieces[0];
    rows[1] = Pieces[1];
    for (int position = 1; position <= CoinRoute::Length; ++position) {
        // The route decides which cell a position has; the table just turns that cell into pixels.
        // A changed route moves the coins with nothing to edit here.
        const auto cell = CoinRoute::cellOf(position);
        const char *picture = CoinRoute::isBanknote(position) ? ":/pictures/banknotes.ico" : ":/pictures/coins.ico";
        const int x = cell.column * CoinRoute::CellSize, y = cell.row * CoinRoute::CellSize;
        // Position 1 goes to rows[2] and position 100 to rows[101], straight after the pieces. The
        // row is given a bare pointer to its name, so CoinNames has to be an object that lives as
        // long as the program, not a local of this lambda.
        rows[position + 1] = {CoinNames[position - 1].data(), Image, x, y, 32, 32, None, None, Default, picture};
    }
    return rows;
}();

// Picture2, the main menu.
// clang-format off
constexpr Row Menu[] = {
    {"Command1", Button,  8,   8, 129,  33, Black, Green, Sans825Bold, "Nová hra"},
    {"Command2", Button,  8,  48, 129,  33, Black, Green, Sans825Bold, "Nastavení"},
    {"Command3", Button,  8,  88, 129,  33, Black, Green, Sans825Bold, "Nápověda"},
    {"Command4", Button,  8, 128, 129,  33, Black, Green, Sans825Bold, "Informace"},
    {"Command5", Button,  8, 168, 129,  33, Black, Green, Sans825Bold, "Konec"},
    {"Image103", Image,   8, 200, 130, 130, None,  None,  Default,     ":/pictures/menu_policeman.png"},
};
// clang-format on

// Picture3, score and level.
// clang-format off
constexpr Row Score[] = {
    {"Label5", Label, 32,   8, 0, 0, Green,  Sys(7), Arial24, "Skóre", Centre},
    {"Label6", Label, 36,  88, 0, 0, Green,  Sys(7), Arial24, "Level", Centre},
    {"Label3", Label, 64,  48, 0, 0, Yellow, Sys(7), Arial24, "0",     Centre},
    {"Label7", Label, 64, 136, 0, 0, Yellow, Sys(7), Arial24, "0",     Centre},
};
// clang-format on

// Picture4, the title artwork.
// clang-format off
constexpr Row Artwork[] = {
    {"Image105", StretchImage,  0,  16, 305,  83, None, None, Default, ":/pictures/logo.png"},
    {"Image104", StretchImage, 16, 112, 317, 192, None, None, Default, ":/pictures/dollar.png"},
};
// clang-format on

constexpr char HelpText[] =
    "Tarvelox je jednoduchá akční hra pro jednoho hráče, která běží v reálném čase. Vaším soupeřem "
    "je policista ovládaný počítačem, vy hrajete za zloděje. Utíkejte před policistou a sbírejte "
    "mince a bankovky, které se postupně objevují na různých místech hrací plochy. Šipkami posunete "
    "zloděje o jedno políčko v jejich směru, vždy jen v rámci hrací plochy. Každá sebraná mince či "
    "bankovka má hodnotu jednoho bodu. Každým stým bodem postoupíte do dalšího levelu, kde je "
    "policista o něco rychlejší. Levelů je celkem pět a pětistým bodem hru dokončíte. Hra může "
    "skončit také tím, že vás policista dopadne, nebo tím, že ji vzdáte. Klávesou Delete hru kdykoli "
    "vzdáte, klávesou Esc ji pozastavíte.";

// Picture5, help. Lines give their two end points.
// clang-format off
constexpr Row Help[] = {
    {"Label8",   Label,    0,   8, 481,  33, Yellow, None,   Arial2025, "Nápověda", Centre},
    {"Label4",   Label,    8,  48, 457, 153, Green,  Sys(7), Default,   HelpText},
    {"Line1",    Line,     8, 200, 400, 200, Green,  None,   Default,   nullptr},
    {"Line2",    Line,     8, 296, 400, 296, Green,  None,   Default,   nullptr},
    {"Line3",    Line,     8, 200,   8, 296, Green,  None,   Default,   nullptr},
    {"Line4",    Line,   400, 200, 400, 296, Green,  None,   Default,   nullptr},
    {"Line5",    Line,     8, 224, 400, 224, Green,  None,   Default,   nullptr},
    {"Line6",    Line,     8, 248, 400, 248, Green,  None,   Default,   nullptr},
    {"Line7",    Line,     8, 272, 208, 272, Green,  None,   Default,   nullptr},
    {"Line8",    Line,   208, 200, 208, 296, Green,  None,   Default,   nullptr},
    {"Label9",   Label,   16, 208,  73,  13, Black,  Grey,   Default,   "Šipka doleva",   Centre},
    {"Label10",  Label,  104, 208, 121,  13, Yellow, None,   Default,   "Pohyb doleva."},
    {"Label11",  Label,   16, 232,  73,  13, Black,  Grey,   Default,   "Šipka doprava",  Centre},
    {"Label12",  Label,  104, 232, 121,  13, Yellow, None,   Default,   "Pohyb doprava."},
    {"Label13",  Label,   16, 256,  73,  13, Black,  Grey,   Default,   "Šipka nahoru",   Centre},
    {"Label14",  Label,  104, 256, 121,  13, Yellow, None,   Default,   "Pohyb nahoru."},
    {"Label15",  Label,   16, 280,  73,  13, Black,  Grey,   Default,   "Šipka dolů",     Centre},
    {"Label16",  Label,  104, 280, 121,  13, Yellow, None,   Default,   "Pohyb dolů."},
    {"Label17",  Label,  224, 208,  73,  13, Black,  Grey,   Default,   "Escape",         Centre},
    {"Label18",  Label,  312, 208,  81,  13, Yellow, None,   Default,   "Pauza."},
    {"Label19",  Label,  224, 232,  73,  13, Black,  Grey,   Default,   "Delete",         Centre},
    {"Label20",  Label,  312, 232,  81,  13, Yellow, None,   Default,   "Vzdát hru."},
    {"Image106", StretchImage, 224, 256, 32, 32, None, None,  Default,   Thief},
    {"Image107", Image,  256, 256,  36,  26, None,   None,   Default,   Policeman},
    {"Label21",  Label,  312, 256,  81,  25, Yellow, None,   Default,   "Zloděj      Policista"},
    {"Command6", PictureButton, 408, 200, 65, 97, Black, Green, System975Bold, "Zpět", Plain, Tick},
};
// clang-format on

// Picture6, information.
// clang-format off
constexpr Row Information[] = {
    {"Label22", Label,   8,   8, 481, 33, Yellow, Sys(18), Arial2025, "Informace", Centre},
    {"Label27", Label,   8,  48, 457, 97, Green,  None,    Default,   BuildConfig::History},
    {"Label28", Label,   8, 144, 457, 41, Yellow, None,    Default,   BuildConfig::Terms},
    {"Label29", Label,   8, 200, 457, 17, Green,  None,    Default,
     "Budu rád, sdělíte-li mi váš názor na tuto hru. Ocením i konstruktivní kritiku a náměty."},
    {"Label30", Label,   8, 224,   0,  0, Yellow, None,    Default,   "E-mail:"},
    {"Link2",   Link,   48, 224,   0,  0, Yellow, Black,   LinkFont,  BuildConfig::Mail, Plain, BuildConfig::MailTarget},
    {"Label32", Label,   8, 240,   0,  0, Yellow, None,    Default,   "Web:"},
    {"Link3",   Link,   40, 240,   0,  0, Yellow, Black,   LinkFont,  BuildConfig::WebSite, Plain, BuildConfig::WebTarget},
    {"Label31", Label,   8, 256,   0,  0, Yellow, None,    Default,   BuildConfig::PhoneLabel},
    {"Label33", Label, 168, 224, 297, 57, Yellow, None,    Default,   BuildConfig::Support},
    {"Command7", Button, 8, 296, 457, 25, Black,  Green,   System975Bold, "Zpět"},
};
// clang-format on

constexpr char ColourHint[] =
    "V políčku pod tímto textem vidíte barvu, která je využitá pro pozadí okna s herní scénou. "
    "Tlačítkem 'Vybrat jinou ...' si můžete vybrat libovolnou barvu.";
// Adjacent literals join with nothing between them, so a line that runs on ends with its own
// space.
constexpr char MusicHint[] =
    "Hra je schopna přehrávat libovolnou MIDI sekvenci a to pomocí komponenty aplikace MS Windows "
    "Media Player.  Zde si můžete nastavit vlastní soubor MID pro přehrávání.";
constexpr char CharacterHint[] =
    "Mimo výše uvedené, je také možné změnit ústřední postavy. Nahradit je lze libovolným souborem "
    "ICO, tedy klasickou ikonou.";

// Picture7, settings.
// clang-format off
constexpr Row Settings[] = {
    {"Label23",   Label,   176,   0,   0,  0, Yellow, Sys(18), Arial2025,    "Nastavení"},
    {"Label35",   Label,     8,  40,   0,  0, Green,  None,    Arial825Bold, "Barva herního pozadí:"},
    {"Label37",   Label,     8,  56, 217, 62, White,  None,    Arial825,     ColourHint},
    {"Label34",   Label,     8, 128, 217, 25, None,   Sys(8),  Default,      ""},
    {"Shape1",    Shape,     8, 128, 217, 25, Sys(9), None,    Default,      nullptr},
    {"Command10", Button,    8, 168, 217, 25, Black,  Green,   System975Bold, "Vybrat jinou"},
    {"Label36",   Label,   240,  40,   0,  0, Green,  None,    Arial825Bold, "Přehrávaná MIDI sekvence:"},
    {"Label38",   Label,   240,  56, 217, 62, White,  None,    Arial825,     MusicHint},
    {"Shape2",    Shape,   240, 128, 216, 25, Sys(5), None,    Default,      nullptr},
    {"Text1",     TextBox, 248, 132, 201, 17, White,  Sys(6),  System975Bold, "Hudba.mid"},
    {"Command11", Button,  240, 168, 113, 25, Black,  Green,   System975Bold, "Vybrat jinou"},
    {"Command12", Button,  352, 168, 105, 25, Black,  Green,   System975Bold, "About OCX"},
    {"Label39",   Label,     8, 208,   0,  0, Green,  None,    Arial825Bold, "Ústřední postava hry:"},
    {"Label40",   Label,     8, 224, 217, 62, White,  None,    Arial825,     CharacterHint},
    {"Command13", PictureButton, 240, 208, 73, 65, Black, Green, System975Bold, "Jiný",    Plain, Policeman},
    {"Command14", PictureButton, 312, 208, 73, 65, Black, Green, System975Bold, "Jiný",    Plain, Thief},
    {"Command15", PictureButton, 384, 208, 73, 65, Black, Green, System975Bold, "Původní", Plain, Tick},
    {"Command8",  Button,    8, 288, 225, 25, Black,  Green,   System975Bold, "Zpět && uložit"},
    {"Command9",  Button,  232, 288, 225, 25, Black,  Green,   System975Bold, "Zpět && neukládat"},
};
// clang-format on

constexpr char Congratulation[] =
    "Výborně statečný cizinče ! Vy asi budete jeden z těch hráčů, co každou hru dotáhnou do "
    "zdárného konce. No, musím uznat, že se vám to povedlo i se hrou Tarvelox ! Od srdce blahopřeji !!!";

// The result panels' pictures lie behind their texts, which overlap them a little.
// Picture8, victory.
// clang-format off
constexpr Row Victory[] = {
    {"Image110",  StretchImage, 248,  40, 217, 229, None,   None,    Default,   ":/pictures/winner.png"},
    {"Label25",   Label,          0,   0, 481,  33, Yellow, Sys(18), Arial2025, "Výhra", Centre},
    {"Label46",   Label,          8,  40, 249, 209, Yellow, None,    Arial1575, Congratulation},
    {"Command19", Button,        48, 280, 177,  33, Black,  Green,   System975Bold, "Ukončit"},
    {"Command18", Button,       248, 280, 177,  33, Black,  Green,   System975Bold, "Zpět do hlavního menu."},
};
// clang-format on

// Picture9, caught.
// clang-format off
constexpr Row Caught[] = {
    {"Image109",  StretchImage, 224,  56, 242, 238, None,   None,    Default,   ":/pictures/executioner.png"},
    {"Label24",   Label,          0,   0, 481,  33, Yellow, Sys(18), Arial2025, "Prohra", Centre},
    {"Label44",   Label,          8,  64, 255,  72, Yellow, Sys(18), Arial1575,
     "Policista Vás dostihl !!! Tento pokus pro Vás tedy končí !"},
    {"Label45",   Label,          8, 152, 220, 120, Green,  None,    Arial1425, ""},
    {"Command17", Button,        24, 280, 177,  33, Black,  Green,   System975Bold, "Zpět do hlavního menu."},
};
// clang-format on

constexpr char Criticism[] =
    "Podud jste hru vzdal(a) jen kvůli tomu, že se vám to zdálo nudné, tak mi prosím napište nějakou "
    "konstruktivní kritiku. Třeba na e-mailovou adresu  !";

// Picture10, gave up.
// clang-format off
constexpr Row GaveUp[] = {
    {"Image108",  StretchImage, 256,  64, 207, 223, None,   None,    Default,       ":/pictures/beacon.png"},
    {"Label26",   Label,        176,   8,   0,   0, Yellow, Sys(18), Arial2025,     "Vzdaná hra"},
    {"Label41",   Label,          8,  64,   0,   0, Yellow, Sys(18), Arial1575,     "Zmáčkl tady někdo Delete ?"},
    {"Label43",   Label,          8, 216, 276,  72, Yellow, Sys(18), Arial1125Bold, Criticism},
    {"Label42",   Label,          8, 112, 276,  88, Green,  Sys(18), Arial1425,     ""},
    {"Command16", Button,       280, 280, 177,  33, Black,  Green,   System975Bold, "Zpět do hlavního menu."},
    {"Link1",     Link,           8, 288,   0,   0, Yellow, Sys(21), LinkFontBig,   BuildConfig::Mail, Plain, BuildConfig::MailTarget},
};
// clang-format on

// Each screen's panel in the window's table, and its rows.
// clang-format off
constexpr struct {
    // The key for entryOf(). The order of the entries has no bearing on which panel is in front;
    // that comes from the rows of Window, where Picture8 is last.
    Screen screen;
    // Has to equal the panel's name in Window letter for letter: panelOf() searches the widgets by
    // it and screenOf() compares rows against it.
    const char *name;
    // The panel's children, with positions counted from the panel's corner. Command1 at 8,8 on
    // Picture2, itself at 336,48, lies at 344,56 in the window.
    Table rows;
} Screens[] = {
    {Screen::Board, "Picture1", Board},
    {Screen::Menu, "Picture2", Menu},
    {Screen::Score, "Picture3", Score},
    {Screen::Artwork, "Picture4", Artwork},
    {Screen::Help, "Picture5", Help},
    {Screen::Information, "Picture6", Information},
    {Screen::Settings, "Picture7", Settings},
    {Screen::Victory, "Picture8", Victory},
    {Screen::Caught, "Picture9", Caught},
    {Screen::GaveUp, "Picture10", GaveUp},
};
// clang-format on

const auto &entryOf(Screen screen)
{
    for (const auto &entry : Screens) {
        if (entry.screen == screen)
            return entry;
    }
    // Reaching this is undefined behaviour, not an error return. A new Screen value needs its
    // entry in Screens before anything asks for it.
    Q_UNREACHABLE();
}

template<typename T>
T *find(const QWidget *root, const char *name)
{
    T *w = root->findChild<T *>(QString::fromLatin1(name));
    // The check works in debug builds; without it a wrong name, or a screen not built yet, comes
    // back as null.
    Q_ASSERT_X(w, "Layout", name);
    return w;
}

// Asks for the base class, so plain buttons such as Command1 and picture buttons such as Command6
// are found the same way.
QAbstractButton *button(const QWidget *window, const char *name) { return find<QAbstractButton>(window, name); }

} // namespace

Table window() { return Window; }

Table panel(Screen screen) { return entryOf(screen).rows; }

// The way back from a panel's row to its Screen, for rows named in Screens. The title and footer
// rows, Label1 and Label2, match no entry and must not be passed.
Screen screenOf(const Row &panelRow)
{
    for (const auto &entry : Screens) {
        // Compares the text, since two equal literals need not share one address. The whole name
        // counts, so Picture1 does not match Picture10.
        if (qstrcmp(entry.name, panelRow.name) == 0)
            return entry.screen;
    }
    Q_UNREACHABLE();
}

::Panel *panelOf(const QWidget *window, Screen screen)
{
    // The class, not the row kind.
    return window->findChild<::Panel *>(QString::fromLatin1(entryOf(screen).name), Qt::FindDirectChildrenOnly);
}

// Title, footer and panels are rows of the window's own table, so this works before the panels
// have their contents.
Frame frame(const QWidget *window)
{
    Frame f;
    f.title = find<QLabel>(window, "Label1");
    f.footer = find<QLabel>(window, "Label2");
    // Unlike find(), panelOf() checks nothing: a panel that is missing is stored as null.
    for (Screen screen : AllScreens)
        f.screens[screen] = panelOf(window, screen);
    return f;
}

// The buttons sit on six screens, the menu, help, information and the three results, so all of
// these must be built before the call.
Navigation navigation(const QWidget *window)
{
    Navigation n;
    n.newGame = button(window, "Command1");
    n.settings = button(window, "Command2");
    n.help = button(window, "Command3");
    n.information = button(window, "Command4");
    n.quit = button(window, "Command5");
    // From here on come the buttons that leave a screen. Their numbers do not follow the order in
    // which the panels are numbered: Command16 is on Picture10, Command17 on Picture9 and
    // Command18 on Picture8.
    n.helpBack = button(window, "Command6");
    n.informationBack = button(window, "Command7");
    n.gaveUpBack = button(window, "Command16");
    n.caughtBack = button(window, "Command17");
    n.victoryBack = button(window, "Command18");
    n.victoryQuit = button(window, "Command19");
    return n;
}

// Takes the window without const because the result keeps the pointer in b.window. Apart from the
// board it reaches into the score, gave-up and caught panels, so these have to be built as well.
BoardWidgets board(QWidget *window)
{
    BoardWidgets b;
    b.window = window;
    for (Screen screen : AllScreens)
        b.screens[screen] = panelOf(window, screen);
    // The pieces and coins are searched from their own panel, which spares a walk through the
    // other screens for each coin.
    const QWidget *onBoard = b.screens[Screen::Board];
    // These two lines fix the order in Pieces: element 0 is the policeman, element 1 the thief.
    b.policeman = find<QLabel>(onBoard, Pieces[0].name);
    b.thief = find<QLabel>(onBoard, Pieces[1].name);
    // coins[0] is route position 1, the label Image3. CoinNames must have at least as many names
    // as coins has places.
    for (std::size_t k = 0; k < b.coins.size(); ++k)
        b.coins[k] = find<QLabel>(onBoard, CoinNames[k].data());
    b.score = find<QLabel>(window, "Label3");
    b.level = find<QLabel>(window, "Label7");
    b.gaveUpSummary = find<QLabel>(window, "Label42");
    b.caughtSummary = find<QLabel>(window, "Label45");
    return b;
}

// The controls are all rows of the Settings table, so that screen has to be built first;
// gamepadScreens() calls complete() before it comes here.
SettingsPanel::Widgets settingsControls(const QWidget *window)
{
    SettingsPanel::Widgets s;
    s.colourSwatch = find<QLabel>(window, "Label34");
    s.tuneFile = find<QLineEdit>(window, "Text1");
    // The texts of Command8 and Command9 double the ampersand, since a Qt button takes a single
    // one as the mark of a shortcut letter.
    s.save = button(window, "Command8");
    s.discard = button(window, "Command9");
    s.chooseColour = button(window, "Command10");
    s.chooseTune = button(window, "Command11");
    s.aboutMusic = button(window, "Command12");
    s.policemanPicture = button(window, "Command13");
    s.thiefPicture = button(window, "Command14");
    s.restoreDefaults = button(window, "Command15");
    return s;
}

} // namespace Layout
