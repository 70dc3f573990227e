#pragma once

#include "boardwidgets.h"

#include <QWidget>

#include <array>

class Chase;
class FooterTips;
class MusicPlayer;
class Panel;
class QLabel;
class SettingsPanel;

// The main window: title, footer and the ten screen panels, built from the
// layout tables; start-up and the navigation between screens.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 498;
    static constexpr int ClientHeight = 404;

    // Complete: the constructor builds every screen. MenuFirst: it builds the
    // menu screen only, and the screens behind it follow right after the
    // window's first paint, or before the player's first input reaches it.
    enum class Start { Complete, MenuFirst };

    explicit Form1(Start start = Start::Complete);
    ~Form1() override;

    // Builds the screens still missing and starts the music; once only.
    void complete();
    bool isComplete() const { return chase != nullptr; }

    void showMenuScreen();
    void showOnly(int panel);

    QLabel *Label1;
    QLabel *Label2;
    std::array<Panel *, 11> Picture{}; // Picture1 .. Picture10
    // Made by complete().
    MusicPlayer *MediaPlayer1 = nullptr;
    Chase *chase = nullptr;
    SettingsPanel *settings = nullptr;
    FooterTips *footer;
    BoardWidgets board;

private slots:
    void on_Command1_clicked();
    void on_Command2_clicked();
    void on_Command3_clicked();
    void on_Command4_clicked();
    void on_Command5_clicked();
    void on_Command6_clicked();
    void on_Command7_clicked();
    void on_Command16_clicked();
    void on_Command17_clicked();
    void on_Command18_clicked();
    void on_Command19_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void load();
    void loadScreens();
    void endProgram();

    template<typename T>
    T *widget(const char *name) const;

    bool screensPending = false;
};
