#pragma once

namespace Application {

// Names, style and palette of the program; tests set up the same.
void setUp();

} // namespace Application
