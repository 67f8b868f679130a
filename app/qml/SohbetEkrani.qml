import QtQuick
import QtQuick.Controls
import Nirvel

// Placeholder until the chat screen lands.
Item {
    property Ayarlar ayarlar
    Label { objectName: "sohbetYerTutucu"; anchors.centerIn: parent; text: "Sohbet" }
}
