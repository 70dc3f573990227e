/*
 * Builds two picture labels side by side from the program's resources.
 */
#include "form2.h"

#include <QLabel>

Form2::Form2(QWidget *parent)
    : QWidget(parent)
    , Image1(new QLabel(this))
    , Image2(new QLabel(this))
{
    setObjectName(QStringLiteral("Form2"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/policeman.ico")));
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap(QStringLiteral(":/pictures/thief.ico")));
    // The size hint follows the pixmap, so Image1 needs its picture before this line.
    Image2->move(Image1->sizeHint().width(), 0);
}
