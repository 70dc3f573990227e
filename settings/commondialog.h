#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The program's colour picker and open-file dialog, one object per use,
// with the few properties the settings handlers set and read.
class CommonDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool CancelError READ cancelError WRITE setCancelError)
    Q_PROPERTY(int Flags READ flags WRITE setFlags)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(QString FileName READ fileName WRITE setFileName)

public:
    // Colour picker flag: start from Color instead of black.
    static constexpr int RgbInit = 1;

    // The dialogs open modal over the window.
    explicit CommonDialog(QWidget *window);

    bool cancelError() const { return m_cancelError; }
    void setCancelError(bool on) { m_cancelError = on; }
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    // Both return false only when cancelled with CancelError on; the properties stay as they were.
    bool ShowColor();
    bool ShowOpen();

    // "Sekvence MIDI |*.mid|" becomes "Sekvence MIDI (*.mid)", one entry per pair.
    static QStringList nameFilters(const QString &filter);

private:
    QWidget *m_window;
    bool m_cancelError = false;
    int m_flags = 0;
    QColor m_color = Qt::black;
    QString m_filter;
    QString m_fileName;
};
