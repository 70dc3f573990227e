#pragma once

#include <QWidget>

class QLabel;

// The hidden form that keeps the default character pictures; never shown.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);

    QLabel *Image1; // policeman
    QLabel *Image2; // thief
};
