#pragma once

#include "boardwidgets.h"
#include "layout.h"
#include "screen.h"

#include <QWidget>

class Chase;
class FooterTips;
class MusicPlayer;
class Panel;
class QLabel;
class SettingsPanel;

// The main window: title, footer and the ten screen panels, built from the
// layout tables; start-up and the navigation between screens.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 498;
    static constexpr int ClientHeight = 404;

    // Complete: the constructor builds every screen. MenuFirst: it builds the
    // menu screen only, and the screens behind it follow right after the
    // window's first paint, or before the player's first input reaches it.
    enum class Start { Complete, MenuFirst };

    explicit MainWindow(Start start = Start::Complete);
    ~MainWindow() override;

    // Builds the screens still missing and starts the music; once only.
    void complete();
    bool isComplete() const { return chase != nullptr; }

    void showMenuScreen();
    void showOnly(Screen screen);

    QLabel *title;
    QLabel *footerLine;
    ByScreen<Panel *> screens;
    FooterTips *footer;
    // Made by complete().
    Layout::Navigation buttons;
    BoardWidgets board;
    MusicPlayer *music = nullptr;
    Chase *chase = nullptr;
    SettingsPanel *settings = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void load();
    void loadScreens();
    void connectButtons();
    void endProgram();

    bool screensPending = false;
};
