#include "commondialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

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
