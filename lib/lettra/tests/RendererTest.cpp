/*
 * Checks how the renderer manages its fonts, aliases, settings and four result caches. Test fonts
 * count their loads and report their deletion through a flag, and the fixture's log shows what was
 * announced and in which order. Ownership passes to the renderer with registerFont, and the font
 * is deleted when it is destroyed, when all fonts are destroyed or when the renderer itself goes.
 * For the caches, tests plant an entry and see whether it survives, because a change that could
 * alter a cached result has to clear them. Border mode changes are tested on the global renderer,
 * which needs lettra::init() before and lettra::destroy() after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/LettraFixture.h"
#include "support/ThrownMessage.h"

using lettra::Font;
using lettra::Renderer;
using support::TestFont;

namespace
{
	class RendererTest : public support::LettraTest
	{
	protected:
		// Held by pointer so that a test can destroy the renderer early with reset() and watch
		// what happens to its fonts.
		std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();

		// The returned pointer is only borrowed: the renderer owns the font and may delete it,
		// after which the pointer must not be used.
		TestFont* add(const dstr& name, bool* deleted = nullptr)
		{
			TestFont* font = new TestFont(name);
			// Set before registration, because registerFont deletes a font it refuses and the font
			// could not be touched afterwards.
			font->deleted = deleted;
			this->renderer->registerFont(font);
			return font;
		}

		// One entry in the lines cache, so that a clear shows.
		void fillLinesCache(const dstr& text = "cached")
		{
			// Only the text differs between calls, so each new text makes an entry of its own.
			lettra::CacheEntryLines entry;
			entry.set(text, "", mrect(0, 0, 10, 10), lettra::Horizontal::Left, lettra::Vertical::Top, vessa::Color(), mvec2());
			this->renderer->getCacheLines().add(entry);
		}
	};
} // namespace

TEST_F(RendererTest, TheFirstRegisteredFontIsTheDefault)
{
	EXPECT_EQ(this->renderer->getDefaultFont(), "");
	EXPECT_FALSE(this->renderer->hasFont(""));
	EXPECT_EQ(this->renderer->getFont(""), nullptr);
	TestFont* body = this->add("Body");
	this->add("Title");
	EXPECT_EQ(this->renderer->getDefaultFont(), "Body");
	// The empty name stands for the default font, so it is found as soon as there is one.
	EXPECT_TRUE(this->renderer->hasFont(""));
	EXPECT_EQ(this->renderer->getFont(""), body);
	EXPECT_TRUE(body->isLoaded());
	// Registration loads the font; the lookups after it do not load it again.
	EXPECT_EQ(body->loads, 1);
	EXPECT_EQ(this->linesWith("Registering"),
	          (std::vector<std::string>{"[lettra] Registering font: Body", "[lettra] Registering font: Title"}));
}

TEST_F(RendererTest, AFontAlreadyLoadedIsNotLoadedAgain)
{
	TestFont* font = new TestFont("Ready");
	font->setLoaded(true);
	this->renderer->registerFont(font);
	EXPECT_EQ(font->loads, 0);
	EXPECT_TRUE(font->isLoaded());
}

TEST_F(RendererTest, DestroyingTheDefaultFontPicksTheFirstRemainingName)
{
	TestFont* b = this->add("b");
	TestFont* a = this->add("a");
	TestFont* c = this->add("c");
	EXPECT_EQ(this->renderer->getDefaultFont(), "b");
	// b is the default, so its removal moves the default to a. Removing c afterwards leaves the
	// default alone, and removing the last font leaves the empty name.
	this->renderer->destroyFont(b);
	EXPECT_EQ(this->renderer->getDefaultFont(), "a");
	this->renderer->destroyFont(c);
	EXPECT_EQ(this->renderer->getDefaultFont(), "a");
	this->renderer->destroyFont(a);
	EXPECT_EQ(this->renderer->getDefaultFont(), "");
	EXPECT_EQ(this->renderer->getFonts().size(), 0);
	EXPECT_EQ(
	    this->linesWith("Unregistering"),
	    (std::vector<std::string>{"[lettra] Unregistering font: b", "[lettra] Unregistering font: c", "[lettra] Unregistering font: a"}));
}

TEST_F(RendererTest, AliasesLeaveWithTheirFont)
{
	bool deleted = false;
	TestFont* body = this->add("Body", &deleted);
	this->add("Other");
	this->renderer->registerFontAlias("Body", "Text");
	// The target may be an alias with a scale. It is resolved down to the font, which is why the
	// log names Body and not Text.
	this->renderer->registerFontAlias("Text:2", "Big");
	EXPECT_EQ(this->renderer->getFont("Text"), body);
	EXPECT_EQ(this->renderer->getFont("Big"), body);
	EXPECT_EQ(this->linesWith("alias"), (std::vector<std::string>{"[lettra] Registering font alias 'Text' for 'Body'.",
	                                                              "[lettra] Registering font alias 'Big' for 'Body'."}));
	// Both aliases have to go with the font, or they would lead to a deleted object. Body was also
	// the default, so the default moves on to Other.
	this->renderer->destroyFont(body);
	EXPECT_TRUE(deleted);
	EXPECT_FALSE(this->renderer->hasFont("Body"));
	EXPECT_FALSE(this->renderer->hasFont("Text"));
	EXPECT_FALSE(this->renderer->hasFont("Big"));
	EXPECT_TRUE(this->renderer->hasFont("Other"));
	EXPECT_EQ(this->renderer->getDefaultFont(), "Other");
}

TEST_F(RendererTest, AnAliasForAMissingFontIsRefusedWithAnError)
{
	this->add("Body");
	// A missing target is logged and the call returns, whereas a name already taken throws.
	this->renderer->registerFontAlias("Nope", "Text");
	EXPECT_FALSE(this->renderer->hasFont("Text"));
	EXPECT_EQ(this->linesWith("alias"),
	          (std::vector<std::string>{"[lettra] ERROR: Could not register alias 'Text' for font 'Nope'. The font does not exist."}));
}

TEST_F(RendererTest, TakenNamesAndAliasesAreRefused)
{
	bool firstDeleted = false;
	bool refusedDeleted = false;
	TestFont* first = this->add("Body", &firstDeleted);
	this->renderer->registerFontAlias("Body", "Text");
	// registerFont takes ownership even when it throws, so a caller must neither delete nor use
	// the font after a refusal.
	TestFont* refused = new TestFont("Body");
	refused->deleted = &refusedDeleted;
	EXPECT_EQ(support::thrownMessage<dorvik::_Exception>(
	              [&] {
		              this->renderer->registerFont(refused);
	              }).find("'Body' 'font' already exists in 'lettra'") != std::string::npos,
	          true);
	EXPECT_TRUE(refusedDeleted) << "the refused font is not leaked";
	EXPECT_FALSE(firstDeleted);
	EXPECT_EQ(this->renderer->getFont("Body"), first);
	// Fonts and aliases share one set of names, so a font cannot take the name of an existing
	// alias.
	TestFont* clash = new TestFont("Text");
	EXPECT_NE(support::thrownMessage<dorvik::_Exception>([&] { this->renderer->registerFont(clash); }).find("'Text' 'font' already exists"),
	          std::string::npos);
	// Repeating an alias is refused even for the same font, and so is an alias equal to the font's
	// own name.
	EXPECT_NE(support::thrownMessage<dorvik::_Exception>([&] { this->renderer->registerFontAlias("Body", "Text"); }).find("already exists"),
	          std::string::npos);
	EXPECT_NE(support::thrownMessage<dorvik::_Exception>([&] { this->renderer->registerFontAlias("Body", "Body"); }).find("already exists"),
	          std::string::npos);
	// Body and its alias Text: getFonts() counts aliases as entries too.
	EXPECT_EQ(this->renderer->getFonts().size(), 2);
	EXPECT_EQ(this->linesWith("Registering font: ").size(), 1u) << "refused fonts are neither loaded nor announced";
}

TEST_F(RendererTest, DestroyFontRefusesNullAndStrangers)
{
	this->add("Body");
	EXPECT_NE(support::thrownMessage<dorvik::_Exception>([&] { this->renderer->destroyFont(nullptr); })
	              .find("Unable to destroy font, NULL argument passed to lettra::Renderer::destroyFont()"),
	          std::string::npos);
	bool deleted = false;
	// This font lives on the stack, so destroyFont must find out that it is not registered before
	// it deletes anything.
	TestFont stranger("Stranger");
	stranger.deleted = &deleted;
	EXPECT_NE(support::thrownMessage<dorvik::_ResourceNotExistsException>([&] { this->renderer->destroyFont(&stranger); })
	              .find("'Stranger' 'font' does not exist in 'lettra'"),
	          std::string::npos);
	EXPECT_FALSE(deleted);
	EXPECT_TRUE(this->renderer->hasFont("Body"));
}

TEST_F(RendererTest, NamesWithAScaleSelectTheFontAtThatScale)
{
	TestFont* body = this->add("Body");
	TestFont* title = this->add("Title");
	this->renderer->registerFontAlias("Title", "Head");
	struct Case
	{
		const char* name;
		Font* font;
		float scale;
	};
	// The scale is the text between the first colon and a second one, so "Body:2:3" gives 2. Text
	// that is not a number gives 0, and no scale gives 1. Nothing before the colon means the
	// default font, and names are case-sensitive.
	const Case cases[] = {
	    {"Body:1.5", body, 1.5f},  {"Body", body, 1.0f},    {"Body:abc", body, 0.0f}, {"Body:2:3", body, 2.0f},
	    {":2", body, 2.0f},        {"", body, 1.0f},        {"Head:3", title, 3.0f},  {"Title", title, 1.0f},
	    {"Missing:2", nullptr, 0}, {"Missing", nullptr, 0}, {"body", nullptr, 0},
	};
	for (const Case& c : cases)
	{
		// getFont writes the scale into the shared font object, so it holds only until the next
		// lookup of that font: "Body" right after "Body:1.5" puts it back to 1.
		Font* font = this->renderer->getFont(c.name);
		EXPECT_EQ(font, c.font) << c.name;
		if (font != nullptr)
		{
			EXPECT_EQ(font->getScale(), c.scale) << c.name;
		}
	}
	// Unlike getFont, hasFont does not split off a scale but looks up the whole name.
	EXPECT_FALSE(this->renderer->hasFont("Body:2"));
	EXPECT_TRUE(this->renderer->hasFont("Head"));
}

TEST_F(RendererTest, SetDefaultFontClearsTheCachesOnlyOnAChange)
{
	this->add("Body");
	this->add("Title");
	this->renderer->registerFontAlias("Title", "Head");
	this->fillLinesCache();
	this->renderer->setDefaultFont("Body");
	EXPECT_EQ(this->renderer->getCacheLines().getSize(), 1) << "the same default font";
	// An alias is accepted but resolved: the default is stored under the font's own name.
	this->renderer->setDefaultFont("Head");
	EXPECT_EQ(this->renderer->getDefaultFont(), "Title");
	EXPECT_EQ(this->renderer->getCacheLines().getSize(), 0);
	// A scale is not accepted here. The call throws and the previous default stays in place.
	EXPECT_NE(support::thrownMessage<dorvik::_ResourceNotExistsException>([&] { this->renderer->setDefaultFont("Body:2"); })
	              .find("'Body:2' 'Font' does not exist in 'lettra'"),
	          std::string::npos);
	EXPECT_EQ(this->renderer->getDefaultFont(), "Title");
	// The empty name takes the default away although fonts are still registered.
	this->renderer->setDefaultFont("");
	EXPECT_EQ(this->renderer->getDefaultFont(), "");
	this->fillLinesCache();
	this->renderer->setDefaultFont("");
	EXPECT_EQ(this->renderer->getCacheLines().getSize(), 0) << "the empty name always clears";
}

TEST_F(RendererTest, SettersClearTheCachesWhenTheValueChanges)
{
	Renderer& r = *this->renderer;
	// The table below relies on these defaults: setting an offset of (1, 1) counts as no change
	// only because it is already the value.
	EXPECT_EQ(r.getShadowOffset(), mvec2(1, 1));
	EXPECT_EQ(r.getShadowColor(), vessa::Color(0, 0, 0, 255));
	EXPECT_EQ(r.getBorderThickness(), 1.0f);
	EXPECT_EQ(r.getBorderColor(), vessa::Color(0, 0, 0, 255));
	EXPECT_EQ(r.getStrikeThroughThickness(), 1.0f);
	EXPECT_EQ(r.getUnderlineThickness(), 1.0f);
	EXPECT_FALSE(r.isGlobalOffsets());
	EXPECT_FALSE(r.isUseIdeographWords());
	EXPECT_EQ(r.getJustifiedDefault(), lettra::Horizontal::Justified);
	struct Case
	{
		const char* name;
		std::function<void()> action;
		bool clears;
	};
	// The cases share one renderer and run in order, so they cannot be rearranged freely. "same
	// border colour", for instance, repeats the value set one row earlier, and "same underline"
	// the thickness of 3 before it.
	const Case cases[] = {
	    {"same shadow offset", [&] { r.setShadowOffset(mvec2(1, 1)); }, false},
	    {"shadow offset", [&] { r.setShadowOffset(mvec2(2, 1)); }, true},
	    {"same shadow colour", [&] { r.setShadowColor(vessa::Color(0, 0, 0, 255)); }, false},
	    {"shadow alpha", [&] { r.setShadowColor(vessa::Color(0, 0, 0, 128)); }, true},
	    {"same border thickness", [&] { r.setBorderThickness(1.0f); }, false},
	    {"border thickness", [&] { r.setBorderThickness(2.0f); }, true},
	    {"border colour", [&] { r.setBorderColor(vessa::Color(1, 0, 0, 255)); }, true},
	    {"same border colour", [&] { r.setBorderColor(vessa::Color(1, 0, 0, 255)); }, false},
	    {"strike-through", [&] { r.setStrikeThroughThickness(3.0f); }, true},
	    {"underline", [&] { r.setUnderlineThickness(3.0f); }, true},
	    {"same underline", [&] { r.setUnderlineThickness(3.0f); }, false},
	    {"global offsets", [&] { r.setGlobalOffsets(true); }, false},
	    {"ideograph words", [&] { r.setUseIdeographWords(true); }, true},
	    {"same ideograph words", [&] { r.setUseIdeographWords(true); }, false},
	    {"justified default", [&] { r.setJustifiedDefault(lettra::Horizontal::Left); }, true},
	    {"cache size", [&] { r.setCacheSize(10); }, false},
	    {"alias", [&] { r.registerFontAlias("Body", "Alias"); }, false},
	    {"register", [&] { this->add("Late"); }, true},
	    {"clearCache", [&] { r.clearCache(); }, true},
	};
	// Has to come before the loop: registering a font clears the caches, and the alias case needs
	// Body to exist.
	this->add("Body");
	for (const Case& c : cases)
	{
		// A case that does not clear leaves its entry behind. Emptying the cache directly and
		// planting one entry makes the expected size 0 or 1 whatever ran before.
		r.getCacheLines().clear();
		this->fillLinesCache();
		c.action();
		EXPECT_EQ(r.getCacheLines().getSize(), c.clears ? 0 : 1) << c.name;
	}
	EXPECT_TRUE(r.isGlobalOffsets());
	// Only the alpha differs from the default colour, and that is enough to count as a change.
	EXPECT_EQ(r.getShadowColor(), vessa::Color(0, 0, 0, 128));
}

TEST_F(RendererTest, ClearCacheLogsEachNonEmptyCacheWithItsBucketCount)
{
	Renderer& r = *this->renderer;
	r.clearCache();
	EXPECT_TRUE(this->linesWith("Clearing").empty()) << "empty caches log nothing";
	// Three entries here against one in each other cache, so the counts in the log can be told
	// apart.
	this->fillLinesCache("one");
	this->fillLinesCache("two");
	this->fillLinesCache("three");
	lettra::CacheEntryText text;
	r.getCacheText().add(text);
	lettra::CacheEntryText unformatted;
	r.getCacheTextUnformatted().add(unformatted);
	lettra::CacheEntryLines lines;
	r.getCacheLinesUnformatted().add(lines);
	r.clearCache();
	// The order is fixed: text before lines, and in each pair the formatted cache before the
	// unformatted one.
	EXPECT_EQ(
	    this->linesWith("Clearing"),
	    (std::vector<std::string>{"[lettra] Clearing 1 text cache entries...", "[lettra] Clearing 1 unformatted text cache entries...",
	                              "[lettra] Clearing 3 lines cache entries...", "[lettra] Clearing 1 unformatted lines cache entries..."}));
	EXPECT_EQ(r.getCacheLines().getSize(), 0);
	EXPECT_EQ(r.getCacheText().getSize(), 0);
}

TEST_F(RendererTest, CacheSizeTrimsTheOldestEntriesAtOnce)
{
	Renderer& r = *this->renderer;
	this->fillLinesCache("one");
	this->fillLinesCache("two");
	this->fillLinesCache("three");
	// Trimming happens in this call and does not wait for the next add. With three entries and a
	// limit of 2 the oldest, "one", goes, and the order list keeps the rest oldest first.
	r.setCacheSize(2);
	ASSERT_EQ(r.getCacheLines().getOrder().size(), 2);
	EXPECT_EQ(r.getCacheLines().getOrder().at(0).text, "two");
	EXPECT_EQ(r.getCacheLines().getOrder().at(1).text, "three");
	EXPECT_EQ(r.getCacheLines().getMaxSize(), 2);
	// The one limit applies to all four caches.
	EXPECT_EQ(r.getCacheText().getMaxSize(), 2);
	EXPECT_EQ(r.getCacheTextUnformatted().getMaxSize(), 2);
	EXPECT_EQ(r.getCacheLinesUnformatted().getMaxSize(), 2);
	EXPECT_TRUE(this->linesWith("Clearing").empty()) << "nothing is cleared";
}

TEST_F(RendererTest, CachedResultsWithAnUnloadedTextureAreDropped)
{
	Renderer& r = *this->renderer;
	vessa::Texture* texture = this->render->createTexture(4, 4, vessa::Color(0, 0, 0, 0), vessa::Image::Format::Alpha);
	lettra::RenderText result;
	lettra::RenderSequence sequence;
	sequence.texture = texture;
	// The texture is placed among the border sequences only, so the check has to look beyond the
	// text sequences.
	result.borderSequences.add(sequence);
	this->fillLinesCache();
	EXPECT_TRUE(r._checkTextures(result));
	EXPECT_EQ(r.getCacheLines().getSize(), 1);
	// Unloading keeps the texture object alive, so the sequence's plain pointer stays valid and
	// the check can ask the texture for its state.
	texture->unload();
	EXPECT_FALSE(r._checkTextures(result));
	EXPECT_EQ(r.getCacheLines().getSize(), 0) << "a failed check clears all caches";
	this->render->destroyTexture(texture);
}

TEST_F(RendererTest, DestroyAllFontsDeletesEachFontOnce)
{
	bool bodyDeleted = false;
	bool titleDeleted = false;
	this->add("Body", &bodyDeleted);
	this->add("Title", &titleDeleted);
	// With the aliases the same font is held under three names, and the alias names sort before
	// and after the real ones. Deleting once per name would free Body three times.
	this->renderer->registerFontAlias("Body", "A1");
	this->renderer->registerFontAlias("Body", "Z9");
	this->fillLinesCache();
	this->renderer->destroyAllFonts();
	EXPECT_TRUE(bodyDeleted);
	EXPECT_TRUE(titleDeleted);
	EXPECT_EQ(this->renderer->getFonts().size(), 0);
	EXPECT_EQ(this->renderer->getDefaultFont(), "");
	EXPECT_EQ(this->renderer->getCacheLines().getSize(), 0);
}

TEST_F(RendererTest, DeletingTheRendererDeletesItsFonts)
{
	bool deleted = false;
	this->add("Body", &deleted);
	this->renderer->registerFontAlias("Body", "Text");
	// Runs the renderer's destructor inside the test, so the flag can still be checked. The alias
	// again gives the font a second name.
	this->renderer.reset();
	EXPECT_TRUE(deleted);
}

TEST_F(RendererTest, ChangingARegisteredFontsBorderModeClearsTheCaches)
{
	// setBorderMode is not told which renderer to clear and reaches the global one, so the
	// fixture's own renderer would not show the effect.
	lettra::init();
	TestFont* font = new TestFont("Bordered");
	font->glyphs['A'] = support::GlyphSpec{4, 4};
	lettra::renderer->registerFont(font);
	font->setBorderMode(Font::BorderMode::PrerenderSquare);
	ASSERT_TRUE(font->hasBorderCharacter('A', 1.0f));
	lettra::RenderText result;
	lettra::RenderSequence sequence;
	// The cached result refers to a texture that belongs to the font. Switching from square to
	// circle destroys that texture, so an entry left in the cache would point to a dead one.
	sequence.texture = font->getBorderTexture((lettra::CharCode)'A', 1.0f);
	result.borderSequences.add(sequence);
	lettra::CacheEntryText entry;
	entry.value = result;
	lettra::renderer->getCacheText().add(entry);
	font->setBorderMode(Font::BorderMode::PrerenderSquare);
	EXPECT_EQ(lettra::renderer->getCacheText().getSize(), 1) << "the same mode keeps the border textures";
	font->setBorderMode(Font::BorderMode::PrerenderCircle);
	EXPECT_EQ(lettra::renderer->getCacheText().getSize(), 0) << "no cached result may refer to the destroyed border texture";
	// Never registered, so its change of mode cannot affect a cached result and the entry added
	// below has to stay.
	TestFont loose("Loose");
	lettra::CacheEntryText other;
	lettra::renderer->getCacheText().add(other);
	loose.setBorderMode(Font::BorderMode::PrerenderCircle);
	EXPECT_EQ(lettra::renderer->getCacheText().getSize(), 1) << "a font the renderer does not hold leaves its caches alone";
	// Ends what init() set up; the global renderer goes and takes the registered font with it.
	lettra::destroy();
}
