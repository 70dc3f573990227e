#pragma once

#include <QLabel>
#include <QVariant>

// Sets a label's caption; a label sized to its text keeps fitting it.
inline void setCaption(QLabel *label, const QString &text)
{
    label->setText(text);
    if (label->property("autoSize").toBool())
        label->adjustSize();
}
