#pragma once

#include "boardwidgets.h"
#include "screen.h"
#include "settingspanel.h"

#include <QRgb>

#include <cstdint>
#include <span>

class Panel;
class QAbstractButton;
class QLabel;
class QWidget;

// The window layout as data: one table per screen, one row per widget, in
// pixels at 96 dpi relative to the parent's inner area.
namespace Layout {

enum class Kind : std::uint8_t {
    Panel, // a screen panel with a sunken border; its rows follow in its own table
    Label, // w or h 0: sized to its text; otherwise wraps inside its box
    Button,
    PictureButton, // picture above the caption
    Image,         // picture at natural size, clipped to the box
    StretchImage,  // picture stretched to the box
    TextBox,
    Shape, // rectangle outline in the fore colour
    Line,  // from (x, y) to (w, h): the two end points, not a size
    Link,  // hyperlink label; text is the caption, target comes from the build
};

struct Colour
{
    enum class Type : std::uint8_t { None, Rgb, System } type = Type::None;
    QRgb value = 0;
};

constexpr Colour None{};
constexpr Colour Rgb(QRgb value) { return {Colour::Type::Rgb, value}; }
constexpr Colour Sys(int index) { return {Colour::Type::System, QRgb(index)}; }

constexpr Colour Red = Rgb(0xffff0000);
constexpr Colour Yellow = Rgb(0xffffff00);
constexpr Colour Green = Rgb(0xff00ff00);
constexpr Colour White = Rgb(0xffffffff);
constexpr Colour Grey = Rgb(0xffc0c0c0);
constexpr Colour Black = Rgb(0xff000000);

struct Font
{
    const char *family = nullptr; // nullptr: the default MS Sans Serif 8.25
    double points = 0;
    bool bold = false;
    bool underline = false;
};

enum Style : std::uint8_t {
    Plain = 0,
    Centre = 1,
    Border = 2, // single border
};

struct Row
{
    const char *name;
    Kind kind;
    int x, y, w, h;
    Colour fore;
    Colour back;
    Font font;
    const char *text; // caption; for pictures the resource path
    std::uint8_t style = Plain;
    const char *extra = nullptr; // picture of a picture button, target of a link
};

using Table = std::span<const Row>;

// The top-level rows of the main window, and the rows of each screen's panel.
Table window();
Table panel(Screen screen);
// The screen a panel row of the window's table stands for.
Screen screenOf(const Row &panelRow);

using Panels = std::span<const Screen>;

// Builds the rows as children of the parent; panels get their own tables,
// except the panels of the screens in later, which stay empty until buildPanels().
void build(QWidget *parent, Table rows, Panels later = {});
void buildPanels(QWidget *parent, Panels screens);

// The widgets the code works with, found in a built window by their names in the tables.
struct Frame
{
    QLabel *title = nullptr;
    QLabel *footer = nullptr;
    ByScreen<Panel *> screens;
};

struct Navigation
{
    // The menu.
    QAbstractButton *newGame = nullptr;
    QAbstractButton *settings = nullptr;
    QAbstractButton *help = nullptr;
    QAbstractButton *information = nullptr;
    QAbstractButton *quit = nullptr;
    // Back to the menu from the other screens, and the victory's way out.
    QAbstractButton *helpBack = nullptr;
    QAbstractButton *informationBack = nullptr;
    QAbstractButton *victoryBack = nullptr;
    QAbstractButton *caughtBack = nullptr;
    QAbstractButton *gaveUpBack = nullptr;
    QAbstractButton *victoryQuit = nullptr;
};

Panel *panelOf(const QWidget *window, Screen screen);
// The title, the footer and the panels; a panel may still wait for its rows.
Frame frame(const QWidget *window);
// These need every screen built.
Navigation navigation(const QWidget *window);
BoardWidgets board(QWidget *window);
// The settings panel's own controls; the rest is the caller's to fill.
SettingsPanel::Widgets settingsControls(const QWidget *window);

// Pixel size of a point size at 96 dpi.
constexpr int pixelSize(double points) { return int(points * 96.0 / 72.0 + 0.5); }

} // namespace Layout
