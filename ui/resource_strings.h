// The string table of the program's resources, by id.
#pragma once

#include <QString>

constexpr int IDS_ABOUTBOX = 101;

// The string with this id; empty when there is none.
QString LoadResourceString(int id);
