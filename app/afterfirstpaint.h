#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a job once, right after the window's first paint has gone to the
// screen, or earlier, just before the first input for the window is handled.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> job);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QWidget *m_window;
    std::function<void()> m_job;
};
