#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a job once, right after the window's first paint has gone to the
// screen, or earlier, just before the first input for the window is handled.
// A window that is not painted soon (started minimized, or covered) gets it
// after a short wait all the same.
class AfterFirstPaint : public QObject
{
public:
    static constexpr int LatestMs = 500;

    AfterFirstPaint(QWidget *window, std::function<void()> job);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QWidget *m_window;
    std::function<void()> m_job;
};
