import QtQuick
import QtQuick.Controls
import Nirvel

// The ring a control shows while it has keyboard focus (reached with Tab), in the theme's navy.
Rectangle {
    property Item hedef
    visible: hedef !== null && hedef.visualFocus === true
    color: AsistanTemasi.saydam
    radius: AsistanTemasi.kutuKoseYaricapi
    border.width: AsistanTemasi.odakKenarKalinligi
    border.color: AsistanTemasi.tohum
}
