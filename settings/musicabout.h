#pragma once

class MusicPlayer;
class QWidget;

// The music player's own about box: which synthesizer, SoundFont, file and output play.
namespace MusicAbout {

void show(const MusicPlayer &player, QWidget *parent);

} // namespace MusicAbout
