/*
 * Checks that showNextTip writes the tip at tipIndex into the footer's label and then steps the
 * index, wrapping after the fourth tip. Two tests call it directly on a new MainWindow, one
 * measures the texts, and the last lets the rotation timer turn the tips while a modal box is
 * open. The application is set up once, before the first window is made.
 */
#include "application.h"
#include "chase.h"
#include "footertips.h"
#include "mainwindow.h"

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
        MainWindow form;
        QCOMPARE(form.footerLine->text(), QStringLiteral(TARVELOX_CREDIT_LINE));
        QCOMPARE(form.footer->tipIndex, 0);

        const QStringList tips{
            QStringLiteral("Víte, že vaše dotazy a připomínky očekávám na e-mailu " TARVELOX_MAIL " ?"),
            QStringLiteral("Víte, že mi můžete psát SMS zprávy na " TARVELOX_PHONE " ?"),
            QStringLiteral("Víte, že další mé hry naleznete na " TARVELOX_WEB_SITE " ?"),
            QStringLiteral("Víte, že hra má stránku na adrese " TARVELOX_GAME_PAGE " ?"),
        };
        // The index names the tip to come: the fourth call shows tips.at(3) and leaves 0, the
        // fifth shows tips.at(0) again and leaves 1.
        const int indexAfter[] = {1, 2, 3, 0, 1};
        for (int tick = 0; tick < 5; ++tick) {
            form.footer->showNextTip();
            QCOMPARE(form.footerLine->text(), tips.at(tick % 4));
            QCOMPARE(form.footer->tipIndex, indexAfter[tick]);
        }
    }

    void outOfRangeIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("after");
        // clang-format off
        QTest::newRow("below 0") << -3 << 0 << 1;
        // An index of 4 changes neither text nor index; -1 in "shown" stands for the credit line
        // already there.
        QTest::newRow("above 3") << 4 << -1 << 4;
        // clang-format on
    }
    void outOfRangeIndex()
    {
        QFETCH(int, index);
        QFETCH(int, shown);
        QFETCH(int, after);
        MainWindow form;
        form.footer->tipIndex = index;
        form.footer->showNextTip();
        QCOMPARE(form.footerLine->text(), shown < 0 ? QStringLiteral(TARVELOX_CREDIT_LINE) : FooterTips::tip(shown));
        QCOMPARE(form.footer->tipIndex, after);
    }

    // A tip is one line: it fits the footer's width at its font.
    void tipsFitTheFooter()
    {
        MainWindow form;
        const QFontMetrics metrics(form.footerLine->font());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(metrics.horizontalAdvance(FooterTips::tip(i)) <= form.footerLine->contentsRect().width(),
                     qPrintable(FooterTips::tip(i)));
    }

    void rotatesDuringThePauseBox()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.chase->newGame();
        form.footer->rotation->setInterval(40); // the real timer, just quicker
        QStringList seen;
        // Queued before keyDown, which returns only once the pause box has closed, so the lambda
        // runs inside the box's own loop and must close it.
        QTimer::singleShot(0, [&] {
            // From index 0, three ticks of 40 ms reach 3, after about 120 ms.
            QTRY_VERIFY_WITH_TIMEOUT(form.footer->tipIndex >= 3, 2000);
            seen << form.footerLine->text();
            QApplication::activeModalWidget()->close();
        });
        form.chase->keyDown(Qt::Key_Escape, Qt::NoModifier);
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first().startsWith(QStringLiteral("Víte, že")));
        QVERIFY(form.footer->rotation->isActive());
    }
};

QTEST_MAIN(TestFooterTips)
#include "tst_footertips.moc"
