#pragma once

#include "form1.h"
#include "panel.h"

#include <QSet>

// Which of the ten screen panels are up, by their own visibility flags.
inline QSet<int> visiblePanels(const Form1 &form)
{
    QSet<int> shown;
    for (int n = 1; n <= 10; ++n) {
        if (!form.Picture[n]->isHidden())
            shown.insert(n);
    }
    return shown;
}
