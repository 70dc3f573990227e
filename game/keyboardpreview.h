#pragma once

#include <QObject>

class QWidget;

// Hands every key-down meant for one window to keyDown() before the focused
// widget sees it, without consuming it. Keys of other windows (a message box,
// a dialog) never reach it.
class KeyboardPreview : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardPreview(QWidget *window, QObject *parent = nullptr);
    ~KeyboardPreview() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_enabled = false;
};
