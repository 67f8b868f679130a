#pragma once

#include <QString>
#include <QUrl>

// The setup wizard's web view lives in a library of its own (libnirvel-sihirbaz.so, beside the
// app library) together with the web engine, which it alone links: a start that shows no wizard
// never maps the engine's 150 MB.
namespace SihirbazKutuphanesi {

// Called before the application object exists: the web engine, loaded later, needs OpenGL
// contexts shared between threads and the OpenGL scene graph, both fixed at that point.
void hazirla();

// Loads the library, once: the web view's QML file, or an empty address with `hata` set to a
// sentence for the user.
QUrl yukle(QString* hata = nullptr);

// Where the library is looked for: beside the app library.
QString yol();

}  // namespace SihirbazKutuphanesi
