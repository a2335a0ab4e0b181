#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Shell/Global.h"
#include "Shell/Startup.h"
#include "kelda/data/Level.h"
#include "support/AskedNames.h"
#include "support/Findings.h"
#include "support/Languages.h"
#include "support/PackFixture.h"
#include "support/RunFolder.h"
#include "support/ShownTexts.h"
#include "support/TempDir.h"
#include "vessaui/BaseImage.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Texture.h"

// Every name the pack is asked for exists in the staged run folder, in every shipped language: the
// names the datasets, the texture and particle definitions, the definition files, the maps, the levels
// and the scripts ask for, and the names the code composes from them (each composition once, as a rule
// over the data, named after the code that composes it).
namespace
{
	namespace fs = std::filesystem;
	using content::AskedName;
	using content::AskedNames;
	using content::NameKind;

	const char* const particlesFolder = "data/graphics/particles/";
	const char* const borderSuffix = "_tarvos_border_image";

	std::vector<std::string> filesBelow(const std::string& folder, const std::string& extension)
	{
		std::vector<std::string> result;
		for (const auto& entry : fs::recursive_directory_iterator(folder))
		{
			if (entry.is_regular_file() && entry.path().extension() == extension)
			{
				result.push_back(entry.path().string());
			}
		}
		std::sort(result.begin(), result.end());
		return result;
	}

	// What a string member of the definition files names.
	enum class Member
	{
		Image,
		Sound,
		// A script file: beside the map or level file, or (for a definition) beside the map that runs it.
		Script,
		// A playlist the code registers.
		Playlist,
		// A definition, an object of the map, a place or a pose: no file of the pack.
		NoAsset,
		// The base of the names a figure's frame animation composes (its own rule below).
		FrameBase,
	};

	// Every string member of the definition files, maps and levels: a new member fails the check until
	// it is classified here.
	const std::map<std::string, Member>& memberKinds()
	{
		static const std::map<std::string, Member> kinds = {
		    {"imageName", Member::Image},
		    {"processingImageName", Member::Image},
		    {"processingImageNames", Member::Image},
		    {"processedImageName", Member::Image},
		    {"overprocessedImageNames", Member::Image},
		    {"cooldownImageName", Member::Image},
		    {"emptyStockImageName", Member::Image},
		    {"activationSoundName", Member::Sound},
		    {"processedSoundName", Member::Sound},
		    {"overprocessedSoundName", Member::Sound},
		    {"executeSoundName", Member::Sound},
		    {"startProcessSoundName", Member::Sound},
		    {"activationScript", Member::Script},
		    {"script", Member::Script},
		    {"initScript", Member::Script},
		    {"defaultScript", Member::Script},
		    {"startScript", Member::Script},
		    {"finishScript", Member::Script},
		    {"playlistName", Member::Playlist},
		    {"startPlaylistName", Member::Playlist},
		    {"imageBaseName", Member::FrameBase},
		    {"name", Member::NoAsset},
		    {"id", Member::NoAsset},
		    {"dataName", Member::NoAsset},
		    {"queueName", Member::NoAsset},
		    {"customerSingleQueueName", Member::NoAsset},
		    {"order", Member::NoAsset},
		    {"orderCategoryBlacklist", Member::NoAsset},
		    {"recipe", Member::NoAsset},
		    {"categories", Member::NoAsset},
		    {"itemName", Member::NoAsset},
		    {"itemNames", Member::NoAsset},
		    {"processedItemName", Member::NoAsset},
		    {"unlocks", Member::NoAsset},
		    {"startMapName", Member::NoAsset},
		    {"filepath", Member::NoAsset},
		    {"pose", Member::NoAsset},
		    {"expression", Member::NoAsset},
		    {"frameAnimationName", Member::NoAsset},
		    {"particleAnimationName", Member::NoAsset},
		    {"idleFrameAnimationName", Member::NoAsset},
		    {"idleParticleAnimationName", Member::NoAsset},
		    {"moveFrameAnimationName", Member::NoAsset},
		    {"moveParticleAnimationName", Member::NoAsset},
		    {"forceIdleFrameAnimationName", Member::NoAsset},
		    {"forceIdleParticleAnimationName", Member::NoAsset},
		    {"forceMoveFrameAnimationName", Member::NoAsset},
		    {"forceMoveParticleAnimationName", Member::NoAsset},
		    {"workFrameAnimationName", Member::NoAsset},
		    {"failFrameAnimationName", Member::NoAsset},
		    {"inventoryFullFrameAnimationName", Member::NoAsset},
		};
		return kinds;
	}

