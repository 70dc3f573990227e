#include "layout.h"

#include "hyperlink.h"
#include "line.h"
#include "panel.h"
#include "picturebutton.h"
#include "shape.h"
#include "syscolors.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <future>
#include <unordered_map>

// The one factory that turns layout rows into widgets.
namespace Layout {
namespace {

// A widget sized to its text is measured when it is first shown: measuring
// loads its font, and most such widgets stand on screens not up at start.
class SizeToText : public QObject
{
public:
    // Owned by the application, so it goes with it and not at static teardown.
    static SizeToText *instance()
    {
        static QPointer<SizeToText> filter;
        if (!filter)
            filter = new SizeToText(QCoreApplication::instance());
        return filter;
    }

protected:
    explicit SizeToText(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *w = static_cast<QWidget *>(watched);
            w->removeEventFilter(this);
            w->adjustSize();
        }
        return false;
    }
};

QColor colourOf(Colour c)
{
    switch (c.type) {
    case Colour::Type::System:
        return SysColors::color(int(c.value));
    case Colour::Type::Rgb:
        return QColor::fromRgb(c.value);
    case Colour::Type::None:
        break;
    }
    return {};
}

// The faces the layout names and the free ones installed in their place. Naming
// the installed face spares Qt a fallback search for each of the other names.
constexpr struct
{
    const char *named;
    const char *installed;
} Faces[] = {
    {"Arial", "Liberation Sans"}, // same metrics
    {"Comic Sans MS", "Comic Neue"},
    // The classic bitmap faces have no free twin; one sans stands in for both.
    {"MS Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},
};

QString faceOf(const char *named)
{
    for (const auto &face : Faces) {
        if (qstrcmp(face.named, named) == 0)
            return QString::fromLatin1(face.installed);
    }
    return QString::fromLatin1(named);
}

QFont fontOf(const Font &f)
{
    QFont font(faceOf(f.family ? f.family : "MS Sans Serif"));
    font.setPixelSize(pixelSize(f.family ? f.points : 8.25));
    font.setBold(f.bold);
    font.setUnderline(f.underline);
    return font;
}

void setColours(QWidget *w, QPalette::ColorRole foreRole, QPalette::ColorRole backRole, const Row &row)
{
    QPalette p = w->palette();
    if (row.fore.type != Colour::Type::None)
        p.setColor(foreRole, colourOf(row.fore));
    if (row.back.type != Colour::Type::None) {
        p.setColor(backRole, colourOf(row.back));
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

QWidget *makeLabel(const Row &row, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(row.text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignTop | ((row.style & Centre) ? Qt::AlignHCenter : Qt::AlignLeft));
    // Text starts at the inner area's top. A framed QLabel would otherwise indent it from the
    // aligned edge by half an "x", which drops a top-aligned line into its own descenders' room.
    label->setIndent(0);
    if (row.style & Border)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setColours(label, QPalette::WindowText, QPalette::Window, row);
    return label;
}

QWidget *makeButton(const Row &row, QWidget *parent)
{
    QAbstractButton *button;
    if (row.kind == Kind::PictureButton) {
        auto *tool = new PictureButton(parent);
        const QPixmap picture(QString::fromLatin1(row.extra));
        tool->setIcon(QIcon(picture));
        tool->setIconSize(picture.size());
        button = tool;
    } else {
        auto *push = new QPushButton(parent);
        push->setAutoDefault(false);
        push->setDefault(false);
        button = push;
    }
    // The caption keeps its doubled ampersands: they show as one and make no access key.
    button->setText(QString::fromUtf8(row.text));
    button->setFocusPolicy(Qt::StrongFocus);
    setColours(button, QPalette::ButtonText, QPalette::Button, row);
    button->setAutoFillBackground(false);
    return button;
}

// The picture file shown for a path: on a dense screen the drawn-twice-as-large twin keeps the artwork sharp.
QString fileOf(const char *path)
{
    const QString name = QString::fromLatin1(path);
    if (qGuiApp->devicePixelRatio() > 1.0) {
        qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0)
            dot = name.size();
        const QString twin = name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
        if (QFile::exists(twin))
            return twin;
    }
    return name;
}

// A panel row whose own rows are built with it, not later.
bool buildsNow(const Row &row, Panels later)
{
    return row.kind == Kind::Panel && std::ranges::find(later, screenOf(row)) == later.end();
}

// Each picture of a window decoded once, on its own thread while the widgets are made, and shared by its views.
struct Pictures
{
    std::unordered_map<const char *, std::shared_future<QImage>> decoding;
    std::unordered_map<const char *, QPixmap> decoded;
};
Pictures *pictures = nullptr;

void startDecoding(Pictures &all, Table rows, Panels later)
{
    for (const Row &row : rows) {
        if ((row.kind == Kind::Image || row.kind == Kind::StretchImage) && !all.decoding.contains(row.text))
            all.decoding.emplace(
                row.text, std::async(std::launch::async, [file = fileOf(row.text)] { return QImage(file); }).share());
        if (buildsNow(row, later))
            startDecoding(all, panel(screenOf(row)), {});
    }
}

QPixmap pictureOf(const char *path)
{
    const auto make = [path](const QImage &image) {
        QPixmap picture = QPixmap::fromImage(image);
        if (fileOf(path) != QLatin1String(path))
            picture.setDevicePixelRatio(2.0);
        return picture;
    };
    if (!pictures || !pictures->decoding.contains(path))
        return make(QImage(fileOf(path)));
    auto known = pictures->decoded.find(path);
    if (known == pictures->decoded.end())
        known = pictures->decoded.emplace(path, make(pictures->decoding.at(path).get())).first;
    return known->second;
}

QWidget *makeImage(const Row &row, QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setPixmap(pictureOf(row.text));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setScaledContents(row.kind == Kind::StretchImage);
    return image;
}

QWidget *makeTextBox(const Row &row, QWidget *parent)
{
    auto *edit = new QLineEdit(QString::fromUtf8(row.text), parent);
    edit->setFrame(false);
    edit->setTextMargins(0, 0, 0, 0);
    setColours(edit, QPalette::Text, QPalette::Base, row);
    return edit;
}

QWidget *makeWidget(const Row &row, QWidget *parent)
{
    switch (row.kind) {
    case Kind::Panel: {
        auto *panel = new Panel(parent);
        panel->setBackground(colourOf(row.back));
        return panel;
    }
    case Kind::Label:
        return makeLabel(row, parent);
    case Kind::Button:
    case Kind::PictureButton:
        return makeButton(row, parent);
    case Kind::Image:
    case Kind::StretchImage:
        return makeImage(row, parent);
    case Kind::TextBox:
        return makeTextBox(row, parent);
    case Kind::Shape:
        return new Shape(colourOf(row.fore), parent);
    case Kind::Line:
        return new Line(QPoint(row.x, row.y), QPoint(row.w, row.h), colourOf(row.fore), parent);
    case Kind::Link: {
        auto *link = new Hyperlink(QString::fromUtf8(row.text), QUrl(QString::fromUtf8(row.extra)), parent);
        setColours(link, QPalette::WindowText, QPalette::Window, row);
        return link;
    }
    }
    return nullptr;
}

void buildRows(QWidget *parent, Table rows, Panels later)
{
    for (const Row &row : rows) {
        QWidget *w = makeWidget(row, parent);
        w->setObjectName(QString::fromLatin1(row.name));
        if (row.kind != Kind::Line) {
            w->setFont(fontOf(row.font));
            if (row.w > 0 && row.h > 0) {
                w->setGeometry(row.x, row.y, row.w, row.h);
                if (auto *label = qobject_cast<QLabel *>(w); label && row.kind == Kind::Label)
                    label->setWordWrap(true);
            } else {
                // Sized to its text, growing to the right when the text changes.
                w->setProperty("autoSize", true);
                w->move(row.x, row.y);
                w->installEventFilter(SizeToText::instance());
            }
        }
        if (row.kind == Kind::Panel) {
            auto *p = static_cast<Panel *>(w);
            p->layoutInner();
            if (buildsNow(row, later))
                buildRows(p->inner(), panel(screenOf(row)), {});
        }
    }
}

// Decodes the pictures of all the rows at once while the widgets are made.
template<typename Make>
void withPictures(Make make)
{
    Pictures all;
    pictures = &all;
    const auto done = qScopeGuard([] { pictures = nullptr; });
    make(all);
}

} // namespace

void build(QWidget *parent, Table rows, Panels later)
{
    withPictures([&](Pictures &all) {
        startDecoding(all, rows, later);
        buildRows(parent, rows, later);
    });
}

void buildPanels(QWidget *parent, Panels screens)
{
    withPictures([&](Pictures &all) {
        for (Screen screen : screens)
            startDecoding(all, panel(screen), {});
        for (Screen screen : screens) {
            Panel *p = panelOf(parent, screen);
            Q_ASSERT(p && p->inner()->children().isEmpty());
            buildRows(p->inner(), panel(screen), {});
        }
    });
}

} // namespace Layout
