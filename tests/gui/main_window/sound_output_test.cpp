/*
 * Runs sound_output::open against a fake audio stream and compares the choice it returns, and the
 * exact list of pairs it tried, with one row of a table. The test copies the row's openable pairs
 * into the stream, whose initialize logs each attempt and succeeds for those pairs alone. Each row
 * gets a stream of its own, so no attempts carry over.
 */
#include "gui/main_window/sound_output.h"

#include <map>
#include <set>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "audio/audio_stream.h"

namespace
{
using Pair = std::pair<QString, QString>;

// Three back ends as the audio library lists them; only the pairs in openable open.
class FakeStream : public AudioStream
{
public:
	std::set<Pair> openable;
	std::vector<Pair> attempts;

	bool initialize(uint32_t, uint32_t, uint32_t, const QString& backend, const QString& device,
					QString* errDetail) override
	{
		// Logged before the outcome is known, so failed attempts are in the list too and a
		// needless retry would show.
		attempts.push_back({ backend, device });
		if (openable.count({ backend, device })) return true;
		if (errDetail) *errDetail = "cannot open " + backend;
		return false;
	}
	void shutdown() override {}
	// The order counts: the expected attempts walk JACK, ALSA, Pulse just as they are listed here.
	std::vector<QString> getAvailableBackends() const override { return { "JACK", "ALSA", "Pulse" }; }
	QString getCurrentBackend() const override { return QString(); }
	std::vector<QString> getAvailableDevices() const override { return {}; }
	std::vector<QString> getAvailableDevices(const QString& backend) const override
	{
		// The first device of a list is the back end's default. Pulse has a second one, so a row
		// can tell the configured device from the default.
		static const std::map<QString, std::vector<QString>> devices = {
			{ "JACK", { "system" } }, { "ALSA", { "default", "hw:1" } }, { "Pulse", { "sink", "other" } } };
		auto it = devices.find(backend);
		// An unknown back end such as "Nowhere" has no devices, and so an empty default device.
		return it == devices.end() ? std::vector<QString>{} : it->second;
	}
	QString getDefaultOutputDevice() const override { return QString(); }
	QString getDefaultOutputDevice(const QString& backend) const override
	{
		const std::vector<QString> d = getAvailableDevices(backend);
		return d.empty() ? QString() : d.front();
	}
};

// The rows fill this by position, so a new or moved field means changing every row.
struct Case
{
	const char* name;
	sound_output::Request request;
	std::set<Pair> openable;
	bool opened;
	Pair chosen;
	// True where a named back end or device gave way to another pair; false for empty settings, a
	// first launch, an unlisted device, and when nothing opens.
	bool replaced;
	std::vector<Pair> attempts;
};

// GoogleTest finds this overload by argument type and prints the row's name in place of the
// object's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SoundOutputChoice : public testing::TestWithParam<Case>
{
};

TEST_P(SoundOutputChoice, OpensTheConfiguredPairOrTheFirstThatOpensAndKeepsNoFailedOne)
{
	const Case& c = GetParam();
	FakeStream stream;
	stream.openable = c.openable;
	const sound_output::Choice choice = sound_output::open(stream, c.request);
	EXPECT_EQ(choice.opened, c.opened);
	EXPECT_EQ(choice.backend.toStdString(), c.chosen.first.toStdString());
	EXPECT_EQ(choice.device.toStdString(), c.chosen.second.toStdString());
	EXPECT_EQ(choice.replacedConfigured, c.replaced);
	EXPECT_EQ(stream.attempts, c.attempts);
	if (!c.opened) { EXPECT_FALSE(choice.detail.isEmpty()) << "a failure says why"; }
}

// The false is the flag that the first launch row sets to true.
sound_output::Request configured(const char* backend, const char* device)
{
	return { backend, device, false, 48000, 40, 60 };
}

// Leaves JACK and ALSA failing, so a search has to walk past both.
const std::set<Pair> kPulseOnly = { { "Pulse", "sink" }, { "Pulse", "other" } };
const std::set<Pair> kAll = { { "JACK", "system" }, { "ALSA", "default" }, { "Pulse", "sink" }, { "Pulse", "other" } };

// For example, with "Pulse", "other" configured and only "sink" openable, "other" fails first,
// then JACK and ALSA fail, and "sink" opens as the fourth attempt. The row names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
	Cases, SoundOutputChoice,
	testing::Values(
		Case{ "configured_pair_opens", configured("Pulse", "other"), kAll, true, { "Pulse", "other" }, false,
			  { { "Pulse", "other" } } },
		Case{ "unlisted_device_takes_the_back_ends_default", configured("Pulse", "gone"), kAll, true,
			  { "Pulse", "sink" }, false, { { "Pulse", "sink" } } },
		Case{ "empty_settings_try_every_back_end_in_order_as_a_first_choice", configured("", ""), kPulseOnly, true,
			  { "Pulse", "sink" }, false, { { "JACK", "system" }, { "ALSA", "default" }, { "Pulse", "sink" } } },
		Case{ "unknown_back_end_tries_every_back_end_in_order", configured("Nowhere", "x"), kPulseOnly, true,
			  { "Pulse", "sink" }, true, { { "JACK", "system" }, { "ALSA", "default" }, { "Pulse", "sink" } } },
		Case{ "configured_back_end_that_fails_gives_way_without_a_retry", configured("JACK", "system"), kPulseOnly,
			  true, { "Pulse", "sink" }, true, { { "JACK", "system" }, { "ALSA", "default" }, { "Pulse", "sink" } } },
		Case{ "configured_device_that_fails_tries_the_same_back_ends_default", configured("Pulse", "other"),
			  { { "Pulse", "sink" } }, true, { "Pulse", "sink" }, true,
			  { { "Pulse", "other" }, { "JACK", "system" }, { "ALSA", "default" }, { "Pulse", "sink" } } },
		Case{ "first_launch_takes_the_first_that_opens_silently", { "JACK", "system", true, 48000, 40, 60 },
			  kPulseOnly, true, { "Pulse", "sink" }, false,
			  { { "JACK", "system" }, { "ALSA", "default" }, { "Pulse", "sink" } } },
		Case{ "nothing_opens_and_nothing_is_chosen", configured("JACK", "system"), {}, false, { "", "" }, false,
			  { { "JACK", "system" }, { "ALSA", "default" }, { "Pulse", "sink" } } }),
	[](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}
