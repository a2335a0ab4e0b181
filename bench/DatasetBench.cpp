#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#ifdef OLVENA_MIMALLOC
#include <mimalloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "dorvikxml/Document.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vessa/Platform.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/vessaui.h"

// Dataset loading: a generated file of 2,000 objects read into a dataset, beside rapidxml alone
// parsing the same text; and a folder include of 40 such files (50 objects each) on one worker and
// on the machine's count; flat files of N rectangles, with the heap each loaded dataset holds; the game's own UI
// files beside rapidxml reading and parsing them.
namespace
{
	const int objectCount = 2000;
	const int folderFiles = 40;

	// Containers of ten rectangles each, with a style, a few properties and an animator per container.
	std::string generateDataset(int objects, const std::string& prefix)
	{
		std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Dataset>\n";
		xml += "\t<Style name=\"" + prefix + "style\"><Rect alpha=\"200\"/><Object visible=\"1\"/></Style>\n";
		xml += "\t<Container name=\"" + prefix + "root\" rect=\"0,0,1024,768\">\n";
		int made = 1;
		for (int group = 0; made < objects; ++group)
		{
			std::string name = prefix + "group" + std::to_string(group);
			xml += "\t\t<Container name=\"" + name + "\" position=\"" + std::to_string(group) + ",10\" size=\"100,100\" style=\"" + prefix +
			       "style\">\n";
			xml += "\t\t\t<MoverX name=\"" + name + "_mover\" amplitude=\"4\" speed=\"2\"/>\n";
			++made;
			for (int i = 0; i < 9 && made < objects; ++i, ++made)
			{
				xml += "\t\t\t<Rect name=\"" + name + "_" + std::to_string(i) + "\" x=\"" + std::to_string(i * 10) +
				       "\" y=\"5\" w=\"8\" h=\"8\" color=\"FF8040\" z_order=\"" + std::to_string(i) + "\"/>\n";
			}
			xml += "\t\t</Container>\n";
		}
		xml += "\t</Container>\n</Dataset>\n";
		return xml;
	}

	// The bytes the allocator has handed out and not had back (with mimalloc: to this thread, which loads the dataset).
	size_t heapInUse()
	{
#ifdef OLVENA_MIMALLOC
		size_t used = 0;
		mi_heap_visit_blocks(
		    mi_heap_get_default(), false,
		    [](const mi_heap_t*, const mi_heap_area_t* area, void*, size_t, void* total)
		    {
			    *static_cast<size_t*>(total) += area->used * area->block_size;
			    return true;
		    },
		    &used);
		return used;
#else
		const struct mallinfo2 info = mallinfo2();
		return info.uordblks + info.hblkhd;
#endif
	}

	void writeFile(const std::filesystem::path& path, const std::string& text)
	{
		std::filesystem::create_directories(path.parent_path());
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << text;
	}

	// The UI library on the recording back-end in a temporary working folder holding the files.
	struct Library
	{
		std::filesystem::path previous = std::filesystem::current_path();
		std::filesystem::path folder;
		support::FakeWindow* window = new support::FakeWindow();
		support::FakeRenderSystem* render = new support::FakeRenderSystem();

