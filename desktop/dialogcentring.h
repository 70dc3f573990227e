#pragma once

#include <QObject>

class QWidget;

// Opens the boxes and dialogs of a window centred over it. Qt guesses the
// window manager's frame (up to 10 by 40 pixels) and asks for the dialog's
// client area that far up and left of the centre; window managers then leave
// it there, so it opened a title bar too high.
class DialogCentring : public QObject
{
public:
    explicit DialogCentring(QWidget *window);
    ~DialogCentring() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
