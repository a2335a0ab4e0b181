/*
 * Lets Lua scripts read and change the text library's settings, load and destroy fonts, and
 * measure text. Each script access runs through a table row whose lambda or function reads the
 * arguments, calls the library and pushes the result. Module keys act on the library's global
 * settings, while class keys and methods act on the renderer that the call was made on. Two static
 * objects do the wiring during static initialization: one registers the module's opener, the other
 * installs the hook that makes stale renderer references fail.
 */
#include "lettra/lettra.h"
#include "bindra/Modules.h"
#include "bindra/Rows.h"
#include "bindra_lettra/api.h"
#include "bindra_vessa/api.h"
#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Resource.h"
#include "lettra/DestructionHook.h"
#include "lettra/Font.h"
#include "lettra/FontIconMap.h"
#include "lettra/Renderer.h"
#include "lettra/Text.h"
#include "lettrattf/FontTtf.h"

namespace lettra::api
{
	namespace
	{
		using bindra::Function;
		using bindra::WeakMethod;
		using F = bindra::Call<Function>;
		using R = bindra::Call<WeakMethod<Renderer>>;

		// Both names are namespace-scope objects because registerRows takes their addresses as
		// template arguments, which a string literal or a local variable could not supply.
		const char* const moduleName = "lettra";
		const char* const className = rendererClass;

