#pragma once

#include <QString>

// The start at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/nirvel-asistan.desktop,
// that starts the program hidden in the tray ("--gizli").
namespace OturumBaslangici {

QString dosyaYolu();
// The entry is there and not switched off (Hidden=true).
bool acik();
// Writes (0600; a folder it makes 0700) or removes the entry; throws NirvelHatasi with a Turkish sentence when it cannot.
void yaz(bool acik);
// The Exec line's program: "nirvel-asistan" when PATH leads to this very program, else its
// full path (a build tree, an unusual prefix).
QString program();
// One argument as the Exec key's value holds it: quoted where it has reserved characters, a
// literal % doubled, and the string value's own escapes on top. A newline cannot be held:
// throws NirvelHatasi with a Turkish sentence.
QString execArgumani(const QString& arguman);
// The Exec value that starts `program` with "--gizli".
QString execDegeri(const QString& program);

}  // namespace OturumBaslangici