	// The fonts the data names that a language's font table may lack because the code replaces them.
	const std::map<std::string, std::string>& replacedFonts()
	{
		static const std::map<std::string, std::string> fonts = {
		    {"credits", "the credits scene draws in 'default' where the language has no credits font (Scene::Credits::createDataset)"}};
		return fonts;
	}

	class ContentNames : public content::PackTest
	{
	protected:
		AskedNames names;
		std::vector<content::DataObject> objects;
		// How the guards of the collection failed: data the check cannot follow.
		std::vector<std::string> uncovered;

		void ask(NameKind kind, const std::string& name, const std::string& context, const std::string& where)
		{
			if (!name.empty())
			{
				this->names.push_back({kind, name, context, where});
			}
		}

		// The datasets' own files, as the game loads them.
		void collectDatasets()
		{
			for (const auto& [name, dataset] : this->definitions)
			{
				content::collectDatasetFile(this->names, dataset->getFilename().c_str(), name, particlesFolder);
			}
			content::collectDatasetFile(this->names, "data/gui/texts.dts", "texts", particlesFolder);
			content::collectDatasetFile(this->names, "data/graphics/gui.dts", "gui", particlesFolder);
			for (const std::string& file : filesBelow("data/graphics/additional", ".tex"))
			{
				content::collectDatasetFile(this->names, file, "gui", particlesFolder);
			}
			content::collectDatasetFile(this->names, "data/graphics/game.dts", "game", particlesFolder);
			for (vessaui::Dataset* map : this->maps)
			{
				content::collectDatasetFile(this->names, map->getFilename().c_str(), map->getName().c_str(), particlesFolder);
			}
			// The particle files' own textures lie beside them.
			for (const std::string& file : filesBelow(particlesFolder, ".particle"))
			{
				content::forEachElement(file,
				                        [&](const dorvikxml::Node& node)
				                        {
					                        if (node.name == "Texture")
					                        {
						                        this->ask(NameKind::File,
						                                  particlesFolder + std::string(node.properties.tryGet("filename", "").c_str()), "",
						                                  file);
					                        }
				                        });
			}
		}

		// The definitions, the maps and the levels by the kinds of their members.
		void collectDefinitions()
		{
			std::vector<std::string> files = filesBelow("data/database", ".svx");
			for (const std::string& file : filesBelow("data/maps", ".svx"))
			{
				files.push_back(file);
			}
			std::vector<std::string> mapFolders;
			for (const std::string& file : filesBelow("data/maps", ".svx"))
			{
				if (fs::path(file).filename() == "map.svx")
				{
					mapFolders.push_back(content::folderOf(file));
				}
			}
			for (const std::string& file : files)
			{
				for (const content::DataObject& object : content::dataObjects(file))
				{
					this->objects.push_back(object);
					this->collectMembers(object, file, mapFolders);
				}
			}
		}

