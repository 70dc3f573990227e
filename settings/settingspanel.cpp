/*
 * Connects the settings screen's buttons to their actions and keeps edits apart from the game
 * until they are saved. The widgets themselves hold the pending values: the swatch's background,
 * the icons of the two picture buttons and the text of the tune field. save() copies these to the
 * board, the policeman, the thief and the music player, while discard() returns to the menu
 * without copying. The choosers change pending values only, and a cancelled dialog leaves them as
 * they were.
 */
#include "settingspanel.h"

#include "dialogs.h"
#include "musicabout.h"
#include "musicplayer.h"
#include "pictureloader.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

QColor backgroundOf(const QWidget *widget) { return widget->palette().color(QPalette::Window); }

// Works on a copy of the whole palette, so the widget's other colours stay as they were.
void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

} // namespace

SettingsPanel::SettingsPanel(const Widgets &widgets, QObject *parent) : QObject(parent), w(widgets)
{
    setObjectName(QStringLiteral("settings"));

    // The handlers use these widgets without a null check, so they must all be set before the
    // panel is built.
    connect(w.save, &QAbstractButton::clicked, this, &SettingsPanel::save);
    connect(w.discard, &QAbstractButton::clicked, this, &SettingsPanel::discard);
    connect(w.chooseColour, &QAbstractButton::clicked, this, &SettingsPanel::chooseColour);
    connect(w.chooseTune, &QAbstractButton::clicked, this, &SettingsPanel::chooseTune);
    connect(w.aboutMusic, &QAbstractButton::clicked, this, &SettingsPanel::aboutMusic);
    connect(w.policemanPicture, &QAbstractButton::clicked, this, &SettingsPanel::choosePolicemanPicture);
    connect(w.thiefPicture, &QAbstractButton::clicked, this, &SettingsPanel::chooseThiefPicture);
    connect(w.restoreDefaults, &QAbstractButton::clicked, this, &SettingsPanel::restoreDefaults);
}

SettingsPanel::~SettingsPanel() = default;

QPixmap SettingsPanel::picture(const QAbstractButton *button)
{
    const QIcon icon = button->icon();
    const QList<QSize> sizes = icon.availableSizes();
    // constFirst() needs a non-empty list, so a button without an icon gives a null pixmap
    // instead.
    return sizes.isEmpty() ? QPixmap() : icon.pixmap(sizes.constFirst());
}

void SettingsPanel::setPicture(QAbstractButton *button, const QPixmap &picture)
{
    // The button keeps its icon box from the layout; a bigger picture is shown scaled down.
    button->setIcon(QIcon(picture));
}

void SettingsPanel::save()
{
    setBackground(w.board, backgroundOf(w.colourSwatch));
    w.policeman->setPixmap(picture(w.policemanPicture));
    w.thief->setPixmap(picture(w.thiefPicture));
    // A plain path for the player to open; it is never handed to a shell.
    w.music->setFileName(w.tuneFile->text());
    w.showMenuScreen();
}

void SettingsPanel::discard() { w.showMenuScreen(); }

void SettingsPanel::chooseColour()
{
    const auto colour = Dialogs::chooseColour(w.window, m_lastChosenColour);
    if (!colour)
        return;
    // Kept as the colour the next dialog is given to start from, whether or not this choice is
    // saved.
    m_lastChosenColour = *colour;
    setBackground(w.colourSwatch, *colour);
}

void SettingsPanel::chooseTune()
{
    if (const auto file = Dialogs::chooseFile(w.window, {QStringLiteral("Sekvence MIDI (*.mid)")}))
        w.tuneFile->setText(*file);
}

void SettingsPanel::aboutMusic() { MusicAbout::show(*w.music, w.window); }

void SettingsPanel::choosePolicemanPicture() { choosePicture(w.policemanPicture); }

void SettingsPanel::chooseThiefPicture() { choosePicture(w.thiefPicture); }

void SettingsPanel::restoreDefaults()
{
    // Only the buttons change here; the game gets these pictures at the next save().
    setPicture(w.policemanPicture, QPixmap(QStringLiteral(":/pictures/policeman.ico")));
    setPicture(w.thiefPicture, QPixmap(QStringLiteral(":/pictures/thief.ico")));
}

void SettingsPanel::choosePicture(QAbstractButton *button)
{
    const auto file = Dialogs::chooseFile(w.window, {QStringLiteral("Ikona (*.ico)")});
    if (!file)
        return;
    // A file that is no picture counts as a cancel: the button keeps its picture.
    if (const auto loaded = PictureLoader::load(*file))
        setPicture(button, *loaded);
}
