/*
 * Gives Lua access to the images, textures and styles of a dataset. Images answer keys from their
 * property descriptions, with values crossing as typed text, whereas textures and styles answer a
 * fixed list of keys written out here. An unknown key ends in a "Cannot find property" error in
 * all three. Each class has its own row table and a register function that declares the class,
 * adds the rows and closes it.
 */
#include "PropertyValue.h"
#include "bindra/Rows.h"
#include "bindra_vessaui/api.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Style.h"
#include "vessaui/Texture.h"

// The Lua classes "vessaui.BaseImage", "vessaui.Texture" and "vessaui.Style": a dataset's drawing resources.
namespace vessaui::api
{
	namespace
	{
		using bindra::WeakMethod;
		using ImageCall = bindra::Call<WeakMethod<BaseImage>>;
		using TextureCall = bindra::Call<WeakMethod<Texture>>;
		using StyleCall = bindra::Call<WeakMethod<Style>>;

		// Named pointers, because registerRows takes their addresses as template arguments.
		const char* const imageName = baseImageClass;
		const char* const textureName = textureClass;
		const char* const styleName = styleClass;

		// The answer points into the given list, so the caller must keep that list alive while it
		// uses the description. Both callers hold it in a local for this reason. With duplicate
		// names the first entry wins.
		const PropertyDescription* findDescription(const darray<PropertyDescription>& descriptions, const dstr& name)
		{
			for (const PropertyDescription& description : descriptions)
			{
				if (description.getName() == name)
				{
					return &description;
				}
			}
			return nullptr;
		}

		// Keys are tried in a fixed order: dataset, properties, then the described properties. A
		// described property with one of the first two names is therefore out of reach here.
		void imageIndex(ImageCall& c)
		{
			BaseImage* image = c.receiver();
			const dstr key = c.string(1);
			if (key == "dataset")
			{
				c.pushWeak(image->getDataset(), datasetClass);
				return;
			}
			const darray<PropertyDescription> descriptions = image->getPropertyDescriptions();
			if (key == "properties")
			{
				c.pushStrings(descriptions.mapped(&_propertyName));
			}
			else if (const PropertyDescription* description = findDescription(descriptions, key))
			{
				// The description supplies only the type; the value comes from the image as text
				// and is converted by that type, so an Mvec2 property with the text "1,2" reaches
				// Lua as a vector.
				pushPropertyValue(c.lua(), description->getType(), image->getProperty(key));
				c.pushed();
			}
			else
			{
				c.fail(dstr("Cannot find property: ") + baseImageClass + "." + key);
			}
		}

		// Writes go only to described properties. dataset and properties have no special case
		// here, so assigning to them fails unless the image describes a property of that name.
		void imageNewIndex(ImageCall& c)
		{
			BaseImage* image = c.receiver();
			const dstr key = c.string(1);
			const darray<PropertyDescription> descriptions = image->getPropertyDescriptions();
			const PropertyDescription* description = findDescription(descriptions, key);
			dstr text;
			// A value with no text form (nil, a table, a boolean for a non-boolean) would write nothing sensible.
			if (description == nullptr || !propertyText(c.lua(), 2, description->getType(), text))
			{
				// An unknown key and an unusable value give the same message. The write below
				// follows without another check, so it relies on c.fail not returning.
				c.fail(dstr("Cannot find property: ") + baseImageClass + "." + key);
			}
			image->setProperty(key, text);
		}

		constexpr bindra::Row<WeakMethod<BaseImage>> imageRows[] = {
		    {"__index", "s", nullptr, &imageIndex, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, &imageNewIndex, bindra::RowLookup},
		    {"__tostring", "", nullptr,
		     [](ImageCall& c) { c.pushString("<" + c.receiver()->getClassName() + " '" + c.receiver()->getName() + "'>"); }},
		};

		// Textures have no property descriptions to consult, so a new readable key needs its own
		// branch here.
		void textureIndex(TextureCall& c)
		{
			Texture* texture = c.receiver();
			const dstr key = c.string(1);
			if (key == "name")
			{
				c.pushString(texture->getName());
			}
			else if (key == "original_filename")
			{
				c.pushString(texture->getOriginalFilename());
			}
			else if (key == "filename")
			{
				c.pushString(texture->getFilename());
			}
			else if (key == "load_mode")
			{
				// The load mode crosses as its underlying number, not as a name.
				c.pushNumber(texture->getLoadMode().value);
			}
			else if (key == "managed")
			{
				c.pushBool(texture->isManaged());
			}
			else if (key == "scale")
			{
				c.pushVector(texture->getScale());
			}
			else if (key == "dataset")
			{
				c.pushWeak(texture->getDataset(), datasetClass);
			}
			else if (key == "unused_time")
			{
				c.pushNumber(texture->getUnusedTime());
			}
			else if (key == "links")
			{
				// The linked textures go out as an array of weak texture objects, the same class
				// as the receiver.
				bindra::pushWeakObjectArray(c.lua(), texture->getLinks(), textureClass);
				c.pushed();
			}
			else if (key == "width")
			{
				// Width and height reach Lua as text: a width of 256 is the string "256". Lua
				// converts it in arithmetic, but comparing it with the number 256 by == is false.
				c.pushString(dorvik::format("%d", texture->getWidth()));
			}
			else if (key == "height")
			{
				c.pushString(dorvik::format("%d", texture->getHeight()));
			}
			else
			{
				c.fail(dstr("Cannot find property: ") + textureClass + "." + key);
			}
		}

