// Loads module files through the facade, as the window opens one. A refused load must leave
// the module the user has open as it was: it saves to the same bytes after every refusal. A
// module that loaded must save, and the saved file must load and save to the same bytes again:
// the user's next save must not lose it.
#include <memory>
#include <vector>

#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "reader_fuzz.h"

namespace
{
// One facade per process: making one costs far more than a short input.
OrrisComposer& facade()
{
	static const std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
	static OrrisComposer core(config);
	return core;
}

io::BinaryContainer savedOpenModule()
{
	io::BinaryContainer saved;
	fuzz_readers::mustWork("saving the open module", [&] { facade().saveModule(saved); });
	return saved;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static io::BinaryContainer open = savedOpenModule();
	io::BinaryContainer file = fuzz_readers::containerOf(data, size);
	bool loaded = false;
	runFileReader([&] {
		facade().loadModule(file);
		loaded = true;
	});
	if (!loaded) {
		if (!fuzz_readers::sameContent(savedOpenModule(), open)) finding("a refused load changed the open module");
		return 0;
	}
	open = savedOpenModule();
	if (!fuzz_readers::firstRoundTrip(open, -1)) return 0;

	// What we wrote reads back and writes the same bytes again; an emptied kept manager is a
	// new one without the cost of making its tables.
	static const std::shared_ptr<InstrumentsManager> man = std::make_shared<InstrumentsManager>(true);
	auto mod = std::make_shared<Module>();
	man->clearAll();
	io::BinaryContainer resaved;
	fuzz_readers::mustWork("reloading the saved module", [&] {
		io::ModuleIO::getInstance()->loadModule(open, mod, man);
		io::ModuleIO::getInstance()->saveModule(resaved, mod, man);
	});
	man->clearAll();
	if (!fuzz_readers::sameContent(open, resaved)) finding("the saved module changed on its way through a file");
	return 0;
}
