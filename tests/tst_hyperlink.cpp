/*
 * Clicks real hyperlink labels and records which addresses they hand to the desktop, so that no
 * mail program or browser starts. initTestCase() makes this object the QDesktopServices handler
 * for three schemes; a click then ends in open(), which appends to the shared list, and init()
 * empties that list before each test row. The data rows reach their link through a MainWindow
 * screen, while the last test uses a free-standing one.
 */
#include "application.h"
#include "hyperlink.h"
#include "mainwindow.h"

#include <QDesktopServices>
#include <QTest>

// The links open exactly their target in the desktop's handler.
class TestHyperlink : public QObject
{
    Q_OBJECT

    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name "open" through the meta-object, so it has to stay a
    // slot with one QUrl argument.
    void open(const QUrl &url) { opened << url; }

private slots:
    void initTestCase()
    {
        Application::setUp();
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    void cleanupTestCase()
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    void init() { opened.clear(); }

    void clickOpensTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QUrl>("target");
        // clang-format off
        QTest::newRow("Link1") << "Link1" << Screen::GaveUp << TARVELOX_MAIL << QUrl(QStringLiteral("mailto:" TARVELOX_MAIL));
        QTest::newRow("Link2") << "Link2" << Screen::Information << TARVELOX_MAIL << QUrl(QStringLiteral("mailto:" TARVELOX_MAIL));
        QTest::newRow("Link3") << "Link3" << Screen::Information << TARVELOX_WEB_SITE << QUrl(QStringLiteral(TARVELOX_WEB_TARGET));
        // clang-format on
    }
    void clickOpensTarget()
    {
        QFETCH(QString, name);
        QFETCH(Screen, screen);
        QFETCH(QString, caption);
        QFETCH(QUrl, target);
        MainWindow form;
        form.show();
        form.showOnly(screen);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *link = form.findChild<Hyperlink *>(name);
        QVERIFY(link);
        QCOMPARE(link->text(), caption);
        QCOMPARE(link->target(), target);
        QCOMPARE(link->size(), link->sizeHint());
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 255, 0));

        QTest::mouseClick(link, Qt::LeftButton);
        // Comparing the whole list also catches a target that is opened twice.
        QCOMPARE(opened, QList<QUrl>{target});
    }

    void pressThatLeavesTheLinkOpensNothing()
    {
        Hyperlink link(QStringLiteral("x"), QUrl(QStringLiteral("https://example.org/")));
        link.resize(40, 20);
        link.show();
        QVERIFY(QTest::qWaitForWindowExposed(&link));
        QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
        // The link is 40 wide, so a release at x 200 lies outside it, although it is still sent to
        // the widget that was pressed.
        QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(200, 5));
        QVERIFY(opened.isEmpty());
    }
};

QTEST_MAIN(TestHyperlink)
#include "tst_hyperlink.moc"