		void collectMembers(const content::DataObject& object, const std::string& file, const std::vector<std::string>& mapFolders)
		{
			const std::string where = file + " " + object.className + " '" + object.string("name") + object.string("dataName") + "'";
			for (const auto& [member, values] : object.strings)
			{
				auto kind = memberKinds().find(member);
				if (kind == memberKinds().end())
				{
					this->uncovered.push_back(where + ": the member " + member + " is not classified as a name or not");
					continue;
				}
				for (const std::string& value : values)
				{
					if (value.empty())
					{
						continue;
					}
					switch (kind->second)
					{
					case Member::Image:
						this->ask(NameKind::Image, value, "", where + " " + member);
						break;
					case Member::Sound:
						this->ask(NameKind::Sound, value, "", where + " " + member);
						break;
					case Member::Script:
						if (file.rfind("data/database/", 0) == 0)
						{
							for (const std::string& folder : mapFolders)
							{
								this->ask(NameKind::File, folder + value, "", where + " " + member);
							}
						}
						else
						{
							this->ask(NameKind::File, content::folderOf(file) + value, "", where + " " + member);
						}
						break;
					case Member::Playlist:
						// The code registers the playlists; the song each plays is a sound of the pack.
						if (System::musicPlaylists().hasKey(value.c_str()))
						{
							this->ask(NameKind::Sound, System::musicPlaylists().at(value.c_str()).c_str(), "", where + " " + member);
						}
						else
						{
							this->uncovered.push_back(where + ": the playlist '" + value + "' is not one the code registers");
						}
						break;
					case Member::FrameBase:
					case Member::NoAsset:
						break;
					}
				}
			}
			// A frame animation's images: its base name, "." and the frame (tarvos::game::MapObject::getImageName).
			if (object.className == "tarvos::data::FrameAnimation")
			{
				const std::string base = object.string("imageBaseName");
				if (object.values.count("useDirection") > 0 && object.values.at("useDirection") == "true")
				{
					this->uncovered.push_back(where + ": frames by direction are not composed by this check");
				}
				const int frames = std::atoi(object.values.count("frames") > 0 ? object.values.at("frames").c_str() : "0");
				for (int i = 0; i < frames && !base.empty(); ++i)
				{
					this->ask(NameKind::Image, base + "." + std::to_string(i), "", where + " frame " + std::to_string(i));
				}
			}
			// A pose or a figure's own base name names images only when no frame animation runs: every one of
			// the pack comes with one.
			if (!object.string("pose").empty() && object.string("frameAnimationName").empty())
			{
				this->uncovered.push_back(where + ": a pose without a frame animation composes images this check does not know");
			}
			if (object.className != "tarvos::data::FrameAnimation" && !object.string("imageBaseName").empty() &&
			    object.string("idleFrameAnimationName").empty())
			{
				this->uncovered.push_back(where + ": a figure without an idle frame animation composes images this check does not know");
			}
			// Borders the map's objects show around their picture (tarvos::observer::MapObject::_updateBorderImage).
			if (object.values.count("useBorder") > 0 && object.values.at("useBorder") == "true" &&
			    object.className.rfind("data::") == std::string::npos)
			{
				this->ask(NameKind::Image, object.string("imageName") + borderSuffix, "", where + " useBorder");
			}
		}

		// Scripts of the data and of the script library, by their literal arguments.
		void collectScripts()
		{
			for (const std::string& file : filesBelow("data", ".lua"))
			{
				content::collectScriptLiterals(this->names, file, content::readFile(file));
				++this->scripts;
			}
		}
		int scripts = 0;

