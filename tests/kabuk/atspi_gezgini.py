#!/usr/bin/python3
"""Reads a program's accessibility tree from the AT-SPI bus, as a screen reader does.

  atspi_gezgini.py agac PID         one JSON line per object: role, name, states, text
  atspi_gezgini.py dinle PID SANIYE  prints "hazir", then one JSON line per notification that
                                     shows and per focus change, until SANIYE seconds pass
"""
import json
import sys

import pyatspi
from gi.repository import GLib

DURUMLAR = {
    "odaklanabilir": pyatspi.STATE_FOCUSABLE,
    "odakta": pyatspi.STATE_FOCUSED,
    "gorunuyor": pyatspi.STATE_SHOWING,
    "duzenlenebilir": pyatspi.STATE_EDITABLE,
    "etkin": pyatspi.STATE_ENABLED,
    "isaretlenebilir": pyatspi.STATE_CHECKABLE,
    "isaretli": pyatspi.STATE_CHECKED,
}


def uygulama(pid):
    masaustu = pyatspi.Registry.getDesktop(0)
    for i in range(masaustu.childCount):
        u = masaustu.getChildAtIndex(i)
        try:
            if u is not None and u.get_process_id() == pid:
                return u
        except Exception:  # an application that went away meanwhile
            continue
    return None


def nesne(o, derinlik, yol):
    durum = o.getState()
    kayit = {
        "rol": o.getRoleName(),
        "ad": o.name or "",
        "aciklama": o.description or "",
        "derinlik": derinlik,
        "yol": yol,
        "durumlar": [ad for ad, d in DURUMLAR.items() if durum.contains(d)],
    }
    try:
        metin = o.queryText()
        kayit["metin"] = metin.getText(0, min(metin.characterCount, 400))
    except NotImplementedError:
        pass
    return kayit


def agac(pid):
    u = uygulama(pid)
    if u is None:
        print(json.dumps({"hata": "uygulama yok"}))
        return 1

    def gez(o, derinlik, yol):
        print(json.dumps(nesne(o, derinlik, yol), ensure_ascii=False))
        for i in range(o.childCount):
            c = o.getChildAtIndex(i)
            if c is not None:
                gez(c, derinlik + 1, yol + [o.getRoleName() + ":" + (o.name or "")])

    gez(u, 0, [])
    return 0


def dinle(pid, saniye):
    def olay(e):
        try:
            if e.source.get_process_id() != pid:
                return
            kayit = nesne(e.source, 0, [])
        except Exception:
            return
        if e.type.startswith("object:property-change"):
            return
        kayit["olay"] = e.type
        kayit["deger"] = e.detail1
        print(json.dumps(kayit, ensure_ascii=False), flush=True)

    # Name changes too, as a screen reader listens for them: the bridge then sends them, and
    # the cached name of a notification shown again is current.
    pyatspi.Registry.registerEventListener(
        olay, "object:state-changed:showing", "object:property-change:accessible-name", "focus:")
    GLib.timeout_add(int(saniye * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("hazir", flush=True) and False)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "agac":
        sys.exit(agac(int(sys.argv[2])))
    sys.exit(dinle(int(sys.argv[2]), float(sys.argv[3])))
