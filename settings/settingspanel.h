#pragma once

#include <QColor>
#include <QObject>

#include <functional>

class MusicPlayer;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPixmap;
class QWidget;

// The settings screen: board colour, music file and the two character
// pictures. Pending choices are held by the panel's own controls and reach
// the board and the player only on save.
class SettingsPanel : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        // The panel's own controls.
        QLabel *colourSwatch = nullptr; // the pending board colour
        QLineEdit *tuneFile = nullptr;  // the pending music file
        QAbstractButton *save = nullptr;
        QAbstractButton *discard = nullptr;
        QAbstractButton *chooseColour = nullptr;
        QAbstractButton *chooseTune = nullptr;
        QAbstractButton *aboutMusic = nullptr;
        QAbstractButton *policemanPicture = nullptr; // shows the pending policeman picture
        QAbstractButton *thiefPicture = nullptr;     // shows the pending thief picture
        QAbstractButton *restoreDefaults = nullptr;
        // What a save changes, and where the panel goes back to.
        QWidget *window = nullptr; // the window the dialogs open over
        QWidget *board = nullptr;
        QLabel *policeman = nullptr;
        QLabel *thief = nullptr;
        MusicPlayer *music = nullptr;
        std::function<void()> showMenuScreen;
    };

    explicit SettingsPanel(const Widgets &widgets, QObject *parent = nullptr);
    ~SettingsPanel() override;

    const Widgets &widgets() const { return w; }
    // Where the colour dialog opens next: the colour last chosen in it, black before the first.
    QColor lastChosenColour() const { return m_lastChosenColour; }

    void save();
    void discard();
    void chooseColour();
    void chooseTune();
    void aboutMusic();
    void choosePolicemanPicture();
    void chooseThiefPicture();
    void restoreDefaults();

    // A picture button's picture at its natural size.
    static QPixmap picture(const QAbstractButton *button);

private:
    void choosePicture(QAbstractButton *button);
    static void setPicture(QAbstractButton *button, const QPixmap &picture);

    Widgets w;
    QColor m_lastChosenColour = Qt::black;
};
