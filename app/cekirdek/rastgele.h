#pragma once

#include <QString>

// Lowercase hexadecimal text of `bayt` bytes from the system's secure random source.
QString rastgeleOnaltilik(int bayt);
