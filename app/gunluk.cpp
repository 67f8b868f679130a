/*
 * Defines each area's logging category under the shared nirvel prefix, so logging rules can turn
 * areas on or off one by one.
 */
#include "gunluk.h"

Q_LOGGING_CATEGORY(lcUygulama, "nirvel.uygulama")
Q_LOGGING_CATEGORY(lcAyarlar, "nirvel.ayarlar")
Q_LOGGING_CATEGORY(lcSunucu, "nirvel.sunucu")
Q_LOGGING_CATEGORY(lcSohbet, "nirvel.sohbet")
Q_LOGGING_CATEGORY(lcSes, "nirvel.ses")
Q_LOGGING_CATEGORY(lcAjan, "nirvel.ajan")
Q_LOGGING_CATEGORY(lcGuncelleme, "nirvel.guncelleme")
