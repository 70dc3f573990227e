/*
 * Changes the footer's text at each timeout: showNextTip() takes the line for tipIndex from tip()
 * and moves the index on, so the four tips run 0, 1, 2, 3 and then start again.
 */
#include "footertips.h"

#include "buildconfig.h"

#include <QLabel>
#include <QTimer>

FooterTips::FooterTips(QLabel *footer, QObject *parent) : QObject(parent), rotation(new QTimer(this)), m_footer(footer)
{
    // The timer is set up here but not started; the first tip comes one interval after its start.
    rotation->setInterval(3500);
    connect(rotation, &QTimer::timeout, this, &FooterTips::showNextTip);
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

void FooterTips::showNextTip()
{
    // Values below 1 count as 0; one above 3 matches no branch and leaves the text alone.
    if (tipIndex < 1) {
        m_footer->setText(tip(0));
        tipIndex = 1;
    } else if (tipIndex == 1) {
        m_footer->setText(tip(1));
        tipIndex = 2;
    } else if (tipIndex == 2) {
        m_footer->setText(tip(2));
        tipIndex = 3;
    } else if (tipIndex == 3) {
        m_footer->setText(tip(3));
        tipIndex = 0;
    }
}
