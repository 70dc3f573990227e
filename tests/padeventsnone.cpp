// Where padevents.cpp cannot wrap dlsym, a virtual pad has no device, and the game reads it on a timer.
void virtualPadChanged() {}
