/*
 * Defines the eight logging categories the header declares, each named "nirvel.<folder>" and
 * letting Info and above through unless logging rules set otherwise.
 */
#include "cekirdek/gunluk.h"

Q_LOGGING_CATEGORY(lcCekirdek, "nirvel.cekirdek", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBaglanti, "nirvel.baglanti", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSes, "nirvel.ses", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMasaustu, "nirvel.masaustu", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGuncelleme, "nirvel.guncelleme", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBilgisayar, "nirvel.bilgisayar", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSohbet, "nirvel.sohbet", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKabuk, "nirvel.kabuk", QtInfoMsg)
