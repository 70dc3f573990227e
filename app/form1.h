#pragma once

#include "boardwidgets.h"

#include <QWidget>

#include <array>

class Chase;
class FooterTips;
class MediaPlayer;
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

    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    void showMenuScreen();
    void showOnly(int panel);

    QLabel *Label1;
    QLabel *Label2;
    std::array<Panel *, 11> Picture{}; // Picture1 .. Picture10
    MediaPlayer *MediaPlayer1;
    Chase *chase;
    FooterTips *footer;
    SettingsPanel *settings;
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

private:
    void load();
    void endProgram();

    template<typename T>
    T *widget(const char *name) const;
};