		// Only filter and address_mode can be assigned, and only with a number; any other key or
		// value ends in the unknown property error. The key and value are checked before the
		// texture's state, so a wrong key is reported as such even on a texture that is not valid.
		void textureNewIndex(TextureCall& c)
		{
			Texture* texture = c.receiver();
			const dstr key = c.string(1);
			if ((key != "filter" && key != "address_mode") || !c.isNumberAt(2))
			{
				c.fail(dstr("Cannot find property: ") + textureClass + "." + key);
			}
			// Without a render texture the value would be stored but never take effect.
			if (!texture->isValid())
			{
				c.fail(dorvik::format("Cannot set %s, texture '%s' has no render texture!", key.c_str(), texture->getName().c_str()));
			}
			// The value has passed the number test above, so the 0 that lua_tonumber gives for a
			// non-number cannot slip in here.
			const int value = bindra::toInt(lua_tonumber(c.lua(), 2));
			if (key == "filter")
			{
				texture->setFilter(vessa::Texture::Filter(value));
			}
			else
			{
				texture->setAddressMode(vessa::Texture::AddressMode(value));
			}
		}

		// The rows that push give Lua a result, among them load and loadAsync, which answer a
		// boolean. resetUnusedTime, unload and reload push nothing.
		constexpr bindra::Row<WeakMethod<Texture>> textureRows[] = {
		    {"__index", "s", nullptr, &textureIndex, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, &textureNewIndex, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](TextureCall& c) { c.pushString("<vessaui.Texture '" + c.receiver()->getName() + "'>"); }},
		    {"isLoaded", "", nullptr, [](TextureCall& c) { c.pushBool(c.receiver()->isLoaded()); }},
		    {"isLoadedAsync", "", nullptr, [](TextureCall& c) { c.pushBool(c.receiver()->isLoadedAsync()); }},
		    {"isAsyncLoadQueued", "", nullptr, [](TextureCall& c) { c.pushBool(c.receiver()->isAsyncLoadQueued()); }},
		    {"isLoadedAny", "", nullptr, [](TextureCall& c) { c.pushBool(c.receiver()->isLoadedAny()); }},
		    {"isValid", "", nullptr, [](TextureCall& c) { c.pushBool(c.receiver()->isValid()); }},
		    {"resetUnusedTime", "", nullptr, [](TextureCall& c) { c.receiver()->resetUnusedTime(); }},
		    {"load", "b", nullptr, [](TextureCall& c) { c.pushBool(c.receiver()->load(c.flag(1))); }},
		    {"loadAsync", "b", nullptr, [](TextureCall& c) { c.pushBool(c.receiver()->loadAsync(c.flag(1))); }},
		    {"unload", "", nullptr, [](TextureCall& c) { c.receiver()->unload(); }},
		    {"reload", "s", nullptr, [](TextureCall& c) { c.receiver()->reload(c.string(1)); }},
		};

		// This table has rows for reading keys but none for assigning them.
		constexpr bindra::Row<WeakMethod<Style>> styleRows[] = {
		    {"__index", "s", nullptr,
		     [](StyleCall& c)
		     {
			     Style* style = c.receiver();
			     const dstr key = c.string(1);
			     if (key == "name")
			     {
				     c.pushString(style->getName());
			     }
			     else if (key == "dataset")
			     {
				     c.pushWeak(style->getDataset(), datasetClass);
			     }
			     else if (key == "full_name")
			     {
				     c.pushString(style->getFullName());
			     }
			     else
			     {
				     c.fail(dstr("Cannot find property: ") + styleClass + "." + key);
			     }
		     },
		     bindra::RowLookup},
		    {"__tostring", "", nullptr, [](StyleCall& c) { c.pushString("<vessaui.Style '" + c.receiver()->getName() + "'>"); }},
		    {"findProperties", "s", nullptr,
		     [](StyleCall& c)
		     {
			     lua_State* state = c.lua();
			     // The table is made before the search, so a name with no matching properties
			     // gives an empty table and not nil.
			     lua_newtable(state);
			     for (const auto& [name, value] : c.receiver()->findProperties(c.string(1)))
			     {
				     // Values stay text here whatever they stand for, since no property
				     // description is consulted.
				     lua_pushlstring(state, value.c_str(), value.size());
				     // lua_setfield pops the value, which leaves the table on top for the next
				     // pass and as the result at the end.
				     lua_setfield(state, -2, name.c_str());
			     }
			     c.pushed();
		     }},
		};
	} // namespace

	void registerBaseImageClass()
	{
		// The cloneable class is the superclass here and for styles, so it has to be registered
		// before either of them.
		bindra::declareWeakClass(baseImageClass, cloneableClass);
		bindra::registerRows<WeakMethod<BaseImage>, imageRows, std::size(imageRows), &imageName>();
		bindra::endTable();
	}

	void registerTextureClass()
	{
		// Textures derive directly from the general weak class, so unlike images and styles they
		// do not need the cloneable class to be registered first.
		bindra::declareWeakClass(textureClass, "bindra.WeakClass");
		bindra::registerRows<WeakMethod<Texture>, textureRows, std::size(textureRows), &textureName>();
		bindra::endTable();
	}

	void registerStyleClass()
	{
		bindra::declareWeakClass(styleClass, cloneableClass);
		bindra::registerRows<WeakMethod<Style>, styleRows, std::size(styleRows), &styleName>();
		bindra::endTable();
	}
} // namespace vessaui::api
