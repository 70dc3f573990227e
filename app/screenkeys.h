#pragma once

#include <QObject>

class QWidget;

// Keys go to the controls of the screen the player sees. A control whose screen
// is hidden never takes them: the focus leaves it for the first control of the
// shown screen, or for the window itself where that screen has none. Enter and
// the keypad's Enter press the focused button, as Space does (Qt's buttons
// outside a dialog leave them alone).
class ScreenKeys : public QObject
{
public:
    // The window's screen panels are its children.
    explicit ScreenKeys(QWidget *window);
    ~ScreenKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFocus();

    QWidget *m_window;
    bool m_pending = false;
};