		// The names the code composes, each rule once over the data it composes from.
		void collectCompositions()
		{
			System::DataManager* data = this->manager.get();
			// Texts the screens put into labels (support/ShownTexts.h).
			for (const content::ShownText& shown : content::textsTheCodeShows(data))
			{
				for (const std::string& key : content::keysOf(shown.key))
				{
					this->ask(NameKind::Text, key, shown.dataset, "code: " + shown.dataset + "/" + shown.object);
				}
			}
			// Level buttons on the level map (Menu::Levels): a finished level's button picture, and a
			// regular level's picture with "_selected" while it is chosen.
			vessaui::Dataset* levels = this->definitions.at("menu/levels");
			for (kelda::data::Level* level : data->levels)
			{
				const std::string id = level->name.c_str();
				const bool regular = (level->scores.size() > 2);
				const std::string where = "code: Menu::Levels, level " + id;
				std::vector<std::string> pictures = {regular ? "gui.gui/button_level_finished" : "gui.gui/button_bonus_finished"};
				// A region whose page of the map is still to come has no buttons yet (the level map skips them).
				auto* button = levels->hasObject(("button_" + id).c_str())
				                   ? dynamic_cast<vessaui::ImageBox*>(levels->getObject(("button_" + id).c_str()))
				                   : nullptr;
				if (button != nullptr)
				{
					pictures.push_back(button->getImageName().c_str());
				}
				for (const std::string& picture : pictures)
				{
					this->ask(NameKind::Image, picture, "menu/levels", where);
					if (regular)
					{
						this->ask(NameKind::Image, picture + "_selected", "menu/levels", where + ", chosen");
					}
				}
				// The HUD's banner per star reached (Menu::Game::Gui), the results' portrait and sound per star
				// (Menu::Game::Finish, four marks at most).
				for (int n = 1; n <= level->scores.size() && n <= 4; ++n)
				{
					const std::string banner = "gui.texts/text_" + std::to_string(n) + "_stars_reached";
					this->ask(NameKind::Image, banner, "", "code: Menu::Game::Gui, level " + id);
					this->ask(NameKind::Image, banner + "_glow_add", "", "code: Menu::Game::Gui, level " + id);
					this->ask(NameKind::Image, regular ? "gui.gui/olvena_star_" + std::to_string(n) : "gui.gui/olvena_star_3", "",
					          "code: Menu::Game::Finish, level " + id);
					this->ask(NameKind::Sound, "level_finish_star_" + std::to_string(regular ? std::min(n, 2) : 2) + "_reached", "",
					          "code: Menu::Game::Finish, level " + id);
				}
			}
			// Every item shows its picture with a border in the HUD's tray (Menu::Game::Gui::_getItemBorderImageName),
			// in a guest's order bubble (kelda::observer::Customer) and on a processor (kelda::observer::MapItemProcessor).
			for (const content::DataObject& object : this->objects)
			{
				if (object.className == "kelda::data::Item")
				{
					this->ask(NameKind::Image, object.string("imageName") + borderSuffix, "",
					          "code: item border of '" + object.string("name") + "'");
				}
			}
			// A paying guest shows the money by mood with its border (kelda::observer::Customer, the pictures
			// System::loadData gives it).
			for (int i = 0; i < 4; ++i)
			{
				const std::string money = "gui.gui/money_" + std::to_string(i);
				this->ask(NameKind::Image, money, "", "code: kelda::observer::Customer money");
				this->ask(NameKind::Image, money + borderSuffix, "", "code: kelda::observer::Customer money border");
			}
			// The achievements' pictures, lit and dark (Menu::Achievements).
			for (const dstr& id : data->achievementIds)
			{
				for (const char* state : {"_on", "_off"})
				{
					this->ask(NameKind::Image, "gui.achievements/" + std::string(id.c_str()) + state, "", "code: Menu::Achievements");
				}
			}
			// A path on the level map turns from locked to unlocked (Scene::Levels).
			for (const auto& [name, object] : this->definitions.at("scene/levels")->getObjects())
			{
				auto* path = dynamic_cast<vessaui::ImageBox*>(object);
				const std::string picture = (path != nullptr ? path->getImageName().c_str() : "");
				const size_t locked = picture.find("_locked_");
				if (locked != std::string::npos)
				{
					this->ask(NameKind::Image, picture.substr(0, locked) + "_unlocked_" + picture.substr(locked + 8), "scene/levels",
					          "code: Scene::Levels, " + std::string(name.c_str()));
				}
			}
			// The buy dialog's picture of an upgrade's next level (kelda::scene::Shop::_offerUpgrade).
			std::set<std::string> mapNames;
			for (kelda::data::Level* level : data->levels)
			{
				mapNames.insert(level->mapName.c_str());
			}
			for (const std::string& map : mapNames)
			{
				for (kelda::data::Upgradable* upgradable : content::detail::upgradablesOn(data, map))
				{
					for (int next = 1; next < upgradable->levels.size(); ++next)
					{
						this->ask(NameKind::Image, map + ".upgradables/" + upgradable->name.c_str() + "_level_" + std::to_string(next), "",
						          "code: kelda::scene::Shop::_offerUpgrade");
					}
				}
			}
			// The shop's decorations of an upgradable on its map: the price tag and a preview of each level
			// (Scene::Shop::_getPriceTagName, _getBorderHackName).
			for (const content::DataObject& object : this->objects)
			{
				if (object.className != "kelda::game::Upgradable")
				{
					continue;
				}
				const std::string id = object.string("id");
				const std::string where = "code: Scene::Shop, upgradable '" + id + "' of " + object.file;
				this->ask(NameKind::MapObject, id + "_price_tag", object.file, where);
				for (kelda::data::Upgradable* upgradable : data->upgradables)
				{
					for (int k = 0; upgradable->name == object.string("dataName").c_str() && k < upgradable->levels.size(); ++k)
					{
						this->ask(NameKind::MapObject, id + "_border_hack_" + std::to_string(k), object.file, where);
					}
				}
			}
			// The pictures the game hands the frameworks in series (System::loadData): a processor's flame
			// frames and a guest's thinking frames; and the flag of each shipped language (Menu::Localization).
			for (int i = 0; i < 10; ++i)
			{
				this->ask(NameKind::Image, "game.flame/flame." + std::to_string(i), "", "code: System::loadData flames");
			}
			for (int i = 0; i < 4; ++i)
			{
				this->ask(NameKind::Image, "gui.gui/thinking_" + std::to_string(i), "", "code: System::loadData thinking");
			}
			for (const std::string& language : content::shippedLanguages())
			{
				this->ask(NameKind::Image, "gui.flags/" + language, "", "code: Menu::Localization flag");
			}
			// The coin sounds climb a ladder of steps (Menu::Game::Dynamic::nextCoinSound); a score coin spins
			// through its frames (Menu::Game::Gui::_launchScoreCoin).
			for (int k = 0; k <= 8; ++k)
			{
				this->ask(NameKind::Sound, "coin_" + std::to_string(k), "", "code: Menu::Game::Dynamic");
			}
			for (int frame = 0; frame < 10; ++frame)
			{
				this->ask(NameKind::Image, "gui.gui/gui_animation_coin_" + std::to_string(frame), "", "code: Menu::Game::Gui");
			}
		}

