#pragma once

#include <QLoggingCategory>

// One category per area; lines are a Turkish prefix followed by the failure's text.
Q_DECLARE_LOGGING_CATEGORY(lcUygulama)
Q_DECLARE_LOGGING_CATEGORY(lcAyarlar)
Q_DECLARE_LOGGING_CATEGORY(lcSunucu)
Q_DECLARE_LOGGING_CATEGORY(lcSohbet)
Q_DECLARE_LOGGING_CATEGORY(lcSes)
Q_DECLARE_LOGGING_CATEGORY(lcAjan)
Q_DECLARE_LOGGING_CATEGORY(lcGuncelleme)
