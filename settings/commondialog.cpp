#include "commondialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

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
    const int needed = side->sizeHintForColumn(0) + 2 * side->frameWidth()
        + side->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, side); // a long list scrolls up and down
    const QList<int> sizes = splitter->sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), dialog.width());
    if (needed > sizes.value(0))
        splitter->setSizes({needed, total - needed});
}

} // namespace

CommonDialog::CommonDialog(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

// Both dialogs are the desktop's own where its platform theme has them (GTK, Plasma, the portal),
// otherwise Qt's; either way with the same title, start, filters and result.
bool CommonDialog::ShowColor()
{
    QColorDialog dialog(m_window);
    dialog.setWindowTitle(QStringLiteral("Barva"));
    dialog.setCurrentColor((m_flags & RgbInit) ? m_color : QColor(Qt::black));
    if (dialog.exec() != QDialog::Accepted)
        return !m_cancelError;
    m_color = dialog.selectedColor();
    return true;
}

bool CommonDialog::ShowOpen()
{
    QFileDialog dialog(m_window, QStringLiteral("Otevřít"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any typed name is handed back; the caller finds out whether it can be read.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    fitColumns(dialog);
    fitSideBar(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return !m_cancelError;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}

QStringList CommonDialog::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!patterns.isEmpty())
            filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}
