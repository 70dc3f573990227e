#include "commondialog.h"

#include <QColorDialog>
#include <QFileDialog>

CommonDialog::CommonDialog(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

bool CommonDialog::ShowColor()
{
    QColorDialog dialog(m_window);
    // Our own dialog on every desktop, so it looks the same and tests can drive it.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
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
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any typed name is handed back; the caller finds out whether it can be read.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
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
