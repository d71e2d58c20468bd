// The folders the application keeps its files in.
#pragma once

#include <QString>

// The per-user settings folder: the application-data folder followed by "/Zelvane/LX Editor"
// ("<home>/Application Data" stands in when there is none). Created when missing.
QString dataFolderPath();

// The user's documents folder when it exists, else the home folder.
QString documentsFolderPath();

// Creates the folder and every folder above it; true when it exists afterwards.
bool makePath(const QString& path);