		// The ids of the objects a map file places.
		std::set<std::string> mapObjectIds(const std::string& file) const
		{
			std::set<std::string> ids;
			for (const content::DataObject& object : this->objects)
			{
				const bool placed = (object.className.rfind("tarvos::game::", 0) == 0 || object.className.rfind("kelda::game::", 0) == 0);
				if (object.file == file && placed && !object.string("id").empty())
				{
					ids.insert(object.string("id"));
				}
			}
			return ids;
		}

		std::map<std::string, vessaui::Dataset*> datasetsByName() const
		{
			std::map<std::string, vessaui::Dataset*> result;
			for (vessaui::Dataset* dataset : vessaui::getDatasets())
			{
				result[dataset->getName().c_str()] = dataset;
			}
			return result;
		}
	};

	// A name looked up the way the UI library looks it up: whole in its dataset, else the part before
	// the first full stop names another dataset. Gives the image or null, and the name without the
	// dataset it reached (how findings name it).
	vessaui::BaseImage* findImage(const std::map<std::string, vessaui::Dataset*>& datasets, const std::string& context,
	                              const std::string& name, std::string& shortName)
	{
		shortName = name;
		auto own = datasets.find(context);
		if (own != datasets.end() && own->second->hasImage(name.c_str()))
		{
			return own->second->getImage(name.c_str());
		}
		const size_t dot = name.find('.');
		if (dot == std::string::npos)
		{
			return nullptr;
		}
		auto other = datasets.find(name.substr(0, dot));
		if (other == datasets.end())
		{
			return nullptr;
		}
		shortName = name.substr(dot + 1);
		return other->second->hasImage(shortName.c_str()) ? other->second->getImage(shortName.c_str()) : nullptr;
	}

	bool hasText(const std::map<std::string, vessaui::Dataset*>& datasets, const std::string& context, const std::string& key)
	{
		const size_t dot = key.find('.');
		if (dot == std::string::npos)
		{
			auto own = datasets.find(context);
			return own != datasets.end() && own->second->hasTextEntry(key.c_str());
		}
		auto other = datasets.find(key.substr(0, dot));
		return other != datasets.end() && hasText(datasets, other->first, key.substr(dot + 1));
	}

	bool hasSound(const std::string& name)
	{
		for (const char* category : {"sound", "music"})
		{
			for (const char* extension : {".ogg", ".wav"})
			{
				if (fs::exists(std::string("data/audio/") + category + "/" + name + extension))
				{
					return true;
				}
			}
		}
		return false;
	}
} // namespace

