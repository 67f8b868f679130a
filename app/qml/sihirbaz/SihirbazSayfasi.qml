import QtQuick
import QtWebEngine

// The agent's wizard page: the app's only web view. It lives in a library of its own with the
// web engine, loaded when a wizard first opens.
WebEngineView {
    settings.javascriptEnabled: true
}
