/*
 * Holds a job back until the window paints, gets input or LatestMs runs out: the event filter and
 * the timers all lead to run(), where the first call takes the job and later ones find m_job
 * empty.
 */
#include "afterfirstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget *window, std::function<void()> job)
    : QObject(window)
    , m_window(window)
    , m_job(std::move(job))
{
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(LatestMs, this, &AfterFirstPaint::run);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // Queued: the paint is flushed to the screen before the job starts.
        if (watched == m_window)
            QTimer::singleShot(0, this, &AfterFirstPaint::run);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)
            run();
        break;
    default:
        break;
    }
    // The event still goes on to its receiver, after the job.
    return false;
}

void AfterFirstPaint::run()
{
    if (!m_job)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    std::exchange(m_job, nullptr)();
    // Deferred, because run() can be called from inside this object's own eventFilter().
    deleteLater();
}
