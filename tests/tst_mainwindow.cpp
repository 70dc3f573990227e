/*
 * Builds real MainWindow objects, drives them with clicks, keys and window states, and compares
 * what they show with tables of expected values. Each test function, and each data row of one,
 * constructs its own window, so no screen or game state carries over; only the application-wide
 * set-up is shared. Widgets are mostly reached by object name, which ties the tables to the names
 * set in the window. Tests that read focus or painted pixels first show the window and wait for
 * it. describe(), pictureKey() and focusOrder() turn a window into text, so that two differently
 * started windows can be compared.
 */
#include "afterfirstpaint.h"
#include "application.h"
#include "chase.h"
#include "coinroute.h"
#include "eventtick.h"
#include "footertips.h"
#include "keyboardpreview.h"
#include "line.h"
#include "mainwindow.h"
#include "musicplayer.h"
#include "panel.h"
#include "shape.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>

// The main window as laid out: places, sizes, colours, fonts and texts,
// start-up and the navigation between screens.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // A widget by its name in the layout tables.
    static QWidget *find(MainWindow &window, const QString &name) { return window.findChild<QWidget *>(name); }

    // Every widget below the window in child order (which is drawing order),
    // with what a player could tell apart.
    static QStringList describe(const QWidget &window)
    {
        // One line per widget, so a failing comparison of two lists points at the first widget
        // that differs.
        QStringList lines;
        // A std::function rather than auto, because the lambda has to call itself for the children
        // of each child.
        const std::function<void(const QWidget *, const QString &)> walk = [&](const QWidget *w, const QString &path) {
            for (const QObject *child : w->children()) {
                // children() also returns objects that are not widgets, such as timers; those have
                // no geometry or palette and are passed over.
                const auto *c = qobject_cast<const QWidget *>(child);
                if (!c)
                    continue;
                // The colours are read through the palette, so those inherited from a parent are
                // recorded as well as those set on the widget itself.
                const QPalette p = c->palette();
                QString text;
                if (const auto *label = qobject_cast<const QLabel *>(c))
                    text = label->pixmap().isNull() ? label->text() : pictureKey(label->pixmap().toImage());
                else if (const auto *button = qobject_cast<const QAbstractButton *>(c))
                    text = button->text();
                // The path starts empty, so the title reads "/Label1" and deeper widgets carry the
                // names of all their parents. A widget moved to another parent therefore shows up
                // as a difference even if its own values stay the same.
                const QString name = path + QLatin1Char('/') + c->objectName();
                // isHidden() tells whether the widget itself is hidden, not whether it can be seen
                // at the moment. That lets a window on screen be compared with one that was never
                // shown. The text goes in last, so a percent sign followed by a digit inside it is
                // not taken for a place marker.
                lines << QStringLiteral("%1 %2 %3,%4 %5x%6 hidden=%7 font=%8 fore=%9 back=%10 fill=%11 focus=%12 %13")
                             .arg(name, QString::fromLatin1(c->metaObject()->className()))
                             .arg(c->x())
                             .arg(c->y())
                             .arg(c->width())
                             .arg(c->height())
                             .arg(c->isHidden())
                             .arg(c->font().toString(), p.color(QPalette::WindowText).name(),
                                  p.color(QPalette::Window).name())
                             .arg(c->autoFillBackground())
                             .arg(int(c->focusPolicy()))
                             .arg(text);
                // The parent's line is added before its children are walked, which keeps the list
                // in depth-first order.
                walk(c, name);
            }
        };
        walk(&window, QString());
        return lines;
    }

    static QString pictureKey(const QImage &image)
    {
        // The view does not copy the pixels, so it is valid only while the image lives. The raw
        // bytes depend on the pixel format too: two pictures of equal colours in different formats
        // get different keys.
        const QByteArrayView bits(image.constBits(), image.sizeInBytes());
        // The size is part of the key because the hash sees only a run of bytes: a 32x32 and a
        // 16x64 picture can both be 4096 bytes long at 32 bits a pixel.
        return QStringLiteral("%1x%2 ").arg(image.width()).arg(image.height())
               + QString::fromLatin1(QCryptographicHash::hash(bits, QCryptographicHash::Md5).toHex());
    }

    // The focus chain as it runs through one panel.
    static QStringList focusOrder(const QWidget *panel)
    {
        QStringList names;
        const QWidget *window = panel->window();
        // The focus chain is a ring through the whole window, so the walk ends when it comes back
        // to the window it started from.
        for (const QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
            // isAncestorOf() is false for the panel itself, so only widgets inside it are listed,
            // and those that can never take focus are left out.
            if (panel->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
                names << w->objectName();
        }
        return names;
    }

private slots:
    // Runs once before the first test, so the application-wide settings are in place before any
    // window is built.
    void initTestCase() { Application::setUp(); }

    void windowHasItsTitleSizeAndIcon()
    {
        MainWindow form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Tarvelox"));
        QCOMPARE(form.size(), QSize(498, 404));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form.windowIcon().isNull());
        // The panels do not reach the window's edges, so this colour shows as the frame around
        // them; grabShowsTheBoard() checks it in pixels.
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::red));
    }

    // A window manager may maximise it anyway, as on request: it goes back to its size.
    void maximisingIsUndone()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // windowHandle() is null until the native window exists, so the spy can be attached only
        // after show().
        QSignalSpy states(form.windowHandle(), &QWindow::windowStateChanged);
        // The state is set on the QWindow, below the widget, so the request does not pass through
        // the widget's own window-state functions.
        form.windowHandle()->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(!states.isEmpty());
        // The first recorded change has to be the maximising itself. Without this check the test
        // would also pass if the request had been ignored and the window had never left its normal
        // state.
        QCOMPARE(states.first().first().value<Qt::WindowState>(), Qt::WindowMaximized);
        // The way back may need further events, so this polls; the widget's own state and size are
        // compared only after the native window has settled.
        QTRY_COMPARE(form.windowHandle()->windowState(), Qt::WindowNoState);
        QCOMPARE(form.windowState(), Qt::WindowNoState);
        QCOMPARE(form.size(), QSize(498, 404));
    }

    void widgetsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect"); // relative to the parent's inner area; w 0: sized to text
        // clang-format off

        const auto row = [](const char *name, int x, int y, int w, int h) {
            // newRow() copies the name, so the short-lived strings passed in by the loop below are
            // good enough.
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h);
        };
        row("Label1", 8, 8, 481, 41);
        row("Label2", 8, 376, 481, 17);
        row("Picture1", 8, 48, 328, 328);
        row("Picture2", 336, 48, 153, 328);
        row("Picture3", 336, 48, 153, 328);
        row("Picture4", 8, 48, 329, 328);
        row("Picture5", 8, 48, 481, 328);
        for (const char *full : {"Picture6", "Picture7", "Picture8", "Picture9", "Picture10"})
            row(full, 8, 48, 481, 329);
        row("Command1", 8, 8, 129, 33);
        row("Command2", 8, 48, 129, 33);
        row("Command3", 8, 88, 129, 33);
        row("Command4", 8, 128, 129, 33);
        row("Command5", 8, 168, 129, 33);
        row("Image103", 8, 200, 130, 130);
        row("Label5", 32, 8, 0, 0);
        row("Label6", 36, 88, 0, 0);
        row("Label3", 64, 48, 0, 0);
        row("Label7", 64, 136, 0, 0);
        row("Image105", 0, 16, 305, 83);
        row("Image104", 16, 112, 317, 192);
        row("Label25", 0, 0, 481, 33);
        row("Label46", 8, 40, 249, 209);
        row("Image110", 248, 40, 217, 229);
        row("Command19", 48, 280, 177, 33);
        row("Command18", 248, 280, 177, 33);
        row("Label24", 0, 0, 481, 33);
        row("Label44", 8, 64, 255, 72);
        row("Label45", 8, 152, 220, 120);
        row("Image109", 224, 56, 242, 238);
        row("Command17", 24, 280, 177, 33);
        row("Label26", 176, 8, 0, 0);
        row("Label41", 8, 64, 0, 0);
        row("Label43", 8, 216, 276, 72);
        row("Label42", 8, 112, 276, 88);
        row("Image108", 256, 64, 207, 223);
        row("Command16", 280, 280, 177, 33);
        row("Link1", 8, 288, 0, 0);
        row("Image1", 0, 0, 32, 32);
        row("Image2", 288, 288, 32, 32);
        // Help
        row("Label8", 0, 8, 481, 33);
        row("Label4", 8, 48, 457, 153);
        for (int i = 0; i < 4; ++i) {
            // Key and meaning stand in pairs, one pair every 24 pixels: i = 2 gives Label13 at
            // 16,256 and Label14 at 104,256.
            row(qPrintable(QStringLiteral("Label%1").arg(9 + 2 * i)), 16, 208 + 24 * i, 73, 13);
            row(qPrintable(QStringLiteral("Label%1").arg(10 + 2 * i)), 104, 208 + 24 * i, 121, 13);
        }
        row("Label17", 224, 208, 73, 13);
        row("Label18", 312, 208, 81, 13);
        row("Label19", 224, 232, 73, 13);
        row("Label20", 312, 232, 81, 13);
        row("Image106", 224, 256, 32, 32);
        row("Image107", 256, 256, 36, 26);
        row("Label21", 312, 256, 81, 25);
        row("Command6", 408, 200, 65, 97);
        // The key legend's frame: lines as their bounding boxes.
        row("Line1", 8, 200, 393, 1);
        row("Line2", 8, 296, 393, 1);
        row("Line3", 8, 200, 1, 97);
        row("Line4", 400, 200, 1, 97);
        row("Line5", 8, 224, 393, 1);
        row("Line6", 8, 248, 393, 1);
        row("Line7", 8, 272, 201, 1);
        row("Line8", 208, 200, 1, 97);
        // Information
        row("Label22", 8, 8, 481, 33);
        row("Label27", 8, 48, 457, 97);
        row("Label28", 8, 144, 457, 41);
        row("Label29", 8, 200, 457, 17);
        row("Label30", 8, 224, 0, 0);
        row("Link2", 48, 224, 0, 0);
        row("Label32", 8, 240, 0, 0);
        row("Link3", 40, 240, 0, 0);
        row("Label31", 8, 256, 0, 0);
        row("Label33", 168, 224, 297, 57);
        row("Command7", 8, 296, 457, 25);
        // clang-format on
    }
    void widgetsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        MainWindow form;
        QWidget *w = find(form, name);
        QVERIFY2(w, qPrintable(name));
        // pos() counts from the parent's corner. For an item on a panel the parent is the inner
        // widget, so Label5 at 32,8 stands at 34,10 from the panel's own corner.
        QCOMPARE(w->pos(), rect.topLeft());
        // A width of 0 in the table is a marker, not a size: such a label is as large as its text
        // and font make it, so it is compared with its own size hint instead of fixed numbers.
        if (rect.width() > 0) {
            QCOMPARE(w->size(), rect.size());
        } else {
            // Sized to its text once its screen is up.
            form.show();
            // The item's parent is the inner widget and that one's parent is the panel. Most
            // panels are hidden at the start, and showing the window alone would not bring up the
            // items on them.
            if (auto *panel = qobject_cast<Panel *>(w->parentWidget()->parentWidget()))
                panel->show();
            QCOMPARE(w->size(), w->sizeHint());
        }
        // Items on a panel are placed in its inner area, inside the 2-pixel border.
        if (auto *panel = qobject_cast<Panel *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            QCOMPARE(w->parentWidget()->geometry(), panel->rect().adjusted(2, 2, -2, -2));
    }

    void widgetsHaveTheLayoutsColoursFontsAndTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("fore");
        QTest::addColumn<QColor>("back");    // invalid: transparent
        QTest::addColumn<QString>("family"); // the installed face standing in for the named one
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        // clang-format off

        const QColor yellow(255, 255, 0), green(0, 255, 0), black(Qt::black), grey(192, 192, 192), none;
        // Widget names are plain ASCII, but the captions hold Czech letters, which take several
        // bytes in the source, so they have to be read as UTF-8.
        const auto row = [](const char *name, QColor fore, QColor back, const char *family, int pixels, bool bold,
                            const char *text) {
            QTest::newRow(name) << QString::fromLatin1(name) << fore << back << QString::fromLatin1(family) << pixels
                                << bold << QString::fromUtf8(text);
        };
        row("Label1", yellow, black, "Comic Neue", 27, false, "Tarvelox");
        row("Command1", black, green, "Liberation Sans", 11, true, "Nová hra");
        row("Command2", black, green, "Liberation Sans", 11, true, "Nastavení");
        row("Command3", black, green, "Liberation Sans", 11, true, "Nápověda");
        row("Command4", black, green, "Liberation Sans", 11, true, "Informace");
        row("Command5", black, green, "Liberation Sans", 11, true, "Konec");
        row("Label5", green, black, "Liberation Sans", 32, false, "Skóre");
        row("Label6", green, black, "Liberation Sans", 32, false, "Level");
        row("Label3", yellow, black, "Liberation Sans", 32, false, "0");
        row("Label7", yellow, black, "Liberation Sans", 32, false, "0");
        row("Label25", yellow, black, "Liberation Sans", 27, false, "Výhra");
        row("Label46", yellow, none, "Liberation Sans", 21, false,
            "Výborně statečný cizinče ! Vy asi budete jeden z těch hráčů, co každou hru dotáhnou do zdárného konce. "
            "No, musím uznat, že se vám to povedlo i se hrou Tarvelox ! Od srdce blahopřeji !!!");
        row("Command19", black, green, "Liberation Sans", 13, true, "Ukončit");
        row("Command18", black, green, "Liberation Sans", 13, true, "Zpět do hlavního menu.");
        row("Label24", yellow, black, "Liberation Sans", 27, false, "Prohra");
        row("Label44", yellow, black, "Liberation Sans", 21, false, "Policista Vás dostihl !!! Tento pokus pro Vás tedy končí !");
        // The empty text is an expectation as well: this label has to be blank in a freshly built
        // window.
        row("Label45", green, none, "Liberation Sans", 19, false, "");
        row("Command17", black, green, "Liberation Sans", 13, true, "Zpět do hlavního menu.");
        row("Label26", yellow, black, "Liberation Sans", 27, false, "Vzdaná hra");
        row("Label41", yellow, black, "Liberation Sans", 21, false, "Zmáčkl tady někdo Delete ?");
        row("Label43", yellow, black, "Liberation Sans", 15, true,
            "Podud jste hru vzdal(a) jen kvůli tomu, že se vám to zdálo nudné, tak mi prosím napište nějakou "
            "konstruktivní kritiku. Třeba na e-mailovou adresu  !");
        row("Label42", green, black, "Liberation Sans", 19, false, "");
        row("Command16", black, green, "Liberation Sans", 13, true, "Zpět do hlavního menu.");
        row("Link1", yellow, black, "Liberation Sans", 15, true, TARVELOX_MAIL);
        // Help
        row("Label8", yellow, none, "Liberation Sans", 27, false, "Nápověda");
        row("Label9", black, grey, "Liberation Sans", 11, false, "Šipka doleva");
        row("Label10", yellow, none, "Liberation Sans", 11, false, "Pohyb doleva.");
        row("Label11", black, grey, "Liberation Sans", 11, false, "Šipka doprava");
        row("Label12", yellow, none, "Liberation Sans", 11, false, "Pohyb doprava.");
        row("Label13", black, grey, "Liberation Sans", 11, false, "Šipka nahoru");
        row("Label14", yellow, none, "Liberation Sans", 11, false, "Pohyb nahoru.");
        row("Label15", black, grey, "Liberation Sans", 11, false, "Šipka dolů");
        row("Label16", yellow, none, "Liberation Sans", 11, false, "Pohyb dolů.");
        row("Label17", black, grey, "Liberation Sans", 11, false, "Escape");
        row("Label18", yellow, none, "Liberation Sans", 11, false, "Pauza.");
        row("Label19", black, grey, "Liberation Sans", 11, false, "Delete");
        row("Label20", yellow, none, "Liberation Sans", 11, false, "Vzdát hru.");
        row("Label21", yellow, none, "Liberation Sans", 11, false, "Zloděj      Policista");
        row("Command6", black, green, "Liberation Sans", 13, true, "Zpět");
        // Information
        row("Label22", yellow, black, "Liberation Sans", 27, false, "Informace");
        row("Label29", green, none, "Liberation Sans", 11, false,
            "Budu rád, sdělíte-li mi váš názor na tuto hru. Ocením i konstruktivní kritiku a náměty.");
        row("Label30", yellow, none, "Liberation Sans", 11, false, "E-mail:");
        row("Label32", yellow, none, "Liberation Sans", 11, false, "Web:");
        row("Label31", yellow, none, "Liberation Sans", 11, false, "Tel./SMS: " TARVELOX_PHONE);
        row("Link2", yellow, black, "Liberation Sans", 11, false, TARVELOX_MAIL);
        row("Link3", yellow, black, "Liberation Sans", 11, false, TARVELOX_WEB_SITE);
        row("Command7", black, green, "Liberation Sans", 13, true, "Zpět");
        // clang-format on
    }
    void widgetsHaveTheLayoutsColoursFontsAndTexts()
    {
        QFETCH(QString, name);
        QFETCH(QColor, fore);
        QFETCH(QColor, back);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        MainWindow form;
        QWidget *w = find(form, name);
        QVERIFY(w);
        const auto *button = qobject_cast<QAbstractButton *>(w);
        const QPalette p = w->palette();
        // Buttons draw their caption and face with the ButtonText and Button roles, labels with
        // WindowText and Window, so the role to read depends on the kind of widget.
        QCOMPARE(p.color(button ? QPalette::ButtonText : QPalette::WindowText), fore);
        // For a button the face colour is compared directly. For a label a valid colour also needs
        // autoFillBackground(), since without it the palette colour would be set but not painted;
        // an invalid colour demands that the fill is off.
        if (button)
            QCOMPARE(p.color(QPalette::Button), back);
        else if (back.isValid())
            QVERIFY(w->autoFillBackground() && p.color(QPalette::Window) == back);
        else
            QVERIFY(!w->autoFillBackground());
        // This is the family the font asks for; whether the system can supply it is checked by
        // fontsResolve().
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pixelSize(), pixels);
        QCOMPARE(w->font().bold(), bold);
        // In a button's text "&&" stands for one visible "&", so it is folded back before
        // comparing; text() returns a copy and the button stays as it is. Whatever is not a button
        // is taken as a QLabel, so a row may name only these two kinds.
        QCOMPARE(button ? button->text().replace(QLatin1String("&&"), QLatin1String("&"))
                        : qobject_cast<QLabel *>(w)->text(),
                 text);
    }

    // Every label that wraps shows all of its text inside its box.
    void wrappedTextsFit()
    {
        MainWindow form;
        int checked = 0;
        for (QLabel *label : form.findChildren<QLabel *>()) {
            // A label that does not wrap has no box to overflow, and an empty one would pass
            // without proving anything.
            if (!label->wordWrap() || label->text().isEmpty())
                continue;
            const QRect box = label->contentsRect();
            const QFontMetrics metrics(label->font());
            // The text is wrapped at the box's width, but the result may be higher than the box.
            // For example, 76 pixels of text with a descent of 4 just fit a box 72 high, as 76 - 4
            // = 72; 77 would fail.
            const QRect needed = metrics.boundingRect(box, Qt::TextWordWrap | int(label->alignment()), label->text());
            // Only the last line's descent may fall outside, as in the original boxes.
            QVERIFY2(needed.height() - metrics.descent() <= box.height() && needed.width() <= box.width(),
                     qPrintable(QStringLiteral("%1 needs %2x%3 in %4x%5")
                                    .arg(label->objectName())
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(box.width())
                                    .arg(box.height())));
            ++checked;
        }
        // Keeps the loop from passing by checking nothing, for instance if the labels stopped
        // wrapping or were no longer found.
        QVERIFY(checked >= 15);
        // "Zloděj      Policista" stands on two lines.
        auto *legend = form.findChild<QLabel *>(QStringLiteral("Label21"));
        // Whole-number division counts the lines: with a line height of 13, a needed height of 26
        // to 38 gives 2, and a single line of 13 gives 1.
        QCOMPARE(legend->heightForWidth(legend->width()) / QFontMetrics(legend->font()).height(), 2);
    }

    // A label's first line stands at the top of its inner area, the baseline one ascent below it,
    // so a framed line keeps its descenders ("p", "ř", commas) above the lower border.
    void textStartsAtTheTopOfTheBox_data()
    {
        QTest::addColumn<QString>("name");
        // An empty text means that the label keeps the one it was built with.
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("footer, credit line") << "Label2" << QString();
        QTest::newRow("footer, a tip with descenders") << "Label2" << FooterTips::tip(1);
        QTest::newRow("footer, the mail tip") << "Label2" << FooterTips::tip(0);
        QTest::newRow("title") << "Label1" << QString();
        QTest::newRow("unframed, wrapped") << "Label43" << QString();
        QTest::newRow("unframed, sized to its text") << "Label41" << QString();
        // clang-format on
    }
    void textStartsAtTheTopOfTheBox()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        MainWindow form;
        auto *label = form.findChild<QLabel *>(name);
        QVERIFY(label);
        // Goes from the label up through its panel to the window and shows each of them. A label
        // on a screen that is hidden at the start would otherwise not be laid out as it is in use.
        for (QWidget *w = label; w; w = w->parentWidget())
            w->show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (!text.isEmpty())
            label->setText(text);
        // A fixed pixel format puts the grabbed label and the reference drawing on the same
        // footing.
        const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The contents rectangle leaves out the frame, so border pixels are not mistaken for text.
        const QRect inner = label->contentsRect();
        const QColor back = shot.pixelColor(inner.topLeft()); // above any capital or accent
        const QFontMetrics metrics(label->font());

        // The first rows from the top that differ from the background, within one line's height.
        const auto inkRows = [back, &metrics](const QImage &image, QPoint origin) {
            // -1 in both means that no ink was found.
            int top = -1, bottom = -1;
            // The search ends after one line height, so the second line of a wrapped text does not
            // move the bottom row.
            for (int y = origin.y(); y < origin.y() + metrics.height() && y < image.height(); ++y)
                for (int x = origin.x(); x < image.width(); ++x) {
                    const QColor p = image.pixelColor(x, y);
                    // Adds up the differences of the three channels, so faint edge pixels do not
                    // count as ink. Yellow on black gives 255 + 255 = 510; a quarter-strength edge
                    // pixel gives about 128 and is ignored.
                    if (qAbs(p.red() - back.red()) + qAbs(p.green() - back.green()) + qAbs(p.blue() - back.blue())
                        > 150) {
                        // The top is set once, by the first row with ink, while the bottom moves
                        // down with each further one.
                        if (top < 0)
                            top = y - origin.y();
                        bottom = y - origin.y();
                        // One inked pixel is enough for the row, so only the loop over x is left.
                        break;
                    }
                }
            return std::pair(top, bottom);
        };

        // The same text drawn unclipped into a box as wide as the label's inner area.
        QImage free(inner.width(), metrics.height() * 8, QImage::Format_RGB32);
        // The same background as in the label, so the smoothed edges of the letters blend alike
        // and pass the threshold in the same rows.
        free.fill(back);
        {
            // The block ends the painter before the image is read.
            QPainter painter(&free);
            painter.setFont(label->font());
            painter.setPen(label->palette().color(QPalette::WindowText));
            painter.drawText(free.rect(), int(label->alignment()) | Qt::TextWordWrap, label->text());
        }
        const auto [freeTop, freeBottom] = inkRows(free, QPoint(0, 0));
        // Without ink in the reference both results could be -1, and the comparisons below would
        // agree on two empty pictures.
        QVERIFY(freeTop >= 0);

        // Cropping to the inner area makes row 0 mean the same in both images and keeps the
        // right-hand border out of the search.
        const auto [top, bottom] = inkRows(shot.copy(inner), QPoint(0, 0));
        QCOMPARE(top, freeTop);
        QCOMPARE(bottom, freeBottom);
        // The descenders fit inside the border.
        QVERIFY2(freeBottom < inner.height(),
                 qPrintable(QStringLiteral("ink down to row %1 of %2").arg(freeBottom).arg(inner.height())));
    }

    void helpPicturesAreTheDefaults()
    {
        MainWindow form;
        // Comparing two QImages takes their format into account, so the picture from the resource
        // is converted to the format of the label's picture first. It passes through premultiplied
        // alpha on the way, where colours of half-transparent pixels are rounded.
        const auto same = [&](const char *name, const char *resource) {
            return form.findChild<QLabel *>(QString::fromLatin1(name))->pixmap().toImage()
                   == QImage(QString::fromLatin1(resource))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                          .convertToFormat(
                              form.findChild<QLabel *>(QString::fromLatin1(name))->pixmap().toImage().format());
        };
        QVERIFY(same("Image106", ":/pictures/thief.ico"));
        QVERIFY(same("Image107", ":/pictures/policeman.ico"));
        auto *back = form.findChild<QToolButton *>(QStringLiteral("Command6"));
        // A tool button can place its caption below the picture; a push button draws them side by
        // side.
        QCOMPARE(back->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!back->icon().isNull());
    }

    // Real pixels of the window after a new game.
    void grabShowsTheBoard()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // click() runs the connected slots before it returns, and no event loop runs between here
        // and the grab. The pursuit timer thus gets no chance to move the policeman away from his
        // starting cell.
        form.buttons.newGame->click();
        const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(498, 404));
        // Counts the pixels in a box that pass a test. QRect's bottom() and right() are the last
        // row and column inside, hence <=: a box with y 0 and height 8 covers rows 0 to 7.
        const auto count = [&](QRect box, auto test) {
            int n = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    n += test(shot.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        // Returns a test for one exact colour; the colour is captured by value because the
        // returned lambda outlives the call.
        const auto is = [](QColor c) { return [c](QColor p) { return p == c; }; };
        const QColor red(255, 0, 0), black(0, 0, 0), yellow(255, 255, 0);
        // The red frame: 8 left and top, 9 right, 11 at the bottom.
        QCOMPARE(count(QRect(0, 0, 498, 8), is(red)), 498 * 8);
        QCOMPARE(count(QRect(0, 0, 8, 404), is(red)), 8 * 404);
        QCOMPARE(count(QRect(489, 0, 9, 404), is(red)), 9 * 404);
        QCOMPARE(count(QRect(0, 393, 498, 11), is(red)), 498 * 11);
        // Yellow title text on black.
        const QRect title(10, 10, 477, 36);
        // Only lower bounds, since the exact number of fully yellow pixels depends on how the font
        // is smoothed.
        QVERIFY(count(title, is(yellow)) > 100);
        QVERIFY(count(title, is(black)) > title.width() * title.height() / 2);
        // The board: black, the policeman at (0,0), the thief at (9,9), the first coin at (3,3).
        const auto cell = [](int column, int row) { return QRect(10 + 32 * column, 50 + 32 * row, 32, 32); };
        // The board is black where nothing stands, so anything else belongs to a figure or a coin.
        const auto notBlack = [](QColor p) { return p != QColor(0, 0, 0); };
        QCOMPARE(count(cell(5, 5), notBlack), 0);
        // 324 is the panel's 328 less the border of 2 on each side. The pixels of the three
        // occupied cells have to make up the total for the whole board, so a fourth picture
        // anywhere would break the equality. The coin's cell, for example, starts at 10 + 32 * 3 =
        // 106 and 50 + 32 * 3 = 146.
        QCOMPARE(count(QRect(10, 50, 324, 324), notBlack),
                 count(cell(0, 0), notBlack) + count(cell(9, 9), notBlack) + count(cell(3, 3), notBlack));
        // Colour ranges rather than exact values tell the pictures apart: clearly more blue than
        // red here, golden tones for the coin below. A swap of two pictures would therefore be
        // noticed.
        QVERIFY(count(cell(0, 0), [](QColor p) { return p.blue() > 120 && p.blue() > p.red() + 40; }) > 30);
        QVERIFY(count(cell(9, 9), notBlack) > 200);
        QVERIFY(count(cell(3, 3), [](QColor p) { return p.red() > 180 && p.green() > 120 && p.blue() < 100; }) > 60);
        // Score and level values are on the score panel; the menu is gone.
        QVERIFY(form.screens[Screen::Menu]->isHidden());
    }

    void greenButtonFace()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *button = form.findChild<QAbstractButton *>(QStringLiteral("Command5"));
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Flat green inside the bevel, black caption text.
        QCOMPARE(face.pixelColor(6, 6), QColor(0, 255, 0));
        // Six pixels in from the corner is past the raised edge, so both opposite corners have to
        // show the plain face colour.
        QCOMPARE(face.pixelColor(face.width() - 6, face.height() - 6), QColor(0, 255, 0));
        int blackText = 0;
        // The caption is centred vertically, so the middle row cuts through its letters. Only
        // fully black pixels count, and a few are enough to prove that text was drawn.
        for (int x = 0; x < face.width(); ++x)
            blackText += face.pixelColor(x, face.height() / 2) == QColor(0, 0, 0) ? 1 : 0;
        QVERIFY(blackText > 3);
    }

    // The fonts that stand in for the layout's faces are really there.
    void fontsResolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resolved");
        // clang-format off
        QTest::newRow("Arial") << "Label5" << "Liberation Sans";
        QTest::newRow("Comic Sans MS") << "Label1" << "Comic Neue";
        QTest::newRow("MS Sans Serif") << "Command1" << "Liberation Sans";
        QTest::newRow("System") << "Command16" << "Liberation Sans";
        // clang-format on
    }
    void fontsResolve()
    {
        QFETCH(QString, name);
        QFETCH(QString, resolved);
        MainWindow form;
        // QFontInfo reports the font that was really matched. QFont::family() would only repeat
        // the request, even if the font were not installed.
        QCOMPARE(QFontInfo(find(form, name)->font()).family(), resolved);
    }

    void panelsAndDrawingOrder()
    {
        MainWindow form;
        const QColor black(Qt::black);
        const QStringList panelNames{"Picture1", "Picture2", "Picture3", "Picture4", "Picture5",
                                     "Picture6", "Picture7", "Picture8", "Picture9", "Picture10"};
        for (Screen screen : AllScreens) {
            // The screen's value serves as an index into both lists, so the order of the
            // enumeration has to follow Picture1 to Picture10.
            Panel *panel = form.screens[screen];
            QCOMPARE(panel->objectName(), panelNames.at(int(screen)));
            QCOMPARE(panel->frameWidth(), 2);
            QCOMPARE(panel->frameShadow(), QFrame::Sunken);
            QCOMPARE(panel->background(), black);
        }
        // Front to back: 8, 9, 10, 7, 6, 5, 4, 3, 2, 1; all panels before the title and footer.
        const QList<QWidget *> order = form.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Qt paints later children over earlier ones, so the list runs from back to front:
        // Picture8 comes last and covers the rest, and the title and footer come first.
        QStringList names;
        for (QWidget *w : order)
            names << w->objectName();
        QCOMPARE(names, QStringList({"Label1", "Label2", "Picture1", "Picture2", "Picture3", "Picture4", "Picture5",
                                     "Picture6", "Picture7", "Picture10", "Picture9", "Picture8"}));
        // On the board the newest coin lies in front and the thief covers the policeman.
        const QList<QWidget *> board =
            form.screens[Screen::Board]->inner()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(board.size(), 102);
        // Names count from 1 and the list from 0, so board.at(0) has to be Image1. Image2, the
        // figure that starts at 288,288, comes after it and is therefore drawn over it.
        for (int n = 1; n <= 102; ++n)
            QCOMPARE(board.at(n - 1)->objectName(), QStringLiteral("Image%1").arg(n));
    }

    // The legend's frame is green; the settings' frames are in system colours 9 and 5 (both white).
    void linesAndShapes()
    {
        MainWindow form;
        // The search goes through all levels below the panel, so the lines are found although they
        // lie on its inner widget.
        const QList<Line *> lines = form.screens[Screen::Help]->findChildren<Line *>();
        QCOMPARE(lines.size(), 8);
        for (const Line *line : lines)
            QCOMPARE(line->colour(), QColor(0, 255, 0));
        const auto *shape1 = form.findChild<Shape *>(QStringLiteral("Shape1"));
        const auto *shape2 = form.findChild<Shape *>(QStringLiteral("Shape2"));
        QVERIFY(shape1 && shape2);
        QCOMPARE(shape1->borderColour(), QColor(Qt::white));
        QCOMPARE(shape2->borderColour(), QColor(Qt::white));
        // The frame is compared with the label it surrounds rather than with numbers, so the two
        // have to be moved together.
        QCOMPARE(shape1->geometry(), form.findChild<QWidget *>(QStringLiteral("Label34"))->geometry());
        QCOMPARE(shape2->geometry(), QRect(240, 128, 216, 25));
    }

    void buttonsHaveNoAccessKeysOrDefault()
    {
        MainWindow form;
        for (QAbstractButton *button : form.findChildren<QAbstractButton *>()) {
            // "&&" is a literal ampersand and is removed first. "A && B" leaves no sign behind,
            // whereas "&A" keeps its single one, which would be an access key.
            const QString shown = QString(button->text()).replace(QLatin1String("&&"), QString());
            QVERIFY2(!shown.contains(QLatin1Char('&')), qPrintable(button->objectName()));
            // Only push buttons can be a default button; for tool buttons the cast gives null and
            // there is nothing to check.
            if (auto *push = qobject_cast<QPushButton *>(button))
                QVERIFY(!push->isDefault() && !push->autoDefault());
        }
    }

    void startUpShowsTheMenuWithTheGameStopped()
    {
        MainWindow form;
        QCOMPARE(visibleScreens(form), MenuScreen);
        QVERIFY(form.board.policeman->isHidden());
        QVERIFY(form.board.thief->isHidden());
        for (const QLabel *coin : form.board.coins)
            QVERIFY(coin->isHidden());
        // Pursuit, tick and preview all have to be idle before a game starts, while the footer's
        // rotation runs from the beginning.
        QVERIFY(!form.chase->pursuit->isActive());
        QVERIFY(!form.chase->tick->isEnabled());
        QVERIFY(!form.chase->preview->isEnabled());
        QVERIFY(form.footer->rotation->isActive());
        QCOMPARE(form.footer->rotation->interval(), 3500);
        QCOMPARE(form.footerLine->text(), QStringLiteral(TARVELOX_CREDIT_LINE));
    }

    // The start-up that paints the menu screen before the screens behind it
    // ends with the same window as the one built all at once.
    void menuFirstEndsAsComplete()
    {
        // The reference window is built in one go and is never shown; only its structure is read.
        MainWindow complete;
        MainWindow form(MainWindow::Start::MenuFirst);
        QVERIFY(!form.isComplete());
        QVERIFY(!form.music); // the music waits for the first paint too
        // Before the first paint exactly the panels of the menu screen have contents. The others
        // already exist, which is why they can be asked for their children, but they are still
        // empty.
        for (Screen screen : AllScreens)
            QCOMPARE(form.screens[screen]->inner()->children().isEmpty(), !MenuScreen.contains(screen));
        QCOMPARE(visibleScreens(form), MenuScreen);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The rest is built from the event loop after the paint, so the test has to poll until it
        // is done.
        QTRY_VERIFY(form.isComplete());
        // The list follows child order, so this also proves that the widgets added later ended up
        // in the right drawing order, not merely that they exist.
        QCOMPARE(describe(form), describe(complete));
        // The order is compared panel by panel: how the panels follow each other in the chain is
        // left open.
        for (Screen screen : AllScreens)
            QCOMPARE(focusOrder(form.screens[screen]), focusOrder(complete.screens[screen]));
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.music->fileName(), QStringLiteral("hudba.mid"));
        QCOMPARE(visibleScreens(form), MenuScreen);
        QVERIFY(!form.chase->pursuit->isActive() && !form.chase->preview->isEnabled());
        QVERIFY(form.footer->rotation->isActive());
    }

    // A click that comes before the first paint still starts a game.
    void menuFirstHandlesInputBeforeThePaint()
    {
        MainWindow form(MainWindow::Start::MenuFirst);
        form.show();
        // show() alone has not completed the window, because no events have been handled yet; the
        // click below therefore meets it half built.
        QVERIFY(!form.isComplete());
        QTest::mouseClick(form.screens[Screen::Menu]->findChild<QAbstractButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        // No event loop has run since the click, so the click itself must have had the remaining
        // screens built before the game could start.
        QVERIFY(form.isComplete());
        QCOMPARE(visibleScreens(form), GameScreen);
        QVERIFY(form.chase->pursuit->isActive());
        QVERIFY(form.chase->preview->isEnabled());
    }

    // A window that is never painted (started minimized) still gets its screens and music.
    void menuFirstCompletesUnpainted()
    {
        MainWindow form(MainWindow::Start::MenuFirst);
        // The window is deliberately not shown, so no paint can trigger the rest. Half the time
        // limit has to pass without the window completing by itself.
        QTest::qWait(AfterFirstPaint::LatestMs / 2);
        QVERIFY(!form.isComplete());
        // Four times the limit leaves room for a slow machine while still failing if the fallback
        // never comes.
        QTRY_VERIFY_WITH_TIMEOUT(form.isComplete(), AfterFirstPaint::LatestMs * 4);
        QCOMPARE(form.music->fileName(), QStringLiteral("hudba.mid"));
    }

    void focusOnMenuPanelAndEnterPressesNothing()
    {
        MainWindow form;
        form.show();
        // Being exposed is not enough here: focusWidget() is set only while one of the program's
        // windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.screens[Screen::Menu]);
        QList<QSignalSpy *> spies;
        // QSignalSpy cannot be copied, so the list holds pointers, which qDeleteAll() frees after
        // the counts are read.
        for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
            spies << new QSignalSpy(button, &QAbstractButton::clicked);
        // The keys are sent to the window, not to a chosen widget, so they take the same way
        // through the focus as keys typed by a player.
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);
        QTest::keyClick(form.windowHandle(), Qt::Key_Enter);
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        for (QSignalSpy *spy : spies)
            QCOMPARE(spy->count(), 0);
        qDeleteAll(spies);
        QCOMPARE(visibleScreens(form), MenuScreen);
    }

    // A game started with a click: the menu's button, hidden with its screen, takes no key
    // (Space would start the game again); on the game screen Space and Enter do nothing.
    void hiddenControlsTakeNoKeys_data()
    {
        QTest::addColumn<Qt::Key>("key");
        // clang-format off
        QTest::newRow("Space") << Qt::Key_Space;
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("keypad Enter") << Qt::Key_Enter;
        // clang-format on
    }
    void hiddenControlsTakeNoKeys()
    {
        QFETCH(Qt::Key, key);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // A real mouse click rather than click(), since only the mouse can also move the focus to
        // the button that is about to be hidden.
        QTest::mouseClick(form.buttons.newGame, Qt::LeftButton);
        // Proves that keys reach the game: the thief starts in column 9 and has to be in column 8
        // at the end.
        QTest::keyClick(form.windowHandle(), Qt::Key_Left);
        // Handles whatever the click and the key have posted, so the spies below see only the key
        // under test. They are also created after the click on "Nová hra", which they therefore do
        // not count.
        QCoreApplication::processEvents();
        QList<QSignalSpy *> spies;
        for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
            spies << new QSignalSpy(button, &QAbstractButton::clicked);
        QTest::keyClick(form.windowHandle(), key);
        for (QSignalSpy *spy : spies)
            QCOMPARE(spy->count(), 0);
        qDeleteAll(spies);
        QCOMPARE(visibleScreens(form), GameScreen);
        // One cell to the left of the start and no further: a restarted game would have put the
        // thief back to column 9.
        QCOMPARE(form.board.thief->pos(), QPoint(8 * 32, 9 * 32));
        // Hiding the menu must not leave the focus on a hidden widget or on none.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->isVisible());
    }

    // Enter and the keypad's Enter press the focused button, as Space does: the only button
    // of a result panel once the game has ended, a menu button the player tabbed to.
    void enterPressesTheFocusedButton_data()
    {
        // How the game ended; empty means that no game was played and the menu is used.
        QTest::addColumn<QString>("end");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QSet<Screen>>("shown");
        // clang-format off
        const QSet<Screen> menu = MenuScreen;
        for (const auto &[name, key] : {std::pair("Enter", Qt::Key_Return), std::pair("keypad Enter", Qt::Key_Enter)}) {
            // addRow() takes a format like printf, so one loop gives each case a row for both
            // keys.
            QTest::addRow("caught, %s", name) << "caught" << key << menu;
            QTest::addRow("gave up, %s", name) << "gave up" << key << menu;
            QTest::addRow("menu, Tab, %s", name) << "" << key << QSet<Screen>{Screen::Settings}; // "Nastavení", after "Nová hra"
        }
        // clang-format on
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, end);
        QFETCH(Qt::Key, key);
        QFETCH(QSet<Screen>, shown);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QAbstractButton *pressed = nullptr;
        if (end.isEmpty()) {
            // The focus starts on the menu panel: the first Tab reaches "Nová hra", the second
            // "Nastavení".
            QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
            QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
            pressed = form.buttons.settings;
        } else {
            form.chase->newGame();
            if (end == QLatin1String("caught")) {
                // Puts the policeman on the thief's cell and has the board checked at once, so the
                // catch does not depend on the pursuit timer.
                form.board.policeman->move(form.board.thief->pos());
                form.chase->checkBoard();
                pressed = form.buttons.caughtBack;
            } else {
                QTest::keyClick(form.windowHandle(), Qt::Key_Delete);
                pressed = form.buttons.gaveUpBack;
            }
        }
        // The focus may arrive only after further events, so this polls. If the key were sent too
        // early, it would go to another widget.
        QTRY_COMPARE(QApplication::focusWidget(), pressed);
        const QSignalSpy clicked(pressed, &QAbstractButton::clicked);
        // Exactly one click is expected: none would mean that Enter is ignored, two that it is
        // handled twice.
        QTest::keyClick(form.windowHandle(), key);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(visibleScreens(form), shown);
        // Also guards against Enter starting a new game from the menu that has just come back.
        QVERIFY(!form.chase->pursuit->isActive());
    }

    void buttonsLeadToTheirScreens_data()
    {
        QTest::addColumn<QString>("from"); // a button that leads to the start screen
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSet<Screen>>("shown");
        // clang-format off
        const QSet<Screen> menu = MenuScreen;
        QTest::newRow("Nastavení") << "" << "Command2" << QSet<Screen>{Screen::Settings};
        QTest::newRow("Nápověda") << "" << "Command3" << QSet<Screen>{Screen::Help};
        QTest::newRow("Informace") << "" << "Command4" << QSet<Screen>{Screen::Information};
        QTest::newRow("help back") << "Command3" << "Command6" << menu;
        QTest::newRow("information back") << "Command4" << "Command7" << menu;
        QTest::newRow("settings back unsaved") << "Command2" << "Command9" << menu;
        QTest::newRow("settings back saved") << "Command2" << "Command8" << menu;
        QTest::newRow("gave up back") << "" << "Command16" << menu;
        QTest::newRow("caught back") << "" << "Command17" << menu;
        QTest::newRow("victory back") << "" << "Command18" << menu;
        // clang-format on
    }
    void buttonsLeadToTheirScreens()
    {
        QFETCH(QString, from);
        QFETCH(QString, button);
        QFETCH(QSet<Screen>, shown);
        MainWindow form;
        form.show();
        if (!from.isEmpty())
            form.findChild<QAbstractButton *>(from)->click();
        auto *target = form.findChild<QAbstractButton *>(button);
        QVERIFY(target);
        // click() works on a hidden button as long as it is enabled, so the rows for the three
        // result panels need no finished game.
        target->click();
        QCOMPARE(visibleScreens(form), shown);
        // Navigation never touches the game.
        QVERIFY(!form.chase->pursuit->isActive());
        QVERIFY(!form.chase->preview->isEnabled());
    }

    void quitButtonsEndTheProgram_data()
    {
        QTest::addColumn<QString>("button");
        // clang-format off
        QTest::newRow("Konec") << "Command5";
        QTest::newRow("Ukončit") << "Command19";
        // clang-format on
    }
    void quitButtonsEndTheProgram()
    {
        QFETCH(QString, button);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // quit() takes effect only in a running loop, so run one.
        QTimer::singleShot(0, &form, [&] { form.findChild<QAbstractButton *>(button)->click(); });
        // A time limit: if the button does not end the loop, it ends after five seconds with code
        // 1 and the comparison fails instead of the test hanging.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        // A normal quit() returns 0, which tells it apart from the time limit's 1.
        QCOMPARE(QCoreApplication::exec(), 0);
        // Ending the loop is not all: the window has to be off the screen as well.
        QVERIFY(form.isHidden());
    }
};

// The main() made here creates the application object before the test class, which the windows
// need. The moc file has to follow the class, since the class is declared in this source file and
// not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
