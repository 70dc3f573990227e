#pragma once

class MediaPlayer;
class QWidget;

// The music player's own about box: which synthesizer, SoundFont, file and output play.
namespace MusicAbout {

void show(const MediaPlayer &player, QWidget *parent);

} // namespace MusicAbout
