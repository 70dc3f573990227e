#include "footertips.h"

#include "buildconfig.h"

#include <QLabel>
#include <QTimer>

FooterTips::FooterTips(QLabel *footer, QObject *parent)
    : QObject(parent)
    , Timer3(new QTimer(this))
    , Label2(footer)
{
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(3500);
    connect(Timer3, &QTimer::timeout, this, &FooterTips::on_Timer3_timeout);
}

QString FooterTips::tip(int index)
{
    const auto line = [](const char *text, const char *detail) {
        return QString::fromUtf8(text) + QString::fromUtf8(detail) + QStringLiteral(" ?");
    };
    switch (index) {
    case 0:
        return line("Víte, že vaše dotazy a připomínky očekávám na e-mailu ", BuildConfig::Mail);
    case 1:
        return line("Víte, že mi můžete psát SMS zprávy na ", BuildConfig::Phone);
    case 2:
        return line("Víte, že další mé hry naleznete na ", BuildConfig::WebSite);
    case 3:
        return line("Víte, že hra má stránku na adrese ", BuildConfig::GamePage);
    default:
        return {};
    }
}

void FooterTips::on_Timer3_timeout()
{
    if (tipIndex < 1) {
        Label2->setText(tip(0));
        tipIndex = 1;
    } else if (tipIndex == 1) {
        Label2->setText(tip(1));
        tipIndex = 2;
    } else if (tipIndex == 2) {
        Label2->setText(tip(2));
        tipIndex = 3;
    } else if (tipIndex == 3) {
        Label2->setText(tip(3));
        tipIndex = 0;
    }
}
