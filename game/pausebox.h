#pragma once

#include <QMessageBox>

// The pause box: a message box with the title "Herní pauza", no message and
// one OK button, wide enough that the window manager's title bar shows the title.
class PauseBox : public QMessageBox
{
    Q_OBJECT

public:
    explicit PauseBox(QWidget *parent);

    // The width a title bar needs for the title, the window's icon and three buttons.
    int titleBarWidth() const;

protected:
    void showEvent(QShowEvent *event) override;
};
