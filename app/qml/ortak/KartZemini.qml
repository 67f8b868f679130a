import QtQuick
import Nirvel

// The ground of a settings card: rounded, filled, with a thin border.
Rectangle {
    radius: AsistanTemasi.kartKoseYaricapi
    color: AsistanTemasi.kartZemini
    border.width: 1
    border.color: AsistanTemasi.kartKenari
}
