#include "application.h"
#include "chase.h"
#include "footertips.h"
#include "form1.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The footer's four tips, in turn, with the maker's details inserted.
class TestFooterTips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Application::setUp(); }

    void tipsInTurn()
    {
        Form1 form;
        QCOMPARE(form.Label2->text(), QStringLiteral(TARVELOX_CREDIT_LINE));
        QCOMPARE(form.footer->tipIndex, 0);

        const QStringList tips{
            QStringLiteral("Víte, že vaše dotazy a připomínky očekávám na e-mailu " TARVELOX_MAIL " ?"),
            QStringLiteral("Víte, že mi můžete psát SMS zprávy na " TARVELOX_PHONE " ?"),
            QStringLiteral("Víte, že další mé hry naleznete na " TARVELOX_WEB_SITE " ?"),
            QStringLiteral("Víte, že hra má stránku na adrese " TARVELOX_GAME_PAGE " ?"),
        };
        const int indexAfter[] = {1, 2, 3, 0, 1};
        for (int tick = 0; tick < 5; ++tick) {
            form.footer->on_Timer3_timeout();
            QCOMPARE(form.Label2->text(), tips.at(tick % 4));
            QCOMPARE(form.footer->tipIndex, indexAfter[tick]);
        }
    }

    void outOfRangeIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("after");
        QTest::newRow("below 0") << -3 << 0 << 1;
        QTest::newRow("above 3") << 4 << -1 << 4;
    }
    void outOfRangeIndex()
    {
        QFETCH(int, index);
        QFETCH(int, shown);
        QFETCH(int, after);
        Form1 form;
        form.footer->tipIndex = index;
        form.footer->on_Timer3_timeout();
        QCOMPARE(form.Label2->text(), shown < 0 ? QStringLiteral(TARVELOX_CREDIT_LINE) : FooterTips::tip(shown));
        QCOMPARE(form.footer->tipIndex, after);
    }

    // A tip is one line: it fits the footer's width at its font.
    void tipsFitTheFooter()
    {
        Form1 form;
        const QFontMetrics metrics(form.Label2->font());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(metrics.horizontalAdvance(FooterTips::tip(i)) <= form.Label2->contentsRect().width(),
                     qPrintable(FooterTips::tip(i)));
    }

    void rotatesDuringThePauseBox()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.chase->newGame();
        form.footer->Timer3->setInterval(40); // the real timer, just quicker
        QStringList seen;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(form.footer->tipIndex >= 3, 2000);
            seen << form.Label2->text();
            QApplication::activeModalWidget()->close();
        });
        form.chase->keyDown(27, 0);
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first().startsWith(QStringLiteral("Víte, že")));
        QVERIFY(form.footer->Timer3->isActive());
    }
};

QTEST_MAIN(TestFooterTips)
#include "tst_footertips.moc"
