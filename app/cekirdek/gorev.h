#pragma once

#include <qcorotask.h>
#include <QLoggingCategory>

// Starts a coroutine nobody awaits. An exception escaping it is logged in `kategori` as
// "`ne`: <text>" instead of being stored in a task that nobody reads.
void gorevBaslat(QCoro::Task<> gorev, const QLoggingCategory& (*kategori)(), const char* ne);
