#pragma once

#include <QObject>

#include <functional>
#include <memory>

class CommonDialog;
class Form2;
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
    struct Widgets {
        QWidget *Form1 = nullptr;    // the window the dialogs open over
        QLabel *Label34 = nullptr;   // swatch of the pending board colour
        QLineEdit *Text1 = nullptr;  // pending music file
        QAbstractButton *Command8 = nullptr;
        QAbstractButton *Command9 = nullptr;
        QAbstractButton *Command10 = nullptr;
        QAbstractButton *Command11 = nullptr;
        QAbstractButton *Command12 = nullptr;
        QAbstractButton *Command13 = nullptr; // pending policeman picture
        QAbstractButton *Command14 = nullptr; // pending thief picture
        QAbstractButton *Command15 = nullptr;
        QWidget *Picture1 = nullptr; // the board
        QLabel *Image1 = nullptr;    // policeman on the board
        QLabel *Image2 = nullptr;    // thief on the board
        MusicPlayer *MediaPlayer1 = nullptr;
        std::function<void()> showMenuScreen;
    };

    // The dialogs belong to the window, like its other invisible parts.
    explicit SettingsPanel(const Widgets &widgets, QObject *parent = nullptr);
    ~SettingsPanel() override;

    CommonDialog *CommonDialog1; // colour
    CommonDialog *CommonDialog2; // music file
    CommonDialog *CommonDialog3; // policeman picture
    CommonDialog *CommonDialog4; // thief picture

    // Created on the first restore; null until then.
    Form2 *form2() const { return m_form2.get(); }

    void on_Command8_clicked();
    void on_Command9_clicked();
    void on_Command10_clicked();
    void on_Command11_clicked();
    void on_Command12_clicked();
    void on_Command13_clicked();
    void on_Command14_clicked();
    void on_Command15_clicked();

    // A picture button's picture at its natural size.
    static QPixmap picture(const QAbstractButton *button);

private:
    void choosePicture(CommonDialog *dialog, QAbstractButton *button);
    static void setPicture(QAbstractButton *button, const QPixmap &picture);

    Widgets w;
    std::unique_ptr<Form2> m_form2;
};
