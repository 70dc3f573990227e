#include "pausebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>

namespace {

// Window managers draw titles in their own font, mostly bold and up to 11 points
// (GNOME's), and beside them the window's icon and up to three buttons.
constexpr qreal TitlePointSize = 11;
constexpr int TitleBarButton = 32; // the icon and each button, with its spacing
constexpr int TitleBarMargins = 24;

} // namespace

PauseBox::PauseBox(QWidget *parent)
    : QMessageBox(QMessageBox::NoIcon, QStringLiteral("Herní pauza"), QString(), QMessageBox::Ok, parent)
{
    setEscapeButton(QMessageBox::Ok);
}

int PauseBox::titleBarWidth() const
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(TitlePointSize);
    return QFontMetrics(font).horizontalAdvance(windowTitle()) + 4 * TitleBarButton + TitleBarMargins;
}

void PauseBox::showEvent(QShowEvent *event)
{
    // The message box sizes itself to its layout's minimum whenever the layout
    // changes, then centres itself over its parent: a row as wide as the title
    // bar needs keeps it wide. Its layout is rebuilt when its contents change.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()); grid && !grid->property("titleRow").isValid()) {
        grid->addItem(new QSpacerItem(titleBarWidth(), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
        grid->setProperty("titleRow", true);
    }
    QMessageBox::showEvent(event);
}
