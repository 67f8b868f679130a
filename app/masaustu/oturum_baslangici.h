#pragma once

#include <QString>

// The start at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/nirvel-asistan.desktop,
// that starts the program hidden in the tray ("--gizli").
namespace OturumBaslangici {

QString dosyaYolu();
// The entry is there and not switched off (Hidden=true).
bool acik();
// Writes or removes the entry; throws NirvelHatasi with a Turkish sentence when it cannot.
void yaz(bool acik);
// The Exec line's program: "nirvel-asistan" when PATH leads to this very program, else its
// full path (a build tree, an unusual prefix).
QString program();

}  // namespace OturumBaslangici
