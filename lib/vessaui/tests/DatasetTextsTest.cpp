/*
 * Checks how a dataset gets its localized texts and pictures: the parsing of texts files, the
 * choice and listing of localization folders, the reload when the localization changes, and the
 * resolving of formatted and dataset-qualified keys. Parser cases run on strings in memory; the
 * other tests use a fixture dataset filled by hand or datasets loaded from files below gui.
 * Localization, folder listings, texture extensions and exception switches are set through free
 * functions and outlast a single dataset, so a load depends on the calls made before it. The order
 * of writes, loads and clears inside a test is therefore part of what it checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DatasetFiles.h"
#include "support/ThrownMessage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Exception.h"
#include "vessaui/Object.h"
#include "vessaui/Texture.h"

using support::thrownMessage;

namespace
{
	// Reaches the texts map and the texts folder rule.
	class TextsDataset : public vessaui::Dataset
	{
	public:
		using vessaui::Dataset::_getTextsPath;
		using vessaui::Dataset::Dataset;

		// Writes straight into the map, so getText can be tested without a texts file or a load; a
		// repeated key overwrites.
		void set(const dstr& key, const dstr& text) { this->texts[key] = text; }
	};

	// Counts the localization notifications it receives.
	class Listener : public vessaui::Object
	{
	public:
		int changes = 0;
		using vessaui::Object::Object;
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override
		{
			// Other event types add nothing but still reach the base class, so the object keeps
			// its usual behaviour while it counts.
			this->changes += (type == vessaui::Event::LocalizationChanged ? 1 : 0);
			vessaui::Object::notifyEvent(type, args);
		}
	};

	class DatasetTextsTest : public support::DatasetFileTest
	{
	protected:
		TextsDataset* dataset = nullptr;

		void SetUp() override
		{
			support::DatasetFileTest::SetUp();
			this->dataset = new TextsDataset("gui/host.gui", "menu");
			// The texts serve the format cases: greeting needs an argument of its own, pct holds
			// an escaped percent sign, and bad holds a placeholder the formatter rejects.
			this->dataset->set("title", "Score");
			this->dataset->set("name", "Anna");
			this->dataset->set("greeting", "Hi %s");
			this->dataset->set("player", "Max");
			this->dataset->set("pct", "5%%");
			this->dataset->set("bad", "%d");
		}
		void TearDown() override
		{
			// The dataset goes before the base fixture is torn down, the reverse of the order in
			// SetUp.
			delete this->dataset;
			support::DatasetFileTest::TearDown();
		}
	};

	// Each call parses into a new map, so no entry can be left over from an earlier case.
	dmap<dstr, dstr> parsed(const std::string& data)
	{
		dmap<dstr, dstr> texts;
		vessaui::Dataset::_parseTexts(data, texts);
		return texts;
	}

	// A new screen gui/NAME.gui with the one texture graphics/PICTURE, loaded: the file its texture was found at,
	// "" when it has none.
	std::string textureFileOf(const std::string& name, const std::string& picture)
	{
		support::TempDir::write("gui/" + name + ".gui", "<Dataset><Texture filename=\"graphics/" + picture + "\"/></Dataset>");
		vessaui::Dataset dataset("gui/" + name + ".gui", name);
		dataset.load();
		// The texture is looked up by the bare picture name: for "late" the dataset file says
		// graphics/late, but the key is just late.
		vessaui::Texture* texture = dataset.getTexture(picture);
		// The dataset is local and takes its texture with it, so the filename is copied into a
		// std::string before the return.
		return (texture != nullptr ? std::string(texture->getFilename()) : std::string());
	}
} // namespace

TEST(DatasetTextsFormatTest, TheTextsFileFormat)
{
	struct Case
	{
		const char* what;
		// A std::string can carry a zero byte. That case passes its length, 25, because a plain
		// literal would stop at the zero and could not show that the c block behind it is ignored.
		std::string data;
		dmap<dstr, dstr> expected;
	};
	// Outside a block each line replaces the key, so in "title", blank line, "{" the block has an
	// empty key and is not stored. After a block the key remains, which is why a second block
	// overwrites "first" with "second". Inside a block only a line that is exactly "}" closes it:
	// " }" with its leading space stays part of the text. Carriage returns are removed before
	// lines are compared, so "\r}" does close.
	const Case cases[] = {
	    {"byte-order mark and a comment inside the value",
	     "\xEF\xBB\xBFtitle\n{\nHello\nHi # there\n}\n",
	     {{"title", "Hello\nHi # there"}}},
	    {"Windows line ends", "title\r\n{\r\nHello\r\nHi # there\r\n}\r\n", {{"title", "Hello\nHi # there"}}},
	    {"comment after the key", "menu # main menu\n{\nHello\n}", {{"menu", "Hello"}}},
	    {"key trimmed of spaces", "  spaced key  \n{\nx\n}", {{"spaced key", "x"}}},
	    {"a blank line empties the key", "title\n\n{\nHello\n}\n", {}},
	    {"a comment line empties the key too", "title\n# note\n{\nHello\n}\n", {}},
	    {"blank, braces and # inside a block", "k\n{\n\n  {\n#x\n }\n}\n", {{"k", "\n  {\n#x\n }"}}},
	    {"an empty block", "k\n{\n}\n", {{"k", ""}}},
	    {"unterminated block dropped", "a\n{\nA\n}\nb\n{\nB\n", {{"a", "A"}}},
	    {"the key stays for a second block", "k\n{\nfirst\n}\n{\nsecond\n}\n", {{"k", "second"}}},
	    {"a later entry of a key wins", "k\n{\n1\n}\nk\n{\n2\n}\n", {{"k", "2"}}},
	    {"only whole-line braces count", "k\n{ \nx\n}\n", {}},
	    {"UTF-8 keys and texts", "gr\xC3\xBC\xC3\x9F\n{\nSch\xC3\xB6n\n}", {{"gr\xC3\xBC\xC3\x9F", "Sch\xC3\xB6n"}}},
	    {"nothing", "", {}},
	    {"a zero byte ends the text", std::string("a\n{\nA\n}\nb\n{\nB\0\n}\nc\n{\nC\n}\n", 25), {{"a", "A"}}},
	    {"carriage returns inside lines dropped too", "ti\rtle \r\n{\r\nA\rB\n\r}\n", {{"title", "AB"}}},
	    {"a first line of mark bytes only", "\xEF\xBB\xBF\n{\nx\n}\n", {}},
	    {"a block at the very start", "{\nx\n}\nk\n{\n\n}", {{"k", ""}}},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(parsed(c.data), c.expected) << c.what;
	}
}

TEST_F(DatasetTextsTest, TextsFoldersFollowTheLocalizationWithTheDefaultAsFallback)
{
	vessaui::setDefaultLocalization("en");
	struct Case
	{
		const char* localization;
		const char* path;
		const char* expected;
	};
	// For fr there is no folder in these cases, so the default en is taken; "./texts/" gives the
	// same clean path as "texts". An empty path puts the localization folder directly beside the
	// gui file.
	const Case cases[] = {
	    {"de", "texts", "gui/texts/de"},
	    {"fr", "texts", "gui/texts/en"},
	    {"fr", "./texts/", "gui/texts/en"},
	    {"de", "", "gui/en"},
	};
	for (const Case& c : cases)
	{
		vessaui::setLocalization(c.localization);
		EXPECT_EQ(this->dataset->_getTextsPath(c.path), c.expected) << c.localization << " " << c.path;
	}
	// No folder exists for fr or xx, yet the xx path is returned: only the current localization's
	// folder is tested for existence.
	vessaui::setDefaultLocalization("xx");
	vessaui::setLocalization("fr");
	EXPECT_EQ(this->dataset->_getTextsPath("texts"), "gui/texts/xx") << "the default is not checked";
}

TEST_F(DatasetTextsTest, LoadingReadsEveryFileOfTheFolderAndTheLaterFileWins)
{
	vessaui::setDefaultLocalization("en");
	vessaui::setLocalization("en");
	vessaui::Dataset menu("gui/host.gui", "texts");
	// Cleared just before the load, so the count below covers this load alone: one line for the
	// folder, not one for each file.
	this->log.clear();
	menu.load();
	EXPECT_EQ(menu.getTextsMap(), (dmap<dstr, dstr>{{"menu", "Later menu"}, {"player", "Max"}, {"title", "Hello\nHi # there"}}));
	EXPECT_EQ(this->count("Loading texts: gui/texts/en"), 1);
}

// A texts file is read a chunk of 4 KiB at a time, as a whole read of a stream gives it: a zero byte ends only its
// chunk's text, carriage returns go even where a line end straddles two chunks, and a later, smaller file read into
// the same block keeps nothing of a larger one.
TEST_F(DatasetTextsTest, TextsFilesAreReadChunkByChunkAsAWholeReadGivesThem)
{
	vessaui::setDefaultLocalization("en");
	vessaui::setLocalization("en");
	const std::string first = "a\r\n{\r\nA\r\n}\r\n";
	// The 12 bytes of the first entry, one zero byte and 4083 z bytes fill the first chunk
	// exactly. If the z bytes were kept they would run into the next line and spoil the key b.
	const std::string cut = std::string(1, '\0') + std::string(4096 - first.size() - 1, 'z');
	// The B line ends on the last byte of the second chunk with its carriage return.
	const std::string second = "b\r\n{\r\n" + std::string(4089, 'B') + "\r\n}\r\n";
	// 4096 + 6 + 4089 = 8191, so the carriage return is byte 8192, the last of the second chunk,
	// and its line feed opens the third. The assertion guards this layout if the texts are edited.
	ASSERT_EQ((first + cut + "b\r\n{\r\n" + std::string(4089, 'B')).size(), 8191u);
	support::TempDir::write("gui/long/en/1.txt", first + cut + second);
	support::TempDir::write("gui/long/en/2.txt", "c\n{\nC\n}\n");
	support::TempDir::write("gui/short/en/1.txt", "d\n{\nD\n}");
	auto textsOf = [](const char* name, const char* folder)
	{
		vessaui::Dataset dataset("gui/host.gui", name);
		dataset.setTextsPaths(darray<dstr>{folder});
		dataset.load();
		return dataset.getTextsMap();
	};
	const dmap<dstr, dstr> longTexts = {{"a", "A"}, {"b", std::string(4089, 'B')}, {"c", "C"}};
	EXPECT_EQ(textsOf("first", "long"), longTexts);
	EXPECT_EQ(textsOf("second", "short"), (dmap<dstr, dstr>{{"d", "D"}}));
	// The long folder is read again after the short one, so the large file must come out the same
	// after smaller reads.
	EXPECT_EQ(textsOf("third", "long"), longTexts);
}

// Texts folders are looked up and listed once per load of the game: a file or folder that appears afterwards
// counts from the next change of localization, or once the listings are cleared.
TEST_F(DatasetTextsTest, TextsFoldersAreListedOnceUntilTheLocalizationChangesOrTheListingsAreCleared)
{
	vessaui::setDefaultLocalization("en");
	vessaui::setLocalization("en");
	auto textsOf = [](const char* name)
	{
		vessaui::Dataset dataset("gui/host.gui", name);
		dataset.load();
		return dataset.getTextsMap();
	};
	const dmap<dstr, dstr> english = {{"menu", "Later menu"}, {"player", "Max"}, {"title", "Hello\nHi # there"}};
	// An assertion, since this load makes the listing that the following checks rely on.
	ASSERT_EQ(textsOf("first"), english);
	support::TempDir::write("gui/texts/en/zz_late.txt", "late\n{\nLate\n}\n");
	support::TempDir::write("gui/texts/fr/main.txt", "title\n{\nBonjour\n}\n");
	EXPECT_EQ(textsOf("second"), english) << "the listing of the first load stands";

	// This dataset stays alive across the changes below, so its map shows what setLocalization
	// itself reloads, with no second call of load.
	vessaui::Dataset kept("gui/host.gui", "kept");
	kept.load();
	vessaui::setLocalization("fr");
	EXPECT_EQ(kept.getTextsMap(), (dmap<dstr, dstr>{{"title", "Bonjour"}})) << "a folder that appeared meanwhile";
	vessaui::setLocalization("en");
	dmap<dstr, dstr> withLate = english;
	withLate["late"] = "Late";
	EXPECT_EQ(kept.getTextsMap(), withLate) << "the file that appeared meanwhile";

	support::TempDir::write("gui/texts/en/zz_later.txt", "later\n{\nLater\n}\n");
	// The listing dates from the switch back to en, before this file was written, so the key is
	// missing and tryGet returns the given "".
	EXPECT_EQ(textsOf("third").tryGet("later", ""), "");
	vessaui::clearFolderListings();
	EXPECT_EQ(textsOf("fourth").tryGet("later", ""), "Later");
	// A file removed meanwhile is looked for no more once the listings are new.
	std::filesystem::remove("gui/texts/en/zz_later.txt");
	vessaui::clearFolderListings();
	EXPECT_EQ(textsOf("fifth").tryGet("later", ""), "");
}

TEST_F(DatasetTextsTest, PicturesAreFoundInTheListingsOfTheirFolders)
{
	// A missing picture and the missing texture are logged, not thrown.
	vessaui::setDebugExceptionsEnabled(false, true, true, false, true);
	vessaui::setDefaultLocalization("en");
	vessaui::setLocalization("en");
	auto texturesOf = [](const char* name) { return textureFileOf(name, "late"); };
	// The failed lookup matters: it lists the graphics folder while late.png does not exist yet.
	EXPECT_EQ(texturesOf("before"), "");
	support::writePng("gui/graphics/late.png", 4, 4);
	EXPECT_EQ(texturesOf("listed"), "") << "the folder's listing is the one made before";
	vessaui::clearFolderListings();
	EXPECT_EQ(texturesOf("cleared"), "gui/graphics/late.png");
	support::writePng("gui/graphics/en/late.png", 4, 4);
	// The detour through de is needed, because setting en while en is current changes nothing and
	// would leave the old listings in place.
	vessaui::setLocalization("de");
	vessaui::setLocalization("en");
	EXPECT_EQ(texturesOf("localized"), "gui/graphics/en/late.png") << "a change of localization lists again";
}

TEST_F(DatasetTextsTest, APictureFoundBeforeIsFoundAgainWithTheExtensionsOfTheDay)
{
	vessaui::setDebugExceptionsEnabled(false, true, true, false, true);
	support::writePng("gui/graphics/pair.png", 4, 4);
	support::writePng("gui/graphics/pair.jpt.png", 2, 2);
	auto fileOf = [](const char* name) { return textureFileOf(name, "pair"); };
	EXPECT_EQ(fileOf("first"), "gui/graphics/pair.png");
	EXPECT_EQ(fileOf("again"), "gui/graphics/pair.png");
	// Extensions are tried in list order, so .jpt.png now beats .png although both files were
	// there from the start.
	vessa::setTextureExtensions(darray<dstr>{".jpt.png", ".png"});
	EXPECT_EQ(fileOf("other"), "gui/graphics/pair.jpt.png") << "the listing stands, the extensions are new";
	vessa::setTextureExtensions(darray<dstr>{".jpg"});
	EXPECT_EQ(fileOf("none"), "");
	// With the first switch on, the same missing picture throws instead of giving "".
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { fileOf("thrown"); }).find("gui/graphics/pair"), std::string::npos)
	    << "a missing picture is reported as ever";
	vessa::setTextureExtensions(darray<dstr>{".png"});
	EXPECT_EQ(fileOf("back"), "gui/graphics/pair.png");
}

TEST_F(DatasetTextsTest, FormattedKeys)
{
	struct Case
	{
		const char* key;
		const char* expected;
		const char* logged;
	};
	// A %s takes the next argument's text, and an argument in braces is literal. A %f uses its
	// argument's text as a further format: greeting gives "Hi %s", whose %s takes player, so
	// "{%f!}" ends as "Hi Max!". Surplus arguments are ignored, and only spaces separate keys, so
	// "title\tname" is one key. When formatting fails, the whole key comes back unchanged and the
	// reason is logged.
	const Case cases[] = {
	    {"{%s: %s} title name", "Score: Anna", nullptr},
	    {"{%s} {Hello world}", "Hello world", nullptr},
	    {"{%s%s} {a b}name", "a bAnna", nullptr},
	    {"{%f!} greeting player", "Hi Max!", nullptr},
	    {"{100%%}", "100%", nullptr},
	    {"{%s} pct", "5%", nullptr},
	    {"{%%%s} pct", "%5%", nullptr},
	    {"{}", "", nullptr},
	    {"{%s}   title  ", "Score", nullptr},
	    {"{%s-%s} title    name", "Score-Anna", nullptr},
	    {"{%s %s} title name title", "Score Anna", nullptr},
	    {"{%s} nothing", "ERROR: Text 'nothing' not found!", nullptr},
	    {"{%s} title\tname", "ERROR: Text 'title\tname' not found!", nullptr},
	    {"{%s} {{x}", "{x", nullptr},
	    {"{%s %s} title", "{%s %s} title", "- while preprocessing format: '%s %s' with args 'title'."},
	    {"{%s %s} title", "{%s %s} title", "ERROR: Not enough args!"},
	    {"{%f} greeting", "{%f} greeting", "ERROR: Not enough args!"},
	    {"{%f} bad title", "{%f} bad title", "ERROR: Unsupported formatting '%d'!"},
	    {"{%d} title", "{%d} title", "ERROR: Unsupported formatting '%d'!"},
	    {"{%\xC3\xA9} title", "{%\xC3\xA9} title", "ERROR: Unsupported formatting '%\xC3\xA9'!"},
	    {"{100%} title", "{100%} title", "ERROR: Last character is '%'!"},
	    {"{%s", "{%s", "ERROR: Could not parse formatted key '{%s'."},
	    {"{%s} {open", "{%s} {open", "ERROR: '{' without '}' or '}' without '{'."},
	    {"{%s} close} {x", "{%s} close} {x", "ERROR: '}' before '{'."},
	    {"{%s} close} {x", "{%s} close} {x", "- while processing args: '%s' with args 'close} {x'."},
	    {"title{x}", "Malformed formatted text key 'title{x}'!", "ERROR: Malformed formatted text key 'title{x}'!"},
	    {"title}", "Malformed formatted text key 'title}'!", nullptr},
	    {"", "ERROR: Text '' not found!", "WARNING: Text key '' does not exist!"},
	    {"player", "Max", nullptr},
	};
	for (const Case& c : cases)
	{
		this->log.clear();
		EXPECT_EQ(this->dataset->getText(c.key), c.expected) << c.key;
		// A null entry leaves the log unchecked; it does not claim that nothing was logged.
		if (c.logged != nullptr)
		{
			EXPECT_EQ(this->count(c.logged), 1) << c.key;
		}
	}
	this->log.clear();
	this->dataset->getText("{%s} ghost");
	EXPECT_TRUE(this->uiLines().empty()) << "a missing argument key is not logged";
}

TEST_F(DatasetTextsTest, QualifiedKeysLookInTheNamedDataset)
{
	// The prefix in "hud.title" is matched against the dataset's name, here the second constructor
	// argument.
	TextsDataset hud("", "hud");
	hud.set("title", "HUD");
	EXPECT_EQ(this->dataset->getText("hud.title"), "HUD");
	EXPECT_EQ(this->dataset->getText("{%s/%s} hud.title title"), "HUD/Score");
	EXPECT_TRUE(this->dataset->hasTextEntry("hud.title"));
	EXPECT_FALSE(this->dataset->hasTextEntry("hud.name"));
	EXPECT_EQ(this->dataset->getTextEntry("hud.name"), "ERROR: Text 'name' not found!");
	EXPECT_EQ(this->dataset->getTexts(darray<dstr>{"title", "ghost", "hud.title"}),
	          (darray<dstr>{"Score", "ERROR: Text 'ghost' not found!", "HUD"}));
	EXPECT_TRUE(this->uiLinesWith("WARNING").empty()) << "getTexts neither formats nor warns";
	EXPECT_NE(thrownMessage<vessaui::_ObjectNotExistsException>([&] { this->dataset->getText("nowhere.title"); }), "no exception");
	// With these switches an unknown dataset no longer throws, and the error text appears instead.
	// The key is cut at the first dot, so "nowhere.deeper.title" leaves "deeper.title".
	vessaui::setDebugExceptionsEnabled(true, true, true, false, true);
	EXPECT_EQ(this->dataset->getText("nowhere.title"), "ERROR: Text 'title' not found!");
	EXPECT_EQ(this->dataset->getTextEntry("nowhere.deeper.title"), "ERROR: Text 'deeper.title' not found!");
	EXPECT_FALSE(this->dataset->hasTextEntry("nowhere.title"));
}

TEST_F(DatasetTextsTest, ChangingTheLocalizationReloadsTextsAndTexturesAndNotifiesOnce)
{
	vessaui::setDefaultLocalization("en");
	vessaui::setLocalization("en");
	vessaui::Dataset resources("gui/resources.gui", "resources");
	resources.load();
	Listener* listener = new Listener("listener");
	// Registered after the load, so the count covers only the changes of localization below.
	resources.registerObjects(listener);
	EXPECT_EQ(resources.getTextsMap().tryGet("title", ""), "Hello\nHi # there");
	EXPECT_EQ(resources.getTexture("gui")->getFilename(), "gui/graphics/gui.png");

	vessaui::setLocalization("de");
	// The German texts replace the map rather than merge into it: the English menu and player are
	// gone.
	EXPECT_EQ(resources.getTextsMap(), (dmap<dstr, dstr>{{"title", "Hallo"}}));
	EXPECT_EQ(resources.getTexture("gui")->getFilename(), "gui/graphics/de/gui.png");
	// There is no German icons picture, so the one in the plain graphics folder is kept.
	EXPECT_EQ(resources.getTexture("icons")->getFilename(), "gui/graphics/icons.png");
	EXPECT_EQ(listener->changes, 1);

	vessaui::setLocalization("de");
	EXPECT_EQ(listener->changes, 1) << "no change, no reload, no notification";
	vessaui::setLocalization("en");
	EXPECT_EQ(resources.getTexture("gui")->getFilename(), "gui/graphics/gui.png");
	EXPECT_EQ(resources.getTextsMap().tryGet("menu", ""), "Later menu");
	EXPECT_EQ(listener->changes, 2);
}