		Library()
		{
			std::string pattern = (std::filesystem::temp_directory_path() / "olvena-dataset-bench-XXXXXX").string();
			if (::mkdtemp(pattern.data()) == nullptr)
			{
				std::perror("mkdtemp");
				std::abort();
			}
			this->folder = pattern;
			std::filesystem::current_path(this->folder);
			writeFile("ui/big.gui", generateDataset(objectCount, ""));
			std::string host = "<Host><Include path=\"parts/*.dts\"/></Host>";
			writeFile("ui/host.gui", host);
			for (int i = 0; i < folderFiles; ++i)
			{
				// Appended rather than added up from a literal: GCC 12 warns of overlapping copies in the latter.
				std::string part = "ui/parts/part";
				part += std::to_string(100 + i);
				part += ".dts";
				std::string prefix = "f";
				prefix += std::to_string(i);
				prefix += "_";
				writeFile(part, generateDataset(objectCount / folderFiles, prefix));
			}
			dorvik::Log::levelWrite = false;
			vessa::_fillSymbolicColors();
			vessa::window = this->window;
			vessa::renderSystem = this->render;
			this->render->create(vessa::RenderSystem::Options());
			vessaui::init();
		}
		~Library()
		{
			vessaui::destroy();
			delete this->render;
			vessa::renderSystem = nullptr;
			delete this->window;
			vessa::window = nullptr;
			dorvik::Log::levelWrite = true;
			std::filesystem::current_path(this->previous);
			std::error_code ignored;
			std::filesystem::remove_all(this->folder, ignored);
		}
	};

	void loadOnce(benchmark::State& state, const char* file)
	{
		vessaui::Dataset dataset(file, "bench");
		dataset.load();
		if (dataset.getObjects().size() < objectCount * 9 / 10)
		{
			state.SkipWithError("the dataset lost objects");
		}
		dataset.processEvents();
	}
} // namespace

static void BM_DatasetLoad2000Objects(benchmark::State& state)
{
	Library library;
	for (auto _ : state)
	{
		loadOnce(state, "ui/big.gui");
	}
	state.SetItemsProcessed(state.iterations() * objectCount);
}
BENCHMARK(BM_DatasetLoad2000Objects)->Unit(benchmark::kMillisecond);

static void BM_RapidxmlParseOfTheSameFile(benchmark::State& state)
{
	Library library;
	std::ifstream in("ui/big.gui", std::ios::binary);
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	for (auto _ : state)
	{
		std::vector<char> buffer(text.begin(), text.end());
		buffer.push_back('\0');
		rapidxml::xml_document<char> document;
		document.parse<rapidxml::parse_no_data_nodes>(buffer.data());
		benchmark::DoNotOptimize(document.first_node());
	}
	state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_RapidxmlParseOfTheSameFile)->Unit(benchmark::kMillisecond);

