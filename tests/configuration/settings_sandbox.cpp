/*
 * Keeps the tests' settings in directories of their own and starts the GUI application object they
 * need. The environment runs once around all tests; a SettingsSandbox then redirects the QSettings
 * INI paths, which hold for the whole process, so the latest one built decides where stores go.
 */
#include "settings_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>
#include <gtest/gtest.h>

namespace
{
// Key sequences and colour texts need the GUI library's application object.
class GuiEnvironment : public testing::Environment
{
public:
	void SetUp() override
	{
		// Both variables must be set before the application object is built; offscreen lets it run
		// without a display.
		qputenv("QT_QPA_PLATFORM", "offscreen");
		configHome_ = std::make_unique<QTemporaryDir>();
		qputenv("XDG_CONFIG_HOME", configHome_->path().toUtf8());
		QStandardPaths::setTestModeEnabled(true);
		app_ = std::make_unique<QGuiApplication>(argc_, argv_);
	}

	void TearDown() override
	{
		app_.reset();
		configHome_.reset();
	}

private:
	int argc_ = 1;
	// A writable array, because argv takes non-const char pointers.
	char name_[16] = "config_tests";
	char* argv_[2] = { name_, nullptr };
	std::unique_ptr<QTemporaryDir> configHome_;
	std::unique_ptr<QGuiApplication> app_;
};

// GoogleTest takes ownership and deletes the object.
const testing::Environment* const GUI_ENVIRONMENT = testing::AddGlobalTestEnvironment(new GuiEnvironment);
}

SettingsSandbox::SettingsSandbox() : temporary_(std::make_unique<QTemporaryDir>())
{
	if (!temporary_->isValid()) throw std::runtime_error("no temporary directory");
	pointStoresAt(temporary_->path());
}

SettingsSandbox::SettingsSandbox(const QString& directory)
{
	pointStoresAt(directory);
}

void SettingsSandbox::pointStoresAt(const QString& directory)
{
	dir_ = directory;
	QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_);
	// A separate folder keeps machine-wide settings from showing through as fallbacks.
	QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir_ + "/system");
}

QString SettingsSandbox::directory() const
{
	return dir_;
}

QString SettingsSandbox::settingsFile() const
{
	return dir_ + "/OrrisComposer/OrrisComposer.ini";
}

QString SettingsSandbox::historyFile() const
{
	return dir_ + "/OrrisComposer/FileHistory.ini";
}

void SettingsSandbox::writeFile(const QString& path, const QByteArray& bytes)
{
	QDir().mkpath(QFileInfo(path).absolutePath());
	QFile file(path);
	if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
	file.write(bytes);
}

QByteArray SettingsSandbox::binaryBytes()
{
	QByteArray b;
	// As 151 is odd, each run of 256 steps yields every byte value once, starting 7, 158, 53.
	for (int i = 0; i < 4096; ++i) b.append(static_cast<char>((i * 151 + 7) % 256));
	return b;
}
