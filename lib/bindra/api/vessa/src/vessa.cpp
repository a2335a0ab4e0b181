/*
 * Opens the Lua table "vessa" and gives it live properties: the __index and __newindex rows
 * compare the key with three names and read or write the library's settings directly, so Lua holds
 * no copy of them. A static registration object hands registerClasses to the Render layer, and
 * bindra::init runs it when it opens a state. registerClasses fills the table first, then sets its
 * metatable, then adds the colour class and the texture enumerations.
 */
#include "vessa/vessa.h"
#include "bindra/Modules.h"
#include "bindra/Rows.h"
#include "bindra/Utility.h"
#include "bindra_vessa/api.h"
#include "vessa/AsyncLoader.h"
#include "vessa/Texture.h"

// The module table "vessa": its properties are the render library's process-wide texture settings.
namespace vessa::api
{
	void registerColorClass();

	namespace
	{
		using bindra::Function;
		using C = bindra::Call<Function>;

		// A named pointer, because registerRows takes its address as a template argument and a
		// string literal cannot serve as one.
		const char* const moduleName = "vessa";

		// Values are checked before the list changes: a bad one leaves it as it was.
		void writeExtensions(C& c)
		{
			lua_State* state = c.lua();
			darray<dstr> extensions;
			lua_pushnil(state);
			while (lua_next(state, 2) != 0)
			{
				// Numbers are let through because Lua can turn them into text: the table {".png",
				// 7} gives the entries ".png" and "7".
				int type = lua_type(state, -1);
				if (type != LUA_TSTRING && type != LUA_TNUMBER)
				{
					// Key and value both come off, as the traversal stops here and the stack has
					// to be as it was before lua_pushnil.
					lua_pop(state, 2);
					c.fail("vessa.texture_extensions: every value must be text, not " + dstr(lua_typename(state, type)));
				}
				// lua_tostring converts a number in place. It works on the value and not on the
				// key, which lua_next needs unchanged.
				extensions.add(dstr(lua_tostring(state, -1)));
				lua_pop(state, 1);
			}
			vessa::setTextureExtensions(extensions);
		}

		constexpr bindra::Row<Function> moduleRows[] = {
		    {"vessa__index", "s", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     if (key == "texture_extensions")
			     {
				     c.pushStrings(vessa::getTextureExtensions());
			     }
			     else if (key == "max_async_texture_uploads_per_frame")
			     {
				     c.pushNumber(vessa::maxAsyncTextureUploadsPerFrame.load());
			     }
			     else if (key == "max_waiting_async_textures")
			     {
				     c.pushNumber(vessa::maxWaitingAsyncTextures.load());
			     }
			     else
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup, "__index"},
		    {"vessa__newindex", "s?", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     // A known key with a value of the wrong type falls through to the last branch, so
			     // it gives the same error as an unknown key.
			     if (key == "texture_extensions" && c.type(2) == LUA_TTABLE)
			     {
				     writeExtensions(c);
			     }
			     else if (key == "max_async_texture_uploads_per_frame" && c.isNumberAt(2))
			     {
				     vessa::maxAsyncTextureUploadsPerFrame = c.integer(2);
			     }
			     else if (key == "max_waiting_async_textures" && c.isNumberAt(2))
			     {
				     vessa::maxWaitingAsyncTextures = c.integer(2);
			     }
			     else
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup, "__newindex"},
		};

		const bindra::ModuleOpenerRegistration opener(bindra::ModuleLayer::Render, &registerClasses);
	} // namespace

	void registerClasses()
	{
		bindra::beginTable(moduleName);
		bindra::registerRows<Function, moduleRows, std::size(moduleRows), &moduleName>();
		bindra::endTable();
		bindra::setMetatable(moduleName, dstr(moduleName) + ".__class_metatable");

		registerColorClass();

		bindra::createTables("vessa.Texture");
		bindra::registerEnumeration("vessa.Texture.Type", bindra::enumerationNumbers<vessa::Texture::Type>());
		bindra::registerEnumeration("vessa.Texture.LoadMode", bindra::enumerationNumbers<vessa::Texture::LoadMode>());
		bindra::registerEnumeration("vessa.Texture.Filter", bindra::enumerationNumbers<vessa::Texture::Filter>());
		bindra::registerEnumeration("vessa.Texture.AddressMode", bindra::enumerationNumbers<vessa::Texture::AddressMode>());
	}
} // namespace vessa::api
