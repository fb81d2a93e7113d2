#pragma once

// Registers the font, picture and catalogue bundles compiled into the library.
// A static library's bundles are only linked in when something names them.
void registerResources();
void unregisterResources();
