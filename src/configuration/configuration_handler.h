#pragma once

#include <memory>
#include <vector>
#include <QColor>
#include <QString>

class Configuration;
class ColorPalette;
class FileHistory;

// The per-user INI stores of the settings, the user colours and the recent files.
// Each function opens its store, does its work and closes it; false means the work did
// not complete (and, for loadConfiguration, that there was no settings file, or one that is
// not a settings file). A save gives the reason of a failure in why, in the user's words; a
// store too large or too damaged to read is written afresh in its place.
namespace io
{
inline const QString ORGANIZATION_NAME = QStringLiteral("OrrisComposer");

bool saveConfiguration(std::weak_ptr<Configuration> config, QString* why = nullptr);
bool loadConfiguration(std::weak_ptr<Configuration> config);

// Without a path: the settings file. With a path: a colour-scheme file.
bool savePalette(const ColorPalette* palette, QString* why = nullptr);
bool savePalette(const QString& file, const ColorPalette* palette, QString* why = nullptr);
bool loadPalette(ColorPalette* palette);
bool loadPalette(const QString& file, ColorPalette* palette);
// Every colour a settings or scheme file can set, for checks that walk them all.
std::vector<QColor ColorPalette::*> storedPaletteColors();

bool saveFileHistory(std::weak_ptr<FileHistory> history, QString* why = nullptr);
bool loadFileHistory(std::weak_ptr<FileHistory> history);
}
