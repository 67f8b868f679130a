#pragma once

#include <QLoggingCategory>

// One category per folder, "nirvel.<folder>", Info and above by default (debug through
// QT_LOGGING_RULES). The files at the top of app/ log in their layer's category. A line
// is a Turkish prefix, ": ", then the failure's text, written with noquote().
Q_DECLARE_LOGGING_CATEGORY(lcCekirdek)
Q_DECLARE_LOGGING_CATEGORY(lcBaglanti)
Q_DECLARE_LOGGING_CATEGORY(lcSes)
Q_DECLARE_LOGGING_CATEGORY(lcMasaustu)
Q_DECLARE_LOGGING_CATEGORY(lcGuncelleme)
Q_DECLARE_LOGGING_CATEGORY(lcBilgisayar)
Q_DECLARE_LOGGING_CATEGORY(lcSohbet)
Q_DECLARE_LOGGING_CATEGORY(lcKabuk)