TEST_F(ContentNames, EveryNameThePackIsAskedForExistsInEveryShippedLanguage)
{
	this->collectDatasets();
	this->collectDefinitions();
	this->collectScripts();
	this->collectCompositions();
	for (const std::string& gap : this->uncovered)
	{
		ADD_FAILURE() << gap;
	}
	// What is missing, by item, with the languages it is missing in and who asks for it.
	struct Missing
	{
		std::string problem;
		std::set<std::string> languages;
		std::string where;
	};
	std::map<std::string, Missing> missing;
	auto note = [&](const std::string& item, const std::string& problem, const std::string& language, const std::string& where)
	{
		Missing& entry = missing[item];
		entry.problem = problem;
		if (entry.languages.insert(language).second && entry.languages.size() == 1)
		{
			entry.where = where;
		}
	};
	std::map<NameKind, int> counted;
	for (const std::string& language : content::shippedLanguages())
	{
		this->setLanguage(language.c_str());
		const std::map<std::string, vessaui::Dataset*> datasets = this->datasetsByName();
		for (const AskedName& asked : this->names)
		{
			++counted[asked.kind];
			switch (asked.kind)
			{
			case NameKind::Image:
			{
				std::string shortName;
				vessaui::BaseImage* image = findImage(datasets, asked.context, asked.name, shortName);
				if (image == nullptr)
				{
					note(shortName, "the image '" + asked.name + "' does not exist", language, asked.where);
					break;
				}
				darray<vessaui::BaseImage*> images;
				images.add(image);
				for (vessaui::Texture* texture : vessaui::BaseImage::findTextures(images))
				{
					if (!texture->loadMetaData())
					{
						note(shortName,
						     "the file of the image '" + asked.name + "' (" + texture->getFilename().c_str() + ") cannot be read", language,
						     asked.where);
					}
				}
				break;
			}
			case NameKind::Text:
				if (!hasText(datasets, asked.context, asked.name))
				{
					note(asked.name, "the text key does not exist", language, asked.where);
				}
				break;
			case NameKind::Sound:
				if (!hasSound(asked.name))
				{
					note(asked.name, "no sound of that name in data/audio", language, asked.where);
				}
				break;
			case NameKind::Font:
				if (!lettra::renderer->hasFont(asked.name.c_str()) && replacedFonts().count(asked.name) == 0)
				{
					note(asked.name, "the language's font table has no such font", language, asked.where);
				}
				break;
			case NameKind::File:
				if (!fs::is_regular_file(asked.name))
				{
					note(asked.name, "no such file", language, asked.where);
				}
				break;
			case NameKind::MapObject:
				if (this->mapObjectIds(asked.context).count(asked.name) == 0)
				{
					note(asked.name, "no object of that id in " + asked.context, language, asked.where);
				}
				break;
			}
		}
		// Every texture every dataset declares, whoever asks for its images.
		for (const auto& [name, dataset] : datasets)
		{
			for (const auto& [textureName, texture] : dataset->getTextures())
			{
				if (!texture->loadMetaData())
				{
					note(texture->getOriginalFilename().c_str(), "the texture file cannot be read", language, "dataset " + name);
				}
			}
		}
	}
	content::Findings findings("names");
	for (const auto& [item, entry] : missing)
	{
		std::string languages;
		for (const std::string& language : entry.languages)
		{
			languages += (languages.empty() ? "" : ", ") + language;
		}
		findings.add(item, entry.problem + " (" + languages + "; asked by " + entry.where + ")");
	}
	findings.report();
	// The walk reached every kind of name and every script.
	EXPECT_GT(counted[NameKind::Image], 2 * 800);
	EXPECT_GT(counted[NameKind::Text], 2 * 300);
	EXPECT_GT(counted[NameKind::Sound], 2 * 20);
	EXPECT_GT(counted[NameKind::Font], 2 * 150);
	EXPECT_GT(counted[NameKind::File], 2 * 60);
	EXPECT_GT(counted[NameKind::MapObject], 2 * 3);
	EXPECT_EQ(this->scripts, (int)filesBelow("data", ".lua").size());
	EXPECT_GT(this->scripts, 5);
}

