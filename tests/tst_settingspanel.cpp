/*
 * Drives the settings screen of a real MainWindow through its buttons and modal dialogs, then
 * looks at the controls, the board and the music player. Tests that need the screen build their
 * own window, show it and call openSettings() before they touch a control. Dialogs block the click
 * that opens them, so clickWithDialog() works on them from a timer, and chooseColour() and
 * chooseFile() are built on it. Pictures are compared pixel by pixel in one common format, with
 * solid colours standing for new pictures. The picture files are shared by the tests and live in
 * one temporary folder.
 */
#include "application.h"
#include "chase.h"
#include "eventtick.h"
#include "mainwindow.h"
#include "musicabout.h"
#include "musicfixtures.h"
#include "musicplayer.h"
#include "panel.h"
#include "settingspanel.h"
#include "syscolors.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <tuple>

// The settings screen: choices wait in its controls, the dialogs fill them,
// "Zpět && uložit" applies them to the board and the player.
class TestSettingsPanel : public QObject
{
    Q_OBJECT

private:
    // Holds the files the tests write and removes them when the test object goes. Tests that count
    // rows in a listing use a folder of their own instead.
    QTemporaryDir dir;
    QString policemanFile; // a new policeman picture, solid blue
    QString thiefFile;     // a new thief picture, solid green
    QString brokenFile;    // named like an icon, but no picture

    // The format must match the one imageOf() converts to, because QImage treats images of
    // different formats as unequal even when their pixels look the same.
    static QImage solid(int size, QColor colour)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    static QImage imageOf(const QPixmap &pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }
    static QImage resource(const char *name) { return imageOf(QPixmap(QString::fromLatin1(name))); }
    static QImage defaultPoliceman() { return resource(":/pictures/policeman.ico"); }
    static QImage defaultThief() { return resource(":/pictures/thief.ico"); }
    using Control = QAbstractButton *SettingsPanel::Widgets::*;
    // A Control is a pointer to a member of Widgets, so a data table can name a button before any
    // window exists; it is resolved here against the window at hand.
    static QAbstractButton *button(MainWindow &window, Control control) { return window.settings->widgets().*control; }
    static QImage pictureOf(MainWindow &window, Control control)
    {
        return imageOf(SettingsPanel::picture(button(window, control)));
    }
    static QColor swatch(MainWindow &window)
    {
        // The swatch carries its colour in the palette's Window role, so the pending choice can be
        // read without grabbing pixels.
        return window.settings->widgets().colourSwatch->palette().color(QPalette::Window);
    }
    static QLineEdit *tuneFile(MainWindow &window) { return window.settings->widgets().tuneFile; }

    // Clicks the button and lets act handle the modal dialog it opens; a
    // dialog that act leaves open is rejected, so a failing check cannot hang.
    static void clickWithDialog(QAbstractButton *target, const std::function<void(QDialog *)> &act)
    {
        // Set by the first tick that finds a modal dialog. It makes act run once, and it tells at
        // the end whether the click opened a dialog at all.
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        // Runs inside the dialog's own event loop, while click() below is still waiting. Ticks
        // before the dialog is up find no modal widget and do nothing.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        // Has to run before the click: click() returns only when the modal dialog is closed, and
        // this timer is what closes it.
        poll.start();
        target->click();
        QVERIFY2(seen, "no modal dialog opened");
    }

    // Chooses a colour in the colour dialog; returns the colour it started from.
    static QColor chooseColour(MainWindow &form, const QColor &colour, bool ok = true)
    {
        // Stays invalid if the dialog is no colour dialog, so a caller comparing the returned
        // colour fails there.
        QColor start;
        clickWithDialog(button(form, &SettingsPanel::Widgets::chooseColour), [&](QDialog *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            if (!colours)
                return;
            // Read before the new colour is set, or the dialog would report the colour just put
            // in.
            start = colours->currentColor();
            colours->setCurrentColor(colour);
            ok ? colours->accept() : colours->reject();
        });
        return start;
    }

