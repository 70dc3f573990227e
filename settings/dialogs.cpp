#include "dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace Dialogs {
namespace {

// Qt's own file dialog opens with its columns cut short ("10....KiB", "18 Dec...:46:19"): the
// name takes the room that is left and the others fit what the folder shows, once it is read.
// The desktop's dialog has its own layout and none of these widgets.
void fitColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *files = view ? qobject_cast<QFileSystemModel *>(view->model()) : nullptr;
    if (!files)
        return;
    static constexpr QSize Size(760, 460);
    dialog.resize(Size.expandedTo(dialog.sizeHint()));
    QHeaderView *header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const auto fit = [view, header] {
        for (int column = 1; column < header->count(); ++column)
            view->resizeColumnToContents(column);
    };
    fit();
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, fit);
}

// Its side bar opens narrower than its entries ("Počítač", the home folder's name), with a
// scroll bar under them: it gets their width, the files the rest.
void fitSideBar(QFileDialog &dialog)
{
    auto *side = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!side || !splitter || splitter->count() != 2)
        return;
    const int needed =
        side->sizeHintForColumn(0) + 2 * side->frameWidth()
        + side->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, side); // a long list scrolls up and down
    const QList<int> sizes = splitter->sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), dialog.width());
    if (needed > sizes.value(0))
        splitter->setSizes({needed, total - needed});
}

} // namespace

// Both dialogs are the desktop's own where its platform theme has them (GTK, Plasma, the portal),
// otherwise Qt's; either way with the same title, start, filters and result.
std::optional<QColor> chooseColour(QWidget *parent, const QColor &start)
{
    QColorDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Barva"));
    dialog.setCurrentColor(start);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QString> chooseFile(QWidget *parent, const QStringList &nameFilters)
{
    QFileDialog dialog(parent, QStringLiteral("Otevřít"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    fitColumns(dialog);
    fitSideBar(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace Dialogs
