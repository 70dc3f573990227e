#pragma once

#include <QObject>

class QLabel;
class QTimer;

// The footer line's rotating tips, one every 3.5 seconds, for as long as the
// program runs.
class FooterTips : public QObject
{
    Q_OBJECT

public:
    explicit FooterTips(QLabel *footer, QObject *parent = nullptr);

    QTimer *rotation;
    int tipIndex = 0;

    static QString tip(int index);

    void showNextTip();

private:
    QLabel *m_footer;
};