		// The two rows handle reads and writes of fields on the module table itself. A key that
		// neither branch knows ends in propertyNotFound, so a misspelt setting raises an error
		// instead of creating a new field.
		constexpr bindra::Row<Function> moduleRows[] = {
		    {"lettra__index", "s", nullptr,
		     [](F& c)
		     {
			     const dstr key = c.string(1);
			     if (key == "texture_size")
			     {
				     c.pushNumber(lettra::textureSize);
			     }
			     else if (key == "allow_alpha_textures")
			     {
				     c.pushBool(lettra::allowAlphaTextures);
			     }
			     else if (key == "renderer")
			     {
				     // Read at each access: nil before the library starts and after it stops.
				     c.pushWeak(lettra::renderer, className);
			     }
			     else
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup, "__index"},
		    {"lettra__newindex", "s?", nullptr,
		     [](F& c)
		     {
			     const dstr key = c.string(1);
			     // isNumberAt also accepts text that reads as a number, and integer() drops the
			     // fraction: '512' stores 512 and 300.7 stores 300. A value of the wrong type
			     // falls through to the same error as an unknown key. The key "renderer" has no
			     // branch here, which makes it read-only.
			     if (key == "texture_size" && c.isNumberAt(2))
			     {
				     lettra::textureSize = c.integer(2);
			     }
			     else if (key == "allow_alpha_textures" && c.type(2) == LUA_TBOOLEAN)
			     {
				     // The boolean test is strict: nil and 1 are refused instead of being taken as
				     // false and true.
				     lettra::allowAlphaTextures = c.flag(2);
			     }
			     else
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup, "__newindex"},
		};

		// The script receives a colour value with bytes of its own, so changing a channel of it
		// leaves the renderer as it was. A new colour takes effect when it is assigned to the
		// property.
		void pushColor(R& c, const vessa::Color& color)
		{
			c.pushWrap(&color, sizeof(color), vessa::api::colorClass);
		}

		// A colour operand, or null when the value is none (the write then finds no property).
		vessa::Color* colorAt(R& c, int index)
		{
			// The class name and size are checked before the cast, so a value of another kind is
			// not reinterpreted as a colour.
			return static_cast<vessa::Color*>(bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Wrap,
			                                                                vessa::api::colorClass, sizeof(vessa::Color)));
		}

		// Reads one property by name. It has no branch for cache_size, which write() does accept,
		// so that property can be set but not read.
		void index(R& c)
		{
			Renderer* renderer = c.receiver();
			const dstr key = c.string(1);
			if (key == "shadow_offset")
			{
				c.pushVector(renderer->getShadowOffset());
			}
			else if (key == "shadow_color")
			{
				pushColor(c, renderer->getShadowColor());
			}
			else if (key == "border_thickness")
			{
				c.pushNumber(renderer->getBorderThickness());
			}
			else if (key == "border_color")
			{
				pushColor(c, renderer->getBorderColor());
			}
			else if (key == "strike_through_thickness")
			{
				c.pushNumber(renderer->getStrikeThroughThickness());
			}
			else if (key == "underline_thickness")
			{
				c.pushNumber(renderer->getUnderlineThickness());
			}
			else if (key == "global_offsets")
			{
				c.pushBool(renderer->isGlobalOffsets());
			}
			else if (key == "use_ideograph_words")
			{
				c.pushBool(renderer->isUseIdeographWords());
			}
			else if (key == "justified_default")
			{
				c.pushNumber(renderer->getJustifiedDefault().value);
			}
			else if (key == "default_font_name")
			{
				c.pushString(renderer->getDefaultFont());
			}
			else
			{
				c.propertyNotFound(key);
			}
		}

		// True when the key names a property that takes the value.
		bool write(R& c, Renderer* renderer, const dstr& key)
		{
			// Keys that take a vector, a colour, a boolean or text are settled first, each with
			// its own type test. Whatever is left must be a number. No setter runs unless the type
			// test has passed.
			if (key == "shadow_offset")
			{
				mvec2* value = bindra::getVector2(c.lua(), 2);
				if (value != nullptr)
				{
					renderer->setShadowOffset(*value);
				}
				return value != nullptr;
			}
			if (key == "shadow_color" || key == "border_color")
			{
				vessa::Color* value = colorAt(c, 2);
				if (value != nullptr)
				{
					key == "shadow_color" ? renderer->setShadowColor(*value) : renderer->setBorderColor(*value);
				}
				return value != nullptr;
			}
			if (key == "global_offsets" || key == "use_ideograph_words")
			{
				if (c.type(2) != LUA_TBOOLEAN)
				{
					return false;
				}
				key == "global_offsets" ? renderer->setGlobalOffsets(c.flag(2)) : renderer->setUseIdeographWords(c.flag(2));
				return true;
			}
			if (key == "default_font_name")
			{
				if (!c.isStringAt(2))
				{
					return false;
				}
				// The setter can still refuse the text: a name that belongs to no font raises the
				// renderer's own error, not the missing property error.
				renderer->setDefaultFont(c.string(2));
				return true;
			}
			// One gate serves all the numeric keys below. Number text passes, so '2.5' is stored
			// as 2.5. An unknown key returns false here or in the last branch, with the same
			// outcome for the script.
			if (!c.isNumberAt(2))
			{
				return false;
			}
			if (key == "border_thickness")
			{
				renderer->setBorderThickness((float)c.number(2));
			}
			else if (key == "strike_through_thickness")
			{
				renderer->setStrikeThroughThickness((float)c.number(2));
			}
			else if (key == "underline_thickness")
			{
				renderer->setUnderlineThickness((float)c.number(2));
			}
			else if (key == "justified_default")
			{
				// A number that is no alignment throws before anything changes.
				renderer->setJustifiedDefault(Horizontal(c.integer(2)));
			}
			else if (key == "cache_size")
			{
				renderer->setCacheSize(c.integer(2));
			}
			else
			{
				return false;
			}
			return true;
		}

		// The file, mapped to the file system, exists with exactly this name's letter case.
		void requireFile(R& c, bool folder)
		{
			// The two kinds of path are checked differently: a folder goes to ResourceDir as the
			// script wrote it, while a file is first mapped by Resource.
			const dstr path = c.string(1);
			const bool found = folder ? dorvik::ResourceDir::exists(path) : dorvik::File::exists(dorvik::Resource::mapPath(path), true);
			if (!found)
			{
				c.fail("Cannot find font '" + path + "', file not found!");
			}
		}

		// Turns a shortened argument list into zeros. With four arguments, indices 5 to 8 all give
		// 0.
		float numberOr(R& c, int index)
		{
			return index <= c.count() ? (float)c.number(index) : 0.0f;
		}

		// With all arguments the first names the font; otherwise the default font measures.
		dstr fontName(R& c, int all)
		{
			// The argument count alone decides. With all = 2, ('big', 'Hello') names the font
			// 'big', while ('Hello') is text to measure.
			return c.count() == all ? c.string(1) : dstr();
		}

		// Refused before it could be measured as some text: the three-argument form takes text or a number.
		dstr heightText(R& c)
		{
			// The text stands just before the final number, so its index is 1 of two arguments and
			// 2 of three.
			const int index = c.count() - 1;
			if (!c.isStringAt(index))
			{
				c.typeError(index, "s");
			}
			return c.string(index);
		}

		constexpr bindra::Row<WeakMethod<Renderer>> metaRows[] = {
		    {"__index", "s", nullptr, &index, bindra::RowLookup},
		    {"__newindex", "s?", nullptr,
		     [](R& c)
		     {
			     const dstr key = c.string(1);
			     if (!write(c, c.receiver(), key))
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup},
		    {"__tostring", "", nullptr, [](R& c) { c.pushString("<lettra.Renderer>"); }},
		};

		// The digit strings list the accepted argument counts: "1458" allows 1, 4, 5 or 8. The
		// measuring rows take their text or number from the last index, so one lambda serves the
		// forms with and without a font name. The Unformatted rows put "[-]" before the text,
		// which makes the tags after it count as ordinary characters.
		constexpr bindra::Row<WeakMethod<Renderer>> methodRows[] = {
		    {"createFontTtf", "ssnnnnnn", "1458",
		     [](R& c)
		     {
			     // Runs before the font is constructed, so a missing file raises its error with
			     // nothing allocated or registered.
			     requireFile(c, false);
			     Font* font = nullptr;
			     if (c.count() == 1)
			     {
				     // The single argument is a definition file, and the font takes its name from
				     // inside it.
				     font = new lettrattf::FontTtf(c.string(1));
			     }
			     else if (c.count() == 8)
			     {
				     font = new lettrattf::FontTtf(c.string(1), c.string(2), numberOr(c, 3), numberOr(c, 4), numberOr(c, 5), numberOr(c, 6),
				                                   numberOr(c, 7), numberOr(c, 8), true);
			     }
			     else
			     {
				     // Serves both four and five arguments. With four, the fifth value becomes 0
				     // and the line height then equals the font's height.
				     font = new lettrattf::FontTtf(c.string(1), c.string(2), numberOr(c, 3), numberOr(c, 4), numberOr(c, 5));
			     }
			     c.receiver()->registerFont(font);
		     }},
		    // One argument is refused: the font needs a name and its numbers.
		    {"createFontIconMap", "ssnnnnnn", "45678",
		     [](R& c)
		     {
			     requireFile(c, true);
			     c.receiver()->registerFont(new FontIconMap(c.string(1), c.string(2), numberOr(c, 3), numberOr(c, 4), numberOr(c, 5),
			                                                numberOr(c, 6), numberOr(c, 7), numberOr(c, 8)));
		     }},
		    {"hasFont", "s", nullptr, [](R& c) { c.pushBool(c.receiver()->hasFont(c.string(1))); }},
		    {"destroyFont", "s", nullptr,
		     [](R& c)
		     {
			     // An unknown name is ignored, so scripts may destroy a font without asking
			     // hasFont first.
			     Font* font = c.receiver()->getFont(c.string(1));
			     if (font != nullptr)
			     {
				     c.receiver()->destroyFont(font);
			     }
		     }},
		    {"destroyAllFonts", "", nullptr, [](R& c) { c.receiver()->destroyAllFonts(); }},
		    {"registerFontAlias", "ss", nullptr, [](R& c) { c.receiver()->registerFontAlias(c.string(1), c.string(2)); }},
		    {"getTextWidth", "ss", "12", [](R& c) { c.pushNumber(c.receiver()->getTextWidth(fontName(c, 2), c.string(c.count()))); }},
		    {"getTextWidthUnformatted", "ss", "12",
		     [](R& c) { c.pushNumber(c.receiver()->getTextWidth(fontName(c, 2), "[-]" + c.string(c.count()))); }},
		    {"getTextAdvanceX", "ss", "12", [](R& c) { c.pushNumber(c.receiver()->getTextAdvanceX(fontName(c, 2), c.string(c.count()))); }},
		    {"getTextAdvanceXUnformatted", "ss", "12",
		     [](R& c) { c.pushNumber(c.receiver()->getTextAdvanceX(fontName(c, 2), "[-]" + c.string(c.count()))); }},
		    {"getTextHeight", "s?n", "23",
		     [](R& c) { c.pushNumber(c.receiver()->getTextHeight(fontName(c, 3), heightText(c), (float)c.number(c.count()))); }},
		    {"getTextHeightUnformatted", "s?n", "23",
		     [](R& c) { c.pushNumber(c.receiver()->getTextHeight(fontName(c, 3), "[-]" + heightText(c), (float)c.number(c.count()))); }},
		    {"clearCache", "", nullptr, [](R& c) { c.receiver()->clearCache(); }},
		};

		// Its constructor hands over registerClasses during static initialization, so no other
		// code has to call this module by name.
		const bindra::ModuleOpenerRegistration opener(bindra::ModuleLayer::Text, &registerClasses);

		// The renderer scripts hold is forgotten when the library deletes it: a held one becomes an error.
		struct HookInstaller
		{
			HookInstaller() { lettra::setDestructionHook(&bindra::forgetObject); }
		} hookInstaller;
	} // namespace

	// Each table that is opened must be closed by endTable before the next begins. The module
	// comes first because the class and the enumerations have names inside it.
	void registerClasses()
	{
		bindra::beginTable(moduleName);
		bindra::registerRows<Function, moduleRows, std::size(moduleRows), &moduleName>();
		bindra::endTable();
		bindra::setMetatable(moduleName, dstr(moduleName) + ".__class_metatable");

		// Opens the class table that both row sets below fill. The class is weak: scripts refer to
		// a renderer that the library owns and deletes.
		bindra::declareWeakClass(className, "bindra.WeakClass");
		bindra::registerRows<WeakMethod<Renderer>, metaRows, std::size(metaRows), &className>();
		bindra::registerRows<WeakMethod<Renderer>, methodRows, std::size(methodRows), &className>();
		bindra::endTable();

		bindra::registerEnumeration("lettra.Horizontal", bindra::enumerationNumbers<Horizontal>());
		bindra::registerEnumeration("lettra.Vertical", bindra::enumerationNumbers<Vertical>());
		bindra::registerEnumeration("lettra.TextEffect", bindra::enumerationNumbers<TextEffect>());
	}
} // namespace lettra::api