// Argument: the worker count (0: the cores less one).
static void BM_DatasetFolderInclude40Files(benchmark::State& state)
{
	Library library;
	vessaui::Dataset::_setIncludeWorkerCount((int)state.range(0));
	state.SetLabel(std::to_string(vessaui::Dataset::_getIncludeWorkerCount()) + " workers");
	for (auto _ : state)
	{
		loadOnce(state, "ui/host.gui");
	}
	vessaui::Dataset::_setIncludeWorkerCount(0);
}
BENCHMARK(BM_DatasetFolderInclude40Files)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A flat dataset of N rectangles under one root: the load should grow in step with N.
static void BM_DatasetLoadFlatRects(benchmark::State& state)
{
	Library library;
	const int count = (int)state.range(0);
	std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Dataset>\n\t<Container name=\"root\" rect=\"0,0,1024,768\">\n";
	for (int i = 0; i < count; ++i)
	{
		xml += "\t\t<Rect name=\"r" + std::to_string(i) + "\" rect=\"" + std::to_string(i % 1000) + ",5,8,8\"/>\n";
	}
	xml += "\t</Container>\n</Dataset>\n";
	writeFile("ui/flat.gui", xml);
	{
		// The heap a loaded dataset holds, once, outside the timing; it should grow in step with N too. A first
		// load fills what the library keeps between loads.
		{
			vessaui::Dataset warm("ui/flat.gui", "flat");
			warm.load();
			warm.processEvents();
		}
		const size_t before = heapInUse();
		vessaui::Dataset dataset("ui/flat.gui", "flat");
		dataset.load();
		dataset.processEvents();
		const double held = (double)heapInUse() - (double)before;
		state.counters["held_bytes"] = held;
		state.counters["bytes_per_rect"] = held / count;
	}
	for (auto _ : state)
	{
		vessaui::Dataset dataset("ui/flat.gui", "flat");
		dataset.load();
		if ((int)dataset.getObjects().size() != count + 1)
		{
			state.SkipWithError("the dataset lost objects");
		}
		dataset.processEvents();
	}
	state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DatasetLoadFlatRects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef OLVENA_RUN_DIR
namespace
{
	// The game's own UI files in the staged run folder, in the order the game reads them: the shared datasets
	// (texts, the picture tables, the map's), then every screen definition.
	struct GameUi
	{
		std::filesystem::path previous = std::filesystem::current_path();
		support::FakeWindow* window = new support::FakeWindow();
		support::FakeRenderSystem* render = new support::FakeRenderSystem();
		std::vector<std::string> definitions;
		// The dataset name of each definition, worked out once: path arithmetic is no part of a load.
		std::vector<std::string> definitionNames;
		std::vector<std::string> files;
		std::vector<std::string> texts;
		darray<dstr> extensions;
		bool countObjects = true;

		GameUi()
		{
			std::filesystem::current_path(OLVENA_RUN_DIR);
			for (const auto& entry : std::filesystem::recursive_directory_iterator("data/gui/definitions/normal"))
			{
				if (entry.path().extension() == ".gui")
				{
					this->definitions.push_back(entry.path().string());
				}
			}
			std::sort(this->definitions.begin(), this->definitions.end());
			for (const std::string& file : this->definitions)
			{
				// Named after the path below the definitions folder, as a screen is.
				this->definitionNames.push_back(
				    std::filesystem::path(file).lexically_relative("data/gui/definitions/normal").replace_extension().string());
			}
			this->files = {"data/gui/texts.dts", "data/graphics/gui.dts", "data/graphics/additional/extras.tex", "data/graphics/game.dts",
			               "data/graphics/maps/bertin_restaurant.dts"};
			this->files.insert(this->files.end(), this->definitions.begin(), this->definitions.end());
			// The picture tables the screens include, each screen its own.
			std::vector<std::string> screenTables;
			for (const auto& entry : std::filesystem::directory_iterator("data/graphics/screens"))
			{
				if (entry.path().extension() == ".tex")
				{
					screenTables.push_back(entry.path().string());
				}
			}
			std::sort(screenTables.begin(), screenTables.end());
			this->files.insert(this->files.end(), screenTables.begin(), screenTables.end());
			// The text files the shared datasets read from their texts folders (English): the picture tables'
			// datasets read the one beside them.
			for (const char* folder : {"data/gui/texts/global/en", "data/gui/texts/1_bertin_restaurant/en", "data/graphics/en"})
			{
				for (const auto& entry : std::filesystem::directory_iterator(folder))
				{
					this->texts.push_back(entry.path().string());
				}
			}
			std::sort(this->texts.begin(), this->texts.end());
			dorvik::Log::levelWrite = false;
			vessa::_fillSymbolicColors();
			vessa::window = this->window;
			vessa::renderSystem = this->render;
			this->render->create(vessa::RenderSystem::Options());
			// The game's: the render library's kinds and the image plug-in's.
			this->extensions = vessa::getTextureExtensions();
			vessa::setTextureExtensions(darray<dstr>{".jpt", ".png", ".jpg", ".webp"});
			vessaui::init();
			// The game loads pictures on its loader threads; their decoding is no part of a dataset's load.
			vessaui::setDefaultTextureLoadMode(vessa::Texture::LoadMode::OnDemand);
			vessaui::setSupportedLocalizations(darray<dstr>{"en", "de"});
			vessaui::setDefaultLocalization("en");
			vessaui::setLocalization("en");
		}
		~GameUi()
		{
			vessaui::destroy();
			vessa::setTextureExtensions(this->extensions);
			delete this->render;
			vessa::renderSystem = nullptr;
			delete this->window;
			vessa::window = nullptr;
			dorvik::Log::levelWrite = true;
			std::filesystem::current_path(this->previous);
		}

		// What the game's data loading and its screens do, the screens with the texts folder they are given. The
		// objects are counted only while countObjects is set: the count copies every dataset's map of them.
		int load()
		{
			std::vector<std::unique_ptr<vessaui::Dataset>> datasets;
			auto shared = [&](const char* file, const char* textsPath)
			{
				datasets.push_back(std::make_unique<vessaui::Dataset>(file));
				datasets.back()->setTextsPaths(darray<dstr>{textsPath});
				datasets.back()->load();
			};
			shared("data/gui/texts.dts", "texts/global");
			shared("data/graphics/gui.dts", "");
			datasets.back()->parseGlobalInclude("data/graphics/../graphics/additional/*.tex");
			shared("data/graphics/game.dts", "");
			shared("data/graphics/maps/bertin_restaurant.dts", "../../gui/texts/1_bertin_restaurant");
			for (size_t i = 0; i < this->definitions.size(); ++i)
			{
				datasets.push_back(std::make_unique<vessaui::Dataset>(this->definitions[i], this->definitionNames[i], true));
				datasets.back()->load();
			}
			int objects = 0;
			for (auto& dataset : datasets)
			{
				dataset->processEvents();
				if (this->countObjects)
				{
					objects += dataset->getObjects().size();
				}
			}
			return objects;
		}
	};
} // namespace

// The pair to compare: loading the game's UI files into datasets, and rapidxml reading and parsing the same files.
static void BM_DatasetLoadGameUi(benchmark::State& state)
{
	GameUi ui;
	int objects = 0;
	for (auto _ : state)
	{
		// Counted on the first load alone; every load makes the same objects.
		ui.countObjects = (objects == 0);
		int count = ui.load();
		if (objects == 0)
		{
			objects = count;
		}
	}
	state.counters["files"] = (double)(ui.files.size() + ui.texts.size());
	state.counters["objects"] = objects;
}
BENCHMARK(BM_DatasetLoadGameUi)->Unit(benchmark::kMillisecond);

// A file's bytes with a zero after them, as rapidxml parses them in place.
static std::vector<char> readWhole(const std::string& file)
{
	std::ifstream in(file, std::ios::binary);
	std::vector<char> buffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	buffer.push_back('\0');
	return buffer;
}

// The text files the load reads, read and split into lines.
static void readTexts(const GameUi& ui)
{
	for (const std::string& file : ui.texts)
	{
		std::vector<char> buffer = readWhole(file);
		benchmark::DoNotOptimize(std::count(buffer.begin(), buffer.end(), '\n'));
	}
}

// Every file the load reads: the XML files parsed by rapidxml, the text files read and split into lines.
static void BM_RapidxmlReadAndParseGameUi(benchmark::State& state)
{
	GameUi ui;
	for (auto _ : state)
	{
		for (const std::string& file : ui.files)
		{
			std::vector<char> buffer = readWhole(file);
			rapidxml::xml_document<char> document;
			document.parse<rapidxml::parse_no_data_nodes>(buffer.data());
			benchmark::DoNotOptimize(document.first_node());
		}
		readTexts(ui);
	}
	state.counters["files"] = (double)(ui.files.size() + ui.texts.size());
}
BENCHMARK(BM_RapidxmlReadAndParseGameUi)->Unit(benchmark::kMillisecond);

// The same files as the pair above, the XML files read, parsed and built into trees the way a dataset reads them.
// The load less this is what making the objects, textures and texts from the trees costs.
static void BM_DatasetDocumentsGameUi(benchmark::State& state)
{
	GameUi ui;
	for (auto _ : state)
	{
		for (const std::string& file : ui.files)
		{
			dorvikxml::Document document(file);
			benchmark::DoNotOptimize(document.root());
		}
		readTexts(ui);
	}
	state.counters["files"] = (double)(ui.files.size() + ui.texts.size());
}
BENCHMARK(BM_DatasetDocumentsGameUi)->Unit(benchmark::kMillisecond);
#endif
