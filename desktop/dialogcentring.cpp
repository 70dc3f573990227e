#include "dialogcentring.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

DialogCentring::DialogCentring(QWidget *window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

DialogCentring::~DialogCentring()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool DialogCentring::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog's native window is told it is shown after the dialog has placed and sized itself
    // (a message box lays itself out in its own show event), and before it is mapped.
    if (event->type() != QEvent::Show || !watched->isWindowType())
        return false;
    const auto *shown = static_cast<QWindow *>(watched);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (!dialog || dialog->windowHandle() != shown)
            continue;
        // A dialog placed on purpose stays where it was put.
        if (dialog->parentWidget() && dialog->parentWidget()->window() == m_window
            && !dialog->testAttribute(Qt::WA_Moved)) {
            // Client areas centred over each other: the frames around them are alike.
            const QPoint client = m_window->geometry().center() - dialog->rect().center();
            dialog->move(dialog->pos() + client - dialog->geometry().topLeft()); // move() places the frame
            // As Qt's own placing does: not a place of the dialog's own, so it is centred again next time.
            dialog->setAttribute(Qt::WA_Moved, false);
        }
        break;
    }
    return false;
}
