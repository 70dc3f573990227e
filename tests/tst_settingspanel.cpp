#include "application.h"
#include "chase.h"
#include "commondialog.h"
#include "eventtick.h"
#include "form1.h"
#include "testsupport.h"
#include "form2.h"
#include "musicabout.h"
#include "musicfixtures.h"
#include "musicplayer.h"
#include "panel.h"
#include "settingspanel.h"
#include "syscolors.h"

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

// The settings screen: choices wait in its controls, the dialogs fill them,
// "Zpět && uložit" applies them to the board and the player.
class TestSettingsPanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString policemanFile; // a new policeman picture, solid blue
    QString thiefFile;     // a new thief picture, solid green
    QString brokenFile;    // named like an icon, but no picture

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
    static QImage pictureOf(Form1 &form, const char *button)
    {
        return imageOf(SettingsPanel::picture(form.findChild<QAbstractButton *>(QString::fromLatin1(button))));
    }

    static QAbstractButton *button(Form1 &form, const char *name)
    {
        auto *b = form.findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (!b)
            qFatal("no button %s", name);
        return b;
    }
    static QColor swatch(Form1 &form) { return form.findChild<QLabel *>("Label34")->palette().color(QPalette::Window); }
    static QLineEdit *text1(Form1 &form) { return form.findChild<QLineEdit *>("Text1"); }


    // Clicks the button and lets act handle the modal dialog it opens; a
    // dialog that act leaves open is rejected, so a failing check cannot hang.
    static void clickWithDialog(QAbstractButton *target, const std::function<void(QDialog *)> &act)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        target->click();
        QVERIFY2(seen, "no modal dialog opened");
    }

    // Chooses a colour in the colour dialog; returns the colour it started from.
    static QColor chooseColour(Form1 &form, const QColor &colour, bool ok = true)
    {
        QColor start;
        clickWithDialog(button(form, "Command10"), [&](QDialog *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            if (!colours)
                return;
            start = colours->currentColor();
            colours->setCurrentColor(colour);
            ok ? colours->accept() : colours->reject();
        });
        return start;
    }

    // Picks a file in the open dialog behind the button; returns the filters it offered.
    static QStringList chooseFile(Form1 &form, const char *name, const QString &file, bool ok = true)
    {
        QStringList filters;
        clickWithDialog(button(form, name), [&](QDialog *dialog) {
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

    static void openSettings(Form1 &form)
    {
        button(form, "Command2")->click();
        QCOMPARE(visiblePanels(form), QSet<int>{7});
    }

    // What a picture button shows, found in its pixels: the caption is the
    // lowest run of rows unlike the face, the picture everything above it.
    struct Drawn {
        int captionBottom = -1; // rows from the button's top
        QRect picture;
    };
    static Drawn drawnOn(QAbstractButton *target)
    {
        const QImage shot = target->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor face = target->palette().color(QPalette::Button);
        // Inside the bevel.
        const QRect inner = shot.rect().adjusted(3, 3, -4, -4);
        const auto inked = [&](int y) {
            QRect row;
            for (int x = inner.left(); x <= inner.right(); ++x) {
                if (shot.pixelColor(x, y) != face)
                    row |= QRect(x, y, 1, 1);
            }
            return row;
        };
        Drawn drawn;
        int y = inner.bottom();
        while (y >= inner.top() && inked(y).isNull())
            --y;
        drawn.captionBottom = y;
        while (y >= inner.top() && !inked(y).isNull())
            --y;
        for (; y >= inner.top(); --y)
            drawn.picture |= inked(y);
        return drawn;
    }

private slots:
    void initTestCase()
    {
        Application::setUp();
        QVERIFY(dir.isValid());
        policemanFile = dir.filePath(QStringLiteral("modrý policista.ico"));
        thiefFile = dir.filePath(QStringLiteral("zelený zloděj.ico"));
        brokenFile = dir.filePath(QStringLiteral("rozbitá.ico"));
        QVERIFY(QImageWriter(policemanFile, "ico").write(solid(32, Qt::blue)));
        QVERIFY(QImageWriter(thiefFile, "ico").write(solid(32, Qt::green)));
        QFile broken(brokenFile);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\0\0\1\0\1\0 garbage", 14);
    }

    void discardKeepsChoicesPendingUntilSave()
    {
        Form1 form;
        form.show();
        openSettings(form);
        chooseColour(form, QColor(200, 40, 10));
        chooseFile(form, "Command14", thiefFile);
        text1(form)->setText(QStringLiteral("jiná.mid"));
        button(form, "Command9")->click();
        QCOMPARE(visiblePanels(form), QSet<int>({2, 4}));
        QCOMPARE(form.MediaPlayer1->fileName(), QStringLiteral("hudba.mid"));

        form.chase->newGame();
        QCOMPARE(form.Picture[1]->background(), QColor(Qt::black));
        QCOMPARE(imageOf(form.board.Image[2]->pixmap()), defaultThief());
        QCOMPARE(imageOf(form.board.Image[1]->pixmap()), defaultPoliceman());

        form.chase->Timer1->stop();
        form.chase->Timer2->setEnabled(false);
        form.showMenuScreen();
        openSettings(form);
        QCOMPARE(swatch(form), QColor(200, 40, 10));
        QCOMPARE(pictureOf(form, "Command14"), solid(32, Qt::green));
        QCOMPARE(text1(form)->text(), QStringLiteral("jiná.mid"));

        button(form, "Command8")->click();
        QCOMPARE(form.MediaPlayer1->fileName(), QStringLiteral("jiná.mid"));
        QCOMPARE(visiblePanels(form), QSet<int>({2, 4}));
        form.chase->newGame();
        QCOMPARE(form.Picture[1]->background(), QColor(200, 40, 10));
        QCOMPARE(imageOf(form.board.Image[2]->pixmap()), solid(32, Qt::green));
        QCOMPARE(imageOf(form.board.Image[1]->pixmap()), defaultPoliceman());
    }

    void originalRestoresTheDefaultPictures()
    {
        Form1 form;
        form.show();
        openSettings(form);
        chooseFile(form, "Command13", policemanFile);
        chooseFile(form, "Command14", thiefFile);
        button(form, "Command8")->click();
        QCOMPARE(imageOf(form.board.Image[1]->pixmap()), solid(32, Qt::blue));
        QCOMPARE(imageOf(form.board.Image[2]->pixmap()), solid(32, Qt::green));

        openSettings(form);
        QVERIFY(!form.settings->form2());
        button(form, "Command15")->click();
        QCOMPARE(pictureOf(form, "Command13"), defaultPoliceman());
        QCOMPARE(pictureOf(form, "Command14"), defaultThief());
        // The keeper of the defaults exists now, but is never shown.
        QVERIFY(form.settings->form2());
        QVERIFY(form.settings->form2()->isHidden());
        // Nothing reaches the board before saving.
        QCOMPARE(imageOf(form.board.Image[1]->pixmap()), solid(32, Qt::blue));

        button(form, "Command8")->click();
        QCOMPARE(imageOf(form.board.Image[1]->pixmap()), defaultPoliceman());
        QCOMPARE(imageOf(form.board.Image[2]->pixmap()), defaultThief());
    }

    void savingUntouchedAppliesTheSwatchColour()
    {
        Form1 form;
        form.show();
        openSettings(form);
        button(form, "Command8")->click();
        QCOMPARE(form.Picture[1]->background(), SysColors::color(8));
        QCOMPARE(form.Picture[1]->background(), QColor(Qt::black));
        QCOMPARE(form.MediaPlayer1->fileName(), QStringLiteral("Hudba.mid"));
        QCOMPARE(imageOf(form.board.Image[1]->pixmap()), defaultPoliceman());
        QCOMPARE(imageOf(form.board.Image[2]->pixmap()), defaultThief());
        QCOMPARE(visiblePanels(form), QSet<int>({2, 4}));
    }

    void colourDialogStartsFromItsLastChoice()
    {
        Form1 form;
        form.show();
        openSettings(form);
        const QColor first(10, 120, 230), second(250, 250, 0);
        QCOMPARE(chooseColour(form, first), QColor(Qt::black));
        QCOMPARE(swatch(form), first);
        // Cancel changes nothing, neither the swatch nor where the dialog starts.
        QCOMPARE(chooseColour(form, second, false), first);
        QCOMPARE(swatch(form), first);
        QCOMPARE(chooseColour(form, second), first);
        QCOMPARE(swatch(form), second);
        QCOMPARE(form.settings->CommonDialog1->color(), second);
        // Only saving reaches the board.
        QCOMPARE(form.Picture[1]->background(), QColor(Qt::black));
    }

    // Qt's own dialogs speak the game's language, whatever the desktop's is.
    void colourDialogIsCzech()
    {
        Form1 form;
        form.show();
        openSettings(form);
        QString cancel;
        clickWithDialog(button(form, "Command10"), [&](QDialog *dialog) {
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
        const QDateTime wide(QDate(2026, 12, 18), QTime(19, 46, 19));
        for (const auto &[name, bytes] : {std::pair{"hudba.mid", 10865}, std::pair{"velká píseň.mid", 1234567}}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'x'));
            QVERIFY(file.setFileTime(wide, QFileDevice::FileModificationTime));
        }
        Form1 form;
        form.show();
        openSettings(form);
        QStringList shown;
        clickWithDialog(button(form, "Command11"), [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(files && view);
            files->setDirectory(folder.path());
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
            QHeaderView *header = view->header();
            const QAbstractItemView *cells = view; // QTreeView hides the measure
            // Cells and heads that need more room than their column has, once the folder is read.
            const auto tooNarrow = [&] {
                QStringList narrow;
                for (int column = 0; column < header->count(); ++column) {
                    const int width = header->sectionSize(column);
                    if (header->sectionSizeHint(column) > width || cells->sizeHintForColumn(column) > width)
                        narrow << view->model()->headerData(column, Qt::Horizontal).toString();
                }
                return narrow;
            };
            QTRY_COMPARE(tooNarrow(), QStringList());
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            for (int column = 0; column < header->count(); ++column)
                shown << first.siblingAtColumn(column).data().toString();
        });
        // Every column holds something, so the check above measured real texts.
        QCOMPARE(shown.size(), 4);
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
        qputenv("HOME", QFile::encodeName(home));
        const auto restore = qScopeGuard([&] { qputenv("HOME", realHome); });
        Form1 form;
        form.show();
        openSettings(form);
        QString type;
        int entries = 0, entryWidth = 0, room = 0, scrollRange = -1;
        clickWithDialog(button(form, "Command11"), [&](QDialog *dialog) {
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
        QVERIFY2(entryWidth <= room, qPrintable(QStringLiteral("%1 > %2").arg(entryWidth).arg(room)));
        QCOMPARE(scrollRange, 0);
    }

    void musicDialogFillsTheTextBox()
    {
        Form1 form;
        form.show();
        openSettings(form);
        const QString midi = QDir(qEnvironmentVariable("TARVELOX_FIXTURES")).absoluteFilePath("high.mid");
        QVERIFY(QFile::exists(midi));

        QCOMPARE(chooseFile(form, "Command11", midi, false), QStringList{"Sekvence MIDI (*.mid)"});
        QCOMPARE(text1(form)->text(), QStringLiteral("Hudba.mid"));
        QCOMPARE(chooseFile(form, "Command11", midi), QStringList{"Sekvence MIDI (*.mid)"});
        QCOMPARE(text1(form)->text(), midi);
        QCOMPARE(form.MediaPlayer1->fileName(), QStringLiteral("hudba.mid"));
    }

    void pictureDialogs_data()
    {
        QTest::addColumn<QString>("chosen");  // button whose dialog is used
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("changes");
        for (const char *name : {"Command13", "Command14"}) {
            const QString chosen = QString::fromLatin1(name);
            const QString other = chosen == QLatin1String("Command13") ? "Command14" : "Command13";
            QTest::addRow("%s picture", name) << chosen << other << thiefFile << true << true;
            QTest::addRow("%s cancelled", name) << chosen << other << thiefFile << false << false;
            QTest::addRow("%s broken file", name) << chosen << other << brokenFile << true << false;
            QTest::addRow("%s missing file", name) << chosen << other << dir.filePath("není.ico") << true << false;
        }
    }
    void pictureDialogs()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, other);
        QFETCH(QString, file);
        QFETCH(bool, ok);
        QFETCH(bool, changes);
        Form1 form;
        form.show();
        openSettings(form);
        const QImage before = pictureOf(form, qPrintable(chosen));
        const QImage otherBefore = pictureOf(form, qPrintable(other));
        QVERIFY(!before.isNull());

        QCOMPARE(chooseFile(form, qPrintable(chosen), file, ok), QStringList{"Ikona (*.ico)"});
        QCOMPARE(pictureOf(form, qPrintable(chosen)), changes ? solid(32, Qt::green) : before);
        QCOMPARE(pictureOf(form, qPrintable(other)), otherBefore);
        QCOMPARE(visiblePanels(form), QSet<int>{7});
    }

    void captionsLineUpForAnyPictures_data()
    {
        QTest::addColumn<QSize>("policeman"); // an empty size keeps the default picture
        QTest::addColumn<QSize>("thief");
        QTest::addRow("defaults") << QSize() << QSize();
        QTest::addRow("wide policeman") << QSize(48, 20) << QSize(32, 32);
        QTest::addRow("small and tall") << QSize(16, 16) << QSize(10, 40);
        QTest::addRow("tiny and flat") << QSize(4, 3) << QSize(30, 8);
        QTest::addRow("larger than the buttons") << QSize(200, 150) << QSize(90, 90);
    }
    void captionsLineUpForAnyPictures()
    {
        QFETCH(QSize, policeman);
        QFETCH(QSize, thief);
        Form1 form;
        form.show();
        openSettings(form);
        const auto choose = [&](const char *name, QSize size, QColor colour) {
            if (size.isEmpty())
                return;
            QImage image(size, QImage::Format_ARGB32);
            image.fill(colour);
            const QString file = dir.filePath(QStringLiteral("%1-%2x%3.ico").arg(name).arg(size.width()).arg(size.height()));
            QVERIFY(QImageWriter(file, "png").write(image));
            chooseFile(form, name, file);
            QCOMPARE(pictureOf(form, name).size(), size);
        };
        choose("Command13", policeman, Qt::blue);
        choose("Command14", thief, Qt::red);

        // One caption on all, so their ink can be compared row by row.
        for (const char *name : {"Command15", "Command6"})
            button(form, name)->setText(button(form, "Command13")->text());
        const Drawn police = drawnOn(button(form, "Command13"));
        const Drawn thiefs = drawnOn(button(form, "Command14"));
        // The three buttons stand in one row, so their captions end on one line.
        QVERIFY(police.captionBottom > 40);
        QCOMPARE(thiefs.captionBottom, police.captionBottom);
        QCOMPARE(drawnOn(button(form, "Command15")).captionBottom, police.captionBottom);
        // "Zpět" on the help screen keeps its caption as far from its bottom edge.
        auto *back = button(form, "Command6");
        QCOMPARE(back->height() - drawnOn(back).captionBottom, button(form, "Command13")->height() - police.captionBottom);

        // Pictures of different heights, each centred in the same space above its caption, clear of it.
        if (policeman.isEmpty())
            return;
        const int width = button(form, "Command13")->width();
        for (const Drawn *d : {&police, &thiefs}) {
            QVERIFY(!d->picture.isEmpty());
            QVERIFY(qAbs(d->picture.left() - (width - 1 - d->picture.right())) <= 1);
        }
        QVERIFY2(qAbs(police.picture.center().y() - thiefs.picture.center().y()) <= 1,
                 qPrintable(QStringLiteral("pictures centred at y %1 and %2")
                                .arg(police.picture.center().y()).arg(thiefs.picture.center().y())));
    }

    void saveAppliesEverythingAndTheNewGameShowsIt()
    {
        Form1 form;
        form.show();
        openSettings(form);
        // A plain path: nothing in it may run, however it looks.
        const QString marker = dir.filePath(QStringLiteral("ran"));
        const QString music = dir.filePath(QStringLiteral("Píseň č. 1; touch %1 $(touch %1) & `touch %1`.mid").arg(marker));
        chooseColour(form, QColor(0, 0, 255));
        chooseFile(form, "Command13", policemanFile);
        chooseFile(form, "Command14", thiefFile);
        text1(form)->setText(music);

        button(form, "Command8")->click();
        QCOMPARE(form.MediaPlayer1->fileName(), music);
        form.MediaPlayer1->waitUntilIdle();
        QVERIFY(!QFile::exists(marker));

        form.chase->newGame();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Picture[1]->background(), QColor(0, 0, 255));
        QCOMPARE(imageOf(form.board.Image[1]->pixmap()), solid(32, Qt::blue));
        QCOMPARE(imageOf(form.board.Image[2]->pixmap()), solid(32, Qt::green));
        // On screen: both pieces fill their cell on the new board colour.
        const QImage board = form.Picture[1]->grab().toImage();
        const QPoint inner(2, 2);
        QCOMPARE(board.pixelColor(inner + QPoint(16, 16)), QColor(Qt::blue));
        QCOMPARE(board.pixelColor(inner + QPoint(288 + 16, 288 + 16)), QColor(Qt::green));
        QCOMPARE(board.pixelColor(inner + QPoint(160, 40)), QColor(0, 0, 255));
    }

    void aboutOcxShowsThePlayersBox()
    {
        Form1 form;
        form.show();
        openSettings(form);
        QString shown;
        clickWithDialog(button(form, "Command12"), [&](QDialog *dialog) {
            if (dialog->parentWidget() == &form && qobject_cast<QMessageBox *>(dialog))
                shown = dialog->windowTitle();
            dialog->accept();
        });
        QVERIFY(!shown.isEmpty());
        QCOMPARE(visiblePanels(form), QSet<int>{7});
        QCOMPARE(form.MediaPlayer1->fileName(), QStringLiteral("hudba.mid"));
    }
    void aboutBoxNamesPlayerAndFile()
    {
        MusicPlayer player(MusicPlayer::Output::Offline);
        player.setFileName(tunePath());
        QVERIFY(player.waitUntilIdle());

        QString title;
        QString text;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        closer.start(10);
        QWidget parent;
        MusicAbout::show(player, &parent);

        const QString version = MusicPlayer::synthVersion();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+")).match(version).hasMatch());
        QVERIFY(!title.isEmpty());
        QVERIFY2(text.contains(QStringLiteral("FluidSynth ") + version), qPrintable(text));
        QVERIFY2(text.contains(QFileInfo(player.soundFont()).canonicalFilePath()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("hudba.mid")), qPrintable(text));
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