TEST(ContentNameCollectors, TheWalksFindEveryNameOfADatasetADefinitionFileAndAScript)
{
	support::TempDir folder;
	support::TempDir::write(
	    "screens/parts.tex",
	    R"(<Dataset><Texture filename="shop/lock" prefix_images="0"><Image name="lock" rect="0,0,8,8"/></Texture></Dataset>)");
	support::TempDir::write("menu.gui", R"(<Dataset>
	<Include path="screens/parts.tex"/>
	<Container name="root" rect="0,0,10,10">
		<ImageButton name="button" image="gui.gui/button" hover_image="gui.gui/button_hover" pushed_image=""/>
		<Label name="label" font="score:0.5" text_key="{%f} texts.Greeting {[-]Anna[/-]} texts.Name"/>
		<vessauiparticle.Particle name="sparks" filename="sparks.particle"/>
		<CompositeImage name="items/pair"><ImageRef name="items/left" rect="0,0,4,4"/></CompositeImage>
	</Container>
</Dataset>)");
	AskedNames names;
	content::collectDatasetFile(names, "menu.gui", "menu", "particles/");
	std::set<std::string> found;
	for (const AskedName& name : names)
	{
		found.insert(std::string(content::kindName(name.kind)) + " " + name.name + " @" + name.context);
	}
	EXPECT_EQ(found, (std::set<std::string>{"file screens/parts.tex @menu", "image gui.gui/button @menu",
	                                        "image gui.gui/button_hover @menu", "font score @menu", "text texts.Greeting @menu",
	                                        "text texts.Name @menu", "file particles/sparks.particle @menu", "image items/left @menu"}));

	support::TempDir::write("items.svx", R"(<Strova version="3.0"><Container type="A1" sub_types="62">
<Object name="kelda::data::Item">
  <v name="name" type="81" value="soup"/>
  <v name="imageName" type="81" value="map.items/soup"/>
  <v name="frames" type="5" value="4"/>
  <v name="categories" type="A1" sub_types="81"><e value="hot"/><e value="liquid"/></v>
  <v name="nested" type="A1" sub_types="62"><Object name="kelda::data::Item::Part"><v name="imageName" type="81" value="map.items/lid"/></Object></v>
</Object></Container></Strova>)");
	const std::vector<content::DataObject> objects = content::dataObjects("items.svx");
	ASSERT_EQ(objects.size(), 2u);
	EXPECT_EQ(objects[0].className, "kelda::data::Item");
	EXPECT_EQ(objects[0].string("imageName"), "map.items/soup");
	EXPECT_EQ(objects[0].strings.at("categories"), (std::vector<std::string>{"hot", "liquid"}));
	EXPECT_EQ(objects[0].values.at("frames"), "4");
	EXPECT_EQ(objects[1].className, "kelda::data::Item::Part");
	EXPECT_EQ(objects[1].string("imageName"), "map.items/lid");

	AskedNames scripted;
	content::collectScriptLiterals(scripted, "a.lua", R"(
		sonra.manager:play("coin_9", 0, false, 1)
		local title = dataset:getText('texts.Title')
		local picture = gui:getImage("gui.gui/star")
		vantor.sceneManager:showDialog("menu/dialog/ok", self, self, "texts.Note")
		local unrelated = string.format("%s", "play")
		kelda.gameState:showMessage(map:getMapObject("pot"), "texts.Hint", 3)
		tutorial.say("texts.Hello", "cook", 5)
		tutorial.begin({{text = "texts.Step", click = "pot"}, closing = {text='texts.Done'}})
	)");
	std::set<std::string> literals;
	for (const AskedName& name : scripted)
	{
		literals.insert(std::string(content::kindName(name.kind)) + " " + name.name);
	}
	EXPECT_EQ(literals, (std::set<std::string>{"sound coin_9", "text texts.Title", "image gui.gui/star",
	                                           "file data/gui/definitions/normal/menu/dialog/ok.gui", "text texts.Hint", "text texts.Hello",
	                                           "text texts.Step", "text texts.Done"}));
	EXPECT_EQ(content::keysOf("texts.Plain"), (std::vector<std::string>{"texts.Plain"}));
	EXPECT_EQ(content::keysOf("{%s: %s} title  name "), (std::vector<std::string>{"title", "name"}));
	EXPECT_EQ(content::keysOf("{%f} texts.LevelNum {12}"), (std::vector<std::string>{"texts.LevelNum"}));
}