    // Picks a file in the open dialog behind the button; returns the filters it offered.
    static QStringList chooseFile(MainWindow &form, Control control, const QString &file, bool ok = true)
    {
        // Stays empty if no file dialog opens. If only the name box is missing, the filters are
        // still returned, but clickWithDialog() rejects the dialog and nothing is chosen.
        QStringList filters;
        clickWithDialog(button(form, control), [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return;
            filters = files->nameFilters();
            // Typed into the name box, as the player would; the dialog's own listing may still be loading.
            auto *nameBox = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!nameBox)
                return;
            nameBox->setText(file);
            // QFileDialog hides accept(); the dialog's own one still runs.
            ok ? dialog->accept() : dialog->reject();
        });
        return filters;
    }

    // A failed check here returns from this helper alone; the calling test is marked as failed but
    // runs on.
    static void openSettings(MainWindow &form)
    {
        form.buttons.settings->click();
        QCOMPARE(visibleScreens(form), QSet<Screen>{Screen::Settings});
    }

    // What a picture button shows, found in its pixels: the caption is the
    // lowest run of rows unlike the face, the picture everything above it.
    struct Drawn
    {
        // Keeps -1 only until drawnOn() has scanned. A button with nothing but its face gives the
        // row just above the scanned area, which is row 2.
        int captionBottom = -1; // rows from the button's top
        QRect picture;
    };
    static Drawn drawnOn(QAbstractButton *target)
    {
        // RGB32 has no transparency, so pixels of the face compare equal to the opaque palette
        // colour.
        const QImage shot = target->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor face = target->palette().color(QPalette::Button);
        // Inside the bevel.
        const QRect inner = shot.rect().adjusted(3, 3, -4, -4);
        // Gives the span from the first to the last pixel in row y that differs from the face, or
        // a null rectangle for a blank row. Ink at x 10 and x 20 gives a span 11 wide, whatever
        // lies between.
        const auto inked = [&](int y) {
            QRect row;
            for (int x = inner.left(); x <= inner.right(); ++x) {
                if (shot.pixelColor(x, y) != face)
                    row |= QRect(x, y, 1, 1);
            }
            return row;
        };
        Drawn drawn;
        // The scan goes upwards in three steps: over the blank rows to the caption's lowest row,
        // over the caption to the next blank row, then over the rest.
        int y = inner.bottom();
        while (y >= inner.top() && inked(y).isNull())
            --y;
        drawn.captionBottom = y;
        // Needs a blank row between caption and picture. If the two touch, the picture is taken
        // for part of the caption and its rectangle comes out empty, which
        // captionsLineUpForAnyPictures() rejects.
        while (y >= inner.top() && !inked(y).isNull())
            --y;
        // Blank rows add nothing to the union, so the result is the bounding box of all ink above
        // the caption, gaps included.
        for (; y >= inner.top(); --y)
            drawn.picture |= inked(y);
        return drawn;
    }

