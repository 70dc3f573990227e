#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The colour picker and the open-file dialog of the settings, modal over the parent.
// Both give nothing when the player cancels.
namespace Dialogs {

std::optional<QColor> chooseColour(QWidget *parent, const QColor &start);

// Any typed name is handed back: the caller finds out whether it can be read.
std::optional<QString> chooseFile(QWidget *parent, const QStringList &nameFilters);

} // namespace Dialogs