private slots:
    void initTestCase()
    {
        Application::setUp();
        QVERIFY(dir.isValid());
        // Czech letters and a space in the names take the dialogs and the picture loading through
        // paths that are not plain ASCII.
        policemanFile = dir.filePath(QStringLiteral("modrý policista.ico"));
        thiefFile = dir.filePath(QStringLiteral("zelený zloděj.ico"));
        brokenFile = dir.filePath(QStringLiteral("rozbitá.ico"));
        QVERIFY(QImageWriter(policemanFile, "ico").write(solid(32, Qt::blue)));
        QVERIFY(QImageWriter(thiefFile, "ico").write(solid(32, Qt::green)));
        QFile broken(brokenFile);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a zero byte, where a C string would
        // end. Six escaped bytes and eight characters of text make 14.
        broken.write("\0\0\1\0\1\0 garbage", 14);
    }

    // Leaves the screen by the discard button with three choices made and the policeman untouched.
    // The first new game must show the defaults, the reopened screen must still hold the choices,
    // and only the save after that brings them to the board and the player.
    void discardKeepsChoicesPendingUntilSave()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        chooseColour(form, QColor(200, 40, 10));
        chooseFile(form, &SettingsPanel::Widgets::thiefPicture, thiefFile);
        tuneFile(form)->setText(QStringLiteral("jiná.mid"));
        button(form, &SettingsPanel::Widgets::discard)->click();
        QCOMPARE(visibleScreens(form), MenuScreen);
        QCOMPARE(form.music->fileName(), QStringLiteral("hudba.mid"));

        form.chase->newGame();
        QCOMPARE(form.screens[Screen::Board]->background(), QColor(Qt::black));
        QCOMPARE(imageOf(form.board.thief->pixmap()), defaultThief());
        QCOMPARE(imageOf(form.board.policeman->pixmap()), defaultPoliceman());

        // Halts the game that newGame() started, so it does not play on behind the menu and the
        // settings while the second half of the test runs.
        form.chase->pursuit->stop();
        form.chase->tick->setEnabled(false);
        form.showMenuScreen();
        openSettings(form);
        QCOMPARE(swatch(form), QColor(200, 40, 10));
        QCOMPARE(pictureOf(form, &SettingsPanel::Widgets::thiefPicture), solid(32, Qt::green));
        QCOMPARE(tuneFile(form)->text(), QStringLiteral("jiná.mid"));

        button(form, &SettingsPanel::Widgets::save)->click();
        QCOMPARE(form.music->fileName(), QStringLiteral("jiná.mid"));
        QCOMPARE(visibleScreens(form), MenuScreen);
        form.chase->newGame();
        QCOMPARE(form.screens[Screen::Board]->background(), QColor(200, 40, 10));
        QCOMPARE(imageOf(form.board.thief->pixmap()), solid(32, Qt::green));
        // No policeman was chosen, so saving must leave the default one in place beside the new
        // thief.
        QCOMPARE(imageOf(form.board.policeman->pixmap()), defaultPoliceman());
    }

    // Saves two new pictures first, so that the button has something to undo; on a fresh window
    // the defaults would be there anyway. The restored pictures then wait in the controls like any
    // other choice.
    void originalRestoresTheDefaultPictures()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        chooseFile(form, &SettingsPanel::Widgets::policemanPicture, policemanFile);
        chooseFile(form, &SettingsPanel::Widgets::thiefPicture, thiefFile);
        button(form, &SettingsPanel::Widgets::save)->click();
        QCOMPARE(imageOf(form.board.policeman->pixmap()), solid(32, Qt::blue));
        QCOMPARE(imageOf(form.board.thief->pixmap()), solid(32, Qt::green));

        openSettings(form);
        // topLevelWidgets() lists hidden windows too, so a helper window created for the defaults
        // and left behind unseen would also show. A set is compared because the order of the list
        // means nothing.
        const auto topLevels = [] {
            const QWidgetList all = QApplication::topLevelWidgets();
            return QSet<QWidget *>(all.begin(), all.end());
        };
        const QSet<QWidget *> windowsBefore = topLevels();
        button(form, &SettingsPanel::Widgets::restoreDefaults)->click();
        QCOMPARE(pictureOf(form, &SettingsPanel::Widgets::policemanPicture), defaultPoliceman());
        QCOMPARE(pictureOf(form, &SettingsPanel::Widgets::thiefPicture), defaultThief());
        // The defaults come from the program's own pictures: no window opens or stays behind for them.
        QCOMPARE(topLevels(), windowsBefore);
        // Nothing reaches the board before saving.
        QCOMPARE(imageOf(form.board.policeman->pixmap()), solid(32, Qt::blue));

        button(form, &SettingsPanel::Widgets::save)->click();
        QCOMPARE(imageOf(form.board.policeman->pixmap()), defaultPoliceman());
        QCOMPARE(imageOf(form.board.thief->pixmap()), defaultThief());
    }

    // Saving with no choice made still writes the controls' starting values to the board and the
    // player.
    void savingUntouchedAppliesTheSwatchColour()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        button(form, &SettingsPanel::Widgets::save)->click();
        // The colour is pinned twice: against the entry of the colour table and against plain
        // black, so a changed table cannot carry the expectation along with it.
        QCOMPARE(form.screens[Screen::Board]->background(), SysColors::color(8));
        QCOMPARE(form.screens[Screen::Board]->background(), QColor(Qt::black));
        // The capital letter shows that the text was applied. The player starts with "hudba.mid"
        // and the text box with "Hudba.mid", so without the hand-over the small letter would
        // remain.
        QCOMPARE(form.music->fileName(), QStringLiteral("Hudba.mid"));
        QCOMPARE(imageOf(form.board.policeman->pixmap()), defaultPoliceman());
        QCOMPARE(imageOf(form.board.thief->pixmap()), defaultThief());
        QCOMPARE(visibleScreens(form), MenuScreen);
    }

    void colourDialogStartsFromItsLastChoice()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        const QColor first(10, 120, 230), second(250, 250, 0);
        // The starting colours run black, first, first: the second dialog is cancelled with
        // another colour set in it, and the third must still open with the colour accepted in the
        // first.
        QCOMPARE(chooseColour(form, first), QColor(Qt::black));
        QCOMPARE(swatch(form), first);
        // Cancel changes nothing, neither the swatch nor where the dialog starts.
        QCOMPARE(chooseColour(form, second, false), first);
        QCOMPARE(swatch(form), first);
        QCOMPARE(chooseColour(form, second), first);
        QCOMPARE(swatch(form), second);
        QCOMPARE(form.settings->lastChosenColour(), second);
        // Only saving reaches the board.
        QCOMPARE(form.screens[Screen::Board]->background(), QColor(Qt::black));
    }

    // Qt's own dialogs speak the game's language, whatever the desktop's is.
    void colourDialogIsCzech()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        QString cancel;
        // The dialog is only read here and left open; clickWithDialog() rejects it afterwards.
        // Without a button box the text stays empty and the comparison fails.
        clickWithDialog(button(form, &SettingsPanel::Widgets::chooseColour), [&](QDialog *dialog) {
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        });
        QCOMPARE(cancel, QStringLiteral("Zrušit"));
    }

    // Sizes, types and dates of the files shown read in full, not "10....KiB".
    void fileDialogColumnsFitTheirTexts()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Two digits in day, month, hour, minute and second make for a long date text.
        const QDateTime wide(QDate(2026, 12, 18), QTime(19, 46, 19));
        for (const auto &[name, bytes] : {std::pair{"hudba.mid", 10865}, std::pair{"velká píseň.mid", 1234567}}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'x'));
            QVERIFY(file.setFileTime(wide, QFileDevice::FileModificationTime));
        }
        MainWindow form;
        form.show();
        openSettings(form);
        // Filled as the last step in the dialog. A check that fails earlier leaves the lambda at
        // once, and the count of 4 after it then fails as well.
        QStringList shown;
        clickWithDialog(button(form, &SettingsPanel::Widgets::chooseTune), [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(files && view);
            files->setDirectory(folder.path());
            // The file model reads a folder in the background, so the rows turn up some time after
            // setDirectory().
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
            QHeaderView *header = view->header();
            const QAbstractItemView *cells = view; // QTreeView hides the measure
            // Cells and heads that need more room than their column has, once the folder is read.
            const auto tooNarrow = [&] {
                // Collects headings instead of a plain yes or no, so a failure names the columns
                // that are too narrow.
                QStringList narrow;
                for (int column = 0; column < header->count(); ++column) {
                    const int width = header->sectionSize(column);
                    if (header->sectionSizeHint(column) > width || cells->sizeHintForColumn(column) > width)
                        narrow << view->model()->headerData(column, Qt::Horizontal).toString();
                }
                return narrow;
            };
            // Tried again until it holds, because column widths may still change after the rows
            // have arrived.
            QTRY_COMPARE(tooNarrow(), QStringList());
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            for (int column = 0; column < header->count(); ++column)
                shown << first.siblingAtColumn(column).data().toString();
        });
        // Every column holds something, so the check above measured real texts.
        QCOMPARE(shown.size(), 4);
        // A null QString equals an empty one, so this finds cells without text as well as missing
        // ones.
        QVERIFY2(!shown.contains(QString()), qPrintable(shown.join(QStringLiteral(" | "))));
    }

    // The side bar shows its entries whole, without a scroll bar under them, and a folder's
    // type reads in Czech as the rest of the dialog does.
    void fileDialogSideBarAndFolderType()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("písně")));
        // A home folder with a long name, as the side bar's second entry.
        const QString home = folder.filePath(QStringLiteral("Domovská složka hráče"));
        QVERIFY(QDir().mkdir(home));
        const QByteArray realHome = qgetenv("HOME");
        // Set before the window and its dialog exist, so the side bar is built with the long
        // folder name. The guard below puts the real value back even when a check ends the test
        // early.
        qputenv("HOME", QFile::encodeName(home));
        const auto restore = qScopeGuard([&] { qputenv("HOME", realHome); });
        MainWindow form;
        form.show();
        openSettings(form);
        QString type;
        // Starting values that cannot pass: 0 entries is below the 2 asked for, and -1 is not the
        // scroll range of 0 expected at the end.
        int entries = 0, entryWidth = 0, room = 0, scrollRange = -1;
        clickWithDialog(button(form, &SettingsPanel::Widgets::chooseTune), [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *side = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
            QVERIFY(files && view && side);
            files->setDirectory(folder.path());
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
            QTest::qWait(20); // laid out
            type = view->model()->index(0, 2, view->rootIndex()).data().toString();
            entries = side->model()->rowCount();
            entryWidth = side->sizeHintForColumn(0);
            room = side->viewport()->width();
            scrollRange = side->horizontalScrollBar()->maximum();
        });
        QCOMPARE(type, QStringLiteral("Složka"));
        QVERIFY(entries >= 2); // the computer and the home folder
        // Both numbers go into the message, so a failure shows how many pixels are lacking.
        QVERIFY2(entryWidth <= room, qPrintable(QStringLiteral("%1 > %2").arg(entryWidth).arg(room)));
        // A maximum of 0 means the bar has nowhere to scroll to.
        QCOMPARE(scrollRange, 0);
    }

    void musicDialogFillsTheTextBox()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        // Made absolute because the text box is later compared with this very string, and a
        // relative path from the environment could come back in another form.
        const QString midi = QDir(qEnvironmentVariable("TARVELOX_FIXTURES")).absoluteFilePath("high.mid");
        QVERIFY(QFile::exists(midi));

        // Cancelled with the file name already typed in, so the unchanged text box shows that the
        // name counts only on accepting.
        QCOMPARE(chooseFile(form, &SettingsPanel::Widgets::chooseTune, midi, false),
                 QStringList{"Sekvence MIDI (*.mid)"});
        QCOMPARE(tuneFile(form)->text(), QStringLiteral("Hudba.mid"));
        QCOMPARE(chooseFile(form, &SettingsPanel::Widgets::chooseTune, midi), QStringList{"Sekvence MIDI (*.mid)"});
        QCOMPARE(tuneFile(form)->text(), midi);
        // The accepted name stands in the text box only; the player keeps its file until saving.
        QCOMPARE(form.music->fileName(), QStringLiteral("hudba.mid"));
    }

    void pictureDialogs_data()
    {
        QTest::addColumn<Control>("chosen"); // button whose dialog is used
        QTest::addColumn<Control>("other");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("changes");
        // clang-format off
        const Control policeman = &SettingsPanel::Widgets::policemanPicture;
        const Control thief = &SettingsPanel::Widgets::thiefPicture;
        // Both buttons go through the same four cases, eight rows in all, with the other button
        // along to show that it stays as it was. The green picture serves both, so one expected
        // image is enough.
        for (const auto &[name, chosen, other] : {std::tuple{"policeman", policeman, thief}, {"thief", thief, policeman}}) {
            QTest::addRow("%s picture", name) << chosen << other << thiefFile << true << true;
            QTest::addRow("%s cancelled", name) << chosen << other << thiefFile << false << false;
            // Accepted, yet without a change: a file that cannot be read as a picture must leave
            // the old one on the button. The next row asks the same for a file that does not
            // exist.
            QTest::addRow("%s broken file", name) << chosen << other << brokenFile << true << false;
            QTest::addRow("%s missing file", name) << chosen << other << dir.filePath("není.ico") << true << false;
        }
        // clang-format on
    }
    void pictureDialogs()
    {
        QFETCH(Control, chosen);
        QFETCH(Control, other);
        QFETCH(QString, file);
        QFETCH(bool, ok);
        QFETCH(bool, changes);
        MainWindow form;
        form.show();
        openSettings(form);
        const QImage before = pictureOf(form, chosen);
        const QImage otherBefore = pictureOf(form, other);
        // Two null images are equal, so without this the rows expecting no change could pass with
        // no picture on the button.
        QVERIFY(!before.isNull());

        QCOMPARE(chooseFile(form, chosen, file, ok), QStringList{"Ikona (*.ico)"});
        QCOMPARE(pictureOf(form, chosen), changes ? solid(32, Qt::green) : before);
        QCOMPARE(pictureOf(form, other), otherBefore);
        QCOMPARE(visibleScreens(form), QSet<Screen>{Screen::Settings});
    }

    void captionsLineUpForAnyPictures_data()
    {
        QTest::addColumn<QSize>("policeman"); // an empty size keeps the default picture
        QTest::addColumn<QSize>("thief");
        // clang-format off
        QTest::addRow("defaults") << QSize() << QSize();
        // The sizes mix wide, tall, tiny and oversized pictures, with unlike heights within a row,
        // so a caption placed by its own picture's height would stand out of line.
        QTest::addRow("wide policeman") << QSize(48, 20) << QSize(32, 32);
        QTest::addRow("small and tall") << QSize(16, 16) << QSize(10, 40);
        QTest::addRow("tiny and flat") << QSize(4, 3) << QSize(30, 8);
        QTest::addRow("larger than the buttons") << QSize(200, 150) << QSize(90, 90);
        // clang-format on
    }
    void captionsLineUpForAnyPictures()
    {
        QFETCH(QSize, policeman);
        QFETCH(QSize, thief);
        MainWindow form;
        form.show();
        openSettings(form);
        // Writes a solid picture of the given size and picks it through the dialog. A default
        // QSize is -1 by -1 and counts as empty, so the button then keeps the picture it has.
        const auto choose = [&](const char *name, Control control, QSize size, QColor colour) {
            if (size.isEmpty())
                return;
            QImage image(size, QImage::Format_ARGB32);
            image.fill(colour);
            const QString file =
                dir.filePath(QStringLiteral("%1-%2x%3.ico").arg(name).arg(size.width()).arg(size.height()));
            // PNG data under an .ico name: the name satisfies the dialog's filter, and the size
            // check below shows that the picture was loaded all the same.
            QVERIFY(QImageWriter(file, "png").write(image));
            chooseFile(form, control, file);
            // The full size must be kept, even for 200 by 150, which is larger than the button;
            // fitting it in is a matter of drawing.
            QCOMPARE(pictureOf(form, control).size(), size);
        };
        choose("policeman", &SettingsPanel::Widgets::policemanPicture, policeman, Qt::blue);
        choose("thief", &SettingsPanel::Widgets::thiefPicture, thief, Qt::red);

        const SettingsPanel::Widgets &controls = form.settings->widgets();
        // One caption on all, so their ink can be compared row by row.
        for (QAbstractButton *other : {controls.restoreDefaults, form.buttons.helpBack})
            other->setText(controls.policemanPicture->text());
        const Drawn police = drawnOn(controls.policemanPicture);
        const Drawn thiefs = drawnOn(controls.thiefPicture);
        // The three buttons stand in one row, so their captions end on one line.
        QVERIFY(police.captionBottom > 40);
        QCOMPARE(thiefs.captionBottom, police.captionBottom);
        QCOMPARE(drawnOn(controls.restoreDefaults).captionBottom, police.captionBottom);
        // "Zpět" on the help screen keeps its caption as far from its bottom edge.
        QAbstractButton *back = form.buttons.helpBack;
        // Measured from the bottom edge because the buttons may differ in height: captions ending
        // at row 90 of 100 and row 50 of 60 both leave 10.
        QCOMPARE(back->height() - drawnOn(back).captionBottom,
                 controls.policemanPicture->height() - police.captionBottom);

        // Pictures of different heights, each centred in the same space above its caption, clear of it.
        if (policeman.isEmpty())
            return;
        const int width = controls.policemanPicture->width();
        for (const Drawn *d : {&police, &thiefs}) {
            QVERIFY(!d->picture.isEmpty());
            // Compares the free space on both sides. On a button 100 wide, a picture from 34 to 65
            // leaves 34 and 34; one from 33 to 65 leaves 33 and 34, and that odd pixel is allowed.
            QVERIFY(qAbs(d->picture.left() - (width - 1 - d->picture.right())) <= 1);
        }
        // Centres are compared and not edges, since the heights differ: rows 10 to 29 and rows 4
        // to 35 both have their centre at 19. One pixel is left for rounding.
        QVERIFY2(qAbs(police.picture.center().y() - thiefs.picture.center().y()) <= 1,
                 qPrintable(QStringLiteral("pictures centred at y %1 and %2")
                                .arg(police.picture.center().y())
                                .arg(thiefs.picture.center().y())));
    }

    void saveAppliesEverythingAndTheNewGameShowsIt()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        // A plain path: nothing in it may run, however it looks.
        const QString marker = dir.filePath(QStringLiteral("ran"));
        // arg() replaces all three %1 with the marker's path, so a shell reading this name would
        // create the marker by any of three ways. No music file is written here; the test needs
        // only the name.
        const QString music =
            dir.filePath(QStringLiteral("Píseň č. 1; touch %1 $(touch %1) & `touch %1`.mid").arg(marker));
        chooseColour(form, QColor(0, 0, 255));
        chooseFile(form, &SettingsPanel::Widgets::policemanPicture, policemanFile);
        chooseFile(form, &SettingsPanel::Widgets::thiefPicture, thiefFile);
        tuneFile(form)->setText(music);

        button(form, &SettingsPanel::Widgets::save)->click();
        QCOMPARE(form.music->fileName(), music);
        // The marker is looked for after the player has finished with the name; an earlier look
        // could miss a command still to come.
        form.music->waitUntilIdle();
        QVERIFY(!QFile::exists(marker));

        form.chase->newGame();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.screens[Screen::Board]->background(), QColor(0, 0, 255));
        QCOMPARE(imageOf(form.board.policeman->pixmap()), solid(32, Qt::blue));
        QCOMPARE(imageOf(form.board.thief->pixmap()), solid(32, Qt::green));
        // On screen: both pieces fill their cell on the new board colour.
        const QImage board = form.screens[Screen::Board]->grab().toImage();
        // Offset added to the three sample points, which thus lie at 18,18, at 306,306 and at
        // 162,42. The first two are 16 pixels into a 32 pixel picture, its middle, and 288 is nine
        // times 32.
        const QPoint inner(2, 2);
        QCOMPARE(board.pixelColor(inner + QPoint(16, 16)), QColor(Qt::blue));
        QCOMPARE(board.pixelColor(inner + QPoint(288 + 16, 288 + 16)), QColor(Qt::green));
        QCOMPARE(board.pixelColor(inner + QPoint(160, 40)), QColor(0, 0, 255));
    }

    void aboutOcxShowsThePlayersBox()
    {
        MainWindow form;
        form.show();
        openSettings(form);
        QString shown;
        clickWithDialog(button(form, &SettingsPanel::Widgets::aboutMusic), [&](QDialog *dialog) {
            // The title is kept only for a message box that belongs to this window, so another
            // kind of dialog or another parent leaves it empty and fails the check below.
            if (dialog->parentWidget() == &form && qobject_cast<QMessageBox *>(dialog))
                shown = dialog->windowTitle();
            dialog->accept();
        });
        QVERIFY(!shown.isEmpty());
        QCOMPARE(visibleScreens(form), QSet<Screen>{Screen::Settings});
        QCOMPARE(form.music->fileName(), QStringLiteral("hudba.mid"));
    }
    void aboutBoxNamesPlayerAndFile()
    {
        // A player of its own with offline output, so the box can be tested without the settings
        // screen and without a sound device.
        MusicPlayer player(MusicPlayer::Output::Offline);
        player.setFileName(tunePath());
        QVERIFY(player.waitUntilIdle());

        QString title;
        QString text;
        QTimer closer;
        // Does the work of clickWithDialog() for a box that no button opens. Title and text are
        // copied before accept(), while the box is sure to exist.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        // Started before show(), which does not come back until the box is closed.
        closer.start(10);
        QWidget parent;
        MusicAbout::show(player, &parent);

        const QString version = MusicPlayer::synthVersion();
        // Asks for three numbers at the start, so "2.3.4" passes and "2.3" does not. An empty
        // version would otherwise slip through the search for "FluidSynth " below.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+")).match(version).hasMatch());
        QVERIFY(!title.isEmpty());
        QVERIFY2(text.contains(QStringLiteral("FluidSynth ") + version), qPrintable(text));
        // The path is expected with its links resolved, so the box must name the real file even
        // when the player was given a link to it.
        QVERIFY2(text.contains(QFileInfo(player.soundFont()).canonicalFilePath()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("hudba.mid")), qPrintable(text));
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
